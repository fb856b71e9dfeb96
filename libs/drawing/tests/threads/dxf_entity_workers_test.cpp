// A DXF file is the same bytes whether the records of its plain entities are made by the
// writer alone or by workers beside it: point lists of several chunks, runs of lines longer
// than a chunk, an entity made by the writer itself between them, paper space, and a
// version with and one without true colours.

#include "same_with_any_workers.hpp"

using namespace drawing;

TEST(DxfEntityWorkers, TheFileIsTheSameWithAnyNumberOfWorkers) {
    Database db;
    auto cloud = std::make_unique<LayerTableRecord>();
    cloud->name = "Cloud";
    const ObjectId layer = db.layerTable().add(std::move(cloud));
    for (int list = 0; list < 3; ++list) {
        for (int i = 0; i < 10000; ++i)
            db.modelSpace().appendPoint({i * 0.5, list - i * 0.25, i % 17 * 1.0},
                                        {std::uint8_t(i), std::uint8_t(i * 7), 200}, layer);
        for (int i = 0; i < 3000; ++i) {
            auto line = std::make_unique<Line>();
            line->end = {list + 1.0, i * 0.125, 3};
            db.modelSpace().appendEntity(std::move(line));
        }
        auto circle = std::make_unique<Circle>();
        circle->radius = list + 1.0;
        db.modelSpace().appendEntity(std::move(circle));
    }
    db.paperSpace().appendPoint({1, 2, 3}, {4, 5, 6}, layer);
    for (Version version : {Version::R2000, Version::R2010}) {
        SCOPED_TRACE(acadVersionText(version));
        expectSameWithAnyWorkers(db, SaveType::DXF, version, &SaveOptions::textWorkers);
    }
}
