#include "byte_buffer.hpp"

#include <bit>
#include <libdeflate.h>

namespace sornscan {

void ByteWriter::F32(float v) {
    U32(std::bit_cast<uint32_t>(v));
}
void ByteWriter::F64(double v) {
    U64(std::bit_cast<uint64_t>(v));
}

void ByteWriter::Text(const std::string &text) {
    U32(static_cast<uint32_t>(text.size()));
    Bytes(text.data(), text.size());
}

void ByteWriter::Bytes(const void *data, size_t count) {
    const auto *p = static_cast<const uint8_t *>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

void ByteWriter::PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes_.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

void ByteReader::Need(size_t count) const {
    if (count > size_ - position_)
        throw sornbase::SornException(std::string(what_) + " is truncated");
}

uint64_t ByteReader::Little(int width) {
    Need(width);
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(data_[position_ + i]) << (8 * i);
    position_ += width;
    return v;
}

float ByteReader::F32() {
    return std::bit_cast<float>(U32());
}
double ByteReader::F64() {
    return std::bit_cast<double>(U64());
}

bool ByteReader::Bool() {
    uint8_t v = U8();
    if (v > 1)
        throw sornbase::SornException(std::string(what_) + " holds a bad flag");
    return v == 1;
}

std::string ByteReader::Text() {
    uint32_t length = Count(1);
    std::string text(reinterpret_cast<const char *>(data_ + position_), length);
    position_ += length;
    return text;
}

uint32_t ByteReader::Count(size_t minimumItemBytes) {
    uint32_t count = U32();
    if (minimumItemBytes > 0 && count > Remaining() / minimumItemBytes)
        throw sornbase::SornException(std::string(what_) + " holds a count beyond its size");
    return count;
}

// libdeflate's CRC-32 is zlib's, computed with carry-less multiplication where the processor
// has it: several times faster on the blobs that every read and write checks.
uint32_t Crc32(const void *data, uint64_t size) {
    return libdeflate_crc32(0, data, static_cast<size_t>(size));
}

} // namespace sornscan
