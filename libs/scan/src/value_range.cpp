#include "value_range.hpp"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>

namespace sornscan {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Extends the extremes by values [begin, end), one after another, as the index has always
// been filled: a value replaces an extreme only when it is strictly beyond it.
void InOrder(const float *values, const float *ranges, uint64_t begin, uint64_t end, float &lowest,
             float &highest) {
    for (uint64_t k = begin; k < end; ++k) {
        float v = values[k];
        if (!std::isfinite(v) || (ranges && !(ranges[k] > 0)))
            continue;
        lowest = v < lowest ? v : lowest;
        highest = highest < v ? v : highest;
    }
}

// Four values at a time, without branches on them: after sampling, which points have a range
// is as good as random. A value that does not count stands in as infinity, which moves
// neither extreme.
template <bool withRanges>
uint64_t FourAtATime(const float *values, uint64_t count, const float *ranges, float &lowest,
                     float &highest) {
    const __m128i magnitude = _mm_set1_epi32(0x7fffffff);
    const __m128i infinityBits = _mm_set1_epi32(0x7f800000);
    const __m128 up = _mm_set1_ps(kInfinity), down = _mm_set1_ps(-kInfinity);
    __m128 low = up, high = down;
    uint64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        __m128 v = _mm_loadu_ps(values + k);
        __m128 counted = _mm_castsi128_ps(
            _mm_cmplt_epi32(_mm_and_si128(_mm_castps_si128(v), magnitude), infinityBits));
        if constexpr (withRanges)
            counted = _mm_and_ps(counted, _mm_cmpgt_ps(_mm_loadu_ps(ranges + k), _mm_setzero_ps()));
        // minps keeps its second operand unless the first is strictly beyond it: in each lane
        // the earlier value of a tie, as in order.
        low = _mm_min_ps(_mm_or_ps(_mm_and_ps(counted, v), _mm_andnot_ps(counted, up)), low);
        high = _mm_max_ps(_mm_or_ps(_mm_and_ps(counted, v), _mm_andnot_ps(counted, down)), high);
    }
    alignas(16) float lows[4], highs[4];
    _mm_store_ps(lows, low);
    _mm_store_ps(highs, high);
    lowest = std::min({lows[0], lows[1], lows[2], lows[3]});
    highest = std::max({highs[0], highs[1], highs[2], highs[3]});
    return k;
}

} // namespace

ValueRange RangeOf(const float *values, uint64_t count, const float *ranges) {
    float lowest = kInfinity, highest = -kInfinity;
    uint64_t done = ranges ? FourAtATime<true>(values, count, ranges, lowest, highest)
                           : FourAtATime<false>(values, count, nullptr, lowest, highest);
    // Zeros of both signs compare equal, and the lanes do not know which of them came first.
    if (lowest == 0 || highest == 0) {
        lowest = kInfinity;
        highest = -kInfinity;
        done = 0;
    }
    InOrder(values, ranges, done, count, lowest, highest);
    if (lowest > highest)
        return {};
    return {lowest, highest};
}

} // namespace sornscan
