#pragma once
// The points kept so far by the spatial sampling, found by the cubic cell they lie in. Cells
// are grouped in blocks of 4 x 4 x 4: a block holds a 64-bit mask of its occupied cells and,
// in one shared pool, the last point added to each of them, in the order of the mask's bits.
// The cells around a point thus cost a few block look-ups, and each occupied one a bit count.
// The block table is flat and open-addressed, and a cell's points are chained through one
// array: no allocation per block, cell or point.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sornscan {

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
        for (int64_t bx = low.x >> 2; bx <= high.x >> 2; ++bx)
            for (int64_t by = low.y >> 2; by <= high.y >> 2; ++by)
                for (int64_t bz = low.z >> 2; bz <= high.z >> 2; ++bz) {
                    const Block *block = FindBlock({bx, by, bz});
                    if (block == nullptr)
                        continue;
                    uint64_t cells = block->occupied & AxisMask(0, low.x, high.x, bx) &
                                     AxisMask(1, low.y, high.y, by) &
                                     AxisMask(2, low.z, high.z, bz);
                    for (; cells != 0; cells &= cells - 1) {
                        uint32_t q = pool_[block->first + Rank(block->occupied, cells)];
                        for (; q != kNone; q = previous_[q])
                            if (close(q))
                                return q;
                    }
                }
        return kNone;
    }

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
    static uint64_t AxisMask(int axis, int64_t low, int64_t high, int64_t b);
    static size_t HashOf(const Cell &position);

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
    std::vector<uint32_t> pool_;     // per block, room for a power of two of its cells
    std::vector<uint32_t> previous_; // per point: the one added before it to its cell
};

} // namespace sornscan
