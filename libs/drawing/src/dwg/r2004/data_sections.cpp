// The named sections: header variables, classes, objects and their map, the auxiliary
// header, the template and free-space sections.

#include "dwg/r2004/data_sections.hpp"

#include "dwg/r2004/page_coding.hpp"
#include "dwg/r2007/stream_set.hpp"

#include <cmath>

namespace drawing::dwg {

namespace {

// The objects section opens with this word; the map's offsets count from the section's
// first byte.
constexpr std::uint32_t kObjectsMark = 0x0DCA;
constexpr std::size_t kObjectsMarkSize = 4;

Bytes classesData(const DwgContext &cx) {
    StreamSet s(cx.version, false);
    BitWriter &w = s.data();
    w.bitShort(cx.classes.empty() ? 499 : cx.classes.back().number); // highest number
    w.rawChar(0);
    w.rawChar(0);
    w.bit(true);
    for (const DwgClass &c : cx.classes) {
        w.bitShort(c.number);
        w.bitShort(0); // proxy flags
        s.text(c.kind.application);
        s.text(c.kind.cppName);
        s.text(c.kind.dxfName);
        w.bit(false); // never a proxy
        w.bitShort(c.kind.isEntity ? 0x1F2 : 0x1F3);
        w.bitLong(0); // number of objects: not counted
        w.bitShort(static_cast<int>(cx.version));
        w.bitShort(0); // maintenance version
        w.bitLong(0);
        w.bitLong(0);
    }
    return s.sectionContent();
}

void appendDate(Bytes &out, double julian) {
    const double days = std::floor(julian);
    appendLong(out, static_cast<std::uint32_t>(days));
    appendLong(out, static_cast<std::uint32_t>(std::llround((julian - days) * 86400000.0)));
}

// The auxiliary header: versions, save counts, dates and the handle seed again.
Bytes auxHeader(const DwgContext &cx) {
    const auto version = static_cast<std::uint16_t>(static_cast<int>(cx.version));
    const double created = cx.db.header().tducreate;
    Bytes out("\xFF\x77\x01", 3);
    appendShort(out, version);
    appendShort(out, 0); // maintenance version
    appendLong(out, 1);  // saved once
    appendLong(out, 0xFFFFFFFFu);
    appendShort(out, 1);
    appendShort(out, 0);
    appendLong(out, 0);
    for (int i = 0; i < 2; ++i) {
        appendShort(out, version);
        appendShort(out, 0);
    }
    for (std::uint16_t v : {4, 0x565, 0, 0, 2, 1})
        appendShort(out, v);
    for (std::uint32_t v : {0u, 0u, 0u, 256u, 393218u})
        appendLong(out, v);
    appendDate(out, created); // creation and update
    appendDate(out, created);
    appendLong(out, static_cast<std::uint32_t>(cx.seed.peek()));
    appendLong(out, 0); // plot stamp
    appendShort(out, 0);
    appendShort(out, 1); // saves
    for (int i = 0; i < 3; ++i)
        appendLong(out, 0);
    appendLong(out, 1); // saves
    for (int i = 0; i < 4; ++i)
        appendLong(out, 0);
    return out;
}

// A text of the application information: its length in UTF-16 units, then the units.
void appendUtf16(Bytes &out, std::string_view ascii) {
    appendShort(out, static_cast<std::uint16_t>(ascii.size()));
    for (char c : ascii)
        appendShort(out, static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
}

// What wrote the file, in the layout with a check value before each text (zeros: none
// given); readers expect the section, its texts may stay empty.
Bytes appInfo() {
    Bytes out;
    appendLong(out, 3); // the layout with check values
    appendUtf16(out, "AppInfoDataList");
    appendLong(out, 3);           // three texts follow
    for (int i = 0; i < 3; ++i) { // version, comment, product
        out.append(16, '\0');
        appendUtf16(out, "");
    }
    return out;
}

// Zeros that keep a section of `size` bytes from ending one to three bytes into a page: so
// short a page has no stream. Both sections that can be that long end before the zeros for
// every reader: the objects are found through the map, the map ends with its empty part.
Bytes paddingAfter(std::uint64_t size) {
    const std::uint64_t last = size % kPageLimit;
    return Bytes(last > 0 && last < kShortestStreamData ? kShortestStreamData - last : 0, '\0');
}

// Its pages are smaller than those of the other sections.
constexpr std::size_t kAppInfoPageLimit = 0x400;

} // namespace

std::vector<NamedSection> writeSections(const Database &database, Version version,
                                        unsigned objectWorkers, SectionSink &sink) {
    // The objects section comes last in the section map, but its pages are made first, and
    // the map's next: the other sections depend on every object (the map, the handle seed),
    // and objects held until the end would cost far more than their places.
    constexpr std::size_t kHandlesSection = 3;
    constexpr std::size_t kObjectsSection = 7;
    DwgContext cx(database, version, objectWorkers);
    sink.beginSection(kObjectsSection, kPageLimit);
    Bytes mark;
    appendLong(mark, kObjectsMark);
    sink.write(mark);
    cx.streamTo([&sink](std::string_view object) { sink.write(object); });
    writeTables(cx);
    writeBlocksAndEntities(cx);
    writeNonGraphicObjects(cx);
    sink.write(paddingAfter(kObjectsMarkSize + cx.streamedSize()));
    sink.endSection();
    // The map too, as it is made.
    const ObjectPlaces &objects = cx.places();
    sink.beginSection(kHandlesSection, kPageLimit);
    std::uint64_t mapSize = 0;
    writeObjectMap(objects, kObjectsMarkSize, [&](std::string_view part) {
        sink.write(part);
        mapSize += part.size();
    });
    sink.write(paddingAfter(mapSize));
    sink.endSection();

    std::vector<NamedSection> out;
    out.push_back(
        {"AcDb:Header", framedSection(kVariablesBegin, headerVariables(cx), kVariablesEnd)});
    out.push_back({"AcDb:AuxHeader", auxHeader(cx)});
    out.push_back({"AcDb:Classes", framedSection(kClassesBegin, classesData(cx), kClassesEnd)});
    out.push_back({"AcDb:Handles", Bytes()});
    out.push_back({"AcDb:Template", templateSection(cx)});
    out.push_back({"AcDb:ObjFreeSpace", freeSpace(cx, objects.count(), 0)});
    out.push_back({"AcDb:AppInfo", appInfo(), kAppInfoPageLimit});
    out.push_back({"AcDb:AcDbObjects", Bytes()});
    for (std::size_t i = 0; i < out.size(); ++i)
        if (i != kObjectsSection && i != kHandlesSection) {
            sink.beginSection(i, out[i].pageLimit);
            sink.write(out[i].data);
            sink.endSection();
        }
    return out;
}

} // namespace drawing::dwg
