#pragma once
// What the parts of the writer from R13 on share while one file is written: the database,
// the version, the handles of objects the file needs beyond the database's own, and the
// objects written so far.

#include "drawing/database.hpp"
#include "drawing/entities/packed_points.hpp"
#include "drawing_classes.hpp"
#include "dwg/entity_kind.hpp"
#include "dwg/r2000/object_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace drawing::dwg {

// Where each object lies among the objects, by handle: what the object map names, and no
// more, so that objects written out as they are encoded cost a few bytes each. One offset
// per handle given out (each object has its own), so that the handle order comes without
// sorting and a later object of a handle replaces the earlier one. Offsets take 32 bits until
// an object lies 4 GiB or more into the objects; only then are they widened, once.
class ObjectPlaces {
public:
    // Room for the handles below `handles`, made once.
    void reserve(std::size_t handles) {
        if (!isWide_)
            narrow_.assign(handles, kNarrowNone);
        else
            wide_.assign(handles, kWideNone);
    }
    // `offset` from the first object's first byte.
    void set(Handle handle, std::uint64_t offset) {
        if (!isWide_ && offset >= kNarrowNone)
            widen();
        if (!isWide_)
            count_ += put(narrow_, handle, static_cast<std::uint32_t>(offset), kNarrowNone);
        else
            count_ += put(wide_, handle, offset, kWideNone);
    }
    std::size_t count() const { return count_; }
    // Calls `f(handle, offset)` for every object in the order of their handles.
    template <class F> void forEach(F &&f) const {
        if (!isWide_)
            visit(narrow_, kNarrowNone, f);
        else
            visit(wide_, kWideNone, f);
    }

private:
    static constexpr std::uint32_t kNarrowNone = ~std::uint32_t{0};
    static constexpr std::uint64_t kWideNone = ~std::uint64_t{0};

    // Returns 1 for a handle not placed before.
    template <class T>
    static std::size_t put(std::vector<T> &offsets, Handle handle, T offset, T none) {
        if (handle >= offsets.size()) // beyond the handles foreseen: rare
            offsets.resize(std::max<std::size_t>(handle + 1, 2 * offsets.size()), none);
        const std::size_t fresh = offsets[handle] == none ? 1 : 0;
        offsets[handle] = offset;
        return fresh;
    }
    template <class T, class F> static void visit(const std::vector<T> &offsets, T none, F &f) {
        for (std::size_t h = 0; h < offsets.size(); ++h)
            if (offsets[h] != none)
                f(Handle{h}, std::uint64_t{offsets[h]});
    }
    void widen() {
        wide_.reserve(narrow_.size());
        for (std::uint32_t o : narrow_)
            wide_.push_back(o == kNarrowNone ? kWideNone : o);
        std::vector<std::uint32_t>().swap(narrow_);
        isWide_ = true;
    }

    std::vector<std::uint32_t> narrow_;
    std::vector<std::uint64_t> wide_;
    bool isWide_ = false;
    std::size_t count_ = 0;
};

// Takes the bytes of each object as it is encoded, in that order.
using ObjectSink = std::function<void(std::string_view)>;

// Takes each finished object with its handle.
class ObjectTarget {
public:
    virtual void add(Handle handle, ObjectWriter &w) = 0;

protected:
    ~ObjectTarget() = default;
};

// Objects encoded apart, as they lie in the file, with the handle of each and where it
// starts among them.
struct EncodedObjects final : ObjectTarget {
    std::string bytes;
    std::vector<std::pair<Handle, std::size_t>> starts;
    void add(Handle handle, ObjectWriter &w) override;
};

// A class of the classes section: objects of it carry its number as their type.
struct DwgClass {
    int number;
    DrawingClass kind;
};

class DwgContext final : public ObjectTarget {
public:
    // `objectWorkers`: threads that encode the objects of plain entities beside this one.
    DwgContext(const Database &database, Version version, unsigned objectWorkers);

