#include "drawing/color.hpp"

#include "drawing/error.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace drawing {

namespace {

// Entries 10..249 run through 24 hues in steps of 15 degrees; within each hue the ten
// entries alternate full and half saturation at five brightness levels; channels are cut
// to whole numbers.
std::array<Rgb, 256> makePalette() {
    std::array<Rgb, 256> p{};
    const Rgb basic[10] = {{0, 0, 0},       {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                           {0, 255, 255},   {0, 0, 255},    {255, 0, 255}, {255, 255, 255},
                           {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i)
        p[i] = basic[i];
    const double levels[5] = {255, 0.65 * 255, 0.5 * 255, 0.3 * 255, 0.15 * 255};
    for (int i = 10; i < 250; ++i) {
        int hueStep = (i - 10) / 10;
        int shade = i % 10;
        double value = levels[shade / 2];
        double low = (shade % 2) ? value * 0.5 : 0.0;
        double hue = hueStep * 15.0 / 60.0; // sextant with fraction
        int sextant = static_cast<int>(hue);
        double f = hue - sextant;
        double rising = low + (value - low) * f;
        double falling = value - (value - low) * f;
        double r = 0, g = 0, b = 0;
        switch (sextant) {
        case 0:
            r = value, g = rising, b = low;
            break;
        case 1:
            r = falling, g = value, b = low;
            break;
        case 2:
            r = low, g = value, b = rising;
            break;
        case 3:
            r = low, g = falling, b = value;
            break;
        case 4:
            r = rising, g = low, b = value;
            break;
        default:
            r = value, g = low, b = falling;
            break;
        }
        p[i] = {static_cast<std::uint8_t>(std::floor(r)), static_cast<std::uint8_t>(std::floor(g)),
                static_cast<std::uint8_t>(std::floor(b))};
    }
    const std::uint8_t greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = {greys[i], greys[i], greys[i]};
    return p;
}

} // namespace

const std::array<Rgb, 256> &standardPalette() {
    static const std::array<Rgb, 256> palette = makePalette();
    return palette;
}

namespace {

long squared(long v) {
    return v * v;
}

// The palette entries that can be nearest to some colour of a cube of the colour space: those
// whose least distance to the cube is at most the smallest greatest distance of any entry.
// The entry nearest to a colour of the cube, and every entry as near, is among them, in
// index order, so a search of them alone gives the full search's answer. Each cube's list is
// made when a colour of it is first asked for: a drawing's colours mostly fall in a few.
// The lists lie one after the other in the order they were made, a few entries each, so that
// the lists of every cube take a few pages that stay in the cache.
class CandidateCubes {
public:
    // The lowest index of the nearest entries (Euclidean RGB).
    int nearest(Rgb rgb) {
        const int cube = (rgb.red / kSide * kCubes + rgb.green / kSide) * kCubes + rgb.blue / kSide;
        const std::uint32_t place = filled(cube);
        const std::uint32_t *candidates = &entries_[place >> 8];
        const std::uint32_t count = place & 0xFF;
        // Distance and index in one key: its least value is the nearest entry of lowest
        // index, found without a branch per candidate.
        std::uint32_t best = ~std::uint32_t{0};
        for (std::uint32_t at = 0; at < count; ++at) {
            const std::uint32_t e = candidates[at];
            const int dr = int(e >> 16 & 0xFF) - rgb.red, dg = int(e >> 8 & 0xFF) - rgb.green,
                      db = int(e & 0xFF) - rgb.blue;
            const auto key = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db) << 8 | e >> 24;
            best = std::min(best, key);
        }
        return static_cast<int>(best & 0xFF);
    }

private:
    static constexpr int kSide = 16, kCubes = 256 / kSide, kCount = kCubes * kCubes * kCubes;

    // Where the cube's list starts in entries_ and its length (at least 1), in one word; 0
    // until it is made. Lists are worked out outside the lock, so that threads meeting new
    // cubes at once wait only for each other's copies.
    std::uint32_t filled(int cube) {
        std::atomic<std::uint32_t> &place = places_[static_cast<std::size_t>(cube)];
        std::uint32_t value = place.load(std::memory_order_acquire);
        if (value != 0)
            return value;
        std::array<std::uint32_t, 255> list;
        const std::uint32_t count = candidatesOf(cube, list);
        const std::lock_guard<std::mutex> lock(fillMutex_);
        value = place.load(std::memory_order_relaxed);
        if (value == 0) {
            std::copy_n(list.begin(), count, entries_.begin() + used_);
            value = used_ << 8 | count;
            used_ += count;
            place.store(value, std::memory_order_release);
        }
        return value;
    }

    static std::uint32_t candidatesOf(int cube, std::array<std::uint32_t, 255> &list) {
        const auto &p = standardPalette();
        const int low[3] = {cube / (kCubes * kCubes) * kSide, cube / kCubes % kCubes * kSide,
                            cube % kCubes * kSide};
        auto distance = [&](const Rgb &entry, bool farthest) {
            const int channel[3] = {entry.red, entry.green, entry.blue};
            long sum = 0;
            for (int k = 0; k < 3; ++k) {
                const int lo = low[k], hi = low[k] + kSide - 1, v = channel[k];
                sum += farthest ? squared(std::max(std::abs(v - lo), std::abs(v - hi)))
                                : squared(v < lo   ? lo - v
                                          : v > hi ? v - hi
                                                   : 0);
            }
            return sum;
        };
        long bound = -1;
        for (int i = 1; i < 256; ++i)
            if (const long d = distance(p[i], true); bound < 0 || d < bound)
                bound = d;
        std::uint32_t count = 0;
        for (int i = 1; i < 256; ++i)
            if (distance(p[i], false) <= bound)
                list[count++] = std::uint32_t(i) << 24 | std::uint32_t{p[i].red} << 16 |
                                std::uint32_t{p[i].green} << 8 | p[i].blue;
        return count;
    }

    std::array<std::atomic<std::uint32_t>, kCount> places_{};
    // Index, red, green and blue of each candidate, a byte each from the top; room for every
    // entry in every list, of which only the part used is ever touched.
    std::array<std::uint32_t, std::size_t{kCount} * 255> entries_{};
    std::uint32_t used_ = 0;
    std::mutex fillMutex_;
};

int searchNearestColorIndex(Rgb rgb) {
    // Made before the program starts, in zeroed memory: nothing to release at exit, and no
    // page of it touched before a colour needs it.
    constinit static CandidateCubes cubes;
    return cubes.nearest(rgb);
}

// Clouds bring one true colour per point, mostly repeating: a direct-mapped cache of
// answers in front of the search, each slot the colour and its index in one word. One per
// thread, small enough to stay near it: a shared one made the threads that write a cloud's
// records beside each other wait on each other's stores.
constexpr int kCacheBits = 12;
thread_local std::array<std::uint32_t, std::size_t{1} << kCacheBits> nearestCache{};

} // namespace

int nearestColorIndex(Rgb rgb) {
    const std::uint32_t key =
        std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
    std::uint32_t &slot = nearestCache[(key * 2654435761u) >> (32 - kCacheBits)];
    const std::uint32_t cached = slot;
    // An empty slot holds index 0, which is never an answer.
    if ((cached & 0xFF) != 0 && cached >> 8 == key)
        return static_cast<int>(cached & 0xFF);
    const int index = searchNearestColorIndex(rgb);
    slot = key << 8 | static_cast<std::uint32_t>(index);
    return index;
}

Color Color::byBlock() {
    Color c;
    c.method_ = Method::ByBlock;
    c.index_ = 0;
    return c;
}

Color Color::fromIndex(int index) {
    if (index < 1 || index > 255)
        throw Error(ErrorCode::InvalidInput, "colour index out of range");
    Color c;
    c.method_ = Method::Indexed;
    c.index_ = index;
    c.rgb_ = standardPalette()[index];
    return c;
}

Color Color::fromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Color c;
    c.method_ = Method::True;
    c.rgb_ = {red, green, blue};
    c.index_ = nearestColorIndex(c.rgb_);
    return c;
}

int Color::colorIndex() const {
    return index_;
}

} // namespace drawing
