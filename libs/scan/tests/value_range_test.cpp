// The value range the index records of a patch: the same extremes, bit for bit, as taking the
// counted values one after another.
#include "value_range.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using sornscan::RangeOf;
using sornscan::ValueRange;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The plain definition: finite values (with a range above 0 when ranges are given), a value
// replacing an extreme only when strictly beyond it; 0 and 0 when none counts.
ValueRange Plain(const std::vector<float> &values, const std::vector<float> *ranges) {
    float lowest = kInf, highest = -kInf;
    for (size_t k = 0; k < values.size(); ++k) {
        if (!std::isfinite(values[k]) || (ranges && !((*ranges)[k] > 0)))
            continue;
        if (values[k] < lowest)
            lowest = values[k];
        if (highest < values[k])
            highest = values[k];
    }
    return lowest > highest ? ValueRange{} : ValueRange{lowest, highest};
}

void ExpectSameBits(const std::vector<float> &values, const std::vector<float> *ranges) {
    ValueRange expected = Plain(values, ranges);
    ValueRange got = RangeOf(values.data(), values.size(), ranges ? ranges->data() : nullptr);
    EXPECT_EQ(std::bit_cast<uint32_t>(got.minimum), std::bit_cast<uint32_t>(expected.minimum));
    EXPECT_EQ(std::bit_cast<uint32_t>(got.maximum), std::bit_cast<uint32_t>(expected.maximum));
}

TEST(ValueRange, TakesTheCountedValuesAsInOrder) {
    const std::vector<std::vector<float>> cases = {
        {},
        {kNaN, kInf, -kInf},
        {3.5f},
        {1, 2, 3, 4, 5, 6, 7, 8, -9},
        {kNaN, 5, kInf, -2, 7, -kInf, 1, 0.5f, 9, kNaN},
        // Zeros of both signs: the first of them in order is the extreme, in any lane.
        {-0.0f, 1, 2, 3, 0.0f, 4, 5, 6},
        {0.0f, 1, 2, 3, 4, -0.0f, 5, 6, 7},
        {1, -1, 2, -2, 3, -3, 4, -0.0f, -4, 0.0f},
        {-1, -2, -3, -4, -0.0f, -5, 0.0f},
        {-1, -2, -3, -4, -5, -6, -7, 0.0f, -8, -0.0f},
        {2, 3, 4, 5, 6, 7, 8, 9, 0.0f},
    };
    for (const auto &values : cases) {
        SCOPED_TRACE(values.size());
        ExpectSameBits(values, nullptr);
        std::vector<float> ranges(values.size());
        for (size_t k = 0; k < ranges.size(); ++k)
            ranges[k] = k % 3 == 1 ? 0.0f : k % 5 == 2 ? kNaN : 1.0f;
        ExpectSameBits(values, &ranges);
    }
}

TEST(ValueRange, MatchesOnPatchesOfSampledPoints) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    for (size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{4096}, size_t{65537}}) {
        std::vector<float> values(count), ranges(count);
        for (size_t k = 0; k < count; ++k) {
            values[k] = random() % 97 == 0 ? 0.0f : angle(random);
            ranges[k] = random() % 3 == 0 ? 0.0f : 1.0f;
        }
        ExpectSameBits(values, nullptr);
        ExpectSameBits(values, &ranges);
    }
}

} // namespace
