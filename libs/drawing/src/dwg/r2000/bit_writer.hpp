#pragma once
// The bit stream of the DWG formats from R13 on: values packed most significant bit first, raw
// numbers little-endian, and the compressed codes (bit short, bit long, bit double, ...).

#include "drawing/geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace drawing::dwg {

// The meaning of a handle reference (its code).
enum class HandleCode : unsigned {
    None = 0,
    SoftOwner = 2,
    HardOwner = 3,
    SoftPointer = 4,
    HardPointer = 5,
};

class BitWriter {
public:
    std::size_t bitCount() const { return bits_; }
    // The bytes written so far; the last one padded with zero bits.
    std::vector<unsigned char> bytes() const {
        return {buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(byteCount())};
    }
    std::string_view bytesView() const { return view(buffer_, 0, byteCount()); }

    // Room for `bytes` bytes without growing again.
    void reserve(std::size_t bytes) { buffer_.reserve(bytes + kSlack); }

    void bit(bool value);
    void bits(unsigned value, int count); // the low `count` bits, most significant first
    void rawChar(unsigned char value);
    void rawShort(std::uint16_t value);
    void rawLong(std::uint32_t value);
    void rawDouble(double value);
    void rawBytes(std::string_view bytes);

    void bitShort(int value);
    void bitLong(std::int32_t value);
    void bitDouble(double value);
    // A double given as its difference from `fallback`: nothing when equal.
    void bitDoubleWithDefault(double value, double fallback);
    void point2Raw(const Point2d &p);
    void point3(const Vector3d &p);
    void extrusion(const Vector3d &normal, bool compact); // compact: R2000's short form
    void thickness(double value, bool compact);
    void modularChar(std::int64_t value);
    // The object type of R2010 and later: 2 bits, then a byte (types below 256), a byte
    // counted from 0x1F0 (the class numbers up to 0x2EF), or a raw short.
    void objectType(int type);
    void handleReference(HandleCode code, std::uint64_t handle);
    void text(std::string_view bytes); // bit short length, then the bytes
    void colorIndex(int index) { bitShort(index); }
    // A colour of a table entry or header variable: the index, and from R2004 on its colour
    // method and value (by layer, by block or an indexed colour) with no name.
    void color(int index, bool withMethod);

    // Overwrites a raw long written earlier at `bitPosition`.
    void patchRawLong(std::size_t bitPosition, std::uint32_t value);
    void append(const BitWriter &other);
    // Appends to `out` the bytes of this stream with the bits of `tail` right after its own:
    // the bytes `append` would give, without growing this stream.
    void appendJoined(std::string &out, const BitWriter &tail) const;
    // The same bytes as `appendJoined`, handed to `piece` a part of about `pieceBytes` at a
    // time, so that a very large object is never made whole.
    template <class F>
    void forEachJoinedPiece(const BitWriter &tail, std::size_t pieceBytes, F &&piece) const;

private:
    // Zero bytes kept after the bytes written, so that a word is always stored whole.
    static constexpr std::size_t kSlack = 8;

    std::size_t byteCount() const { return (bits_ + 7) / 8; }
    static std::string_view view(const std::vector<unsigned char> &b, std::size_t from,
                                 std::size_t n) {
        return std::string_view(reinterpret_cast<const char *>(b.data()) + from, n);
    }
    // At least `size` bytes in the buffer, the new ones zero.
    void grow(std::size_t size);

    // The low `count` bits of `value` (at most 57, the rest zero), most significant first.
    // The partial last byte and the new bits are joined in one word and stored from its top,
    // so a run costs about as much as a single bit; inline, as every value goes through it.
    // The word's bytes past the new bits are zero, as the buffer's were.
    void put(std::uint64_t value, unsigned count) {
        const unsigned used = static_cast<unsigned>(bits_ % 8);
        const std::size_t at = bits_ / 8;
        if (buffer_.size() < at + kSlack)
            grow(at + kSlack);
        std::uint64_t word = value << (64 - used - count);
        if (used != 0)
            word |= static_cast<std::uint64_t>(buffer_[at]) << 56;
        bits_ += count;
        const std::uint64_t ordered = __builtin_bswap64(word); // the top byte first in memory
        std::memcpy(buffer_.data() + at, &ordered, 8);
    }
    // A 2-bit code, then the raw double.
    void codeAndDouble(unsigned code, double value);

    std::vector<unsigned char> buffer_; // the bytes written, then zeros
    std::size_t bits_ = 0;
};

std::string modularShort(std::uint32_t value);
// A signed modular char as bytes, for the object map.
std::string modularCharBytes(std::int64_t value);
// The same bytes into `out`, without making a string; returns how many.
inline constexpr std::size_t kLongestModularChar = 10; // 64 bits, 7 a byte, 6 in the last
std::size_t modularCharInto(char (&out)[kLongestModularChar], std::int64_t value);
// An unsigned modular char: 7 bits per byte, high bit "more follows".
std::string unsignedModularCharBytes(std::uint64_t value);

template <class F>
void BitWriter::forEachJoinedPiece(const BitWriter &tail, std::size_t pieceBytes, F &&piece) const {
    const std::size_t size = byteCount();
    const std::size_t tailSize = tail.byteCount();
    const unsigned used = static_cast<unsigned>(bits_ % 8);
    if (used == 0) {
        piece(view(buffer_, 0, size));
        for (std::size_t at = 0; at < tailSize; at += pieceBytes)
            piece(view(tail.buffer_, at, std::min(pieceBytes, tailSize - at)));
        return;
    }
    const std::size_t total = (bits_ + tail.bits_ + 7) / 8;
    std::size_t handed = size - 1;
    piece(view(buffer_, 0, handed));
    // Each byte of the tail fills the partial last byte and starts the next one.
    unsigned char partial = buffer_[size - 1];
    std::string part;
    part.reserve(pieceBytes + 1);
    for (std::size_t i = 0; i < tailSize; ++i) {
        const unsigned char b = tail.buffer_[i];
        part += static_cast<char>(partial | (b >> used));
        partial = static_cast<unsigned char>((b << (8 - used)) & 0xFF);
        if (part.size() >= pieceBytes) {
            piece(std::string_view(part));
            handed += part.size();
            part.clear();
        }
    }
    part += static_cast<char>(partial);
    part.resize(total - handed);
    piece(std::string_view(part));
}

} // namespace drawing::dwg
