#include "dwg/match_finder.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace drawing::dwg {

namespace {

// The match finder: positions by a hash of their next four bytes, in a table of two to four
// times as many entries as the data has bytes, up to 2^17 (each position of another hash in
// a chain costs a step: a larger table is faster); each chain followed for this many earlier
// positions; a match this long ends the search.
constexpr int kMostHashBits = 17;
constexpr int kChainDepth = 8;
constexpr std::size_t kLongEnough = 64;

int hashBitsFor(std::size_t size) {
    return std::clamp(static_cast<int>(std::bit_width(size)) + 2, 8, kMostHashBits);
}

// How many bytes from `ahead` on repeat those from `back` on, up to `end`.
std::size_t matchLength(const char *back, const char *ahead, const char *end) {
    const char *from = ahead;
    while (end - ahead >= 8) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, back, 8);
        std::memcpy(&b, ahead, 8);
        if (a != b) {
            const std::uint64_t differ = a ^ b;
            const int same = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            return static_cast<std::size_t>(ahead - from) + static_cast<std::size_t>(same / 8);
        }
        back += 8;
        ahead += 8;
    }
    while (ahead < end && *back == *ahead) {
        ++back;
        ++ahead;
    }
    return static_cast<std::size_t>(ahead - from);
}

// A thread's tables. The heads are filled once; each page's entries start above the last
// page's end, so older ones read as none. Chain links are written before they are read.
struct Tables {
    std::uint32_t base = 0;
    std::unique_ptr<std::uint32_t[]> heads;
    std::vector<std::uint32_t> earlier;

    // The base for `size` more positions.
    std::uint32_t baseFor(std::size_t size) {
        if (!heads || base > UINT32_MAX - size) {
            if (!heads)
                heads = std::make_unique<std::uint32_t[]>(std::size_t{1} << kMostHashBits);
            std::fill_n(heads.get(), std::size_t{1} << kMostHashBits, 0u);
            base = 1; // 0 is the filled entries' none
        }
        const std::uint32_t given = base;
        base += static_cast<std::uint32_t>(size);
        if (earlier.size() < size)
            earlier.resize(size);
        return given;
    }
};

} // namespace

MatchFinder::MatchFinder(std::string_view data, std::size_t farthest)
    : data_(data), farthest_(farthest), searchable_(data.size() >= 4 ? data.size() - 3 : 0),
      hashShift_(32 - hashBitsFor(data.size())) {
    thread_local Tables tables;
    base_ = tables.baseFor(searchable_);
    heads_ = tables.heads.get();
    earlier_ = tables.earlier.data();
}

MatchFinder::Match MatchFinder::longestFrom(std::size_t at, std::uint32_t candidate) const {
    Match best;
    const char *here = data_.data() + at;
    const char *end = data_.data() + data_.size();
    const std::uint32_t wanted = fourBytesAt(here);
    for (int depth = 0; depth < kChainDepth && candidate >= base_; ++depth) {
        const std::size_t back = candidate - base_;
        const std::size_t distance = at - back;
        if (distance > farthest_)
            break;
        const char *from = data_.data() + back;
        if (fourBytesAt(from) == wanted &&
            (best.length == 0 ||
             (here + best.length < end && from[best.length] == here[best.length]))) {
            const std::size_t length = 4 + matchLength(from + 4, here + 4, end);
            if (length > best.length) {
                best = {length, distance};
                if (length >= kLongEnough)
                    break;
            }
        }
        candidate = earlier_[back];
    }
    return best;
}

} // namespace drawing::dwg
