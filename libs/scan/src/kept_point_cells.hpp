#pragma once
// The points kept so far by the spatial sampling, found by the cubic cell they lie in. Cells
// are grouped in blocks of 4 x 4 x 4: a block holds a 64-bit mask of its occupied cells and,
// in one shared pool, the last point added to each of them, in the order of the mask's bits.
// The cells around a point thus cost a few block look-ups, and each occupied one a bit count.
// The block table is flat and open-addressed, and a cell's points are chained through one
// array: no allocation per block, cell or point.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sornscan {

// Per axis and first and last coordinate within a block, the mask of those cells; bit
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
inline constexpr std::array<uint64_t, 3 * 4 * 4> kAxisMasks = MakeAxisMasks();

struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell &) const = default;
};

class KeptPointCells {
public:
    static constexpr uint32_t kNone = ~uint32_t{0};

    KeptPointCells();

    // Points are numbered from 0 in the order they are added.
    void Add(const Cell &c, uint32_t point);

    // The first point found in the cells from low to high (inclusive, along each axis) for
    // which close(point) holds; kNone when there is none.
    template <typename Close>
    uint32_t Find(const Cell &low, const Cell &high, const Close &close) const {
        for (int64_t bx = low.x >> 2; bx <= high.x >> 2; ++bx) {
            uint64_t alongX = AxisMask(0, low.x, high.x, bx);
            for (int64_t by = low.y >> 2; by <= high.y >> 2; ++by) {
                uint64_t alongXY = alongX & AxisMask(1, low.y, high.y, by);
                for (int64_t bz = low.z >> 2; bz <= high.z >> 2; ++bz) {
                    const Block *block = FindBlock({bx, by, bz});
                    if (block == nullptr)
                        continue;
                    uint64_t cells = block->occupied & alongXY & AxisMask(2, low.z, high.z, bz);
                    for (; cells != 0; cells &= cells - 1) {
                        uint32_t q = pool_[block->first + Rank(block->occupied, cells)];
                        for (; q != kNone; q = previous_[q])
                            if (close(q))
                                return q;
                    }
                }
            }
        }
        return kNone;
    }

    // Empties the cells, keeping their memory for the next patch.
    void Clear();
    // The memory the cells hold.
    size_t Bytes() const;

private:
    struct Block {
        Cell position{};
        uint64_t occupied = 0; // 0: a free slot of the table
        uint32_t first = 0;    // in the pool: the last point of each occupied cell
    };

    // The number of occupied cells before the lowest cell of `cells`.
    static int Rank(uint64_t occupied, uint64_t cells) {
        return std::popcount(occupied & ((cells & -cells) - 1));
    }
    // The cells of the block at block coordinate b (along the axis 0, 1 or 2) whose coordinate
    // along that axis lies from low to high.
    static uint64_t AxisMask(int axis, int64_t low, int64_t high, int64_t b) {
        int64_t first = std::clamp<int64_t>(low - 4 * b, 0, 3);
        int64_t last = std::clamp<int64_t>(high - 4 * b, 0, 3);
        return kAxisMasks[(axis * 4 + first) * 4 + last];
    }
    // Neighbouring blocks differ in the low bits of one coordinate only; the final mix spreads
    // that over every bit, so that linear probing finds short runs.
    static size_t HashOf(const Cell &position) {
        uint64_t h = static_cast<uint64_t>(position.x) * 0x9E3779B97F4A7C15ull +
                     static_cast<uint64_t>(position.y) * 0xC2B2AE3D27D4EB4Full +
                     static_cast<uint64_t>(position.z) * 0x165667B19E3779F9ull;
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        return static_cast<size_t>(h);
    }

    const Block *FindBlock(const Cell &position) const {
        size_t hash = HashOf(position);
        if (!Marked(hash))
            return nullptr;
        for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
            const Block &b = blocks_[slot];
            if (b.occupied == 0)
                return nullptr;
            if (b.position == position)
                return &b;
        }
    }
    Block &BlockAt(const Cell &position);
    // Most blocks around a point of a sparse sampling hold no kept point: eight bits a slot,
    // small enough for the cache, say so without probing the table.
    static constexpr size_t kMarksPerSlot = 8;
    bool Marked(size_t hash) const {
        size_t bit = hash & (kMarksPerSlot * mask_ + kMarksPerSlot - 1);
        return (marks_[bit / 64] >> (bit % 64)) & 1;
    }
    void Mark(size_t hash) {
        size_t bit = hash & (kMarksPerSlot * mask_ + kMarksPerSlot - 1);
        marks_[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    void Resize(size_t size);

    std::vector<Block> blocks_;   // open-addressed by position
    std::vector<uint64_t> marks_; // by hash: set for every block in the table, and a few others
    size_t mask_ = 0;
    size_t used_ = 0;
    std::vector<uint32_t> usedSlots_; // of blocks_, for Clear
    std::vector<uint32_t> pool_;      // per block, room for a power of two of its cells
    std::vector<uint32_t> previous_;  // per point: the one added before it to its cell
};

} // namespace sornscan
