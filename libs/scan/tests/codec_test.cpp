// Every codec on every kind of element it serves: lossless ones give back the same bytes,
// JPEG gives back a close image, and a damaged payload is refused.
#include "compressors.hpp"

#include <sornbase/sorn_exception.hpp>
#include <sorncodecs/chunk_codecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <zlib.h>

namespace {

using namespace sorncodecs;

std::vector<uint8_t> SmoothElements(uint32_t width, uint32_t side) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * side * side);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(100 + 40 * std::sin(static_cast<double>(k / width) / 9.0) +
                                        (k % width) * 20);
    return bytes;
}

std::vector<std::unique_ptr<NoxaChunkCodec>> LosslessCodecs() {
    std::vector<std::unique_ptr<NoxaChunkCodec>> codecs;
    codecs.push_back(std::make_unique<RawChunkCodec>());
    codecs.push_back(std::make_unique<ZLibChunkCodec>());
    codecs.push_back(std::make_unique<LZMAChunkCodec>());
    codecs.push_back(std::make_unique<ZLib_Transpose_DeriveChunkCodec>());
    codecs.push_back(std::make_unique<LZMA_Transpose_DeriveChunkCodec>());
    return codecs;
}

TEST(LosslessCodecs, GiveBackEveryByteAtEveryLevel) {
    for (auto &codec : LosslessCodecs())
        for (int level : {0, 1, 2})
            for (uint32_t width : {1u, 3u, 4u})
                for (uint32_t side : {1u, 7u, 64u}) {
                    SCOPED_TRACE(std::string(codec->GetName()) + " level " + std::to_string(level) +
                                 " width " + std::to_string(width) + " side " +
                                 std::to_string(side));
                    codec->SetCompressionLevel(level);
                    std::vector<uint8_t> in = SmoothElements(width, side), payload;
                    ChunkShape shape{width, uint64_t{side} * side, side};
                    codec->_Encode(in.data(), shape, payload);
                    std::vector<uint8_t> out(in.size(), 0xEE);
                    DecoderFor(codec->GetCodecId())
                        ._Decode(payload.data(), payload.size(), shape, out.data());
                    EXPECT_EQ(in, out);
                }
}

// A thread's encoder is used again from blob to blob: what it encoded before, at another level
// or size, changes nothing in the bytes, which are those of a thread that encodes only this.
TEST(LosslessCodecs, SameBytesWhateverTheThreadEncodedBefore) {
    for (auto &codec : LosslessCodecs()) {
        SCOPED_TRACE(codec->GetName());
        std::vector<uint8_t> first = SmoothElements(4, 64), other = SmoothElements(4, 200);
        ChunkShape firstShape{4, 64 * 64, 64}, otherShape{4, 200 * 200, 200};
        auto encode = [&](int level, const std::vector<uint8_t> &in, const ChunkShape &shape) {
            codec->SetCompressionLevel(level);
            std::vector<uint8_t> payload;
            codec->_Encode(in.data(), shape, payload);
            return payload;
        };
        std::vector<uint8_t> alone;
        std::thread([&] { alone = encode(1, first, firstShape); }).join();
        encode(2, other, otherShape);
        encode(0, first, firstShape);
        EXPECT_EQ(encode(1, first, firstShape), alone);
    }
}

TEST(LosslessCodecs, RefuseDamagedOrShortPayloads) {
    for (auto &codec : LosslessCodecs()) {
        if (codec->GetCodecId() == CodecId::Raw)
            continue;
        SCOPED_TRACE(codec->GetName());
        std::vector<uint8_t> in = SmoothElements(4, 32), payload;
        ChunkShape shape{4, 32 * 32, 32};
        codec->_Encode(in.data(), shape, payload);
        std::vector<uint8_t> out(in.size());
        std::vector<uint8_t> cut(payload.begin(), payload.begin() + payload.size() / 2);
        EXPECT_THROW(codec->_Decode(cut.data(), cut.size(), shape, out.data()),
                     sornbase::SornException);
        ChunkShape larger{4, 33 * 33, 33};
        std::vector<uint8_t> big(4 * 33 * 33);
        EXPECT_THROW(codec->_Decode(payload.data(), payload.size(), larger, big.data()),
                     sornbase::SornException);
    }
}

