#include "kept_point_cells.hpp"

#include <algorithm>
#include <array>

namespace sornscan {

namespace {

// Per axis and first and last coordinate within the block, the mask of those cells; bit
// x + 4 y + 16 z of a block's mask is its cell (x, y, z).
constexpr std::array<uint64_t, 3 * 4 * 4> MakeAxisMasks() {
    std::array<uint64_t, 3 * 4 * 4> masks{};
    for (int axis = 0; axis < 3; ++axis)
        for (int first = 0; first < 4; ++first)
            for (int last = 0; last < 4; ++last)
                for (int bit = 0; bit < 64; ++bit) {
                    int coordinate = (bit >> (2 * axis)) & 3;
                    if (coordinate >= first && coordinate <= last)
                        masks[(axis * 4 + first) * 4 + last] |= uint64_t{1} << bit;
                }
    return masks;
}
constexpr std::array<uint64_t, 3 * 4 * 4> kAxisMasks = MakeAxisMasks();

constexpr size_t kFirstSize = 256;

// Room in the pool for a block of n occupied cells.
size_t Room(int n) {
    return n == 0 ? 0 : std::bit_ceil(static_cast<unsigned>(n));
}

} // namespace

KeptPointCells::KeptPointCells() {
    Resize(kFirstSize);
}

void KeptPointCells::Add(const Cell &c, uint32_t point) {
    Block &block = BlockAt({c.x >> 2, c.y >> 2, c.z >> 2});
    uint64_t bit = uint64_t{1} << ((c.x & 3) | (c.y & 3) << 2 | (c.z & 3) << 4);
    size_t rank = Rank(block.occupied, bit);
    previous_.resize(point + size_t{1}, kNone);
    if ((block.occupied & bit) == 0) {
        int n = std::popcount(block.occupied);
        if (Room(n + 1) > Room(n)) { // moved to the end of the pool, with twice the room
            size_t first = pool_.size();
            pool_.resize(first + Room(n + 1), kNone);
            std::copy_n(pool_.begin() + block.first, n, pool_.begin() + first);
            block.first = static_cast<uint32_t>(first);
        }
        auto cells = pool_.begin() + block.first;
        std::copy_backward(cells + rank, cells + n, cells + n + 1);
        cells[rank] = kNone;
        block.occupied |= bit;
    }
    uint32_t &last = pool_[block.first + rank];
    previous_[point] = last;
    last = point;
}

uint64_t KeptPointCells::AxisMask(int axis, int64_t low, int64_t high, int64_t b) {
    int64_t first = std::clamp<int64_t>(low - 4 * b, 0, 3);
    int64_t last = std::clamp<int64_t>(high - 4 * b, 0, 3);
    return kAxisMasks[(axis * 4 + first) * 4 + last];
}

// Neighbouring blocks differ in the low bits of one coordinate only; the final mix spreads that
// over every bit, so that linear probing finds short runs.
size_t KeptPointCells::HashOf(const Cell &position) {
    uint64_t h = static_cast<uint64_t>(position.x) * 0x9E3779B97F4A7C15ull +
                 static_cast<uint64_t>(position.y) * 0xC2B2AE3D27D4EB4Full +
                 static_cast<uint64_t>(position.z) * 0x165667B19E3779F9ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

KeptPointCells::Block &KeptPointCells::BlockAt(const Cell &position) {
    if (2 * (used_ + 1) > blocks_.size())
        Resize(2 * blocks_.size());
    size_t hash = HashOf(position);
    Mark(hash);
    size_t slot = hash & mask_;
    while (blocks_[slot].occupied != 0 && !(blocks_[slot].position == position))
        slot = (slot + 1) & mask_;
    if (blocks_[slot].occupied == 0) {
        blocks_[slot].position = position;
        ++used_;
    }
    return blocks_[slot];
}

void KeptPointCells::Resize(size_t size) {
    std::vector<Block> old = std::move(blocks_);
    blocks_.assign(size, Block{});
    mask_ = size - 1;
    marks_.assign(kMarksPerSlot * size / 64, 0);
    for (const Block &b : old) {
        if (b.occupied == 0)
            continue;
        size_t hash = HashOf(b.position);
        Mark(hash);
        size_t slot = hash & mask_;
        while (blocks_[slot].occupied != 0)
            slot = (slot + 1) & mask_;
        blocks_[slot] = b;
    }
}

} // namespace sornscan
