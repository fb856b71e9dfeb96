// The bit writer packs whole runs into words; every call must give the bits a writer of one
// bit at a time gives, at every position within a byte.

#include "dwg/r2000/bit_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace drawing;

namespace {

// The reference: one bit at a time, most significant first, multi-byte values little-endian.
struct BitByBit {
    std::vector<bool> bits;

    void push(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back((value >> i) & 1);
    }
    void littleEndian(std::uint64_t value, int byteCount) {
        for (int i = 0; i < byteCount; ++i)
            push((value >> (8 * i)) & 0xFF, 8);
    }
    void rawDouble(double value) {
        std::uint64_t v;
        std::memcpy(&v, &value, 8);
        littleEndian(v, 8);
    }
    void handle(unsigned code, std::uint64_t h) {
        int count = 0;
        for (std::uint64_t rest = h; rest != 0; rest >>= 8)
            ++count;
        push(code, 4);
        push(static_cast<std::uint64_t>(count), 4);
        push(h, 8 * count);
    }
    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out((bits.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (bits[i])
                out[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
        return out;
    }
};

struct Case {
    const char *name;
    void (*write)(dwg::BitWriter &);
    void (*expect)(BitByBit &);
};

const std::string kLongBytes = "0123456789abcdefghijklmnopq\xFF\x80"; // past several words

const Case kCases[] = {
    {"bit 1", [](dwg::BitWriter &w) { w.bit(true); }, [](BitByBit &r) { r.push(1, 1); }},
    {"bit 0", [](dwg::BitWriter &w) { w.bit(false); }, [](BitByBit &r) { r.push(0, 1); }},
    {"3 bits", [](dwg::BitWriter &w) { w.bits(0x5, 3); }, [](BitByBit &r) { r.push(5, 3); }},
    {"bits beyond the count are dropped", [](dwg::BitWriter &w) { w.bits(0xFFu, 2); },
     [](BitByBit &r) { r.push(3, 2); }},
    {"raw char", [](dwg::BitWriter &w) { w.rawChar(0xA5); }, [](BitByBit &r) { r.push(0xA5, 8); }},
    {"raw short", [](dwg::BitWriter &w) { w.rawShort(0x1234); },
     [](BitByBit &r) { r.littleEndian(0x1234, 2); }},
    {"raw long", [](dwg::BitWriter &w) { w.rawLong(0xDEADBEEF); },
     [](BitByBit &r) { r.littleEndian(0xDEADBEEF, 4); }},
    {"raw double", [](dwg::BitWriter &w) { w.rawDouble(-1234.5678e-9); },
     [](BitByBit &r) { r.rawDouble(-1234.5678e-9); }},
    {"raw bytes", [](dwg::BitWriter &w) { w.rawBytes(kLongBytes); },
     [](BitByBit &r) {
         for (char c : kLongBytes)
             r.push(static_cast<unsigned char>(c), 8);
     }},
    {"bit short of a byte", [](dwg::BitWriter &w) { w.bitShort(200); },
     [](BitByBit &r) {
         r.push(1, 2);
         r.push(200, 8);
     }},
    {"bit short of two bytes", [](dwg::BitWriter &w) { w.bitShort(-2); },
     [](BitByBit &r) {
         r.push(0, 2);
         r.littleEndian(0xFFFE, 2);
     }},
    {"bit long of a byte", [](dwg::BitWriter &w) { w.bitLong(255); },
     [](BitByBit &r) {
         r.push(1, 2);
         r.push(255, 8);
     }},
    {"bit long of four bytes", [](dwg::BitWriter &w) { w.bitLong(-123456789); },
     [](BitByBit &r) {
         r.push(0, 2);
         r.littleEndian(static_cast<std::uint32_t>(-123456789), 4);
     }},
    {"bit double", [](dwg::BitWriter &w) { w.bitDouble(3.25); },
     [](BitByBit &r) {
         r.push(0, 2);
         r.rawDouble(3.25);
     }},
    {"bit double with another default", [](dwg::BitWriter &w) { w.bitDoubleWithDefault(7.0, 1.0); },
     [](BitByBit &r) {
         r.push(3, 2);
         r.rawDouble(7.0);
     }},
    {"handle of one byte",
     [](dwg::BitWriter &w) { w.handleReference(dwg::HandleCode::HardOwner, 0x7F); },
     [](BitByBit &r) { r.handle(3, 0x7F); }},
    {"handle of six bytes",
     [](dwg::BitWriter &w) { w.handleReference(dwg::HandleCode::SoftPointer, 0xA1B2C3D4E5F6); },
     [](BitByBit &r) { r.handle(4, 0xA1B2C3D4E5F6); }},
    {"handle of seven bytes",
     [](dwg::BitWriter &w) { w.handleReference(dwg::HandleCode::SoftOwner, 0x1A1B2C3D4E5F6A); },
     [](BitByBit &r) { r.handle(2, 0x1A1B2C3D4E5F6A); }},
    {"handle of eight bytes",
     [](dwg::BitWriter &w) { w.handleReference(dwg::HandleCode::HardPointer, ~0ull); },
     [](BitByBit &r) { r.handle(5, ~0ull); }},
    {"object type counted from 0x1F0", [](dwg::BitWriter &w) { w.objectType(0x1F4); },
     [](BitByBit &r) {
         r.push(1, 2);
         r.push(4, 8);
     }},
    {"object type as a raw short", [](dwg::BitWriter &w) { w.objectType(0x300); },
     [](BitByBit &r) {
         r.push(2, 2);
         r.littleEndian(0x300, 2);
     }},
};

// `prefix` bits of alternating value before the calls, so that each lands at every position
// within a byte.
void writePrefix(dwg::BitWriter &w, BitByBit &r, int prefix) {
    for (int i = 0; i < prefix; ++i) {
        w.bit(i % 2 == 0);
        r.push(i % 2 == 0, 1);
    }
}

} // namespace

TEST(DwgBitWriter, EachCallGivesTheBitsOfTheReferenceAtEveryOffset) {
    for (const Case &c : kCases)
        for (int prefix = 0; prefix < 16; ++prefix) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(prefix) + " bits");
            dwg::BitWriter w;
            BitByBit r;
            writePrefix(w, r, prefix);
            c.write(w);
            c.expect(r);
            EXPECT_EQ(w.bitCount(), r.bits.size());
            EXPECT_EQ(w.bytes(), r.bytes());
        }
}

