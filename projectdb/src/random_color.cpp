#include "orvel/random_color.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <random>

namespace Marvane::Orvel {

namespace {

// floor(g / 2^32 * 256), at most 255.
std::uint8_t channelFrom(std::uint32_t draw) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(draw >> 24, 255));
}

} // namespace

ColorRGB randomColor() {
    // One engine for the process, seeded once from the system's random device: a device and
    // a seeding per entity cost more than the rest of loading it. A thread takes its draws
    // a batch at a time, so that threads loading side by side do not queue at the engine
    // for each entity; one thread alone gets the engine's colours in the same order.
    static std::mutex engineMutex;
    static std::mt19937 engine(static_cast<std::uint32_t>(std::random_device()()));
    thread_local std::array<ColorRGB, 64> drawn;
    thread_local std::size_t next = drawn.size();
    if (next == drawn.size()) {
        const std::lock_guard<std::mutex> lock(engineMutex);
        for (ColorRGB &color : drawn) {
            const std::uint32_t red = engine();
            const std::uint32_t green = engine();
            const std::uint32_t blue = engine();
            color = {channelFrom(red), channelFrom(green), channelFrom(blue)};
        }
        next = 0;
    }
    return drawn[next++];
}

} // namespace Marvane::Orvel
