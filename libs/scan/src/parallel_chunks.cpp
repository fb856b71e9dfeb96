#include "parallel_chunks.hpp"

#include "worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sornscan {

namespace {

// One loop's chunks, handed out one at a time to whichever thread asks first. A pool job that
// starts after the loop has ended finds no chunk left and returns without touching the body.
struct ChunkedLoop {
    const std::function<void(size_t, size_t)> *body;
    size_t count;
    size_t chunkSize;
    size_t chunks;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex doneMutex;
    std::condition_variable allDone;

    void Run() {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            (*body)(k * chunkSize, std::min(count, (k + 1) * chunkSize));
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) {
                std::lock_guard lock(doneMutex);
                allDone.notify_all();
            }
        }
    }
};

unsigned Processors() {
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool &SharedPool() {
    // Room for the jobs of every processor's loop at once, so that posting never waits.
    static WorkerPool pool(std::max(1u, Processors() - 1),
                           static_cast<size_t>(Processors()) * Processors());
    return pool;
}

} // namespace

void ForEachChunk(size_t count, size_t chunkSize, const std::function<void(size_t, size_t)> &body) {
    chunkSize = std::max<size_t>(1, chunkSize);
    const size_t chunks = (count + chunkSize - 1) / chunkSize;
    if (chunks <= 1 || Processors() == 1) {
        if (count)
            body(0, count);
        return;
    }
    auto loop = std::make_shared<ChunkedLoop>();
    loop->body = &body;
    loop->count = count;
    loop->chunkSize = chunkSize;
    loop->chunks = chunks;
    const size_t helpers = std::min<size_t>(chunks - 1, Processors() - 1);
    for (size_t h = 0; h < helpers; ++h)
        SharedPool().Post([loop] { loop->Run(); });
    loop->Run();
    std::unique_lock lock(loop->doneMutex);
    loop->allDone.wait(lock, [&] { return loop->done.load(std::memory_order_acquire) == chunks; });
}

} // namespace sornscan
