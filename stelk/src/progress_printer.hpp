#pragma once
// The progress lines of the geometry loop, printed on a thread of their own: the loop only
// counts the lines due, and lines that are due together go out in one write, so that a loop
// over many small geometries does not wait for standard output line by line. The lines and
// their order are those the loop would print itself.

#include "protocol.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace stelk {

class ProgressPrinter {
public:
    // The line of the k-th geometry (from 0) shows k * 100 / total.
    ProgressPrinter(Protocol &protocol, std::size_t total);
    // Prints every line due before returning: what the protocol prints next follows them.
    ~ProgressPrinter();
    ProgressPrinter(const ProgressPrinter &) = delete;
    ProgressPrinter &operator=(const ProgressPrinter &) = delete;

    // The line of the next geometry is due; called by the loop's thread only.
    void next() { due_.fetch_add(1, std::memory_order_release); }

private:
    void run(std::stop_token stop);
    void printDue();

    Protocol &protocol_;
    const float total_;
    float done_ = 0; // the printing thread's: lines printed, counted as the loop counts them
    std::atomic<std::size_t> due_{0};
    std::size_t printed_ = 0;
    std::mutex pauseMutex_; // guards nothing but the pause between rounds
    std::condition_variable_any pause_;
    std::jthread thread_; // last: started once the rest is made
};

} // namespace stelk
