#pragma once
// How many threads code the pages of the paged files and encode objects beside the writer,
// and how many pages may be in their hands at once.

#include "drawing/save_options.hpp"

#include <cstddef>

namespace drawing::dwg {

// Pages given to the workers and not yet written, per worker: enough that none waits for the
// writer, few enough that their memory does not count.
inline constexpr std::size_t kPagesPerWorker = 8;

// The option's number, else a few as the processors allow; none with one processor.
unsigned pageWorkers(const SaveOptions &options);
// The same for the threads that encode objects of plain entities.
unsigned objectWorkers(const SaveOptions &options);

} // namespace drawing::dwg
