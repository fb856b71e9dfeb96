#include "quantisation.hpp"

#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <limits>

namespace sornscan {

double QuantisationStep(sornbase::ComponentType component, double precision) {
    double step = component == sornbase::ComponentType::Range ? precision / 1000.0 : precision;
    // A step too small for floats would turn positive multiples into 0.
    if (!std::isfinite(step) || step < 1e-30 || step > 1e30)
        return 0;
    return step;
}

namespace {

constexpr double kLimit = std::numeric_limits<int32_t>::max();

// Rounded half away from zero, as llround does, without its library call: within the limit
// the truncation and what it leaves are exact. False when the value has no multiple.
bool Multiple(float value, double step, bool keepPositive, int32_t *out) {
    double scaled = static_cast<double>(value) / step;
    if (!(std::fabs(scaled) <= kLimit)) // infinite, not a number or too large
        return false;
    auto truncated = static_cast<int32_t>(scaled);
    double rest = scaled - static_cast<double>(truncated);
    // In 64 bits, then wrapped as the two-lane form wraps, without overflowing an int32.
    auto whole = static_cast<int32_t>(static_cast<int64_t>(truncated) + (rest >= 0.5    ? 1
                                                                         : rest <= -0.5 ? -1
                                                                                        : 0));
    if (keepPositive && value > 0 && whole <= 0)
        whole = 1;
    *out = whole;
    return true;
}

// A positive value whose multiple is 0 or less gets 1, lane by lane.
inline __m128i LiftedPositives(__m128 values, __m128i whole) {
    __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(values, _mm_setzero_ps()));
    __m128i notAbove = _mm_cmpgt_epi32(_mm_set1_epi32(1), whole);
    __m128i lift = _mm_and_si128(positive, notAbove);
    return _mm_or_si128(_mm_andnot_si128(lift, whole), _mm_and_si128(lift, _mm_set1_epi32(1)));
}

// Multiple for two values at once, step for step the same operations, so the same bits; the
// division is most of the work and divides two doubles in the time of one. Lanes without a
// multiple are set in the returned mask.
__m128i TwoMultiples(__m128 values, __m128d step, bool keepPositive, __m128i *out) {
    const __m128d sign = _mm_set1_pd(-0.0), limit = _mm_set1_pd(kLimit);
    const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
    __m128d scaled = _mm_div_pd(_mm_cvtps_pd(values), step);
    __m128d fits = _mm_cmple_pd(_mm_andnot_pd(sign, scaled), limit); // false for NaN
    scaled = _mm_and_pd(scaled, fits); // keeps the truncation below defined
    __m128i whole = _mm_cvttpd_epi32(scaled);
    __m128d rest = _mm_sub_pd(scaled, _mm_cvtepi32_pd(whole));
    // The masks are -1 where true: less the up mask, plus the down mask.
    __m128i up = _mm_castpd_si128(_mm_cmpge_pd(rest, half));
    __m128i down = _mm_castpd_si128(_mm_cmple_pd(rest, minusHalf));
    // The 64-bit lane masks packed to the two low 32-bit lanes, as cvttpd2dq packs whole.
    up = _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0));
    down = _mm_shuffle_epi32(down, _MM_SHUFFLE(3, 3, 2, 0));
    whole = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    *out = keepPositive ? LiftedPositives(values, whole) : whole;
    __m128i unfit = _mm_castpd_si128(_mm_cmpeq_pd(fits, _mm_setzero_pd()));
    return _mm_shuffle_epi32(unfit, _MM_SHUFFLE(3, 3, 2, 0));
}

// Multiple for four values at once where the processor has 256-bit doubles, again step for
// step the same operations: the divider takes four doubles in little more than the time of
// two. The 64-bit lane masks become 0 or 1 in 32-bit lanes through the truncation. Returns
// the count done; unfit is set when a value has no multiple.
__attribute__((target("avx"))) uint64_t FourAtATime(const float *values, uint64_t count,
                                                    double step, bool keepPositive, int32_t *out,
                                                    bool &unfit) {
    const __m256d steps = _mm256_set1_pd(step), sign = _mm256_set1_pd(-0.0);
    const __m256d limit = _mm256_set1_pd(kLimit), one = _mm256_set1_pd(1.0);
    const __m256d half = _mm256_set1_pd(0.5), minusHalf = _mm256_set1_pd(-0.5);
    __m256d unfitLanes = _mm256_setzero_pd();
    uint64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        __m128 four = _mm_loadu_ps(values + k);
        __m256d scaled = _mm256_div_pd(_mm256_cvtps_pd(four), steps);
        __m256d magnitude = _mm256_andnot_pd(sign, scaled);
        __m256d fits = _mm256_cmp_pd(magnitude, limit, _CMP_LE_OQ); // false for NaN
        unfitLanes = _mm256_or_pd(unfitLanes, _mm256_cmp_pd(magnitude, limit, _CMP_NLE_UQ));
        scaled = _mm256_and_pd(scaled, fits);
        __m128i whole = _mm256_cvttpd_epi32(scaled);
        __m256d rest = _mm256_sub_pd(scaled, _mm256_cvtepi32_pd(whole));
        __m128i up = _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_cmp_pd(rest, half, _CMP_GE_OQ), one));
        __m128i down =
            _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_cmp_pd(rest, minusHalf, _CMP_LE_OQ), one));
        whole = _mm_sub_epi32(_mm_add_epi32(whole, up), down);
        if (keepPositive)
            whole = LiftedPositives(four, whole);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), whole);
    }
    unfit = _mm256_movemask_pd(unfitLanes) != 0;
    return k;
}

bool HasWideDoubles() {
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

} // namespace

bool Quantise(const float *values, uint64_t count, double step, bool keepPositive, int32_t *out) {
    uint64_t k = 0;
    if (HasWideDoubles()) {
        bool unfitFour = false;
        k = FourAtATime(values, count, step, keepPositive, out, unfitFour);
        if (unfitFour)
            return false;
    }
    const __m128d steps = _mm_set1_pd(step);
    __m128i unfit = _mm_setzero_si128();
    for (; k + 2 <= count; k += 2) {
        __m128 two =
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(values + k)));
        __m128i multiples;
        unfit = _mm_or_si128(unfit, TwoMultiples(two, steps, keepPositive, &multiples));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + k), multiples);
    }
    // Only the two low lanes carry values.
    if (_mm_movemask_epi8(_mm_unpacklo_epi64(unfit, _mm_setzero_si128())) != 0)
        return false;
    for (; k < count; ++k)
        if (!Multiple(values[k], step, keepPositive, out + k))
            return false;
    return true;
}

void Dequantise(void *buffer, uint64_t count, double step) {
    auto *bytes = static_cast<uint8_t *>(buffer);
    // Two at a time, the same conversions and product as one at a time.
    const __m128d steps = _mm_set1_pd(step);
    uint64_t k = 0;
    for (; k + 2 <= count; k += 2) {
        __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + 4 * k));
        __m128 values = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(two), steps));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(bytes + 4 * k), _mm_castps_si128(values));
    }
    for (; k < count; ++k) {
        int32_t q;
        std::memcpy(&q, bytes + 4 * k, 4);
        float v = static_cast<float>(q * step);
        std::memcpy(bytes + 4 * k, &v, 4);
    }
}

} // namespace sornscan
