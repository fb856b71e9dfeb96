// Threads encoding the same blocks at once, among blocks of their own: every block gets the
// bytes a lone thread gets for it, whichever thread kept its encoding first.
#include "../compressor_table.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Rows that repeat, as a regular grid's angles do; `seed` makes the block one of its own.
std::vector<uint8_t> Block(int seed) {
    std::vector<uint8_t> block(64 * 1024);
    for (size_t k = 0; k < block.size(); ++k)
        block[k] = static_cast<uint8_t>((k % 512) * (seed + 3) + seed);
    return block;
}

TEST(RepeatedEncodings, ThreadsGetTheBytesOfALoneThread) {
    for (const scantests::Compressor &c : scantests::kCompressors) {
        SCOPED_TRACE(c.name);
        constexpr int kThreads = 8, kShared = 4, kRounds = 6;
        std::vector<std::vector<std::vector<uint8_t>>> got(kThreads);
        {
            std::vector<std::jthread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([t, &got, &c] {
                    for (int round = 0; round < kRounds; ++round) {
                        // Shared blocks first in every round, then one of this thread's own.
                        int seed = round % 2 == 0 ? round / 2 % kShared : 100 + t * kRounds + round;
                        std::vector<uint8_t> block = Block(seed), coded;
                        c.encode(block.data(), block.size(), 1, coded);
                        got[t].push_back(std::move(coded));
                    }
                });
        }
        for (int t = 0; t < kThreads; ++t)
            for (int round = 0; round < kRounds; ++round) {
                SCOPED_TRACE(::testing::Message() << "thread " << t << " round " << round);
                int seed = round % 2 == 0 ? round / 2 % kShared : 100 + t * kRounds + round;
                std::vector<uint8_t> block = Block(seed), alone, back(block.size());
                std::thread([&] { c.encode(block.data(), block.size(), 1, alone); }).join();
                EXPECT_EQ(got[t][round], alone);
                c.decode(alone.data(), alone.size(), back.data(), back.size());
                EXPECT_EQ(back, block);
            }
    }
}

} // namespace
