#include "entity_texts.hpp"

#include "drawing/dxf_writer.hpp"
#include "drawing/entities/line.hpp"
#include "drawing/entities/packed_points.hpp"

#include <algorithm>
#include <thread>
#include <typeinfo>

namespace drawing {

namespace {

// Records per chunk: large enough that handing it over costs little beside making it, small
// enough that the chunks in flight add little to the memory of a large cloud.
constexpr std::size_t kChunkPoints = 4096;
constexpr std::size_t kChunkEntities = 2048;
// Room for a chunk's text, reserved at once: a point's record is about 150 bytes, a line's
// about 250.
constexpr std::size_t kChunkBytes = 640 << 10;
// Chunks in flight per worker, so that none waits for the writer.
constexpr std::size_t kChunksPerWorker = 4;
// Beyond a few workers the writer's own copying and writing is what the save waits for.
constexpr unsigned kMostWorkers = 7;

unsigned workersOf(const SaveOptions &options) {
    if (options.textWorkers)
        return *options.textWorkers;
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, kMostWorkers);
}

// Kinds whose records read nothing but their own fields and the database's layer names,
// in every version: safe to make on another thread.
bool isPlain(const Entity &e) {
    const std::type_info &kind = typeid(e);
    return kind == typeid(Line) || kind == typeid(Point);
}

} // namespace

EntityTexts::EntityTexts(DxfWriter &writer, const SaveOptions &options)
    : writer_(writer), chunks_(workersOf(options), kChunksPerWorker * workersOf(options)),
      inline_(workersOf(options) == 0) {}

void EntityTexts::add(const Entity &entity) {
    if (inline_) {
        writer_.entity(entity);
        return;
    }
    if (const auto *points = dynamic_cast<const PackedPoints *>(&entity)) {
        giveRun();
        for (std::size_t first = 0; first < points->count(); first += kChunkPoints)
            give([points, first](DxfWriter &part) {
                points->forEachPartIn(first, first + kChunkPoints,
                                      [&part](const Entity &point) { part.entity(point); });
            });
        return;
    }
    if (!isPlain(entity)) {
        drain();
        writer_.entity(entity);
        return;
    }
    run_.push_back(&entity);
    if (run_.size() == kChunkEntities)
        giveRun();
}

void EntityTexts::drain() {
    giveRun();
    while (!chunks_.empty())
        writer_.append(chunks_.pop());
}

void EntityTexts::giveRun() {
    if (run_.empty())
        return;
    give([run = std::move(run_)](DxfWriter &part) {
        for (const Entity *e : run)
            part.entity(*e);
    });
    run_.clear();
}

void EntityTexts::give(std::function<void(DxfWriter &)> make) {
    if (chunks_.full())
        writer_.append(chunks_.pop());
    chunks_.push(
        [make = std::move(make), &database = writer_.database(), version = writer_.version()] {
            DxfWriter part(database, version, kChunkBytes);
            make(part);
            return part.takeText();
        });
}

} // namespace drawing
