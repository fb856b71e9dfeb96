#include "blob.hpp"

#include "byte_buffer.hpp"
#include "quantisation.hpp"
#include "scratch_bytes.hpp"

#include <sornbase/sorn_exception.hpp>
#include <sorncodecs/chunk_codecs.hpp>

#include <cstring>

namespace sornscan {

using sornbase::ComponentType;
using sornbase::SornException;

namespace {

constexpr uint8_t kMagic[4] = {'K', 'B', 'L', 'B'};
constexpr uint16_t kBlobVersion = 1;

uint64_t CountAboveZero(const float *values, uint64_t count) {
    uint64_t n = 0;
    for (uint64_t k = 0; k < count; ++k)
        n += values[k] > 0;
    return n;
}

// How far a codec's payload may expand; the raw codec stores the coded bytes as they are.
uint64_t MaxExpansion(sorncodecs::CodecId codec) {
    switch (codec) {
    case sorncodecs::CodecId::Raw:
        return 1;
    case sorncodecs::CodecId::ZLib:
    case sorncodecs::CodecId::ZLibTransposeDerive:
        return 1032;
    default:
        return kMaxExpansion;
    }
}

} // namespace

uint64_t MinimumBlobSize(uint64_t codedSize) {
    uint64_t beyondSlack = codedSize > kExpansionSlack ? codedSize - kExpansionSlack : 0;
    return kBlobHeaderSize + (beyondSlack + kMaxExpansion - 1) / kMaxExpansion;
}

std::vector<uint8_t> EncodeBlob(const FlatElements &in, const sorncodecs::NoxaChunkCodec *codec,
                                BlobHeader *written) {
    if (in.elementSize != sornbase::ComponentElementSize(in.component))
        throw SornException("element size does not match the component");
    if (in.elementCount != static_cast<uint64_t>(in.patchSide) * in.patchSide)
        throw SornException("element count does not match the patch side");
    if (in.elementCount > 0 && !in.data)
        throw SornException("patch descriptor without data");
    static const sorncodecs::RawChunkCodec raw;
    const sorncodecs::NoxaChunkCodec &coder = codec ? *codec : raw;

    BlobHeader header;
    header.codec = coder.GetCodecId();
    header.component = in.component;
    header.elementSize = in.elementSize;
    header.patchSide = in.patchSide;
    header.orientation = in.orientation;
    header.elementCount = in.elementCount;

    const auto *coded = static_cast<const uint8_t *>(in.data);
    if (sornbase::IsFloatComponent(in.component)) {
        const auto *values = static_cast<const float *>(in.data);
        if (in.component == ComponentType::Range)
            header.validCount = CountAboveZero(values, in.elementCount);
        double step = QuantisationStep(in.component, in.precision);
        auto *multiples = reinterpret_cast<int32_t *>(
            ThreadScratch(ScratchUse::Multiples).Room(in.elementCount * sizeof(int32_t)));
        if (step > 0 && Quantise(values, in.elementCount, step,
                                 in.component == ComponentType::Range, multiples)) {
            header.quantised = true;
            header.step = step;
            coded = reinterpret_cast<const uint8_t *>(multiples);
        }
    }
    header.codedSize = in.elementCount * in.elementSize;

    std::vector<uint8_t> payload;
    coder._Encode(coded, {in.elementSize, in.elementCount, in.patchSide}, payload);
    header.payloadSize = payload.size();

    ByteWriter w;
    w.Data().reserve(kBlobHeaderSize + payload.size());
    w.Bytes(kMagic, 4);
    w.U16(kBlobVersion);
    w.U8(static_cast<uint8_t>(header.codec));
    w.U8(header.quantised ? 1 : 0);
    w.U32(static_cast<uint32_t>(header.component));
    w.U32(header.elementSize);
    w.U32(header.patchSide);
    w.U32(header.orientation);
    w.U64(header.elementCount);
    w.F64(header.step);
    w.U64(header.validCount);
    w.U64(header.codedSize);
    w.U64(header.payloadSize);
    w.U32(Crc32(payload.data(), payload.size()));
    w.U32(Crc32(w.Data().data(), w.Size()));
    w.Bytes(payload.data(), payload.size());
    if (written)
        *written = header;
    return std::move(w.Data());
}

BlobHeader ParseBlob(const uint8_t *bytes, uint64_t size, PayloadCheck payload) {
    if (size < kBlobHeaderSize)
        throw SornException("patch blob is truncated");
    if (std::memcmp(bytes, kMagic, 4) != 0)
        throw SornException("patch blob has a bad magic");
    ByteReader r(bytes + 4, kBlobHeaderSize - 4, "patch blob");
    if (r.U16() != kBlobVersion)
        throw SornException("patch blob has an unknown version");
    BlobHeader h;
    uint8_t codec = r.U8();
    if (codec > static_cast<uint8_t>(sorncodecs::CodecId::JPEG))
        throw SornException("patch blob names an unknown codec");
    h.codec = static_cast<sorncodecs::CodecId>(codec);
    uint8_t flags = r.U8();
    if (flags > 1)
        throw SornException("patch blob has unknown flags");
    h.quantised = flags == 1;
    uint32_t component = r.U32();
    if (!sornbase::IsKnownComponent(component))
        throw SornException("patch blob names an unknown component");
    h.component = static_cast<ComponentType>(component);
    h.elementSize = r.U32();
    h.patchSide = r.U32();
    h.orientation = r.U32();
    h.elementCount = r.U64();
    h.step = r.F64();
    h.validCount = r.U64();
    h.codedSize = r.U64();
    h.payloadSize = r.U64();
    uint32_t payloadCrc = r.U32();
    uint32_t headerCrc = r.U32();
    if (headerCrc != Crc32(bytes, kBlobHeaderSize - 4))
        throw SornException("patch blob header fails its CRC");
    if (h.elementSize != sornbase::ComponentElementSize(h.component))
        throw SornException("patch blob element size does not match its component");
    if (h.elementCount != static_cast<uint64_t>(h.patchSide) * h.patchSide ||
        h.codedSize != h.elementCount * h.elementSize || h.validCount > h.elementCount)
        throw SornException("patch blob sizes are inconsistent");
    if (h.quantised && (!sornbase::IsFloatComponent(h.component) || !(h.step > 0)))
        throw SornException("patch blob quantisation is inconsistent");
    if (h.payloadSize != size - kBlobHeaderSize)
        throw SornException("patch blob payload size does not match the blob");
    // Checked before anything of the coded size is allocated or decoded.
    uint64_t expansion = MaxExpansion(h.codec);
    if (h.codedSize > kExpansionSlack && h.codedSize / expansion > h.payloadSize)
        throw SornException("patch blob claims more than its payload can hold");
    if (payload == PayloadCheck::Crc && payloadCrc != Crc32(bytes + kBlobHeaderSize, h.payloadSize))
        throw SornException("patch blob payload fails its CRC");
    return h;
}

void DecodeBlob(const BlobHeader &h, const uint8_t *bytes, void *elements) {
    const auto &decoder = sorncodecs::DecoderFor(h.codec);
    decoder._Decode(bytes + kBlobHeaderSize, h.payloadSize,
                    {h.elementSize, h.elementCount, h.patchSide}, static_cast<uint8_t *>(elements));
    if (h.quantised)
        Dequantise(elements, h.elementCount, h.step);
}

} // namespace sornscan
