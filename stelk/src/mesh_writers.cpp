// Writers of meshes and point clouds, whose coordinates come from side files.

#include "entity_style.hpp"
#include "layers.hpp"
#include "side_file.hpp"
#include "writers.hpp"

#include "drawing/entities/polyline.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace stelk {

namespace {

drawing::Point3d pointOf(const SideRecord &record, double s) {
    return drawing::Point3d{doubleAt(record, 4), doubleAt(record, 12), doubleAt(record, 20)} * s;
}

// Faces that name a vertex the mesh does not have cannot be drawn; they are left out.
void dropFacesOutOfRange(drawing::PolyfaceMesh &mesh) {
    const int count = static_cast<int>(mesh.vertices.size());
    std::erase_if(mesh.faces, [count](const drawing::FaceRecord &face) {
        for (int slot = 0; slot < 4; ++slot) {
            const int number = std::abs(face.vertexIndices[slot]);
            if ((slot < 3 && number == 0) || number > count)
                return true;
        }
        return false;
    });
}

void writePolyfaceMesh(double s, BlockTableRecord &modelSpace, Database &database,
                       const orvel::Mesh &mesh, SideFileReader &file) {
    auto polyface = std::make_unique<drawing::PolyfaceMesh>();
    SideRecord record;
    while (file.next(record)) {
        const std::int32_t kind = int32At(record, 0);
        if (kind == 0)
            polyface->appendVertex(pointOf(record, s));
        else if (kind == 1)
            polyface->appendFace(int16At(record, 4), int16At(record, 12), int16At(record, 20));
    }
    dropFacesOutOfRange(*polyface);
    setEntityColor(*polyface, mesh);
    setEntityLayer(*polyface, database, mesh);
    modelSpace.appendEntity(std::move(polyface));
}

void writeMeshPolylines(double s, BlockTableRecord &modelSpace, Database &database,
                        const orvel::Mesh &mesh, SideFileReader &file) {
    std::unique_ptr<drawing::Polyline3d> open;
    auto append = [&] {
        if (open)
            modelSpace.appendEntity(std::move(open));
    };
    SideRecord record;
    while (file.next(record)) {
        const std::int32_t kind = int32At(record, 0);
        if (kind == 2) {
            if (!open) {
                // Styled while still empty: its vertices take the layer only, no colour.
                open = std::make_unique<drawing::Polyline3d>();
                setEntityColor(*open, mesh);
                setEntityLayer(*open, database, mesh);
            }
            open->appendVertex(pointOf(record, s));
        } else if (kind == 3) {
            append();
        }
    }
    append();
}

} // namespace

void writeMesh(double s, BlockTableRecord &modelSpace, Database &database,
               const orvel::Mesh *mesh) {
    if (!mesh || !mesh->fileURI || !mesh->nbFaces)
        return;
    SideFileReader file(sideFilePath(*mesh->fileURI));
    if (*mesh->nbFaces != 0)
        writePolyfaceMesh(s, modelSpace, database, *mesh, file);
    else
        writeMeshPolylines(s, modelSpace, database, *mesh, file);
}

void writeCloud(double s, BlockTableRecord &modelSpace, Database &database,
                const orvel::Cloud *cloud) {
    if (!cloud || !cloud->fileURI)
        return;
    const drawing::ObjectId layer = layerOf(database, *cloud);
    SideFileReader file(sideFilePath(*cloud->fileURI));
    // Points are held packed: memory per point stays near the record's own size. They go to
    // the model space a batch at a time.
    constexpr std::size_t kBatch = 4096;
    std::vector<drawing::Point3d> positions;
    std::vector<drawing::Rgb> colors;
    positions.reserve(kBatch);
    colors.reserve(kBatch);
    SideRecord record;
    bool more = true;
    while (more) {
        positions.clear();
        colors.clear();
        while (positions.size() < kBatch && (more = file.next(record))) {
            positions.push_back(
                drawing::Point3d{doubleAt(record, 0), doubleAt(record, 8), doubleAt(record, 16)} *
                s);
            colors.push_back(drawing::Rgb{record[24], record[25], record[26]});
        }
        modelSpace.appendPoints(positions, colors, layer);
    }
}

} // namespace stelk
