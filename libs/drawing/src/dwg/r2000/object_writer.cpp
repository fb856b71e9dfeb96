#include "dwg/r2000/object_writer.hpp"

#include "dwg/crc16.hpp"

namespace drawing::dwg {

ObjectWriter::ObjectWriter(Version version, int type, Handle handle)
    : version_(version), streams_(version, true) {
    // Most objects fit these, so their streams grow once instead of byte by byte.
    data().reserve(128);
    streams_.reserveHandles(32);
    // R2010 gives the handle stream's size before the type and codes the type in fewer bits;
    // R2000 to R2007 give the data's length after it.
    if (version_ >= Version::R2010)
        data().objectType(type);
    else
        data().bitShort(type);
    if (compact() && version_ < Version::R2010)
        markHandleStreamStart();
    data().handleReference(HandleCode::None, handle);
    data().bitShort(0); // no extended data
}

// The length of the data in bits is written before the data; R2000 has it right after the
// type, R13 and R14 after the common start.
void ObjectWriter::markHandleStreamStart() {
    sizeField_ = data().bitCount();
    data().rawLong(0);
}

void ObjectWriter::objectStart(Handle owner, const std::vector<Handle> &reactors) {
    if (!compact())
        markHandleStreamStart();
    data().bitLong(static_cast<std::int32_t>(reactors.size()));
    if (paged())
        data().bit(false); // the extension dictionary handle follows, null
    handle(HandleCode::SoftPointer, owner);
    for (Handle r : reactors)
        handle(HandleCode::SoftPointer, r);
    handle(HandleCode::HardOwner, 0); // no extension dictionary
}

void ObjectWriter::entityStart(const EntityLinks &links) {
    BitWriter &d = data();
    d.bit(false); // no preview graphics
    if (!compact())
        markHandleStreamStart();
    d.bits(static_cast<unsigned>(links.entityMode), 2);
    d.bitLong(static_cast<std::int32_t>(links.reactors.size()));
    if (!compact())
        d.bit(true); // linetype by layer: no linetype handle
    if (paged())
        d.bit(false); // the extension dictionary handle follows, null
    else
        d.bit(false); // the neighbours are given as handles
    if (paged() && links.trueColor != 0) {
        d.bitShort(0x8000 | (links.colorIndex & 0x1FF)); // the value follows
        d.bitLong(static_cast<std::int32_t>(links.trueColor));
    } else {
        d.colorIndex(links.colorIndex);
    }
    d.bitDouble(1.0); // linetype scale
    if (compact()) {
        d.bits(0, 2); // linetype by layer
        d.bits(0, 2); // plot style by layer
    }
    if (unicode()) {
        d.bits(0, 2); // material by layer
        d.rawChar(0); // casts and receives shadows
    }
    if (version_ >= Version::R2010)
        d.bits(0, 3); // no full, face or edge visual style
    d.bitShort(0);    // visible
    if (compact())
        d.rawChar(29); // lineweight by layer
}

void ObjectWriter::entityHandles(const EntityLinks &links) {
    if (links.entityMode == 0)
        handle(HandleCode::SoftPointer, links.owner);
    for (Handle r : links.reactors)
        handle(HandleCode::SoftPointer, r);
    handle(HandleCode::HardOwner, 0);
    if (!compact())
        handle(HandleCode::HardPointer, links.layer);
    if (!paged()) {
        handle(HandleCode::SoftPointer, links.previous);
        handle(HandleCode::SoftPointer, links.next);
    }
    if (compact())
        handle(HandleCode::HardPointer, links.layer);
}

BitWriter &ObjectWriter::sizedBody(std::string &prefix) {
    BitWriter &all = streams_.joinDataAndStrings();
    const auto dataBits = static_cast<std::uint32_t>(all.bitCount());
    if (sizeField_ != kNoSizeField)
        all.patchRawLong(sizeField_, dataBits);
    const std::size_t bodySize = (dataBits + streams_.handles().bitCount() + 7) / 8;
    prefix = modularShort(static_cast<std::uint32_t>(bodySize));
    if (version_ >= Version::R2010) // the handle stream's size in bits, padding included
        prefix += unsignedModularCharBytes(bodySize * 8 - dataBits);
    return all;
}

void ObjectWriter::finish(std::string &out) {
    std::string prefix;
    BitWriter &all = sizedBody(prefix);
    const BitWriter &handles = streams_.handles();
    // Room made once, and the handles joined in `out` itself.
    out.reserve(out.size() + prefix.size() + (all.bitCount() + handles.bitCount() + 7) / 8 + 2);
    const std::size_t start = out.size();
    out += prefix;
    all.appendJoined(out, handles);
    const std::uint16_t crc = drawing::crc16(kCrcSeed, std::string_view(out).substr(start));
    out += static_cast<char>(crc & 0xFF);
    out += static_cast<char>(crc >> 8);
}

void ObjectWriter::finishInParts(const std::function<void(std::string_view)> &sink) {
    constexpr std::size_t kPart = std::size_t{1} << 16;
    std::string prefix;
    BitWriter &all = sizedBody(prefix);
    std::uint16_t crc = drawing::crc16(kCrcSeed, prefix);
    sink(prefix);
    all.forEachJoinedPiece(streams_.handles(), kPart, [&](std::string_view part) {
        crc = drawing::crc16(crc, part);
        sink(part);
    });
    const char check[2] = {static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};
    sink(std::string_view(check, 2));
}

std::size_t ObjectWriter::approximateBytes() const {
    return (streams_.data().bitCount() + streams_.handles().bitCount()) / 8;
}

} // namespace drawing::dwg
