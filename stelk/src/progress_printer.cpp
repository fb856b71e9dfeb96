#include "progress_printer.hpp"

#include <chrono>
#include <vector>

namespace stelk {

namespace {

// Between rounds of printing: short beside what a person sees, long beside a write.
constexpr std::chrono::milliseconds kPause{1};

} // namespace

ProgressPrinter::ProgressPrinter(Protocol &protocol, std::size_t total)
    : protocol_(protocol), total_(static_cast<float>(total)),
      thread_([this](std::stop_token stop) { run(stop); }) {}

ProgressPrinter::~ProgressPrinter() {
    thread_.request_stop();
    thread_.join();
}

void ProgressPrinter::run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        printDue();
        std::unique_lock<std::mutex> lock(pauseMutex_);
        pause_.wait_for(lock, stop, kPause, [] { return false; });
    }
    printDue(); // the lines due when the loop ended
}

void ProgressPrinter::printDue() {
    const std::size_t due = due_.load(std::memory_order_acquire);
    if (due == printed_)
        return;
    std::vector<float> values;
    values.reserve(due - printed_);
    for (; printed_ < due; ++printed_) {
        values.push_back(done_ * 100 / total_);
        done_ += 1;
    }
    protocol_.printProgressLines(values);
}

} // namespace stelk
