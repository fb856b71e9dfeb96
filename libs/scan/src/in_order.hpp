#pragma once
// Independent items worked on every processor a window ahead and used one by one in index
// order on the calling thread, so that what is used is the same whatever the threads' timing,
// and no more than the window's results wait in memory.

#include "worker_pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sornscan {

// make(k) runs on the pool for every k in [0, count) (it may throw: the exception is thrown
// again from the use of that item); use(k, result) runs on this thread in order and returns
// false to stop, after which no new item is started. At most windowPerThread items a thread
// are started ahead of the one in use: enough for a slow item to hold up only its own thread.
template <typename Result, typename Make, typename Use>
void ForEachInOrder(size_t count, Make make, Use use, size_t windowPerThread = 4) {
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };
    // No more threads than items: a short run is not worth starting idle threads for.
    const auto threads = static_cast<unsigned>(
        std::clamp<size_t>(count, 1, std::max(1u, std::thread::hardware_concurrency())));
    const size_t window = std::max<size_t>(1, windowPerThread) * threads;
    std::vector<Slot> slots(count);
    std::mutex slotsMutex; // guards slots
    std::condition_variable slotDone;
    WorkerPool pool(threads, window); // last: joined before the rest goes
    size_t posted = 0;
    for (size_t k = 0; k < count; ++k) {
        for (; posted < count && posted < k + window; ++posted)
            pool.Post([&, posted] {
                Slot slot;
                try {
                    slot.result.emplace(make(posted));
                } catch (...) {
                    slot.failure = std::current_exception();
                }
                slot.done = true;
                std::lock_guard lock(slotsMutex);
                slots[posted] = std::move(slot);
                slotDone.notify_all();
            });
        Slot slot;
        {
            std::unique_lock lock(slotsMutex);
            slotDone.wait(lock, [&] { return slots[k].done; });
            slot = std::move(slots[k]);
        }
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        if (!use(k, std::move(*slot.result)))
            return;
    }
}

} // namespace sornscan
