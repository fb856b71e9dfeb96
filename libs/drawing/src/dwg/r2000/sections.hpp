#pragma once
// Pieces of the file that R13 to R2000 and the paged versions from R2004 on share: the
// sentinels and framing of the header variables and classes sections, the object map, the
// free-space and template sections, and little-endian byte helpers.

#include "dwg/r2000/dwg_context.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drawing::dwg {

using Bytes = std::string;

inline constexpr unsigned char kVariablesBegin[16] = {
    0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9, 0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
inline constexpr unsigned char kVariablesEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                                    0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
inline constexpr unsigned char kClassesBegin[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                    0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
inline constexpr unsigned char kClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                                  0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

// The code page of the drawing's texts: ANSI_1252.
inline constexpr std::uint16_t kCodePage = 30;

void append(Bytes &out, const unsigned char (&sentinel)[16]);
void appendLong(Bytes &out, std::uint32_t v);
void appendShort(Bytes &out, std::uint16_t v);
// The check value (seeded as every check value of these versions) of bytes [from, to).
std::uint16_t crcOf(const Bytes &bytes, std::size_t from, std::size_t to);
Bytes bytesOf(const BitWriter &w);

// A section framed by sentinels: size, data, check value of both.
Bytes framedSection(const unsigned char (&begin)[16], const Bytes &data,
                    const unsigned char (&end)[16]);
// Handle and offset (from `firstOffset` on) of every object of `places` (in the order of
// their handles), as differences from the previous pair, in sections of limited size, each
// with its check value; an empty section ends the map. Handed to `write` a section at a time,
// not held whole.
void writeObjectMap(const ObjectPlaces &places, std::size_t firstOffset,
                    const std::function<void(std::string_view)> &write);
// The free-space section: object count, update date, address of the first object.
Bytes freeSpace(const DwgContext &cx, std::size_t objectCount, std::size_t objectsAddress);
// The template section: no description, the measurement system.
Bytes templateSection(const DwgContext &cx);

} // namespace drawing::dwg
