#include "dxf_file.hpp"

#include "drawing_classes.hpp"
#include "entity_texts.hpp"

#include "drawing/dxf_writer.hpp"
#include "drawing/entities/raster_image.hpp"

namespace drawing {

namespace {

class DxfFile {
public:
    DxfFile(const Database &db, OutputFile &out, Version version, const SaveOptions &options)
        : db_(db), w_(out, db, version), seed_(db.handseed()), options_(options) {
        w_.prepareStandIns(db.modelSpace().entities(), seed_);
        w_.prepareStandIns(db.paperSpace().entities(), seed_);
    }

    void write() {
        header();
        if (w_.hasClassesAndObjects())
            classes();
        tables();
        blocks();
        entities();
        if (w_.hasClassesAndObjects())
            objects();
        w_.raw(0, "EOF");
        w_.finish();
    }

private:
    void beginSection(const char *name) {
        w_.raw(0, "SECTION");
        w_.raw(2, name);
    }
    void endSection() { w_.raw(0, "ENDSEC"); }
    void variable(const char *name) { w_.raw(9, name); }

    void header() {
        const HeaderVariables &h = db_.header();
        beginSection("HEADER");
        variable("$ACADVER");
        w_.raw(1, acadVersionText(w_.version()));
        variable("$DWGCODEPAGE");
        w_.raw(3, "ANSI_1252");
        variable("$INSBASE");
        w_.point(10, h.insbase);
        variable("$EXTMIN");
        w_.point(10, h.extmin);
        variable("$EXTMAX");
        w_.point(10, h.extmax);
        variable("$LIMMIN");
        w_.point2(10, h.limmin);
        variable("$LIMMAX");
        w_.point2(10, h.limmax);
        variable("$REGENMODE");
        w_.integer(70, 1);
        variable("$FILLMODE");
        w_.integer(70, 1);
        variable("$LTSCALE");
        w_.real(40, h.ltscale);
        variable("$TEXTSIZE");
        w_.real(40, h.textsize);
        variable("$TEXTSTYLE");
        w_.raw(7, "Standard");
        variable("$CLAYER");
        w_.raw(8, "0");
        variable("$CELTYPE");
        w_.raw(6, "ByLayer");
        variable("$CECOLOR");
        w_.integer(62, 256);
        variable("$DIMSTYLE");
        w_.raw(2, "Standard");
        if (!w_.hasOwnerHandles()) {
            variable("$HANDLING");
            w_.integer(70, 1);
        }
        variable("$LUNITS");
        w_.integer(70, h.lunits);
        variable("$LUPREC");
        w_.integer(70, h.luprec);
        variable("$AUNITS");
        w_.integer(70, h.aunits);
        variable("$AUPREC");
        w_.integer(70, h.auprec);
        variable("$TDCREATE");
        w_.real(40, h.tdcreate);
        if (w_.writes(Version::R2000)) {
            variable("$TDUCREATE");
            w_.real(40, h.tducreate);
        }
        variable("$TDUPDATE");
        w_.real(40, h.tdcreate);
        if (w_.writes(Version::R2000)) {
            variable("$TDUUPDATE");
            w_.real(40, h.tducreate);
        }
        variable("$PDMODE");
        w_.integer(70, h.pdmode);
        variable("$PDSIZE");
        w_.real(40, h.pdsize);
        variable("$HANDSEED");
        w_.handle(5, seed_.peek());
        variable("$TILEMODE");
        w_.integer(70, h.tilemode ? 1 : 0);
        variable("$UCSORG");
        w_.point(10, {0, 0, 0});
        variable("$UCSXDIR");
        w_.point(10, {1, 0, 0});
        variable("$UCSYDIR");
        w_.point(10, {0, 1, 0});
        // Units are kept in every version, so that older readers that know them find them.
        variable("$MEASUREMENT");
        w_.integer(70, h.measurement);
        variable("$INSUNITS");
        w_.integer(70, h.insunits);
        endSection();
    }

    void classes() {
        beginSection("CLASSES");
        for (const DrawingClass &c : drawingClasses(db_, w_.version()))
            dxfClass(c.dxfName, c.cppName, c.isEntity, c.application);
        endSection();
    }

