#pragma once
// The side files of meshes and clouds: fixed 28-byte little-endian records without header or
// trailer, read one record at a time so that memory does not grow with the file. Only a
// regular file is read, and no further than the size it had when opened: a FIFO, a device or
// a folder reads like a missing file.

#include "platform/regular_file.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace stelk {

using SideRecord = std::array<unsigned char, 28>;

// A path from the project database as this system opens it: UTF-8, with both separators
// taken as folder separators.
std::string sideFilePath(const std::wstring &fileURI);

class SideFileReader {
public:
    // Opens the file for reading; isOpen() tells whether that worked.
    explicit SideFileReader(const std::string &path);

    bool isOpen() const { return file_.isOpen(); }
    // The next whole record; false at the end of the file, where a shorter rest is ignored,
    // and after a read error.
    bool next(SideRecord &record);

private:
    bool refill();
    platform::RegularFile file_;
    std::uint64_t offset_ = 0; // of the first byte after the buffer
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0, end_ = 0;
};

// A little-endian field of a record; inline, as a cloud reads three of them per point.
template <class T> T fieldAt(const SideRecord &record, std::size_t offset) {
    std::array<unsigned char, sizeof(T)> bytes;
    std::memcpy(bytes.data(), record.data() + offset, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<T>(bytes);
}

inline std::int32_t int32At(const SideRecord &record, std::size_t offset) {
    return fieldAt<std::int32_t>(record, offset);
}
inline std::int16_t int16At(const SideRecord &record, std::size_t offset) {
    return fieldAt<std::int16_t>(record, offset);
}
inline double doubleAt(const SideRecord &record, std::size_t offset) {
    return fieldAt<double>(record, offset);
}

} // namespace stelk
