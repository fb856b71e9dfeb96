// Both patch loops run every item exactly once and give the first failure back to the caller.
#include "parallel_loop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

using Loop = void (*)(size_t, unsigned, const std::function<void(size_t)> &,
                      const std::function<void()> &);

TEST(ParallelLoops, RunEveryItemOnceAndRethrowTheFailure) {
    for (Loop loop : {&kespdowns::ParallelFor, &kespdowns::ParallelForShared})
        for (unsigned threads : {1u, 4u, 15u})
            for (size_t count : {size_t{0}, size_t{3}, size_t{1000}}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count));
                std::vector<std::atomic<int>> runs(count);
                loop(count, threads, [&](size_t k) { ++runs[k]; }, {});
                for (auto &r : runs)
                    EXPECT_EQ(r.load(), 1);

                std::atomic<int> woken{0};
                EXPECT_THROW(loop(
                                 count + 1, threads,
                                 [&](size_t k) {
                                     if (k == count / 2)
                                         throw std::runtime_error("item failed");
                                 },
                                 [&] { ++woken; }),
                             std::runtime_error);
                EXPECT_EQ(woken.load(), 1);
            }
}

} // namespace
