#include "compressors.hpp"
#include "repeated_encodings.hpp"
#include "scratch_bytes.hpp"

#include <sornbase/sorn_exception.hpp>

#include <algorithm>
#include <cstdlib>
#include <lzma.h>

namespace sornscan {

namespace {

uint32_t LzmaPreset(int codecLevel) {
    return codecLevel <= 0 ? 0 : codecLevel == 1 ? 3 : 6;
}

// A patch is small: a dictionary larger than the data only costs memory.
uint32_t DictionaryFor(uint64_t size, uint32_t presetDictionary) {
    uint64_t wanted = std::max<uint64_t>(LZMA_DICT_SIZE_MIN, size);
    return static_cast<uint32_t>(std::min<uint64_t>(wanted, presetDictionary));
}

struct StreamGuard {
    const lzma_allocator *allocator = nullptr; // for the whole life of the stream
    lzma_stream stream = MakeStream(allocator);
    ~StreamGuard() { lzma_end(&stream); }

    static lzma_stream MakeStream(const lzma_allocator *allocator) {
        lzma_stream stream = LZMA_STREAM_INIT;
        stream.allocator = allocator;
        return stream;
    }
};

// With an allocator of its own, liblzma clears the match finder's hash table by writing to it
// instead of taking it from calloc: pages of calloc are read as the shared zero page first,
// and the write that follows replaces that page on every thread's processor at once (a TLB
// flush through all of them), which held back every thread's first patches.
void *LZMA_API_CALL Allocate(void *, size_t count, size_t size) {
    return std::malloc(count * size);
}
void LZMA_API_CALL Release(void *, void *pointer) {
    std::free(pointer);
}
const lzma_allocator kWrittenClear = {Allocate, Release, nullptr};

// Starting an encoder on a stream that had one keeps its match finder's tables when the
// dictionary size is the same, as it is for every patch of a scan: a fresh encoder would
// allocate and fault in megabytes per blob. The bytes it writes are the same either way.
lzma_stream &ThreadEncoderStream() {
    thread_local StreamGuard encoder{.allocator = &kWrittenClear};
    return encoder.stream;
}

// Shared by every thread of the process: a patch often repeats one that another thread encoded.
RepeatedEncodings &Repeats() {
    static RepeatedEncodings repeats(UnlzmaBytes);
    return repeats;
}

void EncodeLzma(const uint8_t *in, uint64_t size, int codecLevel, std::vector<uint8_t> &out) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, LzmaPreset(codecLevel)))
        throw sornbase::SornException("LZMA preset unavailable");
    options.dict_size = DictionaryFor(size, options.dict_size);
    if (codecLevel == 1) {
        // A patch's planes are short: a 3-byte hash chain searched 12 deep finds nearly the
        // same matches as preset 3's 4-byte chain 48 deep (0.05 % larger on a sampled scan)
        // for about a sixth less processor time in the whole re-encoding.
        options.mf = LZMA_MF_HC3;
        options.depth = 12;
    }
    lzma_stream &stream = ThreadEncoderStream();
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw sornbase::SornException("LZMA encoder cannot start");
    ScratchBytes &scratch = ThreadScratch(ScratchUse::Compressed);
    uint64_t room = size + size / 8 + 1024;
    stream.next_in = in;
    stream.avail_in = size;
    stream.next_out = scratch.Room(room);
    stream.avail_out = room;
    for (;;) {
        lzma_ret rc = lzma_code(&stream, LZMA_FINISH);
        if (rc == LZMA_STREAM_END)
            break;
        if (rc != LZMA_OK)
            throw sornbase::SornException("LZMA compression failed");
        if (stream.avail_out == 0) {
            stream.next_out = scratch.Grow(room, room * 2) + room;
            stream.avail_out = room;
            room *= 2;
        }
    }
    const uint8_t *coded = stream.next_out - stream.total_out;
    out.assign(coded, coded + stream.total_out);
}

} // namespace

void LzmaBytes(const uint8_t *in, uint64_t size, int codecLevel, std::vector<uint8_t> &out) {
    Repeats().Encode(in, size, codecLevel, out,
                     [&](std::vector<uint8_t> &coded) { EncodeLzma(in, size, codecLevel, coded); });
}

void UnlzmaBytes(const uint8_t *in, uint64_t size, uint8_t *out, uint64_t expected) {
    StreamGuard guard;
    // The encoder never uses a dictionary larger than the data; a stream that asks for more
    // memory than that (a hostile header) is refused instead of allocated.
    if (lzma_alone_decoder(&guard.stream, std::max<uint64_t>(expected, LZMA_DICT_SIZE_MIN) +
                                              (uint64_t{1} << 20)) != LZMA_OK)
        throw sornbase::SornException("LZMA decoder cannot start");
    guard.stream.next_in = in;
    guard.stream.avail_in = size;
    guard.stream.next_out = out;
    guard.stream.avail_out = expected;
    lzma_ret rc = lzma_code(&guard.stream, LZMA_FINISH);
    // A stream that would produce more than expected stops with the output full.
    if (rc != LZMA_STREAM_END || guard.stream.total_out != expected)
        throw sornbase::SornException("LZMA payload does not decode to its size");
}

} // namespace sornscan
