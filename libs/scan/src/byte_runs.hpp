#pragma once
// Bytes held as runs of one value. Data that recurs from patch to patch, such as the row
// differences of a regular grid's angles, is made of long runs, either of its own bytes or of
// each byte xor the one a lag before it (rows that repeat): held so, it takes little room and
// is compared with other bytes at the speed of reading them.

#include <cstdint>
#include <optional>
#include <vector>

namespace sornscan {

class ByteRuns {
public:
    // The runs of the data's bytes (lag 0) or, from byte `lag` on, of each byte xor the one lag
    // places before it; none when there would be more than mostRuns of them.
    static std::optional<ByteRuns> Of(const uint8_t *data, uint64_t size, uint64_t lag,
                                      uint64_t mostRuns);
    // Whether the data is the very bytes held.
    bool Matches(const uint8_t *data, uint64_t size) const;
    uint64_t Bytes() const { return values_.size() + 8 * ends_.size(); }

private:
    uint64_t lag_ = 0;
    std::vector<uint8_t> values_;
    std::vector<uint64_t> ends_; // one past each run's last byte
};

} // namespace sornscan