TEST(DwgBitWriter, AMixOfCallsGivesTheBitsOfTheReference) {
    for (int prefix = 0; prefix < 8; ++prefix) {
        SCOPED_TRACE("after " + std::to_string(prefix) + " bits");
        dwg::BitWriter w;
        BitByBit r;
        writePrefix(w, r, prefix);
        for (int round = 0; round < 3; ++round)
            for (const Case &c : kCases) {
                c.write(w);
                c.expect(r);
            }
        EXPECT_EQ(w.bitCount(), r.bits.size());
        EXPECT_EQ(w.bytes(), r.bytes());
    }
}

// Objects join their streams with `append` or `appendJoined` and set their sizes with
// `patchRawLong`.
TEST(DwgBitWriter, AppendAndPatchKeepTheReferenceBits) {
    for (int prefix = 0; prefix < 8; ++prefix)
        for (int length = 0; length <= 80; ++length) {
            SCOPED_TRACE(std::to_string(length) + " bits after " + std::to_string(prefix));
            dwg::BitWriter w, tail;
            BitByBit r;
            writePrefix(w, r, prefix);
            const std::size_t at = w.bitCount();
            w.rawLong(0);
            r.littleEndian(0x89ABCDEF, 4);
            for (int i = 0; i < length; ++i) {
                const bool b = (i * 7) % 3 == 0;
                tail.bit(b);
                r.push(b, 1);
            }
            dwg::BitWriter head = w;
            head.patchRawLong(at, 0x89ABCDEF);
            std::string joined = "before";
            head.appendJoined(joined, tail);
            w.append(tail);
            w.patchRawLong(at, 0x89ABCDEF);
            EXPECT_EQ(w.bitCount(), r.bits.size());
            EXPECT_EQ(w.bytes(), r.bytes());
            const std::vector<unsigned char> expected = r.bytes();
            EXPECT_EQ(joined, "before" + std::string(expected.begin(), expected.end()));
            for (std::size_t pieceBytes : {1, 2, 3, 64}) {
                std::string pieces = "before";
                head.forEachJoinedPiece(tail, pieceBytes,
                                        [&](std::string_view piece) { pieces += piece; });
                EXPECT_EQ(pieces, joined) << "in pieces of " << pieceBytes;
            }
        }
}
