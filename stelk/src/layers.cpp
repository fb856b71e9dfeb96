#include "layers.hpp"

#include "orvel/text_conversion.hpp"

namespace stelk {

drawing::ObjectId getOrCreateLayer(drawing::Database &database, const std::wstring &name,
                                   const Marvane::Orvel::ColorRGB &color) {
    const std::string layerName = name.empty() ? "NotDefined" : Marvane::Orvel::wideToUtf8(name);
    auto &table = database.layerTable();
    if (const auto *existing = table.find(layerName))
        return existing->objectId();
    auto record = std::make_unique<drawing::LayerTableRecord>();
    record->name = layerName;
    record->setColorIndex(makeColor(color).colorIndex());
    record->isOff = false;
    return table.add(std::move(record));
}

drawing::ObjectId layerOf(drawing::Database &database, const Marvane::Orvel::Geometry &geometry) {
    const auto &layer = geometry.layer;
    static const std::wstring noName;
    const std::wstring &name = layer && layer->name ? *layer->name : noName;
    return getOrCreateLayer(database, name, layer ? colorOf(*layer) : Marvane::Orvel::ColorRGB{});
}

drawing::Color makeColor(const Marvane::Orvel::ColorRGB &color) {
    return drawing::Color::fromRgb(color.red, color.green, color.blue);
}

Marvane::Orvel::ColorRGB colorOf(const Marvane::Orvel::Entity &entity) {
    return entity.color ? *entity.color : Marvane::Orvel::ColorRGB{};
}

} // namespace stelk
