#pragma once
// Per-thread working buffers of the codecs. A patch's intermediate bytes (quantised multiples,
// transposed planes, compressed output before it is copied to its blob) are written in full
// before they are read, so they are neither zero-filled nor given back between patches:
// zero-filling fresh pages was most of the encoders' page faults.

#include <cstdint>
#include <memory>

namespace sornscan {

class ScratchBytes {
public:
    // At least size bytes; earlier contents are not kept.
    uint8_t *Room(uint64_t size);
    // At least size bytes, the first keep of them as they were.
    uint8_t *Grow(uint64_t keep, uint64_t size);

private:
    std::unique_ptr<uint8_t[]> bytes_;
    uint64_t capacity_ = 0;
};

// The uses that can be alive at the same time during one blob's encoding or decoding.
enum class ScratchUse { Multiples, Derived, Compressed, Count };

ScratchBytes &ThreadScratch(ScratchUse use);

} // namespace sornscan
