#include "compressors.hpp"

#include <algorithm>
#include <cstring>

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

} // namespace

void TransposeDerive(const uint8_t *in, uint32_t width, uint64_t count, uint32_t rowLength,
                     uint8_t *planes) {
    ForEachRow(count, rowLength, [&](uint64_t begin, uint64_t end) {
        bool hasAbove = begin > 0;
        uint64_t above = hasAbove ? begin - rowLength : 0;
        if (width == 4) {
            uint32_t previous = hasAbove ? Load32(in + 4 * above) : 0;
            for (uint64_t k = begin; k < end; ++k) {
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
            for (uint64_t k = begin; k < end; ++k) {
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
