#include "dwg/page_workers.hpp"

#include "plain_entity_chunks.hpp"

namespace drawing::dwg {

namespace {

// Beyond a few workers the writer's own work (cutting, check values, writing) is what the
// save waits for. With the objects encoded on workers too, compressing the pages is the
// longest part of a paged save: as many page workers as object workers.
constexpr unsigned kMostPageWorkers = 7;
constexpr unsigned kMostObjectWorkers = 7;

} // namespace

unsigned pageWorkers(const SaveOptions &options) {
    return workerCount(options.pageWorkers, kMostPageWorkers);
}

unsigned objectWorkers(const SaveOptions &options) {
    return workerCount(options.objectWorkers, kMostObjectWorkers);
}

} // namespace drawing::dwg
