// Control objects and table entries: layers, linetypes, text styles, viewports, application
// ids, dimension styles and block headers.

#include "dwg/r2000/dwg_context.hpp"

#include "drawing/entities/packed_points.hpp"

#include <future>
#include <utility>

namespace drawing::dwg {

namespace {

bool isSpaceBlock(const DwgContext &cx, const BlockTableRecord &b) {
    return &b == &cx.db.modelSpace() || &b == &cx.db.paperSpace();
}

bool isSpecialLinetype(const SymbolTableRecord &r) {
    return sameSymbolName(r.name, "ByBlock") || sameSymbolName(r.name, "ByLayer");
}

// A control object: the count, then its entries and the extra records it names apart.
void control(DwgContext &cx, int type, Handle handle, const std::vector<Handle> &entries,
             bool longCount, const std::vector<Handle> &extra = {}) {
    ObjectWriter w(cx.version, type, handle);
    w.objectStart(0, {});
    if (longCount)
        w.data().bitLong(static_cast<std::int32_t>(entries.size()));
    else
        w.data().bitShort(static_cast<int>(entries.size()));
    if (type == kDimStyleControl && cx.r2000())
        w.data().rawChar(0); // no further handles
    for (Handle h : entries)
        w.handle(HandleCode::SoftOwner, h);
    for (Handle h : extra)
        w.handle(HandleCode::HardOwner, h);
    cx.add(handle, w);
}

template <class Table> std::vector<Handle> handlesOf(const Table &table) {
    std::vector<Handle> out;
    for (const auto &r : table.records())
        out.push_back(r->handle());
    return out;
}

// The start every table entry shares: name and the external reference flags.
ObjectWriter entryStart(const DwgContext &cx, int type, const SymbolTableRecord &r) {
    ObjectWriter w(cx.version, type, r.handle());
    w.objectStart(r.owner(), {});
    w.text(r.name);
    w.data().bit(false); // not referenced by an external reference
    if (!cx.r2007())
        w.data().bitShort(0); // external reference index
    w.data().bit(false);      // not dependent on one
    // From R2007 on the reader takes the reference index as a raw short after the flag, in
    // every entry, a layer's too: without it the reader takes a layer for not plotted, with a
    // lineweight of 0.30 mm, and LibreCAD leaves such layers out of the picture.
    if (cx.r2007())
        w.data().rawShort(0);
    return w;
}

void layers(DwgContext &cx) {
    const LayerTable &table = cx.db.layerTable();
    control(cx, kLayerControl, table.handle(), handlesOf(table), true);
    for (const auto &layer : table.records()) {
        ObjectWriter w = entryStart(cx, kLayer, *layer);
        if (cx.r2000()) {
            // Frozen 1, off 2, plotted 16, lineweight "default" in bits 5 to 9.
            int flags = (layer->isFrozen ? 1 : 0) | (layer->isOff ? 2 : 0) | 16 | (31 << 5);
            w.data().bitShort(flags);
        } else {
            w.data().bit(layer->isFrozen);
            w.data().bit(!layer->isOff);
            w.data().bit(false); // not frozen in new viewports
            w.data().bit(false); // not locked
        }
        w.data().color(layer->isOff ? -layer->colorIndex : layer->colorIndex, cx.r2004());
        w.handle(HandleCode::HardPointer, 0); // external reference block
        if (cx.r2000())
            w.handle(HandleCode::HardPointer, cx.plotStyleNormal);
        if (cx.r2007())
            w.handle(HandleCode::HardPointer, 0); // material: none
        w.handle(HandleCode::HardPointer, cx.linetype(layer->linetype.c_str()));
        cx.add(layer->handle(), w);
    }
}

void linetypes(DwgContext &cx) {
    const LinetypeTable &table = cx.db.linetypeTable();
    std::vector<Handle> entries;
    for (const auto &lt : table.records())
        if (!isSpecialLinetype(*lt))
            entries.push_back(lt->handle());
    control(cx, kLinetypeControl, table.handle(), entries, false,
            {cx.linetype("ByBlock"), cx.linetype("ByLayer")});
    for (const auto &lt : table.records()) {
        ObjectWriter w = entryStart(cx, kLinetype, *lt);
        w.text(lt->description);
        w.data().bitDouble(0); // pattern length
        w.data().rawChar('A'); // alignment
        w.data().rawChar(0);   // no dashes
        if (!cx.r2007())       // from R2007 on only dashes with texts have a text area
            w.data().rawBytes(std::string(256, '\0')); // text area of complex linetypes
        w.handle(HandleCode::HardPointer, 0);
        cx.add(lt->handle(), w);
    }
}

void textStyles(DwgContext &cx) {
    const TextStyleTable &table = cx.db.textStyleTable();
    control(cx, kStyleControl, table.handle(), handlesOf(table), true);
    for (const auto &style : table.records()) {
        ObjectWriter w = entryStart(cx, kStyle, *style);
        w.data().bit(false); // not a shape file
        w.data().bit(false); // not vertical
        w.data().bitDouble(style->fixedHeight);
        w.data().bitDouble(style->widthFactor);
        w.data().bitDouble(0); // oblique angle
        w.data().rawChar(0);   // generation
        w.data().bitDouble(style->lastHeight);
        w.text(style->font);
        w.text("");
        w.handle(HandleCode::HardPointer, 0);
        cx.add(style->handle(), w);
    }
}

void viewports(DwgContext &cx) {
    const ViewportTable &table = cx.db.viewportTable();
    control(cx, kVportControl, table.handle(), handlesOf(table), false);
    for (const auto &vp : table.records()) {
        ObjectWriter w = entryStart(cx, kVport, *vp);
        BitWriter &d = w.data();
        d.bitDouble(vp->height);
        d.bitDouble(vp->width());
        d.point2Raw(vp->centerPoint);
        d.point3(vp->target);
        d.point3(vp->viewDirection);
        d.bitDouble(0); // twist
        d.bitDouble(vp->lensLength);
        d.bitDouble(0); // front and back clipping
        d.bitDouble(0);
        d.bits(0, 4); // view mode
        if (cx.r2000())
            d.rawChar(0); // render mode
        if (cx.r2007()) {
            d.bit(true);        // default lights
            d.rawChar(1);       // one distant light
            d.bitDouble(0);     // brightness
            d.bitDouble(0);     // contrast
            d.color(250, true); // ambient colour
        }
        d.point2Raw({0, 0});
        d.point2Raw({1, 1});
        d.bit(false);     // UCS follow
        d.bitShort(1000); // circle zoom
        d.bit(true);      // fast zoom
        d.bits(3, 2);     // UCS icon on, at the origin
        d.bit(false);     // grid off
        d.point2Raw({10, 10});
        d.bit(false); // snap off
        d.bit(false); // standard snap style
        d.bitShort(0);
        d.bitDouble(0);
        d.point2Raw({0, 0});
        d.point2Raw({10, 10});
        if (cx.r2000()) {
            d.bit(false);
            d.bit(true); // UCS per viewport
            d.point3({0, 0, 0});
            d.point3({1, 0, 0});
            d.point3({0, 1, 0});
            d.bitDouble(0);
            d.bitShort(0);
        }
        if (cx.r2007()) {
            d.bitShort(0); // grid flags
            d.bitShort(5); // major grid lines
        }
        w.handle(HandleCode::HardPointer, 0);
        if (cx.r2007()) {
            w.handle(HandleCode::SoftPointer, 0); // background
            w.handle(HandleCode::HardPointer, 0); // visual style
            w.handle(HandleCode::HardOwner, 0);   // sun
        }
        if (cx.r2000()) {
            w.handle(HandleCode::HardPointer, 0); // named UCS
            w.handle(HandleCode::HardPointer, 0); // base UCS
        }
        cx.add(vp->handle(), w);
    }
}

void regApps(DwgContext &cx) {
    const RegAppTable &table = cx.db.regAppTable();
    control(cx, kAppIdControl, table.handle(), handlesOf(table), false);
    for (const auto &app : table.records()) {
        ObjectWriter w = entryStart(cx, kAppId, *app);
        w.data().rawChar(0);
        w.handle(HandleCode::HardPointer, 0);
        cx.add(app->handle(), w);
    }
}

// Dimension styles keep the metric defaults that the DXF writer gives.
void dimStyles(DwgContext &cx) {
    const DimStyleTable &table = cx.db.dimStyleTable();
    control(cx, kDimStyleControl, table.handle(), handlesOf(table), false);
    const Handle standardText = cx.db.textStyleTable().getAt("Standard").handle;
    for (const auto &style : table.records()) {
        ObjectWriter w = entryStart(cx, kDimStyle, *style);
        BitWriter &d = w.data();
        auto sizes = [&] {
            for (double v : {1.0, 2.5, 0.625, 3.75, 1.25, 0.0, 0.0, 0.0, 0.0})
                d.bitDouble(v); // DIMSCALE ... DIMTM
        };
        auto texts = [&] {
            for (double v : {2.5, 2.5, 0.0, 25.4, 1.0, 0.0, 1.0, 0.625})
                d.bitDouble(v); // DIMTXT ... DIMGAP
        };
        if (cx.r2000()) {
            w.text("");
            w.text("");
            sizes();
            if (cx.r2007())
                dimensionFillValues(d);
            for (int i = 0; i < 6; ++i)
                d.bit(false); // DIMTOL ... DIMSE2
            d.bitShort(1);    // DIMTAD
            d.bitShort(8);    // DIMZIN
            d.bitShort(0);    // DIMAZIN
            if (cx.r2007())
                d.bitShort(0); // DIMARCSYM
            texts();
            d.bitDouble(0); // DIMALTRND
            d.bit(false);   // DIMALT
            d.bitShort(2);  // DIMALTD
            d.bit(true);    // DIMTOFL
            d.bit(false);   // DIMSAH
            d.bit(false);   // DIMTIX
            d.bit(false);   // DIMSOXD
            for (int i = 0; i < 3; ++i)
                d.color(0, cx.r2004());
            for (int v : {0, 4, 4, 2, 2, 0, 0, 2, int('.'), 0, 0})
                d.bitShort(v); // DIMADEC ... DIMJUST
            d.bit(false);      // DIMSD1, DIMSD2
            d.bit(false);
            for (int v : {1, 8, 0, 0})
                d.bitShort(v); // DIMTOLJ ... DIMALTTZ
            d.bit(false);      // DIMUPT
            d.bitShort(3);     // DIMATFIT
            if (cx.r2007())
                d.bit(false); // DIMFXLON
            if (cx.r2010())
                dimensionSubUnits(w.streams());
            d.bitShort(-2); // DIMLWD, DIMLWE by block
            d.bitShort(-2);
        } else {
            for (int i = 0; i < 7; ++i)
                d.bit(false); // DIMTOL ... DIMALT
            d.bit(true);      // DIMTOFL
            for (int i = 0; i < 3; ++i)
                d.bit(false); // DIMSAH, DIMTIX, DIMSOXD
            d.rawChar(2);     // DIMALTD
            d.rawChar(8);     // DIMZIN
            d.bit(false);     // DIMSD1, DIMSD2
            d.bit(false);
            d.rawChar(1); // DIMTOLJ
            d.rawChar(0); // DIMJUST
            d.rawChar(3); // DIMFIT
            d.bit(false); // DIMUPT
            d.rawChar(0); // DIMTZIN, DIMALTZ, DIMALTTZ
            d.rawChar(0);
            d.rawChar(0);
            d.rawChar(1); // DIMTAD
            for (int v : {2, 0, 4, 4, 2, 2})
                d.bitShort(v); // DIMUNIT ... DIMALTTD
            sizes();
            texts();
            for (int i = 0; i < 5; ++i)
                w.text(""); // DIMPOST ... DIMBLK2
            for (int i = 0; i < 3; ++i)
                d.color(0, cx.r2004());
        }
        d.bit(false); // not dependent on an external reference
        w.handle(HandleCode::HardPointer, 0);
        w.handle(HandleCode::HardPointer, standardText);
        if (cx.r2000())
            for (int i = 0; i < 4; ++i)
                w.handle(HandleCode::HardPointer, 0); // arrow blocks: the default
        if (cx.r2007())
            for (int i = 0; i < 3; ++i)
                w.handle(HandleCode::HardPointer, 0); // dimension linetypes: by block
        cx.add(style->handle(), w);
    }
}

// What a soft pointer to every entity of `block` takes at most (none wider than the seed), so
// that a cloud's list of megabytes gets its room at once: a points list counts its points (those
// the audit removed too), any other entity one; what more there are only grow the stream.
std::size_t entityHandlesRoom(const DwgContext &cx, const BlockTableRecord &block) {
    std::size_t width = 1;
    for (Handle h = cx.seed.peek(); h != 0; h >>= 8)
        ++width;
    std::size_t entities = 0;
    for (const auto &e : block.entities()) {
        const auto *points = entityAs<PackedPoints>(*e);
        entities += points ? points->count() : 1;
    }
    return entities * width;
}

// Reads `cx` alone, so that a long one can be made on a thread of its own.
ObjectWriter blockHeader(const DwgContext &cx, const BlockTableRecord &block,
                         std::size_t handlesRoom) {
    ObjectWriter w = entryStart(cx, kBlockHeader, block);
    BitWriter &d = w.data();
    d.bit(false); // not anonymous
    d.bit(false); // no attributes
    d.bit(false); // not an external reference
    d.bit(false); // not overlaid
    if (cx.r2000())
        d.bit(false); // not loaded from a reference
    // One walk over the entities: the handles go to the handle stream, apart from the data,
    // in which their count comes first. R13 to R2000 name only the first and the last.
    w.handle(HandleCode::HardPointer, 0);
    w.handle(HandleCode::HardOwner, block.blockBegin);
    if (cx.r2004())
        w.streams().reserveHandles(w.streams().handles().bitCount() / 8 + handlesRoom + 64);
    std::size_t owned = 0;
    Handle first = 0;
    Handle last = 0;
    cx.forEachWrittenHandle(block, [&](Handle part) {
        if (owned++ == 0)
            first = part;
        last = part;
        if (cx.r2004())
            w.handle(HandleCode::SoftPointer, part);
    });
    if (cx.r2004())
        d.bitLong(static_cast<std::int32_t>(owned)); // owned entities
    d.point3({0, 0, 0});
    w.text("");
    if (cx.r2000()) {
        d.rawChar(0); // no inserts
        w.text("");   // description
        d.bitLong(0); // no preview
    }
    if (cx.r2007()) {
        d.bitShort(0); // insertion units: none
        d.bit(true);   // explodable
        d.rawChar(0);  // any scaling
    }
    if (!cx.r2004()) {
        w.handle(HandleCode::SoftPointer, first);
        w.handle(HandleCode::SoftPointer, last);
    }
    w.handle(HandleCode::HardOwner, block.blockEnd);
    if (cx.r2000())
        w.handle(HandleCode::HardPointer, block.layout);
    return w;
}

// From about this long a block header's list of entities takes longer to encode than a thread
// takes to start. Beyond the upper bound it is handed out in parts as it is encoded instead,
// since one made whole apart would cost memory growing with the cloud.
constexpr std::size_t kHandlesRoomApart = std::size_t{1} << 16;
constexpr std::size_t kMostHandlesRoomApart = std::size_t{8} << 20;

void blockHeaders(DwgContext &cx) {
    const BlockTable &table = cx.db.blockTable();
    std::vector<Handle> entries;
    for (const auto &b : table.records())
        if (!isSpaceBlock(cx, *b))
            entries.push_back(b->handle());
    control(cx, kBlockControl, table.handle(), entries, true,
            {cx.db.modelSpace().handle(), cx.db.paperSpace().handle()});
    for (const auto &block : table.records()) {
        const std::size_t room = cx.r2004() ? entityHandlesRoom(cx, *block) : 0;
        if (room < kHandlesRoomApart || room > kMostHandlesRoomApart || cx.objectWorkers == 0) {
            ObjectWriter w = blockHeader(cx, *block, room);
            cx.add(block->handle(), w);
            continue;
        }
        // Encoded while the objects after it are, which wait for it only to be written.
        cx.addLater(
            std::async(std::launch::async, [&cx = std::as_const(cx), &block = *block, room] {
                ObjectWriter w = blockHeader(cx, block, room);
                EncodedObjects out;
                out.add(block.handle(), w);
                return out;
            }));
    }
}

} // namespace

void writeTables(DwgContext &cx) {
    blockHeaders(cx);
    layers(cx);
    textStyles(cx);
    linetypes(cx);
    control(cx, kViewControl, cx.db.viewTable().handle(), {}, true);
    control(cx, kUcsControl, cx.db.ucsTable().handle(), {}, false);
    viewports(cx);
    regApps(cx);
    dimStyles(cx);
    if (!cx.r2004())
        control(cx, kVxControl, cx.vxControl, {}, false);
}

} // namespace drawing::dwg
