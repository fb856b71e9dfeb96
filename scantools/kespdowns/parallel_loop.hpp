#pragma once
// A parallel loop over [0, count): each of the threads takes one block of neighbouring
// indices, as a static OpenMP schedule does, and works through it in order. An exception
// thrown by the body stops the remaining work and is thrown again once every thread has
// finished, so a failure never ends the process from inside a worker.
//
// The workers are plain threads: they never spin while they wait, and each loop's schedule is
// known beforehand, so a writer can be told the order in which the items will be done.

#include <cstddef>
#include <functional>
#include <vector>

namespace kespdowns {

// onFailure runs once, on the failing thread, as soon as the first item fails (to wake
// whatever the other workers wait for).
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)> &body,
                 const std::function<void()> &onFailure = {});

// The same loop with the items handed out one at a time, in ScheduleOrder's order, to whichever
// thread is free: patches that cost more than others do not hold up one thread's block. The
// items start in the order a writer is told, whatever the pace of each thread.
void ParallelForShared(size_t count, unsigned threads, const std::function<void(size_t)> &body,
                       const std::function<void()> &onFailure = {});

// The items of such a loop in the order they finish when all threads go at the same pace:
// every thread's first item, then every thread's second, and so on.
std::vector<size_t> ScheduleOrder(size_t count, unsigned threads);

} // namespace kespdowns
