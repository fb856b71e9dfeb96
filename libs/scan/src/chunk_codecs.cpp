// The lossless codecs: each is a compressor, optionally after the transpose-derive step.
#include "compressors.hpp"
#include "scratch_bytes.hpp"

#include <sornbase/sorn_exception.hpp>
#include <sorncodecs/chunk_codecs.hpp>

#include <cstring>

namespace sorncodecs {

using sornscan::DeflateBytes;
using sornscan::InflateBytes;
using sornscan::LzmaBytes;
using sornscan::UnlzmaBytes;

namespace {

uint64_t Bytes(const ChunkShape &shape) {
    return shape.elementCount * shape.elementSize;
}

template <typename Compress>
void EncodeDerived(const uint8_t *elements, const ChunkShape &shape, Compress compress) {
    uint8_t *derived = sornscan::ThreadScratch(sornscan::ScratchUse::Derived).Room(Bytes(shape));
    sornscan::TransposeDerive(elements, shape.elementSize, shape.elementCount, shape.rowLength,
                              derived);
    compress(derived);
}

template <typename Decompress>
void DecodeDerived(const ChunkShape &shape, uint8_t *elements, Decompress decompress) {
    uint8_t *derived = sornscan::ThreadScratch(sornscan::ScratchUse::Derived).Room(Bytes(shape));
    decompress(derived);
    sornscan::UndoTransposeDerive(derived, shape.elementSize, shape.elementCount, shape.rowLength,
                                  elements);
}

} // namespace

void ZLibChunkCodec::_Encode(const uint8_t *elements, const ChunkShape &shape,
                             std::vector<uint8_t> &payload) const {
    DeflateBytes(elements, Bytes(shape), GetCompressionLevel(), payload);
}

void ZLibChunkCodec::_Decode(const uint8_t *payload, uint64_t payloadSize, const ChunkShape &shape,
                             uint8_t *elements) const {
    InflateBytes(payload, payloadSize, elements, Bytes(shape));
}

void LZMAChunkCodec::_Encode(const uint8_t *elements, const ChunkShape &shape,
                             std::vector<uint8_t> &payload) const {
    LzmaBytes(elements, Bytes(shape), GetCompressionLevel(), payload);
}

void LZMAChunkCodec::_Decode(const uint8_t *payload, uint64_t payloadSize, const ChunkShape &shape,
                             uint8_t *elements) const {
    UnlzmaBytes(payload, payloadSize, elements, Bytes(shape));
}

void ZLib_Transpose_DeriveChunkCodec::_Encode(const uint8_t *elements, const ChunkShape &shape,
                                              std::vector<uint8_t> &payload) const {
    EncodeDerived(elements, shape, [&](const uint8_t *derived) {
        DeflateBytes(derived, Bytes(shape), GetCompressionLevel(), payload);
    });
}

void ZLib_Transpose_DeriveChunkCodec::_Decode(const uint8_t *payload, uint64_t payloadSize,
                                              const ChunkShape &shape, uint8_t *elements) const {
    DecodeDerived(shape, elements, [&](uint8_t *derived) {
        InflateBytes(payload, payloadSize, derived, Bytes(shape));
    });
}

void LZMA_Transpose_DeriveChunkCodec::_Encode(const uint8_t *elements, const ChunkShape &shape,
                                              std::vector<uint8_t> &payload) const {
    EncodeDerived(elements, shape, [&](const uint8_t *derived) {
        LzmaBytes(derived, Bytes(shape), GetCompressionLevel(), payload);
    });
}

void LZMA_Transpose_DeriveChunkCodec::_Decode(const uint8_t *payload, uint64_t payloadSize,
                                              const ChunkShape &shape, uint8_t *elements) const {
    DecodeDerived(shape, elements, [&](uint8_t *derived) {
        UnlzmaBytes(payload, payloadSize, derived, Bytes(shape));
    });
}

void RawChunkCodec::_Encode(const uint8_t *elements, const ChunkShape &shape,
                            std::vector<uint8_t> &payload) const {
    payload.assign(elements, elements + Bytes(shape));
}

void RawChunkCodec::_Decode(const uint8_t *payload, uint64_t payloadSize, const ChunkShape &shape,
                            uint8_t *elements) const {
    if (payloadSize != Bytes(shape))
        throw sornbase::SornException("raw payload has a bad size");
    if (payloadSize)
        std::memcpy(elements, payload, payloadSize);
}

const NoxaChunkCodec &DecoderFor(CodecId id) {
    static const RawChunkCodec raw;
    static const ZLibChunkCodec zlib;
    static const LZMAChunkCodec lzma;
    static const ZLib_Transpose_DeriveChunkCodec zlibDerived;
    static const LZMA_Transpose_DeriveChunkCodec lzmaDerived;
    static const JPEGChunkCodec jpeg;
    switch (id) {
    case CodecId::Raw:
        return raw;
    case CodecId::ZLib:
        return zlib;
    case CodecId::LZMA:
        return lzma;
    case CodecId::ZLibTransposeDerive:
        return zlibDerived;
    case CodecId::LZMATransposeDerive:
        return lzmaDerived;
    case CodecId::JPEG:
        return jpeg;
    }
    throw sornbase::SornException("unknown codec");
}

} // namespace sorncodecs
