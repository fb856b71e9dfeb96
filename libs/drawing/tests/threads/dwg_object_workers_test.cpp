// A DWG file is the same bytes whether the objects of its plain entities are encoded by the
// writer alone or by workers beside it, in every version from R13 on: point lists of several
// chunks with points the audit removed at and around the chunks' edges and a list removed
// whole (the neighbours' handles of R13 to R2000 skip them), runs of lines longer than a
// chunk, an entity encoded by the writer itself between them, and paper space.

#include "same_with_any_workers.hpp"

#include <limits>
#include <set>

using namespace drawing;

namespace {

void appendLine(Database &db, double y) {
    auto line = std::make_unique<Line>();
    line->end = {1, y, 3};
    db.modelSpace().appendEntity(std::move(line));
}

} // namespace

TEST(DwgObjectWorkers, TheFileIsTheSameWithAnyNumberOfWorkers) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    Database db;
    auto cloud = std::make_unique<LayerTableRecord>();
    cloud->name = "Cloud";
    const ObjectId layer = db.layerTable().add(std::move(cloud));
    const std::set<int> removed = {0, 4095, 4096, 8190, 8191, 8192, 8193, 9999};
    for (int list = 0; list < 3; ++list) {
        for (int i = 0; i < 10000; ++i) {
            const double x = list == 0 && removed.count(i) ? nan : i * 0.5;
            db.modelSpace().appendPoint({x, list - i * 0.25, i % 17 * 1.0},
                                        {std::uint8_t(i), std::uint8_t(i * 7), 200}, layer);
        }
        for (int i = 0; i < 3000; ++i)
            appendLine(db, i * 0.125);
        for (int i = 0; i < 5; ++i) // a list of which nothing is kept
            db.modelSpace().appendPoint({nan, 0, 0}, {1, 2, 3}, layer);
        appendLine(db, -1);
        auto circle = std::make_unique<Circle>();
        circle->radius = list + 1.0;
        db.modelSpace().appendEntity(std::move(circle));
    }
    db.paperSpace().appendPoint({1, 2, 3}, {4, 5, 6}, layer);
    AuditInfo info;
    info.fixErrors = true;
    db.audit(info);
    ASSERT_EQ(info.errorsFixed, 8 + 3 * 5);
    for (Version version : {Version::R13, Version::R14, Version::R2000, Version::R2004,
                            Version::R2007, Version::R2010}) {
        SCOPED_TRACE(acadVersionText(version));
        expectSameWithAnyWorkers(db, SaveType::DWG, version, &SaveOptions::objectWorkers);
    }
}
