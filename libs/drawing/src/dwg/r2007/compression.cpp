#include "dwg/r2007/compression.hpp"

#include "drawing/error.hpp"
#include "dwg/match_finder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace drawing::dwg {

namespace {

// The first literal run holds at least eight bytes (its length byte cannot say fewer).
constexpr std::size_t kFirstRun = 8;
// The copies written (opcodes 0x10 to 0x1F): 3 to 18 bytes from up to 0x2000 back.
constexpr std::size_t kFarthest = 0x2000;
constexpr std::size_t kShortestPiece = 3;
constexpr std::size_t kLongestPiece = 18;
// A match worth its three bytes of copy.
constexpr std::size_t kShortestCopy = 4;

// A run of 1 to 32 bytes is laid out in blocks (size, place in the stream), in the order of
// the output; a block of more than one byte is laid out again by its own row.
using Row = std::vector<std::pair<std::size_t, std::size_t>>;
const std::array<Row, 33> &rows() {
    static const std::array<Row, 33> table = {{
        {},
        {{1, 0}},
        {{1, 1}, {1, 0}},
        {{1, 2}, {1, 1}, {1, 0}},
        {{1, 0}, {1, 1}, {1, 2}, {1, 3}},
        {{1, 4}, {4, 0}},
        {{1, 5}, {4, 1}, {1, 0}},
        {{2, 5}, {4, 1}, {1, 0}},
        {{4, 0}, {4, 4}},
        {{1, 8}, {8, 0}},
        {{1, 9}, {8, 1}, {1, 0}},
        {{2, 9}, {8, 1}, {1, 0}},
        {{4, 8}, {8, 0}},
        {{1, 12}, {4, 8}, {8, 0}},
        {{1, 13}, {4, 9}, {8, 1}, {1, 0}},
        {{2, 13}, {4, 9}, {8, 1}, {1, 0}},
        {{8, 8}, {8, 0}},
        {{8, 9}, {1, 8}, {8, 0}},
        {{1, 17}, {16, 1}, {1, 0}},
        {{3, 16}, {16, 0}},
        {{4, 16}, {16, 0}},
        {{1, 20}, {4, 16}, {16, 0}},
        {{2, 20}, {4, 16}, {16, 0}},
        {{3, 20}, {4, 16}, {16, 0}},
        {{8, 16}, {16, 0}},
        {{8, 17}, {1, 16}, {16, 0}},
        {{1, 25}, {8, 17}, {1, 16}, {16, 0}},
        {{2, 25}, {8, 17}, {1, 16}, {16, 0}},
        {{4, 24}, {8, 16}, {16, 0}},
        {{1, 28}, {4, 24}, {8, 16}, {16, 0}},
        {{2, 28}, {4, 24}, {8, 16}, {16, 0}},
        {{1, 30}, {4, 26}, {8, 18}, {16, 2}, {2, 0}},
        {{16, 16}, {16, 0}},
    }};
    return table;
}

// Appends, for each output byte of a run of `size` (1 to 32) bytes, its place in the stream.
void appendOrder(std::size_t size, std::size_t base, std::vector<std::size_t> &out) {
    for (const auto &[blockSize, at] : rows()[size]) {
        if (blockSize == 1)
            out.push_back(base + at);
        else
            appendOrder(blockSize, base + at, out);
    }
}

// The places of `appendOrder` for every run size, worked out once: runs are laid out for
// every literal of a page.
using Order = std::array<std::uint8_t, 32>;
const std::array<Order, 33> &orders() {
    static const std::array<Order, 33> table = [] {
        std::array<Order, 33> t{};
        std::vector<std::size_t> places;
        for (std::size_t size = 1; size <= 32; ++size) {
            places.clear();
            appendOrder(size, 0, places);
            for (std::size_t i = 0; i < size; ++i)
                t[size][i] = static_cast<std::uint8_t>(places[i]);
        }
        return t;
    }();
    return table;
}

// The length of a run that is not the stream's first: 8 to 22 in its byte, then longer ones
// by a byte and, from 0x116 on, by 16-bit parts.
void appendRunLength(std::string &out, std::size_t length) {
    if (length < 0x17) {
        out += static_cast<char>(length - 8);
        return;
    }
    out += '\x0F';
    std::size_t rest = length - 0x17;
    if (rest < 0xFF) {
        out += static_cast<char>(rest);
        return;
    }
    out += '\xFF';
    rest -= 0xFF;
    for (;; rest -= 0xFFFF) {
        const std::size_t part = rest < 0xFFFF ? rest : 0xFFFF;
        out += static_cast<char>(part & 0xFF);
        out += static_cast<char>(part >> 8);
        if (part < 0xFFFF)
            return;
    }
}

// The stream as it is written: a first literal run of eight bytes or more, then copies, each
// followed by the literals before the next copy. Up to seven literals ride in the copy's last
// byte, which therefore stays open until they are known.
class StreamWriter {
public:
    explicit StreamWriter(std::size_t expected) { out_.reserve(expected); }

    void literals(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (open_ != kNone && bytes.size() <= 7) {
            out_[open_] = static_cast<char>(out_[open_] | static_cast<char>(bytes.size()));
        } else {
            appendRunLength(out_, bytes.size());
        }
        open_ = kNone;
        appendRun(bytes);
    }

    // A match of `length` bytes from `distance` (1 to kFarthest) back, in copies of up to 18
    // bytes; returns the bytes covered (a rest of one or two is left for literals).
    std::size_t copy(std::size_t length, std::size_t distance) {
        std::size_t covered = 0;
        while (length - covered >= kShortestPiece) {
            const std::size_t piece = std::min(length - covered, kLongestPiece);
            out_ += static_cast<char>(0x10 | (piece - 3));
            out_ += static_cast<char>((distance - 1) & 0xFF);
            out_ += static_cast<char>(((distance - 1) >> 8) << 3);
            open_ = out_.size() - 1;
            covered += piece;
        }
        return covered;
    }

    std::string finish() { return std::move(out_); }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The bytes of a run in the stream's order: blocks of 32, then the rest.
    void appendRun(std::string_view bytes) {
        const std::array<Order, 33> &order = orders();
        std::size_t at = out_.size();
        out_.resize(at + bytes.size());
        char *out = out_.data() + at;
        for (std::size_t base = 0; base < bytes.size(); base += 32) {
            const std::size_t size = std::min<std::size_t>(32, bytes.size() - base);
            const Order &places = order[size];
            for (std::size_t i = 0; i < size; ++i)
                out[base + places[i]] = bytes[base + i];
        }
    }

    std::string out_;
    std::size_t open_ = kNone;
};

} // namespace

std::string compressed2007(std::string_view data) {
    if (data.size() < kFirstRun)
        throw Error(ErrorCode::NotApplicable, "an R2007 stream of fewer than 8 bytes");
    StreamWriter stream(data.size() / 2 + 16);
    parseGreedily(data, kFarthest, kFirstRun, kShortestCopy, stream);
    return stream.finish();
}

std::string stored2007(std::string_view data) {
    if (data.size() >= kFirstRun) {
        std::string stream = compressed2007(data);
        if (stream.size() < data.size())
            return stream;
    }
    return std::string(data);
}

} // namespace drawing::dwg