    void dxfClass(const char *name, const char *cppName, bool isEntity, const char *application) {
        w_.raw(0, "CLASS");
        w_.raw(1, name);
        w_.raw(2, cppName);
        w_.raw(3, application);
        if (w_.hasLayouts())
            w_.integer(90, 0);
        if (w_.hasTrueColors())
            w_.integer(91, 0);
        w_.integer(280, 0);
        w_.integer(281, isEntity ? 1 : 0);
    }

    template <class Table> void tableStart(const Table &table, std::size_t count) {
        w_.raw(0, "TABLE");
        w_.raw(2, table.name());
        if (w_.hasOwnerHandles()) {
            w_.handle(5, table.handle());
            w_.handle(330, 0);
        }
        w_.subclass("AcDbSymbolTable");
        w_.integer(70, static_cast<long long>(count));
    }
    void tableEnd() { w_.raw(0, "ENDTAB"); }

    void recordStart(const char *type, const char *subclass, const SymbolTableRecord &r,
                     int handleCode = 5) {
        w_.raw(0, type);
        w_.handle(handleCode, r.handle());
        if (w_.hasOwnerHandles())
            w_.handle(330, r.owner());
        w_.subclass("AcDbSymbolTableRecord");
        w_.subclass(subclass);
        w_.text(2, r.name);
    }

    void tables() {
        beginSection("TABLES");
        viewports();
        linetypes();
        layers();
        textStyles();
        emptyTable(db_.viewTable());
        emptyTable(db_.ucsTable());
        regApps();
        dimStyles();
        if (w_.hasBlockRecords())
            blockRecords();
        endSection();
    }

    template <class Table> void emptyTable(const Table &table) {
        tableStart(table, 0);
        tableEnd();
    }

    void viewports() {
        const ViewportTable &table = db_.viewportTable();
        tableStart(table, table.records().size());
        for (const auto &vp : table.records()) {
            recordStart("VPORT", "AcDbViewportTableRecord", *vp);
            w_.integer(70, vp->flags);
            w_.point2(10, {0, 0});
            w_.point2(11, {1, 1});
            w_.point2(12, vp->centerPoint);
            w_.point2(13, {0, 0});
            w_.point2(14, {0.5, 0.5});
            w_.point2(15, {0.5, 0.5});
            w_.point(16, vp->viewDirection);
            w_.point(17, vp->target);
            w_.real(40, vp->height);
            w_.real(41, vp->aspectRatio);
            w_.real(42, vp->lensLength);
            w_.real(43, 0);
            w_.real(44, 0);
            w_.real(50, 0);
            w_.real(51, 0);
            w_.integer(71, 0);
            w_.integer(72, 1000);
            w_.integer(73, 1);
            w_.integer(74, 3);
            w_.integer(75, 0);
            w_.integer(76, 0);
            w_.integer(77, 0);
            w_.integer(78, 0);
            if (w_.hasLayouts()) {
                w_.integer(281, 0);
                w_.integer(65, 1);
                w_.real(146, 0);
            }
        }
        tableEnd();
    }

    void linetypes() {
        const LinetypeTable &table = db_.linetypeTable();
        tableStart(table, table.records().size());
        for (const auto &lt : table.records()) {
            recordStart("LTYPE", "AcDbLinetypeTableRecord", *lt);
            w_.integer(70, lt->flags);
            w_.text(3, lt->description);
            w_.integer(72, 65);
            w_.integer(73, 0);
            w_.real(40, 0);
        }
        tableEnd();
    }

    void layers() {
        const LayerTable &table = db_.layerTable();
        tableStart(table, table.records().size());
        Handle plotStyle = 0;
        if (w_.hasLayouts()) {
            const auto &plotStyles =
                db_.getObject<Dictionary>(db_.namedObjectsDictionary().getAt("ACAD_PLOTSTYLENAME"));
            plotStyle = plotStyles.getAt("Normal").handle;
        }
        for (const auto &layer : table.records()) {
            recordStart("LAYER", "AcDbLayerTableRecord", *layer);
            w_.integer(70, (layer->isFrozen ? 1 : 0) | layer->flags);
            w_.integer(62, layer->isOff ? -layer->colorIndex : layer->colorIndex);
            w_.text(6, layer->linetype);
            if (w_.hasLayouts()) {
                w_.integer(370, -3);
                w_.handle(390, plotStyle);
            }
        }
        tableEnd();
    }

