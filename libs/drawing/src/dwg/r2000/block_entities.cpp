// Blocks and the entities they hold, in their order: the block and end-of-block records, then
// each entity with its neighbours' handles. The plain kinds (lines, points and the points of a
// points list) are encoded a chunk at a time on worker threads and handed to the sink in their
// order, so that a large cloud is not encoded on the writer's thread alone.

#include "dwg/r2000/entities.hpp"

#include "drawing/entities/packed_points.hpp"
#include "ordered_tasks.hpp"
#include "plain_entity_chunks.hpp"

#include <algorithm>
#include <optional>

namespace drawing::dwg {

namespace {

// Room for a chunk's objects, reserved at once: a point's object is about 50 bytes, a line's
// about 70.
constexpr std::size_t kChunkBytes = 256 << 10;

// The handle of the first point from index `from` up to `end` that the file holds; `otherwise`
// when there is none.
Handle firstPointFrom(const PackedPoints &points, std::size_t from, std::size_t end,
                      Handle otherwise) {
    for (std::size_t i = from; i < end; ++i)
        if (!points.isRemoved(i))
            return points.handle() + i;
    return otherwise;
}

// The handle of the first object the file holds of a written entity; none for a points list
// whose points were all removed.
std::optional<Handle> firstHandleOf(const Entity &form) {
    if (const auto *points = entityAs<PackedPoints>(form)) {
        const Handle h = firstPointFrom(*points, 0, points->count(), 0);
        return h == 0 ? std::nullopt : std::optional<Handle>(h);
    }
    return form.handle();
}

// The block and end-of-block records of a block header.
void blockRecord(DwgContext &cx, const BlockTableRecord &block, int type, Handle handle) {
    EntityLinks links;
    links.entityMode = 0;
    links.owner = block.handle();
    links.layer = cx.db.layerZeroId().handle;
    ObjectWriter w(cx.version, type, handle);
    w.entityStart(links);
    if (type == kBlock)
        w.text(block.name);
    w.entityHandles(links);
    cx.add(handle, w);
}

class BlockObjects {
public:
    explicit BlockObjects(DwgContext &cx)
        : cx_(cx), chunks_(cx.objectWorkers, kChunksPerWorker * cx.objectWorkers) {}

    // The objects of the entities of `block`, after every object added before, and all handed
    // to the sink on return.
    void write(const BlockTableRecord &block);

private:
    // An entity with its neighbours.
    struct Linked {
        const Entity *entity;
        Handle previous;
        Handle next;
    };
    using Encode = std::function<void(const DwgContext &, EncodedObjects &)>;

    void entity(const Entity &form, Handle next);
    void points(const PackedPoints &list, Handle next);
    void giveRun();
    void give(Encode encode);
    void drain();

    DwgContext &cx_;
    OrderedTasks<EncodedObjects> chunks_;
    EntityLinks base_;        // the block's entity mode and owner
    Handle previous_ = 0;     // the entity written last
    std::vector<Linked> run_; // plain entities not yet given
};

void BlockObjects::write(const BlockTableRecord &block) {
    base_ = EntityLinks{};
    base_.entityMode = &block == &cx_.db.modelSpace() ? 2 : &block == &cx_.db.paperSpace() ? 1 : 0;
    base_.owner = block.handle();
    previous_ = 0;
    const auto &entities = block.entities();
    // From `at` on, the first entity the file holds anything of, and the handle of that.
    auto firstFrom = [&](std::size_t &at) -> Handle {
        for (; at < entities.size(); ++at)
            if (const Entity *form = cx_.writtenForm(*entities[at]))
                if (const std::optional<Handle> h = firstHandleOf(*form))
                    return *h;
        return 0;
    };
    std::size_t at = 0;
    firstFrom(at);
    while (at < entities.size()) {
        std::size_t following = at + 1;
        const Handle next = firstFrom(following);
        // From R2004 on entities name no neighbours.
        entity(*cx_.writtenForm(*entities[at]), cx_.r2004() ? 0 : next);
        at = following;
    }
    drain();
}

void BlockObjects::entity(const Entity &form, Handle next) {
    if (const auto *list = entityAs<PackedPoints>(form)) {
        points(*list, next);
        return;
    }
    if (!isPlainEntity(form)) {
        drain();
        EntityLinks links = base_;
        links.previous = previous_;
        links.next = next;
        encodeEntity(cx_, cx_, form, links);
    } else {
        run_.push_back({&form, previous_, next});
        if (run_.size() == kChunkEntities)
            giveRun();
    }
    previous_ = form.handle();
}

// Each chunk's points are linked among themselves on the worker; the main thread gives the
// handles around the chunk.
void BlockObjects::points(const PackedPoints &list, Handle next) {
    giveRun();
    const bool linked = !cx_.r2004();
    for (std::size_t first = 0; first < list.count(); first += kChunkPoints) {
        const std::size_t last = std::min(first + kChunkPoints, list.count());
        const Handle after = firstPointFrom(list, last, list.count(), next);
        give([&list, first, last, after, linked, links = base_,
              previous = previous_](const DwgContext &cx, EncodedObjects &out) mutable {
            links.previous = previous;
            list.forEachPartIn(first, last, [&](const Entity &point) {
                const std::size_t i = point.handle() - list.handle();
                links.next = linked ? firstPointFrom(list, i + 1, last, after) : 0;
                encodeEntity(cx, out, point, links);
                links.previous = point.handle();
            });
        });
        for (std::size_t i = last; i-- > first;)
            if (!list.isRemoved(i)) {
                previous_ = list.handle() + i;
                break;
            }
    }
}

void BlockObjects::giveRun() {
    if (run_.empty())
        return;
    give([run = std::move(run_), base = base_](const DwgContext &cx, EncodedObjects &out) {
        for (const Linked &l : run) {
            EntityLinks links = base;
            links.previous = l.previous;
            links.next = l.next;
            encodeEntity(cx, out, *l.entity, links);
        }
    });
    run_.clear();
}

void BlockObjects::give(Encode encode) {
    if (chunks_.full())
        cx_.add(chunks_.pop());
    chunks_.push([encode = std::move(encode), &cx = std::as_const(cx_)] {
        EncodedObjects out;
        out.bytes.reserve(kChunkBytes);
        out.starts.reserve(kChunkPoints);
        encode(cx, out);
        return out;
    });
}

void BlockObjects::drain() {
    giveRun();
    while (!chunks_.empty())
        cx_.add(chunks_.pop());
}

} // namespace

void writeBlocksAndEntities(DwgContext &cx) {
    BlockObjects objects(cx);
    for (const auto &block : cx.db.blockTable().records()) {
        blockRecord(cx, *block, kBlock, block->blockBegin);
        blockRecord(cx, *block, kEndBlock, block->blockEnd);
        objects.write(*block);
    }
    cx.flush();
}

} // namespace drawing::dwg
