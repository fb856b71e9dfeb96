// Quantisation and the self-describing blob: what survives encoding, and what a damaged blob
// does.
#include "blob.hpp"
#include "quantisation.hpp"

#include <sornbase/sorn_exception.hpp>
#include <sorncodecs/chunk_codecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using sornbase::ComponentType;
using sornscan::DecodeBlob;
using sornscan::EncodeBlob;
using sornscan::ParseBlob;

std::vector<float> RoundTrip(ComponentType component, const std::vector<float> &values,
                             double precision, bool *quantised = nullptr) {
    auto side = static_cast<uint32_t>(std::lround(std::sqrt(values.size())));
    sorncodecs::LZMA_Transpose_DeriveChunkCodec codec;
    auto blob =
        EncodeBlob({component, 4, side, 0, values.data(), values.size(), precision}, &codec);
    auto header = ParseBlob(blob.data(), blob.size());
    if (quantised)
        *quantised = header.quantised;
    std::vector<float> out(values.size());
    DecodeBlob(header, blob.data(), out.data());
    return out;
}

TEST(Quantisation, RangesKeepZeroAndPositivityAndStayWithinHalfAStep) {
    std::vector<float> ranges = {0.0f, 1e-9f,     0.00004f, 2.5f, 12.3456789f,
                                 0.0f, 99.99999f, 3e-5f,    1.0f};
    bool quantised = false;
    auto out = RoundTrip(ComponentType::Range, ranges, 0.1, &quantised); // 0.1 mm
    EXPECT_TRUE(quantised);
    for (size_t k = 0; k < ranges.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out[k] == 0, ranges[k] == 0);
        EXPECT_EQ(out[k] > 0, ranges[k] > 0);
        if (ranges[k] > 1e-3f) {
            EXPECT_NEAR(out[k], ranges[k], 0.5e-4 + 1e-6);
        }
    }
}

// The stored multiples, exactly: halves go away from zero, a positive range never becomes 0,
// and a value beyond what 32 bits hold leaves the component unquantised.
TEST(Quantisation, MultiplesRoundHalvesAwayFromZero) {
    const std::vector<float> values = {2.5f,       -2.5f, 0.5f, -0.5f,
                                       1.4999999f, -1.5f, 3.0f, 2147483520.0f};
    const std::vector<int32_t> expected = {3, -3, 1, -1, 1, -2, 3, 2147483520};
    std::vector<int32_t> multiples(values.size());
    ASSERT_TRUE(sornscan::Quantise(values.data(), values.size(), 1.0, false, multiples.data()));
    EXPECT_EQ(multiples, expected);
    const float tiny[] = {0.2f};
    ASSERT_TRUE(sornscan::Quantise(tiny, 1, 1.0, true, multiples.data()));
    EXPECT_EQ(multiples[0], 1);
    const float beyond[] = {2147483648.0f};
    EXPECT_FALSE(sornscan::Quantise(beyond, 1, 1.0, false, multiples.data()));
}

// Values at and next to the halves between multiples, of steps with and without an exact
// reciprocal, in counts that leave every width of the loop a tail: each multiple is the
// quotient rounded half away from zero.
TEST(Quantisation, MultiplesNextToHalvesAreThoseOfTheQuotient) {
    for (double step : {1e-5, 1.0, 0.1, 3.0, 0.00017453292519943296, 7e-4}) {
        std::vector<float> values = {0x1.8p-5f, -0x1.cp-4f, 0x1.6p-3f, 0x1.58p-1f, 0.0f};
        for (int n = -3000; n <= 3000; n += 7)
            for (double at : {(n + 0.5) * step, (n - 0.5) * step, n * step}) {
                auto v = static_cast<float>(at);
                values.insert(values.end(),
                              {std::nextafter(v, -1e30f), v, std::nextafter(v, 1e30f)});
            }
        for (size_t count : {values.size(), values.size() - 1, values.size() - 2}) {
            std::vector<int32_t> multiples(count);
            for (bool positive : {false, true}) {
                ASSERT_TRUE(
                    sornscan::Quantise(values.data(), count, step, positive, multiples.data()));
                for (size_t k = 0; k < count; ++k) {
                    auto expected =
                        static_cast<int32_t>(std::round(static_cast<double>(values[k]) / step));
                    if (positive && values[k] > 0 && expected <= 0)
                        expected = 1;
                    ASSERT_EQ(multiples[k], expected) << values[k] << " / " << step;
                }
            }
        }
    }
}

TEST(Quantisation, AnglesStayWithinHalfAStep) {
    std::vector<float> angles(16 * 16);
    for (size_t k = 0; k < angles.size(); ++k)
        angles[k] = 3.14159f - 0.0123f * k;
    auto out = RoundTrip(ComponentType::Theta, angles, 1e-6);
    for (size_t k = 0; k < angles.size(); ++k)
        EXPECT_NEAR(out[k], angles[k], 0.6e-6);
}

TEST(Quantisation, ValuesWithoutAMultipleAreStoredRawAndComeBackExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        std::vector<float> values;
        double precision;
    } cases[] = {
        {"not a number", {1.0f, nan, 2.0f, 3.0f}, 0.1},
        {"beyond the step range", {1.0f, 1e9f, 2.0f, 3.0f}, 0.1},
        {"infinite", {1.0f, std::numeric_limits<float>::infinity(), 2.0f, 3.0f}, 0.1},
        {"precision zero", {1.1f, 2.2f, 3.3f, 4.4f}, 0.0},
        {"negative precision", {1.1f, 2.2f, 3.3f, 4.4f}, -1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool quantised = true;
        auto out = RoundTrip(ComponentType::Range, c.values, c.precision, &quantised);
        EXPECT_FALSE(quantised);
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(std::memcmp(&out[k], &c.values[k], 4), 0);
    }
}

TEST(Blob, CountsRangesAboveZero) {
    std::vector<float> ranges = {0, 1, 2, 0, 3, -1, 0, 4, 5};
    sorncodecs::ZLibChunkCodec codec;
    auto blob = EncodeBlob({ComponentType::Range, 4, 3, 0, ranges.data(), 9, 0.1}, &codec);
    EXPECT_EQ(ParseBlob(blob.data(), blob.size()).validCount, 5u);
}

TEST(Blob, RefusesElementsThatDoNotFitTheComponentOrThePatch) {
    std::vector<float> values(16);
    EXPECT_THROW(EncodeBlob({ComponentType::Range, 1, 4, 0, values.data(), 16, 0.1}, nullptr),
                 sornbase::SornException);
    EXPECT_THROW(EncodeBlob({ComponentType::Range, 4, 4, 0, values.data(), 15, 0.1}, nullptr),
                 sornbase::SornException);
}

TEST(Blob, EveryDamagedByteIsRefused) {
    std::vector<uint8_t> intensity(8 * 8, 7);
    sorncodecs::ZLibChunkCodec codec;
    auto blob = EncodeBlob({ComponentType::Intensity, 1, 8, 0, intensity.data(), 64, 1.0}, &codec);
    for (size_t k = 0; k < blob.size(); ++k) {
        auto damaged = blob;
        damaged[k] ^= 0x10;
        EXPECT_THROW(ParseBlob(damaged.data(), damaged.size()), sornbase::SornException) << k;
    }
    EXPECT_THROW(ParseBlob(blob.data(), blob.size() - 1), sornbase::SornException);
    EXPECT_THROW(ParseBlob(blob.data(), 10), sornbase::SornException);
}

} // namespace