    void textStyles() {
        const TextStyleTable &table = db_.textStyleTable();
        tableStart(table, table.records().size());
        for (const auto &style : table.records()) {
            recordStart("STYLE", "AcDbTextStyleTableRecord", *style);
            w_.integer(70, style->flags);
            w_.real(40, style->fixedHeight);
            w_.real(41, style->widthFactor);
            w_.real(50, 0);
            w_.integer(71, 0);
            w_.real(42, style->lastHeight);
            w_.text(3, style->font);
            w_.raw(4, "");
        }
        tableEnd();
    }

    void regApps() {
        const RegAppTable &table = db_.regAppTable();
        tableStart(table, table.records().size());
        for (const auto &app : table.records()) {
            recordStart("APPID", "AcDbRegAppTableRecord", *app);
            w_.integer(70, app->flags);
        }
        tableEnd();
    }

    void dimStyles() {
        const DimStyleTable &table = db_.dimStyleTable();
        tableStart(table, table.records().size());
        if (w_.hasSubclassMarkers())
            w_.subclass("AcDbDimStyleTable");
        for (const auto &style : table.records()) {
            // Dimension styles carry their handle in group 105.
            recordStart("DIMSTYLE", "AcDbDimStyleTableRecord", *style, 105);
            w_.integer(70, style->flags);
            w_.real(40, 1);
            w_.real(41, 2.5);
            w_.real(42, 0.625);
            w_.real(43, 3.75);
            w_.real(44, 1.25);
            w_.real(140, 2.5);
            w_.real(141, 2.5);
            w_.real(147, 0.625);
            w_.integer(77, 1);
            w_.integer(78, 8);
        }
        tableEnd();
    }

    void blockRecords() {
        const BlockTable &table = db_.blockTable();
        tableStart(table, table.records().size());
        for (const auto &block : table.records()) {
            recordStart("BLOCK_RECORD", "AcDbBlockTableRecord", *block);
            if (w_.hasLayouts()) {
                w_.handle(340, block->layout);
                w_.integer(70, 0);
                w_.integer(280, 1);
                w_.integer(281, 0);
            }
        }
        tableEnd();
    }

    void blocks() {
        beginSection("BLOCKS");
        // R12 keeps no blocks for the two spaces; their entities lie in ENTITIES alone.
        if (w_.hasBlockRecords()) {
            for (const auto &block : db_.blockTable().records()) {
                bool paper = block.get() == &db_.paperSpace();
                w_.raw(0, "BLOCK");
                w_.handle(5, block->blockBegin);
                w_.handle(330, block->handle());
                w_.subclass("AcDbEntity");
                if (paper)
                    w_.integer(67, 1);
                w_.raw(8, "0");
                w_.subclass("AcDbBlockBegin");
                w_.text(2, block->name);
                w_.integer(70, 0);
                w_.point(10, {0, 0, 0});
                w_.text(3, block->name);
                w_.raw(1, "");
                w_.raw(0, "ENDBLK");
                w_.handle(5, block->blockEnd);
                w_.handle(330, block->handle());
                w_.subclass("AcDbEntity");
                if (paper)
                    w_.integer(67, 1);
                w_.raw(8, "0");
                w_.subclass("AcDbBlockEnd");
            }
        }
        endSection();
    }

    void entities() {
        beginSection("ENTITIES");
        EntityTexts texts(w_, options_);
        for (const auto *space : {&db_.modelSpace(), &db_.paperSpace()})
            for (const auto &e : space->entities())
                texts.add(*e);
        texts.drain();
        endSection();
    }

    void objects() {
        beginSection("OBJECTS");
        for (const auto &object : db_.objects())
            if (w_.writes(object->minimumVersion()))
                object->writeDxf(w_);
        for (const auto *space : {&db_.modelSpace(), &db_.paperSpace()})
            for (const auto &e : space->entities())
                if (auto *image = dynamic_cast<const RasterImage *>(e.get());
                    image && w_.writes(image->minimumVersion()))
                    image->writeReactor(w_);
        endSection();
    }

    const Database &db_;
    DxfWriter w_;
    HandleSeed seed_;
    const SaveOptions &options_;
};

} // namespace

void writeDxfFile(const Database &database, OutputFile &out, Version version,
                  const SaveOptions &options) {
    DxfFile(database, out, version, options).write();
}

} // namespace drawing
