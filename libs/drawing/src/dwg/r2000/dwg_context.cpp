#include "dwg/r2000/dwg_context.hpp"

#include "drawing/entities/raster_image.hpp"
#include "drawing_classes.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace drawing::dwg {

DwgContext::DwgContext(const Database &database, Version v, unsigned workers)
    : db(database), version(v), objectWorkers(workers), seed(database.handseed()) {
    vxControl = seed.next();
    if (r2000()) {
        const Handle plotStyles = db.namedObjectsDictionary().getAt("ACAD_PLOTSTYLENAME").handle;
        plotStyleNormal = db.getObject<Dictionary>({plotStyles}).getAt("Normal").handle;
    }
    int number = 500;
    for (const DrawingClass &c : drawingClasses(db, version))
        classes.push_back({number++, c});
    for (const auto &block : db.blockTable().records())
        for (const auto &e : block->entities()) {
            if (auto *image = entityAs<RasterImage>(*e))
                imageReactors[image->imageDef.handle].push_back(image->reactorHandle);
            if (version >= e->minimumVersion())
                continue;
            std::unique_ptr<Entity> standIn = e->olderForm(version);
            if (standIn) {
                HandleSeed::adopt(*standIn, *e);
                standIn->setLayer(e->layer(), true);
                standIn->setColor(e->color(), true);
                standIn->assignSubHandles(seed);
            }
            standIns[e.get()] = std::move(standIn);
        }
}

int DwgContext::classType(const char *dxfName) const {
    for (const DwgClass &c : classes)
        if (std::strcmp(c.kind.dxfName, dxfName) == 0)
            return c.number;
    throw Error(ErrorCode::NotApplicable,
                std::string("no class ") + dxfName + " in " + acadVersionText(version));
}

const Entity *DwgContext::writtenForm(const Entity &e) const {
    if (version >= e.minimumVersion())
        return &e;
    auto it = standIns.find(&e);
    return it == standIns.end() ? nullptr : it->second.get();
}

namespace {

constexpr std::size_t kLargeObject = std::size_t{1} << 20;
// Objects held behind one encoded on another thread: past this the writer waits for it, so
// that memory stays bounded however long the wait.
constexpr std::size_t kMostHeldBytes = std::size_t{32} << 20;

} // namespace

void DwgContext::add(Handle handle, ObjectWriter &w) {
    if (!held_.empty()) {
        if (held_.back().later.valid())
            held_.emplace_back();
        const std::size_t before = held_.back().now.bytes.size();
        held_.back().now.add(handle, w);
        heldBytes_ += held_.back().now.bytes.size() - before;
        handOn(heldBytes_ > kMostHeldBytes);
        return;
    }
    places_.set(handle, streamed_);
    if (w.approximateBytes() > kLargeObject) { // a block header of a cloud: never made whole
        w.finishInParts([this](std::string_view part) {
            sink_(part);
            streamed_ += part.size();
        });
        return;
    }
    scratch_.clear();
    w.finish(scratch_);
    sink_(scratch_);
    streamed_ += scratch_.size();
}

void DwgContext::add(EncodedObjects objects) {
    if (held_.empty()) {
        stream(objects);
        return;
    }
    heldBytes_ += objects.bytes.size();
    held_.push_back({{}, std::move(objects)});
    handOn(heldBytes_ > kMostHeldBytes);
}

void DwgContext::addLater(std::future<EncodedObjects> objects) {
    held_.push_back({std::move(objects), {}});
}

void DwgContext::flush() {
    handOn(true);
}

void DwgContext::stream(const EncodedObjects &objects) {
    sink_(objects.bytes);
    for (const auto &[handle, start] : objects.starts)
        places_.set(handle, streamed_ + start);
    streamed_ += objects.bytes.size();
}

void DwgContext::handOn(bool wait) {
    while (!held_.empty()) {
        Held &h = held_.front();
        if (h.later.valid()) {
            if (!wait && h.later.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            stream(h.later.get());
        } else {
            stream(h.now);
            heldBytes_ -= h.now.bytes.size();
        }
        held_.pop_front();
    }
}

void EncodedObjects::add(Handle handle, ObjectWriter &w) {
    starts.emplace_back(handle, bytes.size());
    w.finish(bytes);
}

void DwgContext::streamTo(ObjectSink sink) {
    sink_ = std::move(sink);
    // The few handles given out while writing (stand-ins' parts are given theirs already) fit
    // in the margin; more only grow the table.
    constexpr Handle margin = 256;
    places_.reserve(static_cast<std::size_t>(seed.peek() + margin));
}

Handle DwgContext::linetype(const char *name) const {
    return db.linetypeTable().getAt(name).handle;
}

} // namespace drawing::dwg
