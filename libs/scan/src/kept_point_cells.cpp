#include "kept_point_cells.hpp"

#include <algorithm>
#include <array>

namespace sornscan {

namespace {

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
    if (point == previous_.size())
        previous_.push_back(kNone);
    else if (point > previous_.size())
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
        usedSlots_.push_back(static_cast<uint32_t>(slot));
        ++used_;
    }
    return blocks_[slot];
}

void KeptPointCells::Resize(size_t size) {
    std::vector<Block> old = std::move(blocks_);
    blocks_.assign(size, Block{});
    mask_ = size - 1;
    marks_.assign(kMarksPerSlot * size / 64, 0);
    usedSlots_.clear();
    for (const Block &b : old) {
        if (b.occupied == 0)
            continue;
        size_t hash = HashOf(b.position);
        Mark(hash);
        size_t slot = hash & mask_;
        while (blocks_[slot].occupied != 0)
            slot = (slot + 1) & mask_;
        blocks_[slot] = b;
        usedSlots_.push_back(static_cast<uint32_t>(slot));
    }
}

size_t KeptPointCells::Bytes() const {
    return blocks_.capacity() * sizeof(Block) + marks_.capacity() * sizeof(uint64_t) +
           usedSlots_.capacity() * sizeof(uint32_t) + pool_.capacity() * sizeof(uint32_t) +
           previous_.capacity() * sizeof(uint32_t);
}

void KeptPointCells::Clear() {
    for (uint32_t slot : usedSlots_)
        blocks_[slot] = Block{};
    usedSlots_.clear();
    used_ = 0;
    std::fill(marks_.begin(), marks_.end(), 0);
    pool_.clear();
    previous_.clear();
}

} // namespace sornscan
