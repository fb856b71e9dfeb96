// Chunked loops on the shared pool: every index once, from several callers at a time.
#include "parallel_chunks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// How often each index of one loop was visited.
std::vector<int> Visits(size_t count, size_t chunk) {
    std::vector<std::atomic<int>> seen(count);
    sornscan::ForEachChunk(count, chunk, [&](size_t begin, size_t end) {
        EXPECT_LT(begin, end);
        EXPECT_LE(end, count);
        EXPECT_LE(end - begin, std::max<size_t>(1, chunk));
        for (size_t k = begin; k < end; ++k)
            ++seen[k];
    });
    return std::vector<int>(seen.begin(), seen.end());
}

TEST(ForEachChunk, VisitsEveryIndexOnce) {
    struct Case {
        size_t count, chunk;
    };
    for (Case c : {Case{0, 4}, Case{1, 4}, Case{4, 4}, Case{5, 4}, Case{100'000, 4096}, Case{7, 0},
                   Case{1000, 1}})
        EXPECT_EQ(Visits(c.count, c.chunk), std::vector<int>(c.count, 1))
            << c.count << " in chunks of " << c.chunk;
}

TEST(ForEachChunk, CallersAtOnceGetTheirOwnLoopsDone) {
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 12; ++t)
        callers.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                size_t count = 3000 + 97 * static_cast<size_t>(t) + round;
                if (Visits(count, 64) != std::vector<int>(count, 1))
                    ++wrong;
            }
        });
    for (auto &caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
