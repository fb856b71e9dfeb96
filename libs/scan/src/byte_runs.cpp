#include "byte_runs.hpp"

#include <emmintrin.h>

namespace sornscan {

namespace {

// Whether every byte from begin to end is value, sixteen at a time.
bool AllAre(const uint8_t *data, uint64_t begin, uint64_t end, uint8_t value) {
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    uint64_t k = begin;
    for (; k + 16 <= end; k += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)) != 0xFFFF)
            return false;
    }
    for (; k < end; ++k)
        if (data[k] != value)
            return false;
    return true;
}

// The number of runs, counted sixteen bytes at a time as the bytes that differ from the one
// before, up to more than `most`: most data that is not held is found out within its first
// few thousand bytes.
uint64_t RunsUpTo(const uint8_t *data, uint64_t size, uint64_t most) {
    if (size == 0)
        return 0;
    uint64_t runs = 1, k = 1;
    for (; k + 16 <= size && runs <= most; k += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k));
        __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k - 1));
        auto same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, before)));
        runs += 16 - static_cast<uint64_t>(__builtin_popcount(same));
    }
    for (; k < size && runs <= most; ++k)
        runs += data[k] != data[k - 1];
    return runs;
}

} // namespace

std::optional<ByteRuns> ByteRuns::Of(const uint8_t *data, uint64_t size, uint64_t mostRuns) {
    if (RunsUpTo(data, size, mostRuns) > mostRuns)
        return std::nullopt;
    ByteRuns runs;
    for (uint64_t k = 0; k < size;) {
        uint8_t value = data[k];
        uint64_t end = k + 1;
        while (end < size && data[end] == value)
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
        if (!AllAre(data, begin, ends_[r], values_[r]))
            return false;
        begin = ends_[r];
    }
    return true;
}

} // namespace sornscan
