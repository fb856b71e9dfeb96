#pragma once
// The match finder of the page compressions: earlier positions by a hash of their next four
// bytes, nearest first, in chains short enough for a fast save.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace drawing::dwg {

class MatchFinder {
public:
    // Finds repeats within `data` from at most `farthest` bytes back. The tables are the
    // thread's own, kept from one page to the next: clearing and allocating them for every
    // page cost as much as a fifth of its compression. So one finder at a time on a thread.
    MatchFinder(std::string_view data, std::size_t farthest);

    // Positions from which four bytes remain can be found again.
    void insert(std::size_t at) {
        if (at < searchable_)
            enter(at, slotOf(at));
    }

    struct Match {
        std::size_t length = 0;
        std::size_t distance = 0;
    };

    // The longest repeat (four bytes or more) of the bytes at `at` among the nearest earlier
    // candidates; `at` is then inserted.
    Match longestThenInsert(std::size_t at) {
        if (at >= searchable_)
            return {};
        std::uint32_t &slot = slotOf(at);
        const std::uint32_t nearest = slot;
        enter(at, slot);
        if (nearest < base_) // no earlier position of this hash: most often so in literals
            return {};
        return longestFrom(at, nearest);
    }

private:
    static std::uint32_t fourBytesAt(const char *p) {
        std::uint32_t v = 0;
        std::memcpy(&v, p, 4);
        return v;
    }
    std::uint32_t &slotOf(std::size_t at) const {
        return heads_[(fourBytesAt(data_.data() + at) * 2654435761u) >> hashShift_];
    }
    // Entries are positions plus `base_`: those of earlier pages lie below it.
    void enter(std::size_t at, std::uint32_t &slot) {
        earlier_[at] = slot;
        slot = base_ + static_cast<std::uint32_t>(at);
    }
    Match longestFrom(std::size_t at, std::uint32_t candidate) const;

    std::string_view data_;
    std::size_t farthest_;
    std::size_t searchable_; // positions with four bytes after them
    int hashShift_;
    std::uint32_t base_;
    std::uint32_t *heads_;
    std::uint32_t *earlier_;
};

// Cuts `data` into literals and copies, greedily: from `firstRun` bytes on, the longest match
// of at least `shortest` bytes at each position becomes a copy. `stream.literals(bytes)` takes
// the literals before each copy and after the last; `stream.copy(length, distance)` returns
// how many of the match's bytes it took.
template <class Stream>
void parseGreedily(std::string_view data, std::size_t farthest, std::size_t firstRun,
                   std::size_t shortest, Stream &stream) {
    MatchFinder finder(data, farthest);
    std::size_t at = 0;
    for (; at < firstRun && at < data.size(); ++at)
        finder.insert(at);
    std::size_t literalsFrom = 0;
    while (at < data.size()) {
        const MatchFinder::Match match = finder.longestThenInsert(at);
        if (match.length < shortest) {
            ++at;
            continue;
        }
        stream.literals(data.substr(literalsFrom, at - literalsFrom));
        const std::size_t end = at + stream.copy(match.length, match.distance);
        for (++at; at < end; ++at)
            finder.insert(at);
        literalsFrom = at;
    }
    stream.literals(data.substr(literalsFrom));
}

} // namespace drawing::dwg