// Streams written by zlib's own compress2, as files made before the zlib codec moved to
// libdeflate hold them, decode to the same elements, and the new streams decode through zlib
// to the same bytes: every zlib blob reads back as it did.
TEST(ZlibCodecs, ReadZlibsOwnStreamsAndWriteStreamsZlibReads) {
    for (int level : {0, 1, 2})
        for (bool derived : {false, true})
            for (uint32_t width : {1u, 3u, 4u}) {
                SCOPED_TRACE("level " + std::to_string(level) + (derived ? " derived" : "") +
                             " width " + std::to_string(width));
                const uint32_t side = 64;
                ChunkShape shape{width, uint64_t{side} * side, side};
                std::vector<uint8_t> elements = SmoothElements(width, side), deflated = elements;
                if (derived)
                    sornscan::TransposeDerive(elements.data(), width, shape.elementCount, side,
                                              deflated.data());
                uLongf oldSize = compressBound(static_cast<uLong>(deflated.size()));
                std::vector<uint8_t> old(oldSize);
                ASSERT_EQ(compress2(old.data(), &oldSize, deflated.data(), deflated.size(),
                                    level == 0   ? 1
                                    : level == 1 ? 6
                                                 : 9),
                          Z_OK);
                old.resize(oldSize);
                CodecId id = derived ? CodecId::ZLibTransposeDerive : CodecId::ZLib;
                std::vector<uint8_t> back(elements.size(), 0xEE);
                DecoderFor(id)._Decode(old.data(), old.size(), shape, back.data());
                EXPECT_EQ(back, elements);

                std::unique_ptr<NoxaChunkCodec> codec;
                if (derived)
                    codec = std::make_unique<ZLib_Transpose_DeriveChunkCodec>();
                else
                    codec = std::make_unique<ZLibChunkCodec>();
                codec->SetCompressionLevel(level);
                std::vector<uint8_t> payload;
                codec->_Encode(elements.data(), shape, payload);
                std::vector<uint8_t> inflated(deflated.size(), 0xEE);
                uLongf inflatedSize = static_cast<uLongf>(inflated.size());
                ASSERT_EQ(
                    uncompress(inflated.data(), &inflatedSize, payload.data(), payload.size()),
                    Z_OK);
                EXPECT_EQ(inflated, deflated);
            }
}

