#include "byte_runs.hpp"

#include <emmintrin.h>

namespace sornscan {

namespace {

// Byte k of the sequence the runs are of.
uint8_t At(const uint8_t *data, uint64_t k, uint64_t lag) {
    return lag > 0 && k >= lag ? static_cast<uint8_t>(data[k] ^ data[k - lag]) : data[k];
}

// Bytes k to k + 15 of the sequence, where all of them lie on one side of the lag.
__m128i Sixteen(const uint8_t *data, uint64_t k, uint64_t lag) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k));
    if (lag > 0 && k >= lag)
        bytes = _mm_xor_si128(bytes,
                              _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k - lag)));
    return bytes;
}

// Whether bytes first to last - 1 of the sequence lie on one side of the lag.
bool OneSide(uint64_t first, uint64_t last, uint64_t lag) {
    return lag == 0 || last <= lag || first >= lag;
}

// Whether every byte of the sequence from begin to end is value, sixteen at a time.
bool AllAre(const uint8_t *data, uint64_t begin, uint64_t end, uint64_t lag, uint8_t value) {
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    uint64_t k = begin;
    while (k < end) {
        if (k + 16 <= end && OneSide(k, k + 16, lag)) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(Sixteen(data, k, lag), wanted)) != 0xFFFF)
                return false;
            k += 16;
        } else {
            if (At(data, k, lag) != value)
                return false;
            ++k;
        }
    }
    return true;
}

// The number of runs, counted sixteen bytes at a time as the bytes that differ from the one
// before, up to more than `most`: most data that is not held is found out within its first
// few thousand bytes.
uint64_t RunsUpTo(const uint8_t *data, uint64_t size, uint64_t lag, uint64_t most) {
    if (size == 0)
        return 0;
    uint64_t runs = 1, k = 1;
    while (k < size && runs <= most) {
        if (k + 16 <= size && OneSide(k - 1, k + 16, lag)) {
            __m128i same = _mm_cmpeq_epi8(Sixteen(data, k, lag), Sixteen(data, k - 1, lag));
            runs += 16 - static_cast<uint64_t>(
                             __builtin_popcount(static_cast<uint32_t>(_mm_movemask_epi8(same))));
            k += 16;
        } else {
            runs += At(data, k, lag) != At(data, k - 1, lag);
            ++k;
        }
    }
    return runs;
}

} // namespace

std::optional<ByteRuns> ByteRuns::Of(const uint8_t *data, uint64_t size, uint64_t lag,
                                     uint64_t mostRuns) {
    if (RunsUpTo(data, size, lag, mostRuns) > mostRuns)
        return std::nullopt;
    ByteRuns runs;
    runs.lag_ = lag;
    for (uint64_t k = 0; k < size;) {
        uint8_t value = At(data, k, lag);
        uint64_t end = k + 1;
        while (end < size && At(data, end, lag) == value)
            ++end;
        runs.values_.push_back(value);
        runs.ends_.push_back(end);
        k = end;
    }
    return runs;
}

bool ByteRuns::Matches(const uint8_t *data, uint64_t size) const {
    if (size != (ends_.empty() ? 0 : ends_.back()))
        return false;
    uint64_t begin = 0;
    for (size_t r = 0; r < ends_.size(); ++r) {
        if (!AllAre(data, begin, ends_[r], lag_, values_[r]))
            return false;
        begin = ends_[r];
    }
    return true;
}

} // namespace sornscan
