#pragma once
// Bytes held as runs of one value. Data that recurs from patch to patch, such as the row
// differences of a regular grid's angles, is made of long runs: held so, it takes little room
// and is compared with other bytes at the speed of reading them.

#include <cstdint>
#include <optional>
#include <vector>

namespace sornscan {

class ByteRuns {
public:
    // The runs of the data; none when there would be more than mostRuns of them.
    static std::optional<ByteRuns> Of(const uint8_t *data, uint64_t size, uint64_t mostRuns);
    // Whether the data is the very bytes held.
    bool Matches(const uint8_t *data, uint64_t size) const;
    uint64_t Bytes() const { return values_.size() + 8 * ends_.size(); }

private:
    std::vector<uint8_t> values_;
    std::vector<uint64_t> ends_; // one past each run's last byte
};

} // namespace sornscan
