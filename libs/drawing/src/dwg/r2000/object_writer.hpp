#pragma once
// One object of the objects section: its common start, its data, string and handle streams,
// and its framing (size, check value). What differs between the versions from R13 on in the
// common parts is decided here.

#include "drawing/object.hpp"
#include "drawing/version.hpp"
#include "dwg/r2000/bit_writer.hpp"
#include "dwg/r2007/stream_set.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drawing::dwg {

// The seed of every check value of these versions.
inline constexpr std::uint16_t kCrcSeed = 0xC0C1;

// The fixed type numbers of the format; classes get numbers from 500 on.
enum ObjectType : int {
    kText = 1,
    kBlock = 4,
    kEndBlock = 5,
    kSequenceEnd = 6,
    kVertex2d = 10,
    kVertex3d = 11,
    kVertexPface = 13,
    kFaceRecord = 14,
    kPolyline2d = 15,
    kPolyline3d = 16,
    kArc = 17,
    kCircle = 18,
    kLine = 19,
    kPoint = 27,
    kPolyfaceMesh = 29,
    kEllipse = 35,
    kRegion = 37,
    kSolid3d = 38,
    kDictionary = 42,
    kBlockControl = 48,
    kBlockHeader = 49,
    kLayerControl = 50,
    kLayer = 51,
    kStyleControl = 52,
    kStyle = 53,
    kLinetypeControl = 56,
    kLinetype = 57,
    kViewControl = 60,
    kUcsControl = 62,
    kVportControl = 64,
    kVport = 65,
    kAppIdControl = 66,
    kAppId = 67,
    kDimStyleControl = 68,
    kDimStyle = 69,
    kVxControl = 70,
    kMLineStyle = 73,
    kLwPolyline = 77,
};

// How an entity hangs in its block.
struct EntityLinks {
    int entityMode = 2; // 0: owner handle follows, 1: paper space, 2: model space
    Handle owner = 0;   // with entity mode 0
    Handle layer = 0;
    Handle previous = 0; // neighbours in the owner's list
    Handle next = 0;
    int colorIndex = 256;
    std::uint32_t trueColor = 0; // from R2004: 0xC2RRGGBB for a true colour, 0 for none
    std::vector<Handle> reactors;
};

class ObjectWriter {
public:
    ObjectWriter(Version version, int type, Handle handle);

    bool compact() const { return version_ >= Version::R2000; }
    // From R2004 on: no links between neighbouring entities, colours with true-colour room.
    bool paged() const { return version_ >= Version::R2004; }
    // From R2007 on: texts in a string stream of their own.
    bool unicode() const { return streams_.unicode(); }
    Version version() const { return version_; }

    // The common start of a non-graphic object and its owner, reactors and extension
    // dictionary.
    void objectStart(Handle owner, const std::vector<Handle> &reactors);
    // The common start of an entity; its handles follow once the entity's own data is
    // written (`entityHandles`).
    void entityStart(const EntityLinks &links);
    void entityHandles(const EntityLinks &links);

    BitWriter &data() { return streams_.data(); }
    // A text of the object, given as UTF-8.
    void text(std::string_view utf8) { streams_.text(utf8); }
    void handle(HandleCode code, Handle h) { streams_.handle(code, h); }
    StreamSet &streams() { return streams_; }

    // Appends the object as it lies in the file to `out`: size, bit stream, check value. The
    // writer is spent after.
    void finish(std::string &out);
    // The same bytes handed to `sink` in parts, for an object too large to be made whole
    // beside its streams (a block header of a large cloud). The writer is spent after.
    void finishInParts(const std::function<void(std::string_view)> &sink);
    // About the object's size as it lies in the file.
    std::size_t approximateBytes() const;

private:
    void markHandleStreamStart();
    // The joined data and strings with their size set, and the size prefix before them.
    BitWriter &sizedBody(std::string &prefix);
    Version version_;
    StreamSet streams_;
    // The raw long that holds the data's length in bits; none before the common start of R13
    // and R14, and from R2010 on.
    std::size_t sizeField_ = kNoSizeField;
    static constexpr std::size_t kNoSizeField = ~std::size_t{0};
};

} // namespace drawing::dwg
