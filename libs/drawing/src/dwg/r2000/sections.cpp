#include "dwg/r2000/sections.hpp"

#include "dwg/crc16.hpp"

#include <cmath>
#include <tuple>
#include <utility>

namespace drawing::dwg {

namespace {

// Object map sections hold at most this many bytes, their size field included.
constexpr std::size_t kMapSectionLimit = 2032;

} // namespace

void append(Bytes &out, const unsigned char (&sentinel)[16]) {
    out.append(reinterpret_cast<const char *>(sentinel), 16);
}

void appendLong(Bytes &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void appendShort(Bytes &out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::uint16_t crcOf(const Bytes &bytes, std::size_t from, std::size_t to) {
    return drawing::crc16(kCrcSeed, std::string_view(bytes).substr(from, to - from));
}

Bytes bytesOf(const BitWriter &w) {
    return Bytes(w.bytesView());
}

Bytes framedSection(const unsigned char (&begin)[16], const Bytes &data,
                    const unsigned char (&end)[16]) {
    Bytes out;
    append(out, begin);
    appendLong(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    appendShort(out, crcOf(out, 16, out.size()));
    append(out, end);
    return out;
}

void writeObjectMap(const ObjectPlaces &places, std::size_t firstOffset,
                    const std::function<void(std::string_view)> &write) {
    auto closeSection = [&](Bytes &section) {
        const std::size_t size = section.size() + 2;
        Bytes framed;
        framed += static_cast<char>((size >> 8) & 0xFF); // most significant byte first
        framed += static_cast<char>(size & 0xFF);
        framed += section;
        const std::uint16_t crc = crcOf(framed, 0, framed.size());
        framed += static_cast<char>(crc >> 8);
        framed += static_cast<char>(crc & 0xFF);
        write(framed);
        section.clear();
    };
    Bytes section;
    Handle lastHandle = 0;
    std::int64_t lastOffset = 0;
    places.forEach([&](Handle handle, std::uint64_t place) {
        const std::size_t offset = firstOffset + place;
        // Made in place: the map has an entry for every object.
        char handleBytes[kLongestModularChar];
        char offsetBytes[kLongestModularChar];
        auto pairOf = [&](std::int64_t handleStep, std::int64_t offsetStep) {
            return std::pair{modularCharInto(handleBytes, handleStep),
                             modularCharInto(offsetBytes, offsetStep)};
        };
        auto [handleSize, offsetSize] = pairOf(static_cast<std::int64_t>(handle - lastHandle),
                                               static_cast<std::int64_t>(offset) - lastOffset);
        if (section.size() + handleSize + offsetSize + 2 > kMapSectionLimit) {
            closeSection(section);
            lastHandle = 0;
            lastOffset = 0;
            std::tie(handleSize, offsetSize) =
                pairOf(static_cast<std::int64_t>(handle), static_cast<std::int64_t>(offset));
        }
        section.append(handleBytes, handleSize);
        section.append(offsetBytes, offsetSize);
        lastHandle = handle;
        lastOffset = static_cast<std::int64_t>(offset);
    });
    if (!section.empty())
        closeSection(section);
    closeSection(section); // the empty last section
}

Bytes freeSpace(const DwgContext &cx, std::size_t objectCount, std::size_t objectsAddress) {
    Bytes out;
    appendLong(out, 0);
    appendLong(out, static_cast<std::uint32_t>(objectCount));
    const double julian = cx.r2000() ? cx.db.header().tducreate : cx.db.header().tdcreate;
    const double days = std::floor(julian);
    appendLong(out, static_cast<std::uint32_t>(days));
    appendLong(out, static_cast<std::uint32_t>(std::llround((julian - days) * 86400000.0)));
    appendLong(out, static_cast<std::uint32_t>(objectsAddress));
    out += '\4';
    for (std::uint32_t v : {0x32u, 0x64u, 0x200u, 0xFFFFFFFFu}) {
        appendLong(out, v);
        appendLong(out, 0);
    }
    return out;
}

Bytes templateSection(const DwgContext &cx) {
    Bytes out;
    appendShort(out, 0); // no description
    appendShort(out, static_cast<std::uint16_t>(cx.db.header().measurement));
    return out;
}

} // namespace drawing::dwg
