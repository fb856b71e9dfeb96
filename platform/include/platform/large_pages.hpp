#pragma once
// A hint that a large block of memory, about to be filled whole, is best backed by large
// pages: one page fault per large page instead of one per small page.

#include <cstddef>

namespace platform {

// Applies to the large pages that lie wholly inside the block; the rest keeps small pages.
// Only a hint: nothing changes where the system does not take it.
void adviseLargePages(void *start, std::size_t size);

} // namespace platform
