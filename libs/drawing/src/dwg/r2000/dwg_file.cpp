// The file as a whole: file header with its section locators, the header variables and
// classes sections, the objects, the object map, the free-space and template sections, and
// the second header.

#include "dwg/r2000/dwg_file.hpp"

#include "dwg/crc16.hpp"
#include "dwg/page_workers.hpp"
#include "dwg/r2000/dwg_context.hpp"
#include "dwg/r2000/sections.hpp"
#include "output_file.hpp"

namespace drawing {

namespace dwg {
namespace {

using Bytes = std::string;

constexpr unsigned char kHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                          0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr unsigned char kSecondHeaderBegin[16] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                                  0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};
constexpr unsigned char kSecondHeaderEnd[16] = {0x2B, 0x84, 0xDE, 0x31, 0xD7, 0x6C, 0x60, 0x40,
                                                0xAC, 0xDB, 0xBF, 0xF6, 0xED, 0xC3, 0x55, 0xFE};

Bytes classesData(const DwgContext &cx) {
    BitWriter w;
    for (const DwgClass &c : cx.classes) {
        w.bitShort(c.number);
        w.bitShort(0); // proxy flags
        w.text(c.kind.application);
        w.text(c.kind.cppName);
        w.text(c.kind.dxfName);
        w.bit(false); // never a proxy
        w.bitShort(c.kind.isEntity ? 0x1F2 : 0x1F3);
    }
    return bytesOf(w);
}

struct Locator {
    int number;
    std::size_t address;
    std::size_t size;
};

Bytes fileHeader(const DwgContext &cx, const std::vector<Locator> &sections) {
    Bytes out(acadVersionText(cx.version));
    out.append(5, '\0');
    out += '\0'; // maintenance version
    out += '\1';
    appendLong(out, 0); // no preview image
    out += static_cast<char>(static_cast<int>(cx.version));
    out += '\0';
    appendShort(out, kCodePage);
    appendLong(out, static_cast<std::uint32_t>(sections.size()));
    for (const Locator &s : sections) {
        out += static_cast<char>(s.number);
        appendLong(out, static_cast<std::uint32_t>(s.address));
        appendLong(out, static_cast<std::uint32_t>(s.size));
    }
    appendShort(out, crcOf(out, 0, out.size()));
    append(out, kHeaderEnd);
    return out;
}

// The copy of the file header's locators and of the main handles at the end of the file.
Bytes secondHeader(const DwgContext &cx, const std::vector<Locator> &sections,
                   std::size_t address) {
    const Dictionary &root = cx.db.namedObjectsDictionary();
    const Handle handles[14] = {cx.seed.peek(),
                                cx.db.blockTable().handle(),
                                cx.db.layerTable().handle(),
                                cx.db.textStyleTable().handle(),
                                cx.db.linetypeTable().handle(),
                                cx.db.viewTable().handle(),
                                cx.db.ucsTable().handle(),
                                cx.db.viewportTable().handle(),
                                cx.db.regAppTable().handle(),
                                cx.db.dimStyleTable().handle(),
                                cx.vxControl,
                                root.handle(),
                                root.getAt("ACAD_MLINESTYLE").handle,
                                root.getAt("ACAD_GROUP").handle};
    BitWriter w;
    w.rawLong(0); // size, set below
    w.bitLong(static_cast<std::int32_t>(address));
    w.rawBytes(acadVersionText(cx.version));
    for (int i = 0; i < 5; ++i)
        w.rawChar(0);
    w.rawChar(0); // maintenance version
    w.rawChar(1);
    w.bitShort(static_cast<int>(cx.version));
    w.rawShort(kCodePage);
    w.bitShort(static_cast<int>(sections.size()));
    for (const Locator &s : sections) {
        w.rawChar(static_cast<unsigned char>(s.number));
        w.bitLong(static_cast<std::int32_t>(s.address));
        w.bitLong(static_cast<std::int32_t>(s.size));
    }
    w.bitShort(14);
    for (int i = 0; i < 14; ++i) {
        unsigned char value[8];
        int count = 0;
        for (Handle h = handles[i]; h != 0; h >>= 8)
            value[count++] = static_cast<unsigned char>(h & 0xFF);
        w.rawChar(static_cast<unsigned char>(count));
        w.rawChar(static_cast<unsigned char>(i));
        for (int k = count - 1; k >= 0; --k)
            w.rawChar(value[k]);
    }
    Bytes body = bytesOf(w);
    const std::size_t trailer = 2 + (cx.version >= Version::R14 ? 8 : 0);
    const auto size = static_cast<std::uint32_t>(body.size() + trailer);
    for (int i = 0; i < 4; ++i)
        body[static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    appendShort(body, crcOf(body, 0, body.size()));
    if (cx.version >= Version::R14)
        body.append(8, '\0');
    Bytes out;
    append(out, kSecondHeaderBegin);
    out += body;
    append(out, kSecondHeaderEnd);
    return out;
}

} // namespace
} // namespace dwg

void writeDwgR2000File(const Database &database, OutputFile &out, Version version,
                       const SaveOptions &options) {
    using namespace dwg;
    DwgContext cx(database, version, objectWorkers(options));
    // The header variables and classes are known before any object: the objects follow them
    // in the file as they are encoded, and the file header, which places the sections after
    // them, is set over its place at the end.
    const std::vector<Locator> placeholders(5, Locator{0, 0, 0});
    const std::size_t headerSize = fileHeader(cx, placeholders).size();
    const Bytes variables = framedSection(kVariablesBegin, headerVariables(cx), kVariablesEnd);
    const Bytes classes = framedSection(kClassesBegin, classesData(cx), kClassesEnd);
    out.write(Bytes(headerSize, '\0'));
    out.write(variables);
    out.write(classes);
    cx.streamTo([&out](std::string_view object) { out.write(object); });
    writeTables(cx);
    writeBlocksAndEntities(cx);
    writeNonGraphicObjects(cx);

    const std::size_t objectsAddress = headerSize + variables.size() + classes.size();
    const ObjectPlaces &objects = cx.places();
    const std::size_t mapAddress = objectsAddress + cx.streamedSize();
    std::size_t mapSize = 0;
    writeObjectMap(objects, objectsAddress, [&](std::string_view section) {
        out.write(section);
        mapSize += section.size();
    });
    const Bytes space = freeSpace(cx, objects.count(), objectsAddress);
    const Bytes templ = templateSection(cx);
    const std::size_t spaceAddress = mapAddress + mapSize;
    const std::size_t templateAddress = spaceAddress + space.size();
    const std::size_t secondAddress = templateAddress + templ.size();

    const std::vector<Locator> sections{{0, headerSize, variables.size()},
                                        {1, headerSize + variables.size(), classes.size()},
                                        {2, mapAddress, mapSize},
                                        {3, spaceAddress, space.size()},
                                        {4, templateAddress, templ.size()}};
    out.write(space);
    out.write(templ);
    out.write(secondHeader(cx, sections, secondAddress));
    out.overwrite(0, fileHeader(cx, sections));
}

} // namespace drawing
