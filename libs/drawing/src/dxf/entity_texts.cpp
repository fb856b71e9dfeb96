#include "entity_texts.hpp"

#include "drawing/dxf_writer.hpp"
#include "drawing/entities/packed_points.hpp"
#include "plain_entity_chunks.hpp"

namespace drawing {

namespace {

// Room for a chunk's text, reserved at once: a point's record is about 150 bytes, a line's
// about 250.
constexpr std::size_t kChunkBytes = 640 << 10;
// Beyond a few workers the writer's own copying and writing is what the save waits for.
constexpr unsigned kMostWorkers = 7;

unsigned workersOf(const SaveOptions &options) {
    return workerCount(options.textWorkers, kMostWorkers);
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
    if (!isPlainEntity(entity)) {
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
