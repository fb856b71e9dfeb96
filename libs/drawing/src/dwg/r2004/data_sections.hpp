#pragma once
// The contents of the named sections of the paged file, before they are cut into pages.

#include "dwg/page_stream.hpp"
#include "dwg/r2000/sections.hpp"

namespace drawing::dwg {

// The decompressed size of a page of most sections.
inline constexpr std::size_t kPageLimit = 0x7400;

// One named section: its name in the section map, its bytes and the decompressed size of its
// pages.
struct NamedSection {
    const char *name;
    Bytes data;
    std::size_t pageLimit = kPageLimit;
};

// Encodes every object of the drawing and every section of the file in the forms of
// `version` (R2004 and later) into `sink`: first the objects section, its objects as they are
// encoded, then the object map as it is made, then every other section. Returns the sections
// in the order of the section map, which `sink` was given as their numbers; the data of the
// objects and the map stay empty, their bytes went to the sink alone.
// Objects of plain entities are encoded on `objectWorkers` threads beside this one.
std::vector<NamedSection> writeSections(const Database &database, Version version,
                                        unsigned objectWorkers, SectionSink &sink);

} // namespace drawing::dwg
