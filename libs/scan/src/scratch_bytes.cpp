#include "scratch_bytes.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace sornscan {

uint8_t *ScratchBytes::Room(uint64_t size) {
    if (size > capacity_) {
        bytes_.reset();                  // the old buffer goes first: peak memory stays one buffer
        capacity_ = 0;                   // and a failed allocation leaves no claim to it
        bytes_.reset(new uint8_t[size]); // default-initialised: not zero-filled
        capacity_ = size;
    }
    return bytes_.get();
}

uint8_t *ScratchBytes::Grow(uint64_t keep, uint64_t size) {
    if (size > capacity_) {
        std::unique_ptr<uint8_t[]> larger(new uint8_t[size]);
        if (keep)
            std::memcpy(larger.get(), bytes_.get(), std::min(keep, capacity_));
        bytes_ = std::move(larger);
        capacity_ = size;
    }
    return bytes_.get();
}

ScratchBytes &ThreadScratch(ScratchUse use) {
    thread_local std::array<ScratchBytes, static_cast<size_t>(ScratchUse::Count)> scratch;
    return scratch[static_cast<size_t>(use)];
}

} // namespace sornscan
