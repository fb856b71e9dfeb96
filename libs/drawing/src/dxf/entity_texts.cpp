#include "entity_texts.hpp"

#include "drawing/dxf_writer.hpp"
#include "drawing/entities/packed_points.hpp"
#include "plain_entity_chunks.hpp"

namespace drawing {

namespace {

// Room for a chunk's text, reserved at once: a point's record is about 150 bytes, a line's
// about 250.
constexpr std::size_t kChunkBytes = 640 << 10;
// More workers showed no reliable gain: the file's writes and the load before them remain.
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
        writeOldest();
}

void EntityTexts::writeOldest() {
    DxfText text = chunks_.pop();
    writer_.append(text.view());
    const std::lock_guard lock(spareMutex_);
    spare_.push_back(std::move(text));
}

DxfText EntityTexts::spareText() {
    {
        const std::lock_guard lock(spareMutex_);
        if (!spare_.empty()) {
            DxfText text = std::move(spare_.back());
            spare_.pop_back();
            return text;
        }
    }
    return DxfText(kChunkBytes);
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
        writeOldest();
    chunks_.push([this, make = std::move(make)] {
        DxfWriter part(writer_.database(), writer_.version(), spareText());
        make(part);
        return part.takeText();
    });
}

} // namespace drawing