// The stored form, byte for byte: each element less its predecessor in the row (the first of
// a row less the first of the row above), the bytes grouped by plane; the last row is short.
TEST(TransposeDerive, StoresRowDeltasByBytePlane) {
    struct Case {
        uint32_t width, rowLength;
        std::vector<uint8_t> elements, stored;
    };
    const std::vector<Case> cases = {
        // 1, 2 | 3, 5 | 2 as little-endian 32-bit values; 2 - 3 wraps to 0xffffffff.
        {4,
         2,
         {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 1, 0, 0, 2, 0, 0, 0},
         {1, 1, 2, 2, 255, 0, 0, 0, 1, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255}},
        // Three-byte elements in rows of two: (10,20,30) (11,25,28) | (9,20,40).
        {3, 2, {10, 20, 30, 11, 25, 28, 9, 20, 40}, {10, 1, 255, 20, 5, 0, 30, 254, 10}},
        // No row length: one row.
        {1, 0, {5, 7, 6}, {5, 2, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        uint64_t count = c.elements.size() / c.width;
        std::vector<uint8_t> stored(c.elements.size());
        sornscan::TransposeDerive(c.elements.data(), c.width, count, c.rowLength, stored.data());
        EXPECT_EQ(stored, c.stored);
        std::vector<uint8_t> back(c.elements.size());
        sornscan::UndoTransposeDerive(stored.data(), c.width, count, c.rowLength, back.data());
        EXPECT_EQ(back, c.elements);
    }
}

// 4-byte elements go sixteen at a time where a row has room: every row length around that
// gives the bytes of the plain definition, and they come back.
TEST(TransposeDerive, LongRowsOfFourByteElementsAsByDefinition) {
    for (uint32_t rowLength : {0u, 15u, 16u, 17u, 33u, 48u, 100u}) {
        SCOPED_TRACE(rowLength);
        uint64_t count = 300;
        std::vector<uint32_t> values(count);
        for (uint64_t k = 0; k < count; ++k)
            values[k] = static_cast<uint32_t>(k * k * 2654435761u + (k % 7) * 0x01010101u);
        std::vector<uint8_t> expected(4 * count);
        uint64_t length = rowLength == 0 ? count : rowLength;
        for (uint64_t k = 0; k < count; ++k) {
            uint64_t column = k % length;
            uint32_t before = column > 0 ? values[k - 1] : k >= length ? values[k - length] : 0;
            uint32_t d = values[k] - before;
            for (int b = 0; b < 4; ++b)
                expected[b * count + k] = static_cast<uint8_t>(d >> (8 * b));
        }
        std::vector<uint8_t> elements(4 * count), stored(4 * count), back(4 * count);
        std::memcpy(elements.data(), values.data(), elements.size());
        sornscan::TransposeDerive(elements.data(), 4, count, rowLength, stored.data());
        EXPECT_EQ(stored, expected);
        sornscan::UndoTransposeDerive(stored.data(), 4, count, rowLength, back.data());
        EXPECT_EQ(back, elements);
    }
}

TEST(TransposeDerive, CompressesSmoothFloatsBetterThanPlainCompression) {
    std::vector<int32_t> ramps(128 * 128);
    for (size_t k = 0; k < ramps.size(); ++k)
        ramps[k] = static_cast<int32_t>(100000 + 37 * (k % 128) + 91 * (k / 128));
    ChunkShape shape{4, ramps.size(), 128};
    std::vector<uint8_t> plain, derived;
    ZLibChunkCodec()._Encode(reinterpret_cast<const uint8_t *>(ramps.data()), shape, plain);
    ZLib_Transpose_DeriveChunkCodec()._Encode(reinterpret_cast<const uint8_t *>(ramps.data()),
                                              shape, derived);
    EXPECT_LT(derived.size() * 4, plain.size());
}

TEST(JpegCodec, GreyAndColourComeBackCloseAndHigherLevelsAreSmaller) {
    for (uint32_t width : {1u, 3u}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> in = SmoothElements(width, 64);
        ChunkShape shape{width, 64 * 64, 64};
        JPEGChunkCodec fine, coarse;
        fine.SetCompressionLevel(0);
        coarse.SetCompressionLevel(10);
        std::vector<uint8_t> finePayload, coarsePayload;
        fine._Encode(in.data(), shape, finePayload);
        coarse._Encode(in.data(), shape, coarsePayload);
        EXPECT_LT(coarsePayload.size(), finePayload.size());
        std::vector<uint8_t> out(in.size());
        DecoderFor(CodecId::JPEG)
            ._Decode(finePayload.data(), finePayload.size(), shape, out.data());
        double error = 0;
        for (size_t k = 0; k < in.size(); ++k)
            error += std::abs(in[k] - out[k]);
        EXPECT_LT(error / in.size(), 4.0);
    }
}

TEST(JpegCodec, FailuresBecomeExceptionsInsteadOfEndingTheProcess) {
    JPEGChunkCodec jpeg;
    std::vector<uint8_t> floats(4 * 16), out(16 * 16), payload;
    EXPECT_THROW(jpeg._Encode(floats.data(), {4, 16, 4}, payload), sornbase::SornException);
    std::vector<uint8_t> garbage(300, 0x55);
    EXPECT_THROW(jpeg._Decode(garbage.data(), garbage.size(), {1, 256, 16}, out.data()),
                 sornbase::SornException);
    std::vector<uint8_t> grey = SmoothElements(1, 16);
    jpeg._Encode(grey.data(), {1, 256, 16}, payload);
    std::vector<uint8_t> wrongSize(32 * 32);
    EXPECT_THROW(jpeg._Decode(payload.data(), payload.size(), {1, 32 * 32, 32}, wrongSize.data()),
                 sornbase::SornException);
    jpeg.SetColorModel(sornbase::ColorFormat::RGB);
    EXPECT_THROW(jpeg._Encode(grey.data(), {1, 256, 16}, payload), sornbase::SornException);
}

} // namespace
