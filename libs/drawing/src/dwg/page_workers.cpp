#include "dwg/page_workers.hpp"

#include <algorithm>
#include <optional>
#include <thread>

namespace drawing::dwg {

namespace {

// Beyond a few workers the writer's own work (cutting, check values, writing) is what the
// save waits for. With the objects encoded on workers too, compressing the pages is the
// longest part of a paged save: as many page workers as object workers.
constexpr unsigned kMostPageWorkers = 7;
constexpr unsigned kMostObjectWorkers = 7;

unsigned workers(const std::optional<unsigned> &chosen, unsigned most) {
    if (chosen)
        return *chosen;
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, most);
}

} // namespace

unsigned pageWorkers(const SaveOptions &options) {
    return workers(options.pageWorkers, kMostPageWorkers);
}

unsigned objectWorkers(const SaveOptions &options) {
    return workers(options.objectWorkers, kMostObjectWorkers);
}

} // namespace drawing::dwg
