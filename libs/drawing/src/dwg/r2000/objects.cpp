// Objects without graphics: dictionaries, the plot style placeholder, layouts, the standard
// multiline style, raster image definitions with their reactors, and the raster variables.

#include "dwg/r2000/dwg_context.hpp"

#include "drawing/entities/raster_image.hpp"

#include <numbers>

namespace drawing::dwg {

namespace {

void dictionary(DwgContext &cx, const Dictionary &d, const DictionaryWithDefault *withDefault) {
    std::vector<std::pair<std::string, Handle>> entries;
    for (const auto &[name, h] : d.entries()) {
        const DbObject *target = cx.db.findObject({h});
        if (!target || cx.writes(target->minimumVersion()))
            entries.emplace_back(name, h);
    }
    const int type = withDefault ? cx.classType("ACDBDICTIONARYWDFLT") : kDictionary;
    ObjectWriter w(cx.version, type, d.handle());
    w.objectStart(d.owner(), d.reactors);
    BitWriter &data = w.data();
    data.bitLong(static_cast<std::int32_t>(entries.size()));
    if (cx.version == Version::R14 && !withDefault) {
        data.rawChar(0);
    } else if (cx.r2000()) {
        data.bitShort(1); // keep existing entries when cloning
        data.rawChar(d.hardOwner ? 1 : 0);
    }
    for (const auto &entry : entries)
        w.text(entry.first);
    for (const auto &entry : entries)
        w.handle(d.hardOwner ? HandleCode::HardOwner : HandleCode::SoftOwner, entry.second);
    if (withDefault)
        w.handle(HandleCode::HardPointer, withDefault->defaultEntry);
    cx.add(d.handle(), w);
}

void layout(DwgContext &cx, const Layout &l) {
    ObjectWriter w(cx.version, cx.classType("LAYOUT"), l.handle());
    w.objectStart(l.owner(), l.reactors);
    BitWriter &d = w.data();
    w.text("");
    w.text("none_device");
    d.bitShort(l.isModel ? 1712 : 688);
    for (int i = 0; i < 4; ++i)
        d.bitDouble(7.5); // margins
    d.bitDouble(420);
    d.bitDouble(297);
    w.text("ISO_A3_(420.00_x_297.00_MM)");
    d.bitDouble(0); // plot origin
    d.bitDouble(0);
    d.bitShort(1); // millimetres
    d.bitShort(0); // no rotation
    d.bitShort(5); // plot the layout
    for (int i = 0; i < 4; ++i)
        d.bitDouble(0); // plot window
    if (!cx.r2004())
        w.text(""); // plot view
    d.bitDouble(1); // paper and drawing units
    d.bitDouble(1);
    w.text("");     // plot style sheet
    d.bitShort(16); // scale 1:1
    d.bitDouble(1);
    d.bitDouble(0); // paper image origin
    d.bitDouble(0);
    if (cx.r2004()) {
        d.bitShort(0); // shade plot: as displayed, normal resolution, 300 dpi
        d.bitShort(2);
        d.bitShort(300);
    }
    w.text(l.name);
    d.bitShort(l.tabOrder);
    d.bitShort(1);
    d.point3({0, 0, 0});
    d.point2Raw({0, 0});
    d.point2Raw({420, 297});
    d.point3({0, 0, 0});
    d.point3({1, 0, 0});
    d.point3({0, 1, 0});
    d.bitDouble(0);
    d.bitShort(0);
    d.point3({1e20, 1e20, 1e20});
    d.point3({-1e20, -1e20, -1e20});
    if (cx.r2004()) {
        d.bitLong(0);                         // no viewports
        w.handle(HandleCode::HardPointer, 0); // plot view
    }
    if (cx.r2007())
        w.handle(HandleCode::SoftPointer, 0); // visual style
    w.handle(HandleCode::SoftPointer, l.blockRecord);
    w.handle(HandleCode::SoftPointer, 0); // last active viewport
    w.handle(HandleCode::HardPointer, 0); // UCS
    w.handle(HandleCode::HardPointer, 0);
    cx.add(l.handle(), w);
}

void mlineStyle(DwgContext &cx, const MLineStyle &s) {
    ObjectWriter w(cx.version, kMLineStyle, s.handle());
    w.objectStart(s.owner(), s.reactors);
    BitWriter &d = w.data();
    w.text(s.name);
    w.text("");
    d.bitShort(0);
    d.color(256, cx.r2004());
    d.bitDouble(std::numbers::pi / 2);
    d.bitDouble(std::numbers::pi / 2);
    d.rawChar(2);
    for (double offset : {0.5, -0.5}) {
        d.bitDouble(offset);
        d.color(256, cx.r2004());
        d.bitShort(32767); // linetype by layer
    }
    cx.add(s.handle(), w);
}

void imageDefinition(DwgContext &cx, const RasterImageDef &def) {
    std::vector<Handle> reactors{def.owner()};
    if (auto it = cx.imageReactors.find(def.handle()); it != cx.imageReactors.end())
        reactors.insert(reactors.end(), it->second.begin(), it->second.end());
    ObjectWriter w(cx.version, cx.classType("IMAGEDEF"), def.handle());
    w.objectStart(def.owner(), reactors);
    BitWriter &d = w.data();
    d.bitLong(0);
    d.point2Raw(def.imageSize());
    w.text(def.sourceFileName);
    d.bit(true); // loaded
    d.rawChar(static_cast<unsigned char>(def.resolutionUnit()));
    d.point2Raw(def.pixelSize());
    cx.add(def.handle(), w);
}

void rasterVariables(DwgContext &cx, const RasterVariables &v) {
    ObjectWriter w(cx.version, cx.classType("RASTERVARIABLES"), v.handle());
    w.objectStart(v.owner(), v.reactors);
    w.data().bitLong(0);
    w.data().bitShort(1); // frame shown
    w.data().bitShort(1); // high quality
    w.data().bitShort(v.units);
    cx.add(v.handle(), w);
}

void placeholder(DwgContext &cx, const Placeholder &p) {
    ObjectWriter w(cx.version, cx.classType("ACDBPLACEHOLDER"), p.handle());
    w.objectStart(p.owner(), p.reactors);
    cx.add(p.handle(), w);
}

void imageReactors(DwgContext &cx) {
    for (const auto *space : {&cx.db.modelSpace(), &cx.db.paperSpace()})
        for (const auto &e : space->entities())
            if (auto *image = entityAs<RasterImage>(*e)) {
                ObjectWriter w(cx.version, cx.classType("IMAGEDEF_REACTOR"), image->reactorHandle);
                w.objectStart(image->handle(), {});
                w.data().bitLong(2); // class version
                cx.add(image->reactorHandle, w);
            }
}

} // namespace

void writeNonGraphicObjects(DwgContext &cx) {
    for (const auto &object : cx.db.objects()) {
        if (!cx.writes(object->minimumVersion()))
            continue;
        const DrawingObject *o = object.get();
        if (auto *wd = dynamic_cast<const DictionaryWithDefault *>(o))
            dictionary(cx, *wd, wd);
        else if (auto *d = dynamic_cast<const Dictionary *>(o))
            dictionary(cx, *d, nullptr);
        else if (auto *l = dynamic_cast<const Layout *>(o))
            layout(cx, *l);
        else if (auto *m = dynamic_cast<const MLineStyle *>(o))
            mlineStyle(cx, *m);
        else if (auto *def = dynamic_cast<const RasterImageDef *>(o))
            imageDefinition(cx, *def);
        else if (auto *v = dynamic_cast<const RasterVariables *>(o))
            rasterVariables(cx, *v);
        else if (auto *p = dynamic_cast<const Placeholder *>(o))
            placeholder(cx, *p);
        else
            throw Error(ErrorCode::NotApplicable, "an object without a DWG form");
    }
    imageReactors(cx);
}

} // namespace drawing::dwg
