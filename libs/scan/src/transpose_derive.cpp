#include "compressors.hpp"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace sornscan {

namespace {

// Each element is predicted from the previous one in its row, the first of a row from the
// first of the row above, the very first from zero. The rows are walked one at a time with
// the prediction carried along, so the inner loops hold no division and no branch.

inline uint32_t Load32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Calls row(begin, end) for every row of elements [begin, end); a rowLength of 0 makes one row.
template <typename Row> void ForEachRow(uint64_t count, uint32_t rowLength, Row row) {
    uint64_t length = rowLength == 0 ? count : rowLength;
    for (uint64_t begin = 0; begin < count; begin += length)
        row(begin, std::min(count, begin + length));
}

// Sixteen 4-byte elements a time: their differences, and the bytes regrouped by plane with
// three rounds of interleaving (each round halves the distance between a plane's bytes).
inline uint64_t DeriveSixteens(const uint8_t *in, uint64_t begin, uint64_t end, uint64_t count,
                               uint32_t &previous, uint8_t *planes) {
    __m128i carry = _mm_cvtsi32_si128(static_cast<int>(previous)); // the element before, lane 0
    uint64_t k = begin;
    for (; k + 16 <= end; k += 16) {
        __m128i d[4];
        for (int j = 0; j < 4; ++j) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 4 * (k + 4 * j)));
            d[j] = _mm_sub_epi32(v, _mm_or_si128(_mm_slli_si128(v, 4), carry));
            carry = _mm_srli_si128(v, 12);
        }
        __m128i x0 = _mm_unpacklo_epi8(d[0], d[1]), x1 = _mm_unpackhi_epi8(d[0], d[1]);
        __m128i x2 = _mm_unpacklo_epi8(d[2], d[3]), x3 = _mm_unpackhi_epi8(d[2], d[3]);
        __m128i y0 = _mm_unpacklo_epi8(x0, x1), y1 = _mm_unpackhi_epi8(x0, x1);
        __m128i y2 = _mm_unpacklo_epi8(x2, x3), y3 = _mm_unpackhi_epi8(x2, x3);
        __m128i z0 = _mm_unpacklo_epi8(y0, y1), z1 = _mm_unpackhi_epi8(y0, y1); // 0-7
        __m128i z2 = _mm_unpacklo_epi8(y2, y3), z3 = _mm_unpackhi_epi8(y2, y3); // 8-15
        auto store = [&](int plane, __m128i bytes) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(planes + plane * count + k), bytes);
        };
        store(0, _mm_unpacklo_epi64(z0, z2));
        store(1, _mm_unpackhi_epi64(z0, z2));
        store(2, _mm_unpacklo_epi64(z1, z3));
        store(3, _mm_unpackhi_epi64(z1, z3));
    }
    previous = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
    return k;
}

// The inverse: sixteen elements gathered from the planes, then summed along the row.
inline uint64_t UndoSixteens(const uint8_t *in, uint64_t begin, uint64_t end, uint64_t count,
                             uint32_t &previous, uint8_t *out) {
    __m128i run = _mm_set1_epi32(static_cast<int>(previous));
    uint64_t k = begin;
    for (; k + 16 <= end; k += 16) {
        auto load = [&](int plane) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + plane * count + k));
        };
        __m128i p0 = load(0), p1 = load(1), p2 = load(2), p3 = load(3);
        __m128i low01 = _mm_unpacklo_epi8(p0, p1), low23 = _mm_unpacklo_epi8(p2, p3);
        __m128i high01 = _mm_unpackhi_epi8(p0, p1), high23 = _mm_unpackhi_epi8(p2, p3);
        __m128i d[4] = {_mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
                        _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)};
        for (int j = 0; j < 4; ++j) {
            __m128i sum = _mm_add_epi32(d[j], _mm_slli_si128(d[j], 4));
            sum = _mm_add_epi32(sum, _mm_slli_si128(sum, 8));
            sum = _mm_add_epi32(sum, run);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * (k + 4 * j)), sum);
            run = _mm_shuffle_epi32(sum, _MM_SHUFFLE(3, 3, 3, 3));
        }
    }
    previous = static_cast<uint32_t>(_mm_cvtsi128_si32(run));
    return k;
}

} // namespace

void TransposeDerive(const uint8_t *in, uint32_t width, uint64_t count, uint32_t rowLength,
                     uint8_t *planes) {
    ForEachRow(count, rowLength, [&](uint64_t begin, uint64_t end) {
        bool hasAbove = begin > 0;
        uint64_t above = hasAbove ? begin - rowLength : 0;
        if (width == 4) {
            uint32_t previous = hasAbove ? Load32(in + 4 * above) : 0;
            for (uint64_t k = DeriveSixteens(in, begin, end, count, previous, planes); k < end;
                 ++k) {
                uint32_t v = Load32(in + 4 * k);
                uint32_t d = v - previous;
                previous = v;
                planes[k] = static_cast<uint8_t>(d);
                planes[count + k] = static_cast<uint8_t>(d >> 8);
                planes[2 * count + k] = static_cast<uint8_t>(d >> 16);
                planes[3 * count + k] = static_cast<uint8_t>(d >> 24);
            }
            return;
        }
        for (uint32_t b = 0; b < width; ++b) {
            uint8_t previous = hasAbove ? in[above * width + b] : 0;
            uint8_t *plane = planes + b * count;
            for (uint64_t k = begin; k < end; ++k) {
                uint8_t v = in[k * width + b];
                plane[k] = static_cast<uint8_t>(v - previous);
                previous = v;
            }
        }
    });
}

void UndoTransposeDerive(const uint8_t *in, uint32_t width, uint64_t count, uint32_t rowLength,
                         uint8_t *out) {
    ForEachRow(count, rowLength, [&](uint64_t begin, uint64_t end) {
        bool hasAbove = begin > 0;
        uint64_t above = hasAbove ? begin - rowLength : 0;
        if (width == 4) {
            uint32_t previous = hasAbove ? Load32(out + 4 * above) : 0;
            for (uint64_t k = UndoSixteens(in, begin, end, count, previous, out); k < end; ++k) {
                uint32_t d = static_cast<uint32_t>(in[k]) |
                             static_cast<uint32_t>(in[count + k]) << 8 |
                             static_cast<uint32_t>(in[2 * count + k]) << 16 |
                             static_cast<uint32_t>(in[3 * count + k]) << 24;
                previous += d;
                std::memcpy(out + 4 * k, &previous, 4);
            }
            return;
        }
        for (uint32_t b = 0; b < width; ++b) {
            uint8_t previous = hasAbove ? out[above * width + b] : 0;
            const uint8_t *plane = in + b * count;
            for (uint64_t k = begin; k < end; ++k) {
                previous = static_cast<uint8_t>(previous + plane[k]);
                out[k * width + b] = previous;
            }
        }
    });
}

} // namespace sornscan
