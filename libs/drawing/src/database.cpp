#include "drawing/database.hpp"

#include "drawing/entities/packed_points.hpp"
#include "drawing/entities/raster_image.hpp"
#include "drawing/error.hpp"

#include <algorithm>
#include <cctype>

namespace drawing {

bool sameSymbolName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void LayerTableRecord::setColorIndex(int index) {
    if (index < 1 || index > 255)
        throw Error(ErrorCode::InvalidInput, "layer colour index out of range");
    colorIndex = index;
}

void Entity::setLayer(ObjectId layer, bool subEntities) {
    layer_ = layer;
    if (subEntities)
        forEachSubEntity([&](Entity &e) { e.setLayer(layer, true); });
}

void Entity::setColor(const Color &color, bool subEntities) {
    color_ = color;
    if (subEntities)
        forEachSubEntity([&](Entity &e) { e.setColor(color, true); });
}

ObjectId BlockTableRecord::appendEntity(std::unique_ptr<Entity> entity) {
    if (!entity)
        throw Error(ErrorCode::InvalidInput, "no entity to append");
    if (entity->handle() != 0)
        throw Error(ErrorCode::InvalidInput, "the entity already belongs to a block");
    HandleSeed &seed = database_->seed_;
    seed.assign(*entity);
    HandleSeed::setOwner(*entity, handle());
    if (!entity->layer())
        entity->setLayer(database_->layerZeroId(), false);
    entity->assignSubHandles(seed);
    ObjectId id = entity->objectId();
    entities_.push_back(std::move(entity));
    return id;
}

ObjectId BlockTableRecord::appendPoint(const Point3d &position, Rgb color, ObjectId layer) {
    HandleSeed &seed = database_->seed_;
    if (!layer)
        layer = database_->layerZeroId();
    auto *list = entities_.empty() ? nullptr : dynamic_cast<PackedPoints *>(entities_.back().get());
    // A point joins the last list only where its handle would have been the next one anyway.
    if (list && !list->full() && list->layer() == layer && list->nextHandle() == seed.peek()) {
        seed.next();
    } else {
        auto fresh = std::make_unique<PackedPoints>();
        fresh->setLayer(layer, false);
        list = fresh.get();
        appendEntity(std::move(fresh));
    }
    const ObjectId id{list->nextHandle()};
    list->append(position, color);
    return id;
}

void BlockTableRecord::appendPoints(std::span<const Point3d> positions, std::span<const Rgb> colors,
                                    ObjectId layer) {
    if (positions.size() != colors.size())
        throw Error(ErrorCode::InvalidInput, "a colour for every point");
    HandleSeed &seed = database_->seed_;
    for (std::size_t done = 0; done < positions.size();) {
        appendPoint(positions[done], colors[done], layer);
        // The point's list stands last, and the points that follow take the handles after it.
        auto &list = static_cast<PackedPoints &>(*entities_.back());
        const std::size_t more =
            std::min(positions.size() - done - 1, PackedPoints::kCapacity - list.count());
        list.append(positions.subspan(done + 1, more), colors.subspan(done + 1, more));
        for (std::size_t i = 0; i < more; ++i)
            seed.next();
        done += 1 + more;
    }
}

Database::Database(int measurement) {
    if (measurement != 0 && measurement != 1)
        throw Error(ErrorCode::InvalidInput, "the measurement system is 0 or 1");
    header_.measurement = measurement;
    createDefaultContents();
}

Database::~Database() = default;

template <class Table> void Database::initTable(Table &table, const char *name) {
    table.name_ = name;
    table.database_ = this;
    registerObject(table, 0);
}

void Database::registerObject(DbObject &object, Handle owner) {
    seed_.assign(object);
    HandleSeed::setOwner(object, owner);
    index_[object.handle()] = &object;
}

void Database::createDefaultContents() {
    initTable(blocks_, "BLOCK_RECORD");
    initTable(layers_, "LAYER");
    initTable(textStyles_, "STYLE");
    initTable(linetypes_, "LTYPE");
    initTable(views_, "VIEW");
    initTable(ucss_, "UCS");
    initTable(viewports_, "VPORT");
    initTable(regApps_, "APPID");
    initTable(dimStyles_, "DIMSTYLE");

    auto rootOwned = std::make_unique<Dictionary>();
    rootDictionary_ = rootOwned.get();
    rootDictionary_->hardOwner = false;
    registerObject(*rootDictionary_, 0);
    objects_.push_back(std::move(rootOwned));

    auto block = [&](const char *name) {
        auto r = std::make_unique<BlockTableRecord>();
        r->name = name;
        r->database_ = this;
        BlockTableRecord *raw = r.get();
        blocks_.add(std::move(r));
        raw->blockBegin = allocateHandle();
        raw->blockEnd = allocateHandle();
        return raw;
    };
    modelSpace_ = block("*Model_Space");
    paperSpace_ = block("*Paper_Space");

    auto layer = std::make_unique<LayerTableRecord>();
    layer->name = "0";
    layerZero_ = layers_.add(std::move(layer));

    for (const char *name : {"ByBlock", "ByLayer", "Continuous"}) {
        auto lt = std::make_unique<LinetypeTableRecord>();
        lt->name = name;
        if (std::string_view(name) == "Continuous")
            lt->description = "Solid line";
        linetypes_.add(std::move(lt));
    }
    auto style = std::make_unique<TextStyleTableRecord>();
    style->name = "Standard";
    textStyles_.add(std::move(style));
    auto app = std::make_unique<RegAppTableRecord>();
    app->name = "ACAD";
    regApps_.add(std::move(app));
    auto dim = std::make_unique<DimStyleTableRecord>();
    dim->name = "Standard";
    dimStyles_.add(std::move(dim));
    auto vp = std::make_unique<ViewportTableRecord>();
    vp->name = "*Active";
    viewports_.add(std::move(vp));

    auto dictionary = [&](const char *name) {
        auto d = std::make_unique<Dictionary>();
        d->reactors.push_back(rootDictionary_->handle());
        Dictionary &ref = *d;
        rootDictionary_->setAt(name, addObject(std::move(d), rootDictionary_->objectId()));
        return &ref;
    };
    dictionary("ACAD_GROUP");
    Dictionary *layouts = dictionary("ACAD_LAYOUT");
    Dictionary *mlineStyles = dictionary("ACAD_MLINESTYLE");
    dictionary("ACAD_PLOTSETTINGS");

    auto plotStyles = std::make_unique<DictionaryWithDefault>();
    plotStyles->reactors.push_back(rootDictionary_->handle());
    DictionaryWithDefault &plotStylesRef = *plotStyles;
    ObjectId plotStylesId = addObject(std::move(plotStyles), rootDictionary_->objectId());
    rootDictionary_->setAt("ACAD_PLOTSTYLENAME", plotStylesId);
    auto normal = std::make_unique<Placeholder>();
    normal->reactors.push_back(plotStylesId.handle);
    ObjectId normalId = addObject(std::move(normal), plotStylesId);
    plotStylesRef.setAt("Normal", normalId);
    plotStylesRef.defaultEntry = normalId.handle;

    auto standard = std::make_unique<MLineStyle>();
    standard->reactors.push_back(mlineStyles->handle());
    mlineStyles->setAt("Standard", addObject(std::move(standard), mlineStyles->objectId()));

    auto layout = [&](const char *name, BlockTableRecord &blockRecord, int tab) {
        auto l = std::make_unique<Layout>();
        l->name = name;
        l->tabOrder = tab;
        l->blockRecord = blockRecord.handle();
        l->isModel = tab == 0;
        l->reactors.push_back(layouts->handle());
        ObjectId id = addObject(std::move(l), layouts->objectId());
        layouts->setAt(name, id);
        blockRecord.layout = id.handle;
    };
    layout("Model", *modelSpace_, 0);
    layout("Layout1", *paperSpace_, 1);
}

void Database::setTducreate(const DateTime &universal) {
    header_.tducreate = julianDate(universal);
    header_.tdcreate = julianDate(localDateTime(timeOfUniversal(universal)));
    header_.tdcreate += universal.millisecond / 86400000.0;
}

Dictionary &Database::rasterImageDictionary() {
    if (ObjectId existing = rootDictionary_->getAt("ACAD_IMAGE_DICT"))
        return getObject<Dictionary>(existing);
    auto variables = std::make_unique<RasterVariables>();
    variables->reactors.push_back(rootDictionary_->handle());
    rootDictionary_->setAt("ACAD_IMAGE_VARS",
                           addObject(std::move(variables), rootDictionary_->objectId()));
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->reactors.push_back(rootDictionary_->handle());
    Dictionary &ref = *dictionary;
    rootDictionary_->setAt("ACAD_IMAGE_DICT",
                           addObject(std::move(dictionary), rootDictionary_->objectId()));
    return ref;
}

ObjectId Database::addObject(std::unique_ptr<DrawingObject> object, ObjectId owner) {
    if (!object)
        throw Error(ErrorCode::InvalidInput, "no object to add");
    DrawingObject &ref = *object;
    objects_.push_back(std::move(object));
    registerObject(ref, owner.handle);
    return ref.objectId();
}

DbObject *Database::findObject(ObjectId id) const {
    auto it = index_.find(id.handle);
    return it == index_.end() ? nullptr : it->second;
}

void Database::throwNotThatKind(ObjectId id) {
    throw Error(ErrorCode::NotThatKindOfClass,
                "object " + std::to_string(id.handle) + " is not of the kind asked for");
}

const std::string &Database::layerName(ObjectId layer) const {
    if (auto *record = dynamic_cast<LayerTableRecord *>(findObject(layer)))
        return record->name;
    static const std::string zero = "0";
    return zero;
}

} // namespace drawing
