#include "dwg/r2000/bit_writer.hpp"

#include "drawing/error.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

namespace drawing::dwg {

namespace {

constexpr std::uint64_t byteSwapped(std::uint64_t v) {
    return __builtin_bswap64(v);
}

// A double's bytes in the order of the file (little-endian, as this machine), the first
// byte on top.
std::uint64_t doubleInFileOrder(double value) {
    std::uint64_t v;
    std::memcpy(&v, &value, 8);
    return byteSwapped(v);
}

} // namespace

void BitWriter::grow(std::size_t size) {
    // Doubling, as a vector grows, but within room reserved before; most objects fit the
    // first size, made in one allocation.
    constexpr std::size_t kFirstSize = 64;
    std::size_t grown = std::max({size, 2 * buffer_.size(), kFirstSize});
    if (size <= buffer_.capacity())
        grown = std::min(grown, buffer_.capacity());
    buffer_.resize(grown);
}

void BitWriter::bit(bool value) {
    put(value ? 1 : 0, 1);
}

void BitWriter::bits(unsigned value, int count) {
    if (count > 0)
        put(value & (~0ull >> (64 - count)), static_cast<unsigned>(count));
}

void BitWriter::rawChar(unsigned char value) {
    put(value, 8);
}

void BitWriter::rawShort(std::uint16_t value) {
    put(__builtin_bswap16(value), 16);
}

void BitWriter::rawLong(std::uint32_t value) {
    put(__builtin_bswap32(value), 32);
}

void BitWriter::codeAndDouble(unsigned code, double value) {
    const std::uint64_t ordered = doubleInFileOrder(value);
    put((static_cast<std::uint64_t>(code) << 32) | (ordered >> 32), 34);
    put(ordered & 0xFFFFFFFFu, 32);
}

void BitWriter::rawDouble(double value) {
    const std::uint64_t ordered = doubleInFileOrder(value);
    put(ordered >> 32, 32);
    put(ordered & 0xFFFFFFFFu, 32);
}

void BitWriter::rawBytes(std::string_view bytes) {
    if (bits_ % 8 == 0) {
        const std::size_t at = byteCount();
        if (buffer_.size() < at + bytes.size() + kSlack)
            grow(at + bytes.size() + kSlack);
        if (!bytes.empty())
            std::memcpy(buffer_.data() + at, bytes.data(), bytes.size());
        bits_ += 8 * bytes.size();
        return;
    }
    std::size_t i = 0;
    for (; i + 7 <= bytes.size(); i += 7) { // seven bytes and the partial byte fit a word
        std::uint64_t v = 0;
        std::memcpy(&v, bytes.data() + i, 7);
        put(byteSwapped(v) >> 8, 56);
    }
    for (; i < bytes.size(); ++i)
        put(static_cast<unsigned char>(bytes[i]), 8);
}

void BitWriter::bitShort(int value) {
    // Counts, indices and text lengths beyond 16 bits have no form in these versions.
    if (value < -32768 || value > 65535)
        throw Error(ErrorCode::InvalidInput,
                    "the value " + std::to_string(value) + " does not fit a DWG short");
    const auto v = static_cast<std::uint16_t>(value);
    if (v == 0) {
        bits(2, 2);
    } else if (v == 256) {
        bits(3, 2);
    } else if (v < 256) {
        put(0x100u | v, 10);
    } else {
        put(__builtin_bswap16(v), 18); // code 0 ahead of the raw short
    }
}

void BitWriter::bitLong(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    if (v == 0) {
        bits(2, 2);
    } else if (v < 256) {
        put(0x100u | v, 10);
    } else {
        put(__builtin_bswap32(v), 34); // code 0 ahead of the raw long
    }
}

void BitWriter::bitDouble(double value) {
    if (value == 0.0 && !std::signbit(value)) {
        bits(2, 2);
    } else if (value == 1.0) {
        bits(1, 2);
    } else {
        codeAndDouble(0, value);
    }
}

void BitWriter::bitDoubleWithDefault(double value, double fallback) {
    if (std::memcmp(&value, &fallback, 8) == 0) {
        bits(0, 2);
    } else {
        codeAndDouble(3, value);
    }
}

void BitWriter::point2Raw(const Point2d &p) {
    rawDouble(p.x);
    rawDouble(p.y);
}

void BitWriter::point3(const Vector3d &p) {
    bitDouble(p.x);
    bitDouble(p.y);
    bitDouble(p.z);
}

void BitWriter::extrusion(const Vector3d &normal, bool compact) {
    if (compact) {
        const bool isZ = normal.x == 0 && normal.y == 0 && normal.z == 1;
        bit(isZ);
        if (isZ)
            return;
    }
    point3(normal);
}

void BitWriter::thickness(double value, bool compact) {
    if (compact) {
        bit(value == 0.0);
        if (value == 0.0)
            return;
    }
    bitDouble(value);
}

void BitWriter::modularChar(std::int64_t value) {
    char bytes[kLongestModularChar];
    rawBytes(std::string_view(bytes, modularCharInto(bytes, value)));
}

void BitWriter::objectType(int type) {
    if (type < 0 || type > 0xFFFF)
        throw Error(ErrorCode::InvalidInput, "the object type " + std::to_string(type));
    if (type < 0x100) {
        bits(0, 2);
        rawChar(static_cast<unsigned char>(type));
    } else if (type >= 0x1F0 && type < 0x2F0) {
        bits(1, 2);
        rawChar(static_cast<unsigned char>(type - 0x1F0));
    } else {
        bits(2, 2);
        rawShort(static_cast<std::uint16_t>(type));
    }
}

void BitWriter::handleReference(HandleCode code, std::uint64_t handle) {
    const auto count = static_cast<unsigned>((std::bit_width(handle) + 7) / 8); // bytes it takes
    const std::uint64_t head = (static_cast<std::uint64_t>(code) << 4) | count;
    if (count <= 6) { // the code, the count and the handle's bytes, most significant first
        put((head << (8 * count)) | handle, 8 + 8 * count);
        return;
    }
    put(head, 8);
    put(handle >> 32, 8 * count - 32);
    put(handle & 0xFFFFFFFFu, 32);
}

void BitWriter::text(std::string_view bytes) {
    bitShort(static_cast<int>(bytes.size()));
    rawBytes(bytes);
}

void BitWriter::color(int index, bool withMethod) {
    bitShort(index);
    if (!withMethod)
        return;
    const unsigned magnitude = static_cast<unsigned>(std::abs(index));
    std::uint32_t value = 0xC3000000u | (magnitude & 0xFF);
    if (magnitude == 256)
        value = 0xC0000000u;
    else if (magnitude == 0)
        value = 0xC1000000u;
    bitLong(static_cast<std::int32_t>(value));
    rawChar(0); // no colour name, no colour book
}

void BitWriter::patchRawLong(std::size_t bitPosition, std::uint32_t value) {
    // The long and the bits around it in one word: at most five bytes from its first byte.
    const std::size_t at = bitPosition / 8;
    const unsigned shift = static_cast<unsigned>(32 - bitPosition % 8); // below the long
    const std::size_t count = std::min<std::size_t>(8, buffer_.size() - at);
    std::uint64_t word = 0;
    std::memcpy(&word, buffer_.data() + at, count);
    word = byteSwapped(word);
    word &= ~(std::uint64_t{0xFFFFFFFFu} << shift);
    word |= static_cast<std::uint64_t>(__builtin_bswap32(value)) << shift;
    word = byteSwapped(word);
    std::memcpy(buffer_.data() + at, &word, count);
}

void BitWriter::append(const BitWriter &other) {
    if (bits_ % 8 == 0) { // on a byte boundary the bytes follow as they are
        const std::size_t bits = bits_ + other.bits_;
        rawBytes(other.bytesView());
        bits_ = bits; // the last byte's padding is the buffer's zeros
        return;
    }
    const std::size_t whole = other.bits_ / 8;
    rawBytes(view(other.buffer_, 0, whole));
    if (const unsigned rest = static_cast<unsigned>(other.bits_ % 8))
        put(other.buffer_[whole] >> (8 - rest), rest);
}

void BitWriter::appendJoined(std::string &out, const BitWriter &tail) const {
    const std::size_t start = out.size();
    out.append(bytesView());
    const unsigned used = static_cast<unsigned>(bits_ % 8);
    if (used == 0) {
        out.append(tail.bytesView());
        return;
    }
    // Each byte of the tail fills the partial last byte and starts the next one.
    for (const char c : tail.bytesView()) {
        const auto b = static_cast<unsigned char>(c);
        out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) | (b >> used));
        out += static_cast<char>((b << (8 - used)) & 0xFF);
    }
    out.resize(start + (bits_ + tail.bits_ + 7) / 8);
}

std::string modularShort(std::uint32_t value) {
    std::string out;
    do {
        std::uint32_t part = value & 0x7FFF;
        value >>= 15;
        out += static_cast<char>(part & 0xFF);
        out += static_cast<char>(((part >> 8) & 0x7F) | (value ? 0x80 : 0));
    } while (value);
    return out;
}

std::string unsignedModularCharBytes(std::uint64_t value) {
    std::string out;
    do {
        const auto part = static_cast<char>(value & 0x7F);
        value >>= 7;
        out += static_cast<char>(part | (value ? 0x80 : 0));
    } while (value);
    return out;
}

std::size_t modularCharInto(char (&out)[kLongestModularChar], std::int64_t value) {
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::size_t size = 0;
    while (true) {
        // The last byte holds six bits and the sign.
        if (magnitude < 0x40) {
            out[size++] = static_cast<char>(magnitude | (negative ? 0x40 : 0));
            return size;
        }
        out[size++] = static_cast<char>((magnitude & 0x7F) | 0x80);
        magnitude >>= 7;
    }
}

std::string modularCharBytes(std::int64_t value) {
    char bytes[kLongestModularChar];
    return std::string(bytes, modularCharInto(bytes, value));
}

} // namespace drawing::dwg
