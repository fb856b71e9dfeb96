#include "compressors.hpp"
#include "repeated_encodings.hpp"
#include "scratch_bytes.hpp"

#include <sornbase/sorn_exception.hpp>

#include <libdeflate.h>

#include <array>
#include <memory>

namespace sornscan {

namespace {

constexpr int kLevels = 3;

int ZlibLevel(int codecLevel) {
    return codecLevel <= 0 ? 1 : codecLevel == 1 ? 6 : 9;
}

int LevelSlot(int codecLevel) {
    return codecLevel <= 0 ? 0 : codecLevel == 1 ? 1 : 2;
}

struct CompressorFree {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

// Whole-buffer compressors are made once per thread and level: making one allocates and
// faults in its hash tables, far more work than a patch's blob.
libdeflate_compressor &ThreadCompressor(int codecLevel) {
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorFree>, kLevels> made;
    auto &slot = made[LevelSlot(codecLevel)];
    if (!slot) {
        slot.reset(libdeflate_alloc_compressor(ZlibLevel(codecLevel)));
        if (!slot)
            throw sornbase::SornException("zlib compressor cannot start");
    }
    return *slot;
}

libdeflate_decompressor &ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> made;
    if (!made) {
        made.reset(libdeflate_alloc_decompressor());
        if (!made)
            throw sornbase::SornException("zlib decompressor cannot start");
    }
    return *made;
}

// Shared by every thread of the process: a patch often repeats one that another thread encoded.
RepeatedEncodings &Repeats() {
    static RepeatedEncodings repeats(InflateBytes);
    return repeats;
}

void Deflate(const uint8_t *in, uint64_t size, int codecLevel, std::vector<uint8_t> &out) {
    libdeflate_compressor &compressor = ThreadCompressor(codecLevel);
    ScratchBytes &scratch = ThreadScratch(ScratchUse::Compressed);
    size_t bound = libdeflate_zlib_compress_bound(&compressor, size);
    uint8_t *room = scratch.Room(bound);
    size_t written = libdeflate_zlib_compress(&compressor, in, size, room, bound);
    if (written == 0)
        throw sornbase::SornException("zlib compression failed");
    out.assign(room, room + written);
}

} // namespace

void DeflateBytes(const uint8_t *in, uint64_t size, int codecLevel, std::vector<uint8_t> &out) {
    Repeats().Encode(in, size, codecLevel, out,
                     [&](std::vector<uint8_t> &coded) { Deflate(in, size, codecLevel, coded); });
}

void InflateBytes(const uint8_t *in, uint64_t size, uint8_t *out, uint64_t expected) {
    // Without a place for the decoded size the stream must fill exactly `expected` bytes: a
    // shorter or longer one, a damaged one or one with a wrong checksum is refused.
    libdeflate_result rc =
        libdeflate_zlib_decompress(&ThreadDecompressor(), in, size, out, expected, nullptr);
    if (rc != LIBDEFLATE_SUCCESS)
        throw sornbase::SornException("zlib payload does not decode to its size");
}

} // namespace sornscan
