#pragma once
// Hands each loaded geometry to the writer of its type id, with a progress line due before
// each; every line due is printed when the call returns or throws.

#include "orvel/base.hpp"
#include "protocol.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace stelk {

using GeometryWriter = std::function<void(const Marvane::Orvel::Base &geometry)>;
using GeometryWriters = std::map<std::int32_t, GeometryWriter>;

// Empty entries are counted in the total but skipped without a line; a type id without a
// writer is skipped after its progress line.
void exportGeometries(Protocol &protocol,
                      const std::vector<std::shared_ptr<Marvane::Orvel::Base>> &geometries,
                      const GeometryWriters &writers);

} // namespace stelk
