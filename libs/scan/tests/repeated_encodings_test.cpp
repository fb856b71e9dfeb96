// Repeated encodings are handed out only for the very bytes they were made of: run by run for
// data of few runs, by decoding for data that encodes very short, and not at all for other
// data; and byte runs hold exactly their data.
#include "byte_runs.hpp"
#include "compressor_table.hpp"
#include "repeated_encodings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using sornscan::ByteRuns;
using sornscan::RepeatedEncodings;

std::vector<uint8_t> Bytes(const std::string &text) {
    return {text.begin(), text.end()};
}

TEST(ByteRuns, HoldExactlyTheirBytes) {
    std::string alternating, periodic;
    for (int k = 0; k < 50; ++k)
        alternating += "ab";
    for (int k = 0; k < 3; ++k)
        periodic += "abcdefghijklmnopqrstuvwxyz0123456789"; // 36 bytes
    struct Case {
        std::string data;
        uint64_t lag;
        uint64_t mostRuns;
        bool held;
    } cases[] = {{"", 0, 0, true},
                 {"a", 0, 1, true},
                 {"aaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbc", 0, 3, true},
                 {"aaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbc", 0, 2, false},
                 {"abababab", 0, 8, true},
                 {"abababab", 0, 7, false},
                 {std::string(37, 'x') + std::string(50, 'y') + "z", 0, 3, true},
                 {std::string(37, 'x') + std::string(50, 'y') + "z", 0, 2, false},
                 {alternating, 0, 100, true},
                 {alternating, 0, 99, false},
                 {alternating, 2, 3, true}, // "ab", then xors of zero
                 {periodic, 36, 37, true},
                 {periodic, 36, 36, false},
                 {periodic, 0, 107, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data + " lag " + std::to_string(c.lag) + " in " +
                     std::to_string(c.mostRuns) + " runs");
        std::vector<uint8_t> data = Bytes(c.data);
        std::optional<ByteRuns> runs = ByteRuns::Of(data.data(), data.size(), c.lag, c.mostRuns);
        ASSERT_EQ(runs.has_value(), c.held);
        if (!runs)
            continue;
        EXPECT_TRUE(runs->Matches(data.data(), data.size()));
        // Every byte changed in turn, at run ends and within runs, before and after the lag,
        // and one byte more or less.
        for (size_t k = 0; k < data.size(); ++k) {
            std::vector<uint8_t> changed = data;
            changed[k] ^= 1;
            EXPECT_FALSE(runs->Matches(changed.data(), changed.size())) << k;
        }
        std::vector<uint8_t> longer = data;
        longer.push_back(data.empty() ? 'a' : data.back());
        EXPECT_FALSE(runs->Matches(longer.data(), longer.size()));
        if (!data.empty()) {
            EXPECT_FALSE(runs->Matches(data.data(), data.size() - 1));
        }
    }
}

// The decoder stands in for a real one: it writes what the test says the encoding decodes to.
TEST(RepeatedEncodings, HandOutOnlyTheEncodingOfTheSameBytes) {
    std::vector<uint8_t> decodesTo;
    int decodings = 0;
    RepeatedEncodings repeats([&](const uint8_t *, uint64_t, uint8_t *out, uint64_t size) {
        ++decodings;
        ASSERT_EQ(size, decodesTo.size());
        std::memcpy(out, decodesTo.data(), size);
    });
    std::mt19937 random(3);
    std::vector<uint8_t> noise(4096), otherNoise(4096);
    for (size_t k = 0; k < noise.size(); ++k) {
        noise[k] = static_cast<uint8_t>(random());
        otherNoise[k] = static_cast<uint8_t>(random());
    }
    std::vector<uint8_t> fewRuns(4096, 7), other(4096, 0);
    fewRuns[1000] = 9;
    other[5] = 1;
    const std::vector<uint8_t> tiny(8, 1), longCode(64, 2);

    struct Case {
        const char *name;
        const std::vector<uint8_t> &data;
        const std::vector<uint8_t> &coded;
        bool kept;
        bool byDecoding;
    } cases[] = {{"few runs", fewRuns, longCode, true, false},
                 {"many runs, short encoding", noise, tiny, true, true},
                 {"many runs, long encoding", otherNoise, longCode, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepeatedEncodings::Key key = RepeatedEncodings::KeyOf(c.data.data(), c.data.size(), 1);
        EXPECT_EQ(repeats.Find(key, c.data.data()), nullptr);
        repeats.Keep(key, c.data.data(), c.coded.data(), c.coded.size());
        decodesTo = c.data;
        decodings = 0;
        auto found = repeats.Find(key, c.data.data());
        EXPECT_EQ(found != nullptr, c.kept);
        if (found) {
            EXPECT_EQ(*found, c.coded);
        }
        EXPECT_EQ(decodings, c.byDecoding ? 1 : 0);
        // Other bytes under the same sum and size, as if their sums met: not the same data.
        decodesTo = c.data;
        EXPECT_EQ(repeats.Find(key, other.data()), nullptr);
        // The same bytes at another level.
        EXPECT_EQ(
            repeats.Find(RepeatedEncodings::KeyOf(c.data.data(), c.data.size(), 2), c.data.data()),
            nullptr);
    }
}

// Through both compressors: a repeated block gets the bytes its first encoding got, which
// decode back to it, and a block differing in one byte gets its own.
TEST(RepeatedEncodings, CompressorsGiveARepeatedBlockItsFirstBytes) {
    for (const scantests::Compressor &c : scantests::kCompressors) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block(256 * 1024);
        for (size_t k = 0; k < block.size(); ++k)
            block[k] = static_cast<uint8_t>((k % 1024) * 7 + 13); // rows that repeat
        std::vector<uint8_t> first, again, changedCode;
        c.encode(block.data(), block.size(), 1, first);
        c.encode(block.data(), block.size(), 1, again);
        EXPECT_EQ(first, again);
        std::vector<uint8_t> changed = block;
        changed[300000 % changed.size()] ^= 0x40;
        c.encode(changed.data(), changed.size(), 1, changedCode);
        std::vector<uint8_t> back(block.size());
        c.decode(again.data(), again.size(), back.data(), back.size());
        EXPECT_EQ(back, block);
        c.decode(changedCode.data(), changedCode.size(), back.data(), back.size());
        EXPECT_EQ(back, changed);
    }
}

} // namespace
