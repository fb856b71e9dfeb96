#pragma once
// The general-purpose compressors behind the ZLib and LZMA codecs. Decompression fills
// exactly the expected bytes or throws SornException.

#include <cstdint>
#include <vector>

namespace sornscan {

void DeflateBytes(const uint8_t *in, uint64_t size, int codecLevel, std::vector<uint8_t> &out);
void InflateBytes(const uint8_t *in, uint64_t size, uint8_t *out, uint64_t expected);
void LzmaBytes(const uint8_t *in, uint64_t size, int codecLevel, std::vector<uint8_t> &out);
void UnlzmaBytes(const uint8_t *in, uint64_t size, uint8_t *out, uint64_t expected);

// Row delta and byte planes, and their inverse (see chunk_codecs.hpp); out holds count * width
// bytes.
void TransposeDerive(const uint8_t *in, uint32_t width, uint64_t count, uint32_t rowLength,
                     uint8_t *out);
void UndoTransposeDerive(const uint8_t *in, uint32_t width, uint64_t count, uint32_t rowLength,
                         uint8_t *out);

} // namespace sornscan
