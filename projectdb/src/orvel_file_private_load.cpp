// Loading the geometry side: every geometry row with its class row, its layer (one object
// per layers row, shared through the layer cache) and its polyline with its elements.

#include "geometry_queries.hpp"
#include "geometry_row_reader.hpp"
#include "orvel/geometry_tables.hpp"
#include "orvel/geometry_value_text.hpp"
#include "orvel/number_text.hpp"
#include "orvel/optional_value.hpp"
#include "orvel/orvel_file_private.hpp"
#include "orvel/text_conversion.hpp"

namespace Marvane::Orvel {

namespace {

// The factory of the class, the object put into the slot before its class row is read.
template <class G> G &fillSlot(std::shared_ptr<Geometry> &slot) {
    // Made with its count, as the list holds it through a shared pointer.
    auto object = std::make_shared<G>();
    G &geometry = *object;
    slot = std::move(object);
    return geometry;
}

} // namespace

void OrvelFilePrivate::load() {
    OrvelFile::load();
    if (!tableExists(std::wstring(GeometryTables::geometry)))
        return;
    const std::vector<std::int64_t> starts = geometryPartStarts();
    if (starts.empty() || !loadGeometryParts(starts))
        loadGeometryRows("SELECT rowid, * FROM geometry ORDER BY rowid");
}

void OrvelFilePrivate::loadGeometryRows(const std::string &walk) {
    // Every statement is prepared once for the whole walk and finalised before the file
    // closes.
    GeometryQueries prepared(*this);
    queries = &prepared;
    struct Release {
        GeometryQueries *&queries;
        ~Release() { queries = nullptr; }
    } release{queries};
    // One walk over every existing row in ascending rowid order: a deleted row leaves a gap
    // that the geometry after it must not fall into. A row of NULLs alone is no row.
    PreparedQuery rows(*this, walk);
    rows.restart();
    while (rows.next(1)) {
        const std::int64_t rowid = rows.int64(0);
        std::shared_ptr<Geometry> slot;
        loadGeometry(static_cast<std::uint64_t>(rowid), rows, slot);
        geometries.push_back(std::move(slot));
    }
}

void OrvelFilePrivate::loadGeometry(std::uint64_t rowid, const PreparedQuery &row,
                                    std::shared_ptr<Geometry> &slot) {
    const GeometryRowReader columns(row, nullText);
    const auto typeId = typeIdOfClassType(columns.utf8(L"classType"));
    const auto classId = static_cast<std::uint64_t>(columns.int64(L"classId"));

    bool classRowRead = true;
    switch (typeId.value_or(-1)) {
    case TypeIds::Box:
        classRowRead = loadBox(classId, fillSlot<Box>(slot));
        break;
    case TypeIds::CircularTorus:
        classRowRead = loadCircularTorus(classId, fillSlot<CircularTorus>(slot));
        break;
    case TypeIds::Cone:
        classRowRead = loadCone(classId, fillSlot<Cone>(slot));
        break;
    case TypeIds::Cylinder:
        classRowRead = loadCylinder(classId, fillSlot<Cylinder>(slot));
        break;
    case TypeIds::Plane:
        classRowRead = loadPlane(classId, fillSlot<Plane>(slot));
        break;
    case TypeIds::Sphere:
        classRowRead = loadSphere(classId, fillSlot<Sphere>(slot));
        break;
    case TypeIds::RectangularTorus:
        classRowRead = loadRectangularTorus(classId, fillSlot<RectangularTorus>(slot));
        break;
    case TypeIds::Segment:
        classRowRead = loadSegment(classId, fillSlot<Segment>(slot));
        break;
    case TypeIds::GeoPoint:
        fillSlot<GeoPoint>(slot);
        break;
    case TypeIds::Mesh:
        classRowRead = loadMesh(classId, fillSlot<Mesh>(slot));
        break;
    case TypeIds::Extrusion:
        classRowRead = loadExtrusion(classId, fillSlot<Extrusion>(slot));
        break;
    case TypeIds::Cloud:
        classRowRead = loadCloud(classId, fillSlot<Cloud>(slot));
        break;
    case TypeIds::CompositeCurve:
        classRowRead = loadCompositeCurve(classId, fillSlot<CompositeCurve>(slot));
        break;
    case TypeIds::OrthoPhoto:
        classRowRead =
            loadOrthoPhoto(classId, fillSlot<OrthoPhoto>(slot), GeometryTables::orthophoto);
        break;
    case inspectionClassTypeId:
        classRowRead =
            loadOrthoPhoto(classId, fillSlot<Inspection2D>(slot), GeometryTables::inspection2d);
        break;
    case TypeIds::Label:
        classRowRead = loadLabel(classId, fillSlot<Label>(slot));
        break;
    default:
        throw OrvelGeometryUnknownException("Geometry Type Unknown");
    }
    if (!classRowRead)
        throw OrvelGeometryCorruptedException("Geometry Data is corrupted");

    Geometry &geometry = *slot;
    setValue(geometry.name, columns.name(L"name"));
    setValue(geometry.color, queries->colors.valueOf(columns.utf8(L"color")));
    setValue(geometry.position, queries->positions.valueOf(columns.utf8(L"position")));
    setValue(geometry.standardDeviation, columns.number(L"standardDeviation"));
    setValue(geometry.id, rowid);
    loadLayer(columns.int64(L"layerID"), geometry.layer);
}

bool OrvelFilePrivate::loadLayer(std::int64_t layerId, std::shared_ptr<Layer> &layer) {
    if (layerId == 0)
        return false;
    const auto id = static_cast<std::uint64_t>(layerId);
    for (const auto &cached : layerCache) {
        if (cached && cached->id && *cached->id == id) {
            layer = cached;
            return true;
        }
    }
    const PreparedQuery *row = queries->rowOf(GeometryTables::layers, id);
    if (!row)
        return false;
    const GeometryRowReader columns(*row, nullText);
    Layer loaded;
    setValue(loaded.name, columns.name(L"name"));
    setValue(loaded.color, colorFromStoredText(columns.text(L"color")));
    setValue(loaded.id, id);
    setValue(layer, loaded);
    layerCache.push_back(layer);
    return true;
}

template <class G>
bool OrvelFilePrivate::loadClassRow(std::wstring_view table, std::uint64_t classId, G &geometry) {
    const PreparedQuery *row = queries->rowOf(table, classId);
    if (!row)
        return false;
    GeometryRowReader columns(*row, nullText);
    classColumns(geometry, columns);
    return true;
}

template <class G>
bool OrvelFilePrivate::loadProfileClassRow(std::wstring_view table, std::uint64_t classId,
                                           G &geometry) {
    const PreparedQuery *row = queries->rowOf(table, classId);
    if (!row)
        return false;
    GeometryRowReader columns(*row, nullText);
    classColumns(geometry, columns);
    // A polyline that cannot be read leaves the default one; the class row still counts.
    loadPolyline(columns.int64(L"polylineId"), geometry.polyline);
    return true;
}

bool OrvelFilePrivate::loadBox(std::uint64_t classId, Box &box) {
    return loadClassRow(GeometryTables::box, classId, box);
}

bool OrvelFilePrivate::loadCircularTorus(std::uint64_t classId, CircularTorus &torus) {
    return loadClassRow(GeometryTables::circularTorus, classId, torus);
}

bool OrvelFilePrivate::loadCone(std::uint64_t classId, Cone &cone) {
    return loadClassRow(GeometryTables::cone, classId, cone);
}

bool OrvelFilePrivate::loadCylinder(std::uint64_t classId, Cylinder &cylinder) {
    return loadClassRow(GeometryTables::cylinder, classId, cylinder);
}

bool OrvelFilePrivate::loadPlane(std::uint64_t classId, Plane &plane) {
    return loadProfileClassRow(GeometryTables::plane, classId, plane);
}

bool OrvelFilePrivate::loadSphere(std::uint64_t classId, Sphere &sphere) {
    return loadClassRow(GeometryTables::sphere, classId, sphere);
}

bool OrvelFilePrivate::loadRectangularTorus(std::uint64_t classId, RectangularTorus &torus) {
    return loadClassRow(GeometryTables::rectangularTorus, classId, torus);
}

bool OrvelFilePrivate::loadSegment(std::uint64_t classId, Segment &segment) {
    return loadClassRow(GeometryTables::segment, classId, segment);
}

bool OrvelFilePrivate::loadMesh(std::uint64_t classId, Mesh &mesh) {
    return loadClassRow(GeometryTables::mesh, classId, mesh);
}

bool OrvelFilePrivate::loadExtrusion(std::uint64_t classId, Extrusion &extrusion) {
    return loadProfileClassRow(GeometryTables::extrusion, classId, extrusion);
}

bool OrvelFilePrivate::loadCloud(std::uint64_t classId, Cloud &cloud) {
    return loadClassRow(GeometryTables::cloud, classId, cloud);
}

bool OrvelFilePrivate::loadCompositeCurve(std::uint64_t classId, CompositeCurve &curve) {
    return loadProfileClassRow(GeometryTables::compositecurve, classId, curve);
}

bool OrvelFilePrivate::loadLabel(std::uint64_t classId, Label &label) {
    return loadClassRow(GeometryTables::label, classId, label);
}

bool OrvelFilePrivate::loadOrthoPhoto(std::uint64_t classId, OrthoPhoto &photo,
                                      std::wstring_view table) {
    return loadClassRow(table, classId, photo);
}

bool OrvelFilePrivate::loadPolyline(std::int64_t polylineId, std::shared_ptr<Polyline> &polyline) {
    if (polylineId == 0)
        return false;
    const auto id = static_cast<std::uint64_t>(polylineId);
    const PreparedQuery *row = queries->rowOf(GeometryTables::polyline, id);
    if (!row)
        return false;
    GeometryRowReader columns(*row, nullText);
    polylineColumns(*polyline, columns);
    // The element rowids first: reading an element steps a statement of its own.
    std::vector<std::int64_t> rowids;
    PreparedQuery &elements = queries->elementsOf(id);
    while (elements.next())
        rowids.push_back(elements.int64(0));
    for (std::int64_t rowid : rowids) {
        if (rowid == 0)
            continue;
        std::unique_ptr<PolylineItem> slot;
        if (loadPolylineItem(rowid, slot))
            polyline->items.push_back(std::move(slot));
    }
    return true;
}

bool OrvelFilePrivate::loadPolylineItem(std::int64_t rowid, std::unique_ptr<PolylineItem> &slot) {
    const PreparedQuery *row =
        queries->rowOf(GeometryTables::polylineSequence, static_cast<std::uint64_t>(rowid));
    if (!row)
        return false;
    const GeometryRowReader columns(*row, nullText);
    const Point3D start = columns.point(L"startPoint");
    const Point3D end = columns.point(L"endPoint");
    const std::wstring kind = columns.text(L"sequenceType");
    if (kind == L"ellipsearc") {
        auto arc = PolylineEllipseArc::create();
        arc->center = columns.point(L"center");
        arc->startPoint = start;
        arc->endPoint = end;
        arc->majorAxis = columns.vector(L"majorAxis");
        arc->minorAxis = columns.vector(L"minorAxis");
        arc->majorRadius = columns.number(L"majorRadius");
        arc->minorRadius = columns.number(L"minorRadius");
        slot = std::move(arc);
    } else if (kind == L"arc") {
        auto arc = PolylineCircleArc::create();
        arc->center = columns.point(L"center");
        arc->startPoint = start;
        arc->intermediatePoint = columns.point(L"intermediatePoint");
        arc->endPoint = end;
        slot = std::move(arc);
    } else if (kind == L"segment") {
        auto segment = PolylineSegment::create();
        segment->startPoint = start;
        segment->endPoint = end;
        slot = std::move(segment);
    } else if (kind == L"separator") {
        slot = PolylineSeparator::create();
    } // any other kind: an empty entry
    return true;
}

} // namespace Marvane::Orvel
