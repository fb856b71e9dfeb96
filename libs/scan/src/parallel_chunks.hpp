#pragma once
// A loop over [0, count) cut into chunks that the calling thread and a pool shared by the whole
// process work through together; it returns once every chunk is done. Made for many short
// loops: the pool's threads start once, and a caller never waits for another caller's chunks,
// so loops may run from several threads at a time.

#include <cstddef>
#include <functional>

namespace sornscan {

// body(begin, end) must not throw.
void ForEachChunk(size_t count, size_t chunkSize, const std::function<void(size_t, size_t)> &body);

} // namespace sornscan