    const Database &db;
    const Version version;
    const unsigned objectWorkers;
    bool r2000() const { return version >= Version::R2000; }
    bool r2004() const { return version >= Version::R2004; }
    bool r2007() const { return version >= Version::R2007; }
    bool r2010() const { return version >= Version::R2010; }
    bool writes(Version since) const { return version >= since; }

    HandleSeed seed;      // handles of what the file adds to the database
    Handle vxControl = 0; // the viewport entity table, empty
    Handle plotStyleNormal = 0;
    std::vector<DwgClass> classes;
    // Entities written in place of kinds the version lacks, by the original.
    std::unordered_map<const Entity *, std::unique_ptr<Entity>> standIns;
    // Image definition -> the reactor objects of the images that show it.
    std::unordered_map<Handle, std::vector<Handle>> imageReactors;

    // The type number of a class by its DXF name; throws when the file has no such class.
    int classType(const char *dxfName) const;
    // The entity to write for `e` in this version, or null when the version has none.
    const Entity *writtenForm(const Entity &e) const;
    Handle linetype(const char *name) const;
    // Calls `f` with the handle of every entity of `block` the file holds, in their order, a
    // points list's points included.
    template <class F> void forEachWrittenHandle(const BlockTableRecord &block, F &&f) const {
        for (const auto &e : block.entities())
            if (const Entity *form = writtenForm(*e))
                forEachHandleOf(*form, f);
    }
    // The same for one written entity: a points list is the only kind written as parts, and
    // its handles are read without making each point.
    template <class F> static void forEachHandleOf(const Entity &form, F &&f) {
        if (const auto *points = entityAs<PackedPoints>(form)) {
            for (std::size_t i = 0; i < points->count(); ++i)
                if (!points->isRemoved(i))
                    f(points->handle() + i);
        } else {
            f(form.handle());
        }
    }

    // Encodes the finished object `w` of `handle` and hands it to the sink; a later object of
    // the same handle replaces it in the object map.
    void add(Handle handle, ObjectWriter &w) override;
    // Hands objects encoded apart to the sink, after those added before.
    void add(EncodedObjects objects);
    // Objects being encoded on another thread: those added after them are held until they
    // are done, so that the file keeps the order of adding.
    void addLater(std::future<EncodedObjects> objects);
    // Waits for the objects added later and hands on all that was held.
    void flush();
    // Objects go to `sink` as they are encoded, and only their places are kept; set before
    // the first object is added.
    void streamTo(ObjectSink sink);
    // The places of the objects streamed.
    const ObjectPlaces &places() const { return places_; }
    // The bytes of every object streamed.
    std::uint64_t streamedSize() const { return streamed_; }

private:
    // Objects added while others are encoded: those `later`, when it is valid, else `now`.
    struct Held {
        std::future<EncodedObjects> later;
        EncodedObjects now;
    };
    void stream(const EncodedObjects &objects);
    // Hands on the held objects up to the first not yet encoded; all of them when `wait`.
    void handOn(bool wait);

    std::deque<Held> held_;
    std::size_t heldBytes_ = 0; // of the held objects in `now`
    std::string scratch_;       // the object being finished
    ObjectSink sink_;
    std::uint64_t streamed_ = 0;
    ObjectPlaces places_;
};

void writeTables(DwgContext &cx);
void writeBlocksAndEntities(DwgContext &cx);
void writeNonGraphicObjects(DwgContext &cx);
// The dimension values R2007 adds after DIMTM (fixed extension lines, jog angle, text fill),
// shared by the header variables and the dimension styles.
void dimensionFillValues(BitWriter &d);
// The dimension values of sub-units that R2010 adds after DIMFXLON: none.
void dimensionSubUnits(StreamSet &s);
// The header variables section's content (without its sentinels, size and check value).
std::string headerVariables(const DwgContext &cx);

} // namespace drawing::dwg
