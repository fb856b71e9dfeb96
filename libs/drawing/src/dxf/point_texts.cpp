#include "point_texts.hpp"

#include "drawing/dxf_writer.hpp"
#include "drawing/entities/packed_points.hpp"

#include <algorithm>
#include <thread>

namespace drawing {

namespace {

// Points per chunk: large enough that handing it over costs little beside making it, small
// enough that the chunks in flight add little to the memory of a large cloud.
constexpr std::size_t kChunkPoints = 4096;
// Chunks in flight per worker, so that none waits for the writer.
constexpr std::size_t kChunksPerWorker = 4;
// Beyond a few workers the writer's own copying and writing is what the save waits for.
constexpr unsigned kMostWorkers = 4;

unsigned workersOf(const SaveOptions &options) {
    if (options.textWorkers)
        return *options.textWorkers;
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, kMostWorkers);
}

} // namespace

PointTexts::PointTexts(DxfWriter &writer, const SaveOptions &options)
    : writer_(writer), chunks_(workersOf(options), kChunksPerWorker * workersOf(options)),
      inline_(workersOf(options) == 0) {}

void PointTexts::add(const PackedPoints &points) {
    if (inline_) {
        writer_.entity(points);
        return;
    }
    for (std::size_t first = 0; first < points.count(); first += kChunkPoints) {
        if (chunks_.full())
            writer_.append(chunks_.pop());
        chunks_.push([&points, first, &database = writer_.database(), version = writer_.version()] {
            DxfWriter part(database, version);
            points.forEachPartIn(first, first + kChunkPoints,
                                 [&part](const Entity &point) { part.entity(point); });
            return part.takeText();
        });
    }
}

void PointTexts::drain() {
    while (!chunks_.empty())
        writer_.append(chunks_.pop());
}

} // namespace drawing
