#pragma once
// The codes of the paged file from R2004 on: the check values of pages and of the file
// header, the masks that hide the file header and the page headers, and the compressed
// stream of a page.

#include <cstdint>
#include <string>
#include <string_view>

namespace drawing::dwg {

// The fewest bytes a stream holds, none apart: its first literal run holds four at least.
inline constexpr std::size_t kShortestStreamData = 4;

// The Adler-like sum of a page, continued from `seed`.
std::uint32_t pageChecksum(std::uint32_t seed, std::string_view bytes);
// The 32-bit CRC (reflected polynomial 0xEDB88320) of the file header's hidden part.
std::uint32_t crc32(std::string_view bytes);
// The file header's hidden part is combined (exclusive or) with this pseudo-random byte
// sequence, the same for every file.
std::string headerMask(std::size_t size);
// A page header is combined with a word that depends on the page's file address.
std::uint32_t pageHeaderMask(std::size_t address);
// The page compression's stream holding `data` as one literal run; it decompresses to
// `data`. Empty data is the end mark alone; one to three bytes cannot be a stream (the first
// literal run holds at least four), and throw the kit's error.
std::string literalStream(std::string_view data);
// The page compression's stream of `data`: literal runs and copies of earlier bytes, found
// through a hash of the next four bytes with short chains, and the end mark. Short data as
// for literalStream.
std::string compressedStream(std::string_view data);

} // namespace drawing::dwg
