#pragma once
// Symbol tables and their records: layers, linetypes, text styles, application ids,
// dimension styles, viewports, views, user coordinate systems and block records.

#include "drawing/entity.hpp"
#include "drawing/geometry.hpp"
#include "drawing/object.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drawing {

// Names compare without regard to ASCII case, as the drawing formats do.
bool sameSymbolName(std::string_view a, std::string_view b);

class SymbolTableRecord : public DbObject {
public:
    std::string name;
    int flags = 0;
};

class LayerTableRecord : public SymbolTableRecord {
public:
    int colorIndex = 7; // 1..255
    bool isOff = false;
    bool isFrozen = false;
    std::string linetype = "Continuous";
    void setColorIndex(int index);
};

class LinetypeTableRecord : public SymbolTableRecord {
public:
    std::string description;
};

class TextStyleTableRecord : public SymbolTableRecord {
public:
    double fixedHeight = 0;
    double widthFactor = 1;
    double lastHeight = 2.5;
    std::string font = "txt";
};

class RegAppTableRecord : public SymbolTableRecord {};
class DimStyleTableRecord : public SymbolTableRecord {};
class ViewTableRecord : public SymbolTableRecord {};
class UcsTableRecord : public SymbolTableRecord {};

class ViewportTableRecord : public SymbolTableRecord {
public:
    Point2d centerPoint{0, 0}; // in the view's own plane
    double height = 200;
    double aspectRatio = 1; // width / height
    Vector3d viewDirection = kZAxis;
    Point3d target{0, 0, 0};
    double lensLength = 50;

    void setCenterPoint(const Point2d &center) { centerPoint = center; }
    void setHeight(double h) { height = h; }
    // Keeps the height; the width is held as the aspect ratio.
    void setWidth(double width) { aspectRatio = height != 0 ? width / height : 1; }
    double width() const { return height * aspectRatio; }
    void setViewDirection(const Vector3d &direction) { viewDirection = direction; }
};

class BlockTableRecord : public SymbolTableRecord {
public:
    // Takes the entity over, gives it a handle and makes this block its owner.
    ObjectId appendEntity(std::unique_ptr<Entity> entity);
    // Appends a POINT with a true colour on the layer (layer "0" for a null id), packed with
    // the points appended just before it: the same as appending a Point entity of that
    // position, colour and layer, in the files and in the handles, at a fraction of the
    // memory.
    ObjectId appendPoint(const Point3d &position, Rgb color, ObjectId layer);
    // appendPoint for each position with the colour at the same index, in their order, the
    // points after the first of each list copied into it whole.
    void appendPoints(std::span<const Point3d> positions, std::span<const Rgb> colors,
                      ObjectId layer);
    const std::vector<std::unique_ptr<Entity>> &entities() const { return entities_; }
    std::vector<std::unique_ptr<Entity>> &entities() { return entities_; }

    Handle blockBegin = 0; // the BLOCK and ENDBLK records
    Handle blockEnd = 0;
    Handle layout = 0;

private:
    friend class Database;
    class Database *database_ = nullptr;
    std::vector<std::unique_ptr<Entity>> entities_;
};

class Database;

// A table owns its records, in the order they were added.
template <class Record> class SymbolTable : public DbObject {
public:
    const char *name() const { return name_; }
    Record *find(std::string_view recordName) const {
        for (const auto &r : records_)
            if (sameSymbolName(r->name, recordName))
                return r.get();
        return nullptr;
    }
    // The id of the record of that name, or a null id.
    ObjectId getAt(std::string_view recordName) const {
        Record *r = find(recordName);
        return r ? r->objectId() : ObjectId{};
    }
    bool has(std::string_view recordName) const { return find(recordName) != nullptr; }
    // Adds the record; throws Error for an empty or already used name.
    ObjectId add(std::unique_ptr<Record> record);
    const std::vector<std::unique_ptr<Record>> &records() const { return records_; }

private:
    friend class Database;
    const char *name_ = "";
    Database *database_ = nullptr;
    std::vector<std::unique_ptr<Record>> records_;
};

using LayerTable = SymbolTable<LayerTableRecord>;
using LinetypeTable = SymbolTable<LinetypeTableRecord>;
using TextStyleTable = SymbolTable<TextStyleTableRecord>;
using RegAppTable = SymbolTable<RegAppTableRecord>;
using DimStyleTable = SymbolTable<DimStyleTableRecord>;
using ViewTable = SymbolTable<ViewTableRecord>;
using UcsTable = SymbolTable<UcsTableRecord>;
using BlockTable = SymbolTable<BlockTableRecord>;

class ViewportTable : public SymbolTable<ViewportTableRecord> {
public:
    // The "*Active" record that the drawing opens with.
    ObjectId activeViewportId() const { return getAt("*Active"); }
};

} // namespace drawing
