#pragma once
// Writes group codes and values of one DXF file. Everything that differs between the
// versions is decided here, by the predicates below, and nowhere else.

#include "drawing/dxf_text.hpp"
#include "drawing/geometry.hpp"
#include "drawing/object.hpp"
#include "drawing/version.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace drawing {

class Database;
class Entity;
class OutputFile;

class DxfWriter {
public:
    // Groups go to `out` in blocks; finish() hands it the last one.
    DxfWriter(OutputFile &out, const Database &database, Version version);
    // Groups are kept as text, for takeText(): a part of a file made beside the writer, in
    // `text`'s memory (cleared), which should hold about what the part will.
    DxfWriter(const Database &database, Version version, DxfText text);
    ~DxfWriter();

    void finish();
    DxfText takeText() { return std::move(text_); }
    // Text made by another writer of the same file, in its place.
    void append(std::string_view text);

    Version version() const { return version_; }
    const Database &database() const { return database_; }

    // What each version has.
    bool hasSubclassMarkers() const { return version_ >= Version::R13; }
    bool hasOwnerHandles() const { return version_ >= Version::R13; }
    bool hasBlockRecords() const { return version_ >= Version::R13; }
    bool hasClassesAndObjects() const { return version_ >= Version::R13; }
    bool hasLayouts() const { return version_ >= Version::R2000; }
    bool hasTrueColors() const { return version_ >= Version::R2004; }
    bool writesUtf8() const { return version_ >= Version::R2007; }
    bool hasHistoryOfSolids() const { return version_ >= Version::R2007; }
    bool writes(Version since) const { return version_ >= since; }

    // One group each.
    void text(int code, std::string_view value); // encoded as the version expects
    void raw(int code, std::string_view value);  // written as it is (fixed ASCII texts)
    void integer(int code, long long value);
    void real(int code, double value);
    void point(int code, const Point3d &p);
    void point2(int code, const Point2d &p);
    void handle(int code, Handle value);
    void subclass(const char *name);

    // The common part of an object record: type name, handle, owner.
    void objectStart(const char *type, const DbObject &object);
    // A whole entity record: the common entity groups, its fields and what follows it
    // (vertices and end of sequence); an entity the version lacks is written in its
    // stand-in form, or left out.
    void entity(const Entity &entity);

    // Prepares the stand-ins of the entities of one block for this version; their new handles
    // come from `seed`. Must run for every block before the header is written.
    void prepareStandIns(const std::vector<std::unique_ptr<Entity>> &entities, HandleSeed &seed);
    // The reactors of an image definition: the images that show it.
    const std::vector<Handle> &imageReactorsOf(Handle imageDef) const;

private:
    void put(std::string_view bytes) {
        text_.append(bytes);
        if (text_.size() >= kBlockSize && out_)
            handOver();
    }
    // The end of a group formatted in text_.room().
    void ended(const char *at) {
        text_.end(at);
        if (text_.size() >= kBlockSize && out_)
            handOver();
    }
    void handOver();
    static constexpr std::size_t kBlockSize = 1 << 20;
    static constexpr std::size_t kDirectSize = 1 << 16; // appended text written as it is
    OutputFile *out_ = nullptr;
    DxfText text_;
    const Database &database_;
    Version version_;
    std::unordered_map<const Entity *, std::unique_ptr<Entity>> standIns_;
    std::unordered_map<Handle, std::vector<Handle>> imageReactors_;
    ObjectId lastLayer_{~Handle(0)};
    const std::string *lastLayerName_ = nullptr;
};

} // namespace drawing
