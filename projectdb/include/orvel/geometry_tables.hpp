#pragma once
// The geometry side of a project database: its nineteen tables and the class type texts
// that name each geometry row's class.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Marvane::Orvel {

namespace GeometryTables {
inline constexpr std::wstring_view geometry = L"geometry";
inline constexpr std::wstring_view box = L"box";
inline constexpr std::wstring_view circularTorus = L"circularTorus";
inline constexpr std::wstring_view cone = L"cone";
inline constexpr std::wstring_view cylinder = L"cylinder";
inline constexpr std::wstring_view extrusion = L"extrusion";
inline constexpr std::wstring_view plane = L"plane";
inline constexpr std::wstring_view rectangularTorus = L"rectangularTorus";
inline constexpr std::wstring_view segment = L"segment";
inline constexpr std::wstring_view sphere = L"sphere";
inline constexpr std::wstring_view label = L"label";
inline constexpr std::wstring_view polyline = L"polyline";
inline constexpr std::wstring_view polylineSequence = L"polylineSequence";
inline constexpr std::wstring_view mesh = L"mesh";
inline constexpr std::wstring_view cloud = L"cloud";
inline constexpr std::wstring_view layers = L"layers";
inline constexpr std::wstring_view compositecurve = L"compositecurve";
inline constexpr std::wstring_view orthophoto = L"orthophoto";
inline constexpr std::wstring_view inspection2d = L"inspection2d";
} // namespace GeometryTables

struct TableDefinition {
    std::wstring_view name;
    std::wstring_view createStatement;
};

// In the order in which a new database creates them.
extern const std::array<TableDefinition, 19> geometryTableDefinitions;

// Indexed by type id minus 4. "Geometry" and "Volume" name no storable class.
extern const std::array<std::wstring_view, 18> geometryClassTypes;

// The place of "Inspection2D" in geometryClassTypes plus 4. No class answers it: an
// Inspection2D answers the type id of OrthoPhoto and is stored under its own text.
inline constexpr std::int32_t inspectionClassTypeId = 20;

// The type id whose class type text equals the given text exactly, or none.
std::optional<std::int32_t> typeIdOfClassType(std::wstring_view classType);
// The same for the text in UTF-8, as a row holds it.
std::optional<std::int32_t> typeIdOfClassType(std::string_view classType);

} // namespace Marvane::Orvel
