#pragma once
// The smallest and largest finite value of a float component, of the points with a range above
// 0 when ranges are given: what the index records of each patch.

#include <cstdint>

namespace sornscan {

struct ValueRange {
    float minimum = 0;
    float maximum = 0;
};

// 0 and 0 when no value counts. Of equal extremes (0 and -0) the first in order is the one
// returned.
ValueRange RangeOf(const float *values, uint64_t count, const float *ranges);

} // namespace sornscan
