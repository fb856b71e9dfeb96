#include "geometry_export.hpp"

#include "progress_printer.hpp"

namespace stelk {

void exportGeometries(Protocol &protocol,
                      const std::vector<std::shared_ptr<Marvane::Orvel::Base>> &geometries,
                      const GeometryWriters &writers) {
    ProgressPrinter progress(protocol, geometries.size());
    for (const auto &geometry : geometries) {
        if (!geometry)
            continue;
        progress.next();
        const auto writer = writers.find(geometry->typeId());
        if (writer != writers.end())
            writer->second(*geometry);
    }
}

} // namespace stelk
