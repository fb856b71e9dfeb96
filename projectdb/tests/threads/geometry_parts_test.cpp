// A geometry table large enough to be loaded in parts on several threads gives what one walk
// over it gives: every row in rowid order past a deleted row and a row of NULLs, one shared
// object per layers row, and on a faulty row the geometries before it and its error.

#include "orvel/orvel_file_private.hpp"
#include "orvel/text_conversion.hpp"

#include "../geometry_tables_sql.hpp"
#include "sql_fixture.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Marvane::Orvel;

namespace {

constexpr int kRows = 70001; // several parts of the smallest size
constexpr int kDeleted = 40000, kNulls = 50000;

// Even rows are segments of length rowid / 2 + 0.5, odd rows points; the layer is rowid % 5,
// where 0 names none and 4 a row that the layers table lacks.
std::string projectSql(const std::string &faultyRow) {
    return testsupport::orvelHeaderSql("") + geometryTablesSql + R"(
INSERT INTO layers(rowid, name, color) VALUES(1, 'one', '(R=1, G=2, B=3)'),
    (2, 'two', '(R=4, G=5, B=6)'), (3, 'three', '(R=7, G=8, B=9)');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
           std::to_string(kRows) + R"()
INSERT INTO geometry(rowid, name, classType, color, position, centerX, centerY, centerZ,
    standardDeviation, layerID, classId)
SELECT i, 'g' || i, CASE WHEN i % 2 = 0 THEN 'Segment' ELSE 'GeoPoint' END,
    '(R=10, G=20, B=30)', '( 1  0  0  0  0  1  0  0  0  0  1  0  0  0  0  1 )', '0', '0', '0',
    '0.5', i % 5, CASE WHEN i % 2 = 0 THEN i / 2 ELSE 0 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )" +
           std::to_string(kRows / 2) + R"()
INSERT INTO segment(rowid, length, normalX, normalY, normalZ, extremity1X, extremity1Y,
    extremity1Z, extremity2X, extremity2Y, extremity2Z)
SELECT i, i || '.5', '0', '0', '1', '0', '0', '0', '1', '0', '0' FROM n;
DELETE FROM geometry WHERE rowid = )" +
           std::to_string(kDeleted) + R"(;
UPDATE geometry SET name = NULL, classType = NULL, color = NULL, position = NULL,
    centerX = NULL, centerY = NULL, centerZ = NULL, standardDeviation = NULL, layerID = NULL,
    classId = NULL WHERE rowid = )" +
           std::to_string(kNulls) + ";\n" + faultyRow;
}

std::vector<int> rowsBefore(int end) {
    std::vector<int> rows;
    for (int i = 1; i < end; ++i)
        if (i != kDeleted && i != kNulls)
            rows.push_back(i);
    return rows;
}

// Every geometry is the row it was read from, in order, with the layer object of its row.
void expectRows(const OrvelFilePrivate &file, const std::vector<int> &rows) {
    ASSERT_EQ(file.geometries.size(), rows.size());
    ASSERT_EQ(file.layerCache.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(*file.layerCache[k]->id, k + 1);
    const Layer *unshared = nullptr;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Geometry &g = *file.geometries[k];
        const int row = rows[k];
        ASSERT_EQ(*g.id, static_cast<std::uint64_t>(row));
        ASSERT_EQ(*g.name, L"g" + std::to_wstring(row));
        if (row % 2 == 0) {
            ASSERT_EQ(*dynamic_cast<const Segment &>(g).length, row / 2 + 0.5);
        }
        const int layer = row % 5;
        if (layer >= 1 && layer <= 3) {
            ASSERT_EQ(g.layer, file.layerCache[static_cast<std::size_t>(layer - 1)]) << row;
        } else {
            // No layers row: a default layer of the geometry's own.
            ASSERT_EQ(std::count(file.layerCache.begin(), file.layerCache.end(), g.layer), 0);
            ASSERT_NE(g.layer.get(), unshared);
            unshared = g.layer.get();
        }
    }
}

} // namespace

TEST(GeometryParts, ALargeTableLoadsAsOneWalkWould) {
    testsupport::TempDir dir;
    const std::string path = dir.file("project.orvel");
    testsupport::createDatabaseWithShell(path, projectSql(""));
    OrvelFilePrivate file;
    file.open(utf8ToWide(path));
    expectRows(file, rowsBefore(kRows + 1));
}

TEST(GeometryParts, AFaultyRowInALaterPartEndsTheLoadThere) {
    constexpr int kFaulty = 60000;
    testsupport::TempDir dir;
    const std::string path = dir.file("project.orvel");
    testsupport::createDatabaseWithShell(
        path, projectSql("UPDATE geometry SET classType = 'Volume' WHERE rowid = " +
                         std::to_string(kFaulty) + ";\n"));
    OrvelFilePrivate file;
    try {
        file.open(utf8ToWide(path));
        ADD_FAILURE() << "loaded";
    } catch (const OrvelException &e) {
        EXPECT_STREQ(e.what(), "Geometry Type Unknown");
    }
    expectRows(file, rowsBefore(kFaulty));
}
