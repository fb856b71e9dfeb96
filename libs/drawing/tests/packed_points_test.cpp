// Points appended packed are, in every file and in the audit and the extents, the POINT
// entities that appending one Point entity per point gives: same handles, same bytes.

#include "drawing/drawing.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace drawing;

namespace {

struct Built {
    std::unique_ptr<Database> database = std::make_unique<Database>(1);
    std::vector<ObjectId> pointIds;
    AuditInfo audit;
};

// Points on two layers, a line between them, one point that is no number, and more points
// than one packed list holds; `addPoint` appends each point one way or the other.
Built build(const std::function<ObjectId(Database &, const Point3d &, Rgb, ObjectId)> &addPoint) {
    Built b;
    Database &db = *b.database;
    auto layer = std::make_unique<LayerTableRecord>();
    layer->name = "Cloud";
    const ObjectId cloud = db.layerTable().add(std::move(layer));
    auto point = [&](double i, ObjectId on) {
        const Rgb rgb{std::uint8_t(int(i) % 256), std::uint8_t(int(i * 7) % 256), 200};
        b.pointIds.push_back(addPoint(db, {i, i / 2, -i}, rgb, on));
    };
    for (int i = 0; i < 10; ++i)
        point(i, cloud);
    auto line = std::make_unique<Line>();
    line->end = {1, 1, 1};
    db.modelSpace().appendEntity(std::move(line));
    for (int i = 0; i < 5; ++i)
        point(i, ObjectId{}); // layer "0"
    point(std::numeric_limits<double>::quiet_NaN(), cloud);
    for (std::size_t i = 0; i < PackedPoints::kCapacity + 3; ++i)
        point(double(i) * 0.001, cloud);
    b.audit.fixErrors = true;
    b.audit.printDestination = 1;
    db.audit(b.audit);
    db.zoomExtents(db.getObject<ViewportTableRecord>(db.viewportTable().activeViewportId()));
    return b;
}

ObjectId separatePoint(Database &db, const Point3d &position, Rgb rgb, ObjectId layer) {
    auto p = std::make_unique<Point>();
    p->position = position;
    p->setColor(Color::fromRgb(rgb.red, rgb.green, rgb.blue));
    if (layer)
        p->setLayer(layer);
    return db.modelSpace().appendEntity(std::move(p));
}

ObjectId packedPoint(Database &db, const Point3d &position, Rgb rgb, ObjectId layer) {
    return db.modelSpace().appendPoint(position, rgb, layer);
}

} // namespace

TEST(PackedPoints, WriteWhatSeparatePointsWrite) {
    const Built separate = build(separatePoint);
    const Built packed = build(packedPoint);
    EXPECT_EQ(packed.pointIds, separate.pointIds);
    EXPECT_EQ(packed.audit.messages, separate.audit.messages);
    EXPECT_EQ(packed.audit.errorsFixed, 1);
    EXPECT_EQ(packed.database->header().extmax, separate.database->header().extmax);
    // The line and the change of layer start new lists; the rest fills lists to capacity.
    EXPECT_EQ(packed.database->modelSpace().entities().size(), 5u);

    testsupport::TempDir dir;
    for (const SaveType type : {SaveType::DXF, SaveType::DWG})
        for (const Version version : kAllVersions) {
            const std::string a = dir.file("separate"), b = dir.file("packed");
            const std::string what =
                (type == SaveType::DXF ? "DXF " : "DWG ") + std::string(acadVersionText(version));
            // A version the writer does not make fails alike both ways.
            bool separateWritten = true;
            try {
                separate.database->writeFile(a, type, version);
            } catch (const Error &) {
                separateWritten = false;
            }
            if (!separateWritten) {
                EXPECT_THROW(packed.database->writeFile(b, type, version), Error) << what;
                continue;
            }
            packed.database->writeFile(b, type, version);
            EXPECT_TRUE(testsupport::readFile(a) == testsupport::readFile(b)) << what;
        }
}

TEST(PackedPoints, ALayerThatGoesMovesEveryPointToLayerZero) {
    Database db(1);
    db.modelSpace().appendPoint({1, 2, 3}, {1, 2, 3}, ObjectId{9999});
    AuditInfo info;
    info.fixErrors = true;
    db.audit(info);
    const Entity &list = *db.modelSpace().entities().front();
    EXPECT_EQ(list.layer(), db.layerZeroId());
    forEachWrittenEntity(list, [&](const Entity &part) {
        EXPECT_STREQ(part.dxfName(), "POINT");
        EXPECT_EQ(part.layer(), db.layerZeroId());
        EXPECT_EQ(part.handle(), list.handle());
    });
}

// Points given a batch at a time are the points given one at a time, whichever way the batches
// fall on the lists' edges, on a line, and on a change of layer.
TEST(PackedPoints, PointsAppendedInBatchesAreThoseAppendedOneByOne) {
    constexpr std::size_t kFull = PackedPoints::kCapacity;
    const std::vector<std::size_t> batches = {0, 1, 10, kFull - 12, 2, 30, kFull + 7, 1, 0, 5};
    std::vector<Point3d> positions;
    std::vector<Rgb> colors;
    for (std::size_t i = 0; i < 3 * kFull + 100; ++i) {
        positions.push_back({double(i), double(i) / 4, -double(i)});
        colors.push_back({std::uint8_t(i % 256), std::uint8_t(i * 7 % 256), 9});
    }
    auto build = [&](bool batched) {
        auto db = std::make_unique<Database>(1);
        auto layer = std::make_unique<LayerTableRecord>();
        layer->name = "Cloud";
        const ObjectId cloud = db->layerTable().add(std::move(layer));
        std::size_t at = 0;
        for (std::size_t k = 0; k < batches.size(); ++k) {
            const std::size_t n = batches[k];
            const ObjectId on = k == 7 ? ObjectId{} : cloud; // one batch on layer "0"
            if (batched)
                db->modelSpace().appendPoints({positions.data() + at, n}, {colors.data() + at, n},
                                              on);
            else
                for (std::size_t i = at; i < at + n; ++i)
                    db->modelSpace().appendPoint(positions[i], colors[i], on);
            at += n;
            if (k == 4)
                db->modelSpace().appendEntity(std::make_unique<Line>());
        }
        return db;
    };
    const auto one = build(false), batched = build(true);
    EXPECT_EQ(batched->modelSpace().entities().size(), one->modelSpace().entities().size());
    EXPECT_EQ(batched->handseed(), one->handseed());
    testsupport::TempDir dir;
    one->writeFile(dir.file("one.dxf"), SaveType::DXF, Version::R2010);
    batched->writeFile(dir.file("batched.dxf"), SaveType::DXF, Version::R2010);
    EXPECT_TRUE(testsupport::readFile(dir.file("one.dxf")) ==
                testsupport::readFile(dir.file("batched.dxf")));
    EXPECT_THROW(
        batched->modelSpace().appendPoints({positions.data(), 2}, {colors.data(), 1}, ObjectId{}),
        Error);
}
