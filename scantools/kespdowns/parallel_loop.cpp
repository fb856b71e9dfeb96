#include "parallel_loop.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kespdowns {

namespace {

// The first failure of a loop, kept for the thread that started it.
class LoopFailure {
public:
    // True for the first failure.
    bool Catch() {
        std::lock_guard lock(failureMutex_);
        bool first = !failure_;
        if (first)
            failure_ = std::current_exception();
        failed_ = true;
        return first;
    }
    bool Failed() const { return failed_; }
    void Rethrow() {
        std::lock_guard lock(failureMutex_);
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
};

void RunItem(size_t index, const std::function<void(size_t)> &body, LoopFailure &failure,
             const std::function<void()> &onFailure) {
    if (failure.Failed())
        return;
    try {
        body(index);
    } catch (...) {
        if (failure.Catch() && onFailure)
            onFailure();
    }
}

struct Block {
    size_t begin = 0;
    size_t end = 0;
};

std::vector<Block> Blocks(size_t count, unsigned threads) {
    threads = std::max(1u, threads);
    size_t share = count / threads, extra = count % threads;
    std::vector<Block> blocks;
    size_t begin = 0;
    for (unsigned t = 0; t < threads && begin < count; ++t) {
        size_t end = begin + share + (t < extra ? 1 : 0);
        blocks.push_back({begin, end});
        begin = end;
    }
    return blocks;
}

} // namespace

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)> &body,
                 const std::function<void()> &onFailure) {
    LoopFailure failure;
    {
        std::vector<std::jthread> workers;
        for (Block block : Blocks(count, threads))
            workers.emplace_back([block, &body, &failure, &onFailure] {
                for (size_t k = block.begin; k < block.end; ++k)
                    RunItem(k, body, failure, onFailure);
            });
    } // joins
    failure.Rethrow();
}

void ParallelForShared(size_t count, unsigned threads, const std::function<void(size_t)> &body,
                       const std::function<void()> &onFailure) {
    const std::vector<size_t> order = ScheduleOrder(count, threads);
    std::atomic<size_t> next{0};
    LoopFailure failure;
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < std::min<size_t>(std::max(1u, threads), count); ++t)
            workers.emplace_back([&] {
                for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                    RunItem(order[k], body, failure, onFailure);
            });
    } // joins
    failure.Rethrow();
}

std::vector<size_t> ScheduleOrder(size_t count, unsigned threads) {
    std::vector<Block> blocks = Blocks(count, threads);
    std::vector<size_t> order;
    order.reserve(count);
    for (size_t round = 0; order.size() < count; ++round)
        for (const Block &block : blocks)
            if (block.begin + round < block.end)
                order.push_back(block.begin + round);
    return order;
}

} // namespace kespdowns
