#pragma once
// The file of R2007 (AC1021): a file header whose second part is Reed-Solomon coded, the named
// sections cut into Reed-Solomon coded data pages, and the section map and page map, system
// pages of a stronger code, whose sizes and check values the file header holds.

#include "drawing/version.hpp"
#include "dwg/r2004/data_sections.hpp"

namespace drawing {
class OutputFile;
}

namespace drawing::dwg {

// The pages start after the file header's 0x80 plain and 0x400 coded bytes.
inline constexpr std::size_t kPages2007Start = 0x480;

// The whole file holding `sections`, in their order.
Bytes pagedFile2007(const std::vector<NamedSection> &sections, Version version);
// The file of `database` written to `out`, its data pages coded on `workers` threads and its
// plain objects encoded on `objectWorkers` threads beside this one.
void writePagedFile2007(const Database &database, Version version, unsigned workers,
                        unsigned objectWorkers, OutputFile &out);

} // namespace drawing::dwg
