// The paged DWG files are the same bytes whether their pages are coded by the writer
// alone or by workers beside it, for a drawing of many pages.

#include "same_with_any_workers.hpp"

using namespace drawing;

TEST(DwgPageWorkers, TheFileIsTheSameWithAnyNumberOfWorkers) {
    Database db;
    for (int i = 0; i < 6000; ++i) { // objects for a dozen pages
        auto point = std::make_unique<Point>();
        point->position = {i * 0.5, i * 0.25, i % 17 * 1.0};
        point->setColor(Color::fromIndex(1 + i % 255));
        db.modelSpace().appendEntity(std::move(point));
    }
    for (Version version : {Version::R2004, Version::R2007, Version::R2010}) {
        SCOPED_TRACE(acadVersionText(version));
        const std::string expected =
            expectSameWithAnyWorkers(db, SaveType::DWG, version, &SaveOptions::pageWorkers);
        EXPECT_GT(expected.size(), 4 * 0x7400u / 3); // several pages even compressed
    }
}
