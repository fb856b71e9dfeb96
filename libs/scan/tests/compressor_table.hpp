#pragma once
// The general-purpose compressors behind the lossless codecs, each with its decoder, for tests
// that go through both.
#include "compressors.hpp"

#include <cstdint>
#include <vector>

namespace scantests {

struct Compressor {
    const char *name;
    void (*encode)(const uint8_t *, uint64_t, int, std::vector<uint8_t> &);
    void (*decode)(const uint8_t *, uint64_t, uint8_t *, uint64_t);
};

inline const Compressor kCompressors[] = {{"LZMA", sornscan::LzmaBytes, sornscan::UnlzmaBytes},
                                          {"zlib", sornscan::DeflateBytes, sornscan::InflateBytes}};

} // namespace scantests
