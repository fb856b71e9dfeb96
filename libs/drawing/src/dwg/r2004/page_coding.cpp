#include "dwg/r2004/page_coding.hpp"

#include "drawing/error.hpp"
#include "dwg/match_finder.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace drawing::dwg {

std::uint32_t pageChecksum(std::uint32_t seed, std::string_view bytes) {
    std::uint32_t low = seed & 0xFFFF;
    std::uint32_t high = seed >> 16;
    // The sums are reduced every 0x15B0 bytes, before they can overflow. Sixteen bytes at a
    // time add to the second sum sixteen times the first and each byte weighed by the sums
    // it enters: the same sums, without a chain of additions one byte after another.
    constexpr std::size_t kBlock = 16;
    for (std::size_t at = 0; at < bytes.size(); at += 0x15B0) {
        const std::size_t end = std::min(bytes.size(), at + 0x15B0);
        std::size_t i = at;
        for (; i + kBlock <= end; i += kBlock) {
            std::uint32_t sum = 0;
            std::uint32_t weighed = 0;
            for (std::size_t k = 0; k < kBlock; ++k) {
                const std::uint32_t b = static_cast<unsigned char>(bytes[i + k]);
                sum += b;
                weighed += static_cast<std::uint32_t>(kBlock - k) * b;
            }
            high += static_cast<std::uint32_t>(kBlock) * low + weighed;
            low += sum;
        }
        for (; i < end; ++i) {
            low += static_cast<unsigned char>(bytes[i]);
            high += low;
        }
        low %= 0xFFF1;
        high %= 0xFFF1;
    }
    return (high << 16) | (low & 0xFFFF);
}

std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string headerMask(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t seed = 1;
    for (char &b : out) {
        seed = seed * 0x343FD + 0x269EC3;
        b = static_cast<char>((seed >> 16) & 0xFF);
    }
    return out;
}

std::uint32_t pageHeaderMask(std::size_t address) {
    return 0x4164536Bu ^ static_cast<std::uint32_t>(address);
}

namespace {

constexpr char kEndMark = 0x11;
// A copy reaches back at most this far: 0x3FFF beyond the 0x4000 of the far form.
constexpr std::size_t kFarthest = 0x7FFF;
// The shortest copy worth its opcode: four bytes, coded in two or three.
constexpr std::size_t kShortestCopy = 4;

// A count in the long form: one zero byte per further 255, then the rest (1 to 255).
void appendLongCount(std::string &out, std::size_t count) {
    while (count > 0xFF) {
        out += '\0';
        count -= 0xFF;
    }
    out += static_cast<char>(count);
}

// A literal run of four bytes or more where a literal length may stand: the length less 3
// in one byte (1 to 15), or 0 and the long form of the length less 18.
void appendLiteralRun(std::string &out, std::string_view bytes) {
    const std::size_t length = bytes.size() - 3;
    if (length <= 0x0F) {
        out += static_cast<char>(length);
    } else {
        out += '\0';
        appendLongCount(out, length - 0x0F);
    }
    out += bytes;
}

void requireStreamable(std::string_view data) {
    if (!data.empty() && data.size() < kShortestStreamData)
        throw Error(ErrorCode::NotApplicable, "a page of one to three bytes");
}

// The stream as it is written: a first literal run, then copies, each followed by the
// literals before the next copy. Runs of one to three literals go into the copy's low
// bits; a copy's opcode therefore stays open until its literals are known.
class StreamWriter {
public:
    explicit StreamWriter(std::size_t expected) { out_.reserve(expected); }

    // The first run must hold four bytes or more.
    void literals(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (countAt_ != kNone && bytes.size() <= 3) {
            out_[countAt_] = static_cast<char>(out_[countAt_] | bytes.size());
            out_ += bytes;
        } else {
            appendLiteralRun(out_, bytes);
        }
    }

    // `distance` 1 to kFarthest; `length` at least 3 up to 0x400 back, else at least 4.
    // Returns the bytes covered: all `length`.
    std::size_t copy(std::size_t length, std::size_t distance) {
        if (distance <= 0x400 && length <= 14) {
            const std::size_t offset = distance - 1;
            countAt_ = out_.size();
            out_ += static_cast<char>(((length + 1) << 4) | ((offset & 3) << 2));
            out_ += static_cast<char>(offset >> 2);
            return length;
        }
        std::size_t offset = 0;
        if (distance <= 0x4000) {
            offset = distance - 1;
            if (length <= 33) // 0x21 to 0x3F
                out_ += static_cast<char>(length + 0x1E);
            else
                appendCountedOpcode(0x20, length - 0x21);
        } else {
            offset = distance - 0x4000;
            // 0x12 to 0x17 only: some readers take bit 3 of 0x18 to 0x1F for an offset bit.
            if (length <= 9)
                out_ += static_cast<char>(0x10 + length - 2);
            else
                appendCountedOpcode(0x10, length - 9);
        }
        countAt_ = out_.size();
        out_ += static_cast<char>((offset & 0x3F) << 2);
        out_ += static_cast<char>(offset >> 6);
        return length;
    }

    std::string finish() {
        out_ += kEndMark;
        return std::move(out_);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void appendCountedOpcode(char opcode, std::size_t count) {
        out_ += opcode;
        appendLongCount(out_, count);
    }

    std::string out_;
    std::size_t countAt_ = kNone; // where the last copy keeps its literal count
};

} // namespace

std::string literalStream(std::string_view data) {
    requireStreamable(data);
    StreamWriter stream(data.size() + data.size() / 0xFF + 4);
    stream.literals(data);
    return stream.finish();
}

std::string compressedStream(std::string_view data) {
    requireStreamable(data);
    StreamWriter stream(data.size() / 2 + 16);
    // The first literal run holds at least four bytes: no copy starts before the fifth.
    parseGreedily(data, kFarthest, 4, kShortestCopy, stream);
    return stream.finish();
}

} // namespace drawing::dwg
