// The cells of the spatial sampling find exactly the points of the cells asked for, checked
// against a plain list: blocks filled up to every one of their cells, points sharing cells,
// cells on both sides of zero and at the far clamped coordinates; each case also in cells
// cleared after they held the case before.
#include "kept_point_cells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace {

using sornscan::Cell;
using sornscan::KeptPointCells;

bool Inside(const Cell &c, const Cell &low, const Cell &high) {
    return c.x >= low.x && c.x <= high.x && c.y >= low.y && c.y <= high.y && c.z >= low.z &&
           c.z <= high.z;
}

TEST(KeptPointCells, FindsThePointsOfTheCellsAskedFor) {
    constexpr int64_t far = 1'000'000'000'000'000;
    struct Case {
        const char *name;
        Cell origin;
        int64_t spread; // cells drawn from origin to origin + spread - 1 along each axis
        int points;
    } cases[] = {{"full blocks", {-6, -5, -7}, 12, 6000},
                 {"sparse around zero", {-40, -40, -40}, 80, 3000},
                 {"far corner", {far - 9, -far, far - 9}, 10, 2000}};
    KeptPointCells reused;
    for (const Case &c : cases)
        for (bool clearedOnce : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (clearedOnce ? ", cleared" : ""));
            std::mt19937_64 random(7);
            std::uniform_int_distribution<int64_t> offset(0, c.spread - 1);
            auto draw = [&] {
                return Cell{c.origin.x + offset(random), c.origin.y + offset(random),
                            c.origin.z + offset(random)};
            };
            KeptPointCells fresh;
            if (clearedOnce)
                reused.Clear();
            KeptPointCells &cells = clearedOnce ? reused : fresh;
            std::vector<Cell> added;
            for (int k = 0; k < c.points; ++k) {
                added.push_back(draw());
                cells.Add(added.back(), static_cast<uint32_t>(k));
            }
            for (int query = 0; query < 300; ++query) {
                Cell a = draw(), b = draw();
                Cell low{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
                Cell high{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
                if (query % 2 == 0) // mostly three cells a side, as the sampling asks
                    high = {low.x + 2, low.y + 2, low.z + 2};
                std::set<uint32_t> expected, found;
                for (size_t k = 0; k < added.size(); ++k)
                    if (Inside(added[k], low, high))
                        expected.insert(static_cast<uint32_t>(k));
                // Refusing every point makes Find go through all of them.
                EXPECT_EQ(cells.Find(low, high,
                                     [&](uint32_t q) {
                                         EXPECT_TRUE(found.insert(q).second) << q;
                                         return false;
                                     }),
                          KeptPointCells::kNone);
                EXPECT_EQ(found, expected);
                if (!expected.empty()) {
                    uint32_t wanted = *expected.rbegin();
                    EXPECT_EQ(cells.Find(low, high, [&](uint32_t q) { return q == wanted; }),
                              wanted);
                }
            }
        }
}

} // namespace
