#pragma once
// The file object that holds both sides of a project database: the survey side of
// OrvelFile and the geometry with its layers and polylines.

#include "orvel/geometries.hpp"
#include "orvel/orvel_exceptions.hpp"
#include "orvel/orvel_file.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Marvane::Orvel {

class GeometryQueries;
class PreparedQuery;

class OrvelFilePrivate : public OrvelFile {
public:
    OrvelFilePrivate() = default;
    // The geometry goes before the survey side.
    ~OrvelFilePrivate() override = default;

    // The survey side, then every geometry of `geometries` with its class row, polyline and
    // layer; a layer shared by several geometries is written once per save.
    void save() override;
    // The survey side, then every geometry row in ascending rowid order. Lenient about values
    // (an unreadable number is 0, a missing layer or polyline leaves the default), strict
    // about structure (an unknown class type or a missing class row ends the load).
    void load() override;
    // The survey tables, then the nineteen geometry tables.
    void createTables() override;

    // In load order; an entry may be empty, and both passes of save skip it.
    std::vector<std::shared_ptr<Geometry>> geometries;

private:
    // The prepared statements of the load under way; null outside load.
    GeometryQueries *queries = nullptr;
    // Every geometry row that the walk, a statement giving rowid and every column in
    // ascending rowid order, stands on.
    void loadGeometryRows(const std::string &walk);
    // The rowid at which each part of the geometry rows after the first starts, when the
    // table is large enough to be loaded in parts on several threads; else none.
    std::vector<std::int64_t> geometryPartStarts();
    // Loads the parts, the first on this thread and each other on a view of its own, and
    // appends them in order; the failure of the first part that failed is thrown after the
    // geometries before it, as a load in one walk would have. False, having loaded nothing,
    // when no view can be made.
    bool loadGeometryParts(const std::vector<std::int64_t> &starts);
    // Appends the geometries a part loaded; a layer that the part read is replaced by the
    // object of the same layers row read before, so that one object per row stays shared.
    void adoptPart(OrvelFilePrivate &part);
    // Reads the geometry row that the query stands on into the slot.
    void loadGeometry(std::uint64_t rowid, const PreparedQuery &row,
                      std::shared_ptr<Geometry> &slot);
    bool loadLayer(std::int64_t layerId, std::shared_ptr<Layer> &layer);
    bool loadBox(std::uint64_t classId, Box &box);
    bool loadCircularTorus(std::uint64_t classId, CircularTorus &torus);
    bool loadCone(std::uint64_t classId, Cone &cone);
    bool loadCylinder(std::uint64_t classId, Cylinder &cylinder);
    bool loadPlane(std::uint64_t classId, Plane &plane);
    bool loadSphere(std::uint64_t classId, Sphere &sphere);
    bool loadRectangularTorus(std::uint64_t classId, RectangularTorus &torus);
    bool loadSegment(std::uint64_t classId, Segment &segment);
    bool loadMesh(std::uint64_t classId, Mesh &mesh);
    bool loadExtrusion(std::uint64_t classId, Extrusion &extrusion);
    bool loadCloud(std::uint64_t classId, Cloud &cloud);
    bool loadCompositeCurve(std::uint64_t classId, CompositeCurve &curve);
    bool loadLabel(std::uint64_t classId, Label &label);
    bool loadOrthoPhoto(std::uint64_t classId, OrthoPhoto &photo, std::wstring_view table);
    bool loadPolyline(std::int64_t polylineId, std::shared_ptr<Polyline> &polyline);
    bool loadPolylineItem(std::int64_t rowid, std::unique_ptr<PolylineItem> &slot);
    // Reads the class row into the geometry; false when the table has no such row.
    template <class G>
    bool loadClassRow(std::wstring_view table, std::uint64_t classId, G &geometry);
    // The class row of a geometry drawn from a polyline, with the polyline it names.
    template <class G>
    bool loadProfileClassRow(std::wstring_view table, std::uint64_t classId, G &geometry);

    // Writes the class rows (and polyline) of one geometry; returns the classId.
    std::uint64_t saveClassRowsOf(Geometry &geometry);
    std::uint64_t saveLayer(Layer &layer);
    std::uint64_t saveGeometryRow(Geometry &geometry, std::uint64_t layerId, std::uint64_t classId);
    std::uint64_t saveBox(Box &box);
    std::uint64_t saveCircularTorus(CircularTorus &torus);
    std::uint64_t saveCone(Cone &cone);
    std::uint64_t saveCylinder(Cylinder &cylinder);
    std::uint64_t saveSphere(Sphere &sphere);
    std::uint64_t saveRectangularTorus(RectangularTorus &torus);
    std::uint64_t saveSegment(Segment &segment);
    std::uint64_t saveMesh(Mesh &mesh);
    std::uint64_t saveCloud(Cloud &cloud);
    std::uint64_t saveLabel(Label &label);
    std::uint64_t savePlane(Plane &plane, std::uint64_t polylineId);
    std::uint64_t saveExtrusion(Extrusion &extrusion, std::uint64_t polylineId);
    std::uint64_t saveCompositeCurve(std::uint64_t polylineId);
    std::uint64_t saveOrthoPhoto(OrthoPhoto &photo, std::wstring_view table);
    std::uint64_t savePolyline(const std::shared_ptr<Polyline> &polyline);
    std::uint64_t savePolylineItem(const PolylineItem &item, std::uint64_t polylineId);
    // Inserts the row; its rowid, or the exception when the row is incomplete or not written.
    template <class Failure>
    std::uint64_t insertOrFail(std::wstring_view table, const Row &row, bool complete);
    // The class row of the geometry, every column of its table filled from the object.
    template <class Failure, class G>
    std::uint64_t saveClassRow(std::wstring_view table, G &geometry, Row extra = {});
};

} // namespace Marvane::Orvel
