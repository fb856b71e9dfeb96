#include "dwg/r2007/crc64.hpp"

#include <array>

namespace drawing::dwg {

namespace {

// The table of each byte, and of each byte followed by one to seven zero bytes, so that eight
// bytes take eight look-ups side by side instead of one after another.
using Tables = std::array<std::array<std::uint64_t, 256>, 8>;

const Tables &tables() {
    static const Tables t = [] {
        Tables made{};
        for (std::uint64_t n = 0; n < 256; ++n) {
            std::uint64_t c = n << 56;
            for (int k = 0; k < 8; ++k)
                c = (c & (1ull << 63)) ? (c << 1) ^ 0x42F0E1EBA9EA3693ull : c << 1;
            made[0][n] = c;
        }
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t n = 0; n < 256; ++n) {
                const std::uint64_t before = made[k - 1][n];
                made[k][n] = made[0][before >> 56] ^ (before << 8);
            }
        return made;
    }();
    return t;
}

} // namespace

std::uint64_t crc64(std::uint64_t seed, std::string_view bytes) {
    const Tables &t = tables();
    std::uint64_t c = seed;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8; ++i) // the first byte at the top
            word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
        const std::uint64_t x = c ^ word;
        c = t[7][x >> 56] ^ t[6][(x >> 48) & 0xFF] ^ t[5][(x >> 40) & 0xFF] ^
            t[4][(x >> 32) & 0xFF] ^ t[3][(x >> 24) & 0xFF] ^ t[2][(x >> 16) & 0xFF] ^
            t[1][(x >> 8) & 0xFF] ^ t[0][x & 0xFF];
    }
    for (; at < bytes.size(); ++at)
        c = t[0][((c >> 56) ^ static_cast<unsigned char>(bytes[at])) & 0xFF] ^ (c << 8);
    return c;
}

} // namespace drawing::dwg
