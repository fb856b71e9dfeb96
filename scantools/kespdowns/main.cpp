// KespDownS: rewrites a Kesp scan by recompression, spatial sampling or level downsampling,
// or estimates the time and size of doing so.
#include "conversion_job.hpp"
#include "convert.hpp"
#include "downsampling_options.hpp"
#include "estimate.hpp"
#include "program_texts.hpp"

#include <chrono>
#include <iostream>
#include <malloc.h>

using namespace kespdowns;

namespace {

// Every patch takes and gives back buffers of up to a few megabytes on each thread. Left to
// itself, malloc maps the first of them fresh and unmaps them when freed, and hands freed heap
// back to the kernel: each time the pages fault in again, and each unmapping interrupts every
// other processor to flush its TLB. Kept, the same memory serves patch after patch; larger
// blocks than a patch's are still mapped and given back, so the peak stays where it was.
void KeepFreedBuffersForReuse() {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
}

int Run(const DownSamplingOptions &options) {
    try {
        return options.test ? EstimateTimeAndSize(options, std::cout) : Convert(options, std::cout);
    } catch (const UnusableInput &) {
        std::cout.flush();
        std::cerr << kCannotOpenInput << "\n";
        throw;
    }
}

void ReportOutcome(int result, std::chrono::steady_clock::duration elapsed) {
    if (result != kSuccess)
        std::cout << kErrorLine << "\n";
    else
        std::cout << kTimePrefix << std::chrono::duration<double>(elapsed).count() << kTimeSuffix
                  << "\n";
}

} // namespace

int main(int argc, char **argv) {
    ThreadCount();
    KeepFreedBuffersForReuse();
    DownSamplingOptions options;
    if (!ParseCommandLine(argc, argv, options)) {
        PrintUsage(argc, argv, std::cout);
        return kFailure;
    }
    auto start = std::chrono::steady_clock::now();
    int result;
    try {
        result = Run(options);
    } catch (const UnusableInput &) {
        return kFailure;
    }
    ReportOutcome(result, std::chrono::steady_clock::now() - start);
    return result;
}
