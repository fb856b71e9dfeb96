#pragma once
// The object of one entity of any kind of the kit: for most kinds one object, for the older
// polylines theirs, their vertices' and their end of sequence.

#include "dwg/r2000/dwg_context.hpp"

namespace drawing::dwg {

// Encodes `e`, hung in its block by `links`, into `out`. Reads `cx` alone, so that entities of
// the plain kinds can be encoded on other threads.
void encodeEntity(const DwgContext &cx, ObjectTarget &out, const Entity &e,
                  const EntityLinks &links);

} // namespace drawing::dwg
