#include "orvel/geometry_tables.hpp"

namespace Marvane::Orvel {

// Kept character for character as the format has them, odd spacing included, so that the
// tables of a file made here read like those of any other project database.
const std::array<TableDefinition, 19> geometryTableDefinitions = {{
    {GeometryTables::geometry,
     L"CREATE TABLE geometry ( name CHAR(256) NOT NULL, classType CHAR(256) NOT NULL, color "
     L"CHAR(256) NOT NULL,position CHAR(512) NOT NULL,centerX CHAR(64), centerY CHAR(64), "
     L"centerZ CHAR(64), standardDeviation CHAR(64),layerID INTEGER NOT NULL, classId INTEGER "
     L"NOT NULL)"},
    {GeometryTables::box,
     L"CREATE TABLE box ( width CHAR(64), height CHAR(64), depth CHAR(64),widthAxisX CHAR(64), "
     L"widthAxisY CHAR(64), widthAxisZ CHAR(64), heightAxisX CHAR(64), heightAxisY CHAR(64), "
     L"heightAxisZ CHAR(64), depthAxisX CHAR(64), depthAxisY CHAR(64), depthAxisZ CHAR(64))"},
    {GeometryTables::circularTorus,
     L"CREATE TABLE circularTorus ( bendAngle CHAR(64), diameter CHAR(64), pipeDiameter "
     L"CHAR(64),normalX CHAR(64), normalY CHAR(64), normalZ CHAR(64), extremity1X CHAR(64), "
     L"extremity1Y CHAR(64), extremity1Z CHAR(64), extremity2X CHAR(64), extremity2Y CHAR(64), "
     L"extremity2Z CHAR(64))"},
    {GeometryTables::cone,
     L"CREATE TABLE cone ( height CHAR(64), topDiameter CHAR(64), baseDiameter CHAR(64),normalX "
     L"CHAR(64), normalY CHAR(64), normalZ CHAR(64), extremityBaseX CHAR(64), extremityBaseY "
     L"CHAR(64), extremityBaseZ CHAR(64), extremityTopX CHAR(64), extremityTopY CHAR(64), "
     L"extremityTopZ CHAR(64))"},
    {GeometryTables::cylinder,
     L"CREATE TABLE cylinder ( height CHAR(64), pipeDiameter CHAR(64),normalX CHAR(64), normalY "
     L"CHAR(64), normalZ CHAR(64), normalBaseX CHAR(64), normalBaseY CHAR(64), normalBaseZ "
     L"CHAR(64), normalTopX CHAR(64), normalTopY CHAR(64), normalTopZ CHAR(64)) "},
    {GeometryTables::extrusion,
     L"CREATE TABLE extrusion ( halfLength CHAR(64), polylineId INTEGER NOT NULL CHECK "
     L"(polylineId >= 0))"},
    {GeometryTables::plane,
     L"CREATE TABLE plane ( normalX CHAR(64), normalY CHAR(64), normalZ CHAR(64), polylineId "
     L"INTEGER NOT NULL CHECK (polylineId >= 0))"},
    {GeometryTables::rectangularTorus,
     L"CREATE TABLE rectangularTorus ( bendAngle CHAR(64), width CHAR(64), height "
     L"CHAR(64),diameter CHAR(64),normalX CHAR(64), normalY CHAR(64), normalZ CHAR(64), "
     L"extremity1X CHAR(64), extremity1Y CHAR(64), extremity1Z CHAR(64), extremity2X CHAR(64), "
     L"extremity2Y CHAR(64), extremity2Z CHAR(64))"},
    {GeometryTables::segment,
     L"CREATE TABLE segment ( length CHAR(64), normalX CHAR(64), normalY CHAR(64), normalZ "
     L"CHAR(64), extremity1X CHAR(64), extremity1Y CHAR(64), extremity1Z CHAR(64), extremity2X "
     L"CHAR(64), extremity2Y CHAR(64), extremity2Z CHAR(64))"},
    {GeometryTables::sphere,
     L"CREATE TABLE sphere ( length CHAR(64), diameter CHAR(64), normalX CHAR(64), normalY "
     L"CHAR(64), normalZ CHAR(64), extremity1X CHAR(64), extremity1Y CHAR(64), extremity1Z "
     L"CHAR(64), extremity2X CHAR(64), extremity2Y CHAR(64), extremity2Z CHAR(64))"},
    {GeometryTables::label,
     L"CREATE TABLE label ( label VARCHAR(512) NOT NULL, normalX CHAR(64), normalY CHAR(64), "
     L"normalZ CHAR(64), positionX CHAR(64), positionY CHAR(64), positionZ CHAR(64), height "
     L"CHAR(64))"},
    {GeometryTables::polyline,
     L"CREATE TABLE polyline ( normalX CHAR(64), normalY CHAR(64), normalZ CHAR(64), isClosed "
     L"BOOLEAN NOT NULL CHECK (isClosed IN (0,1)), elevation CHAR(64), label VARCHAR(512) NOT "
     L"NULL, labelPositionX CHAR(64), labelPositionY CHAR(64), labelPositionZ CHAR(64), "
     L"labelNormalX CHAR(64), labelNormalY CHAR(64), labelNormalZ CHAR(64), labelHeight "
     L"CHAR(64))"},
    {GeometryTables::polylineSequence,
     L"CREATE TABLE polylineSequence ( sequenceType CHAR(16) NOT NULL CHECK (sequenceType IN "
     L"('segment','arc','ellipsearc','separator')), startPointX CHAR(64), startPointY CHAR(64), "
     L"startPointZ CHAR(64), endPointX CHAR(64), endPointY CHAR(64), endPointZ CHAR(64), "
     L"centerX CHAR(64), centerY CHAR(64), centerZ CHAR(64), majorAxisX CHAR(64), majorAxisY "
     L"CHAR(64), majorAxisZ CHAR(64), minorAxisX CHAR(64), minorAxisY CHAR(64), minorAxisZ "
     L"CHAR(64), majorRadius CHAR(64), minorRadius CHAR(64), intermediatePointX CHAR(64), "
     L"intermediatePointY CHAR(64), intermediatePointZ CHAR(64), parentPolyline INTEGER CHECK "
     L"(parentPolyline >= 1))"},
    {GeometryTables::mesh,
     L"CREATE TABLE mesh ( fileURI VARCHAR(2048) NOT NULL, nbFaces INTEGER )"},
    {GeometryTables::cloud, L"CREATE TABLE cloud ( fileURI VARCHAR(2048) NOT NULL) "},
    {GeometryTables::layers,
     L"CREATE TABLE layers ( name CHAR(256) NOT NULL, color CHAR(256) NOT NULL) "},
    {GeometryTables::compositecurve,
     L"CREATE TABLE compositecurve ( polylineId INTEGER NOT NULL CHECK (polylineId >= 0))"},
    {GeometryTables::orthophoto,
     L"CREATE TABLE orthophoto ( fileURI VARCHAR(2048) NOT NULL, width CHAR(64), height "
     L"CHAR(64),originX CHAR(64), originY CHAR(64), originZ CHAR(64), horizontalAxisX CHAR(64), "
     L"horizontalAxisY CHAR(64), horizontalAxisZ CHAR(64), verticalAxisX CHAR(64), "
     L"verticalAxisY CHAR(64), verticalAxisZ CHAR(64))"},
    {GeometryTables::inspection2d,
     L"CREATE TABLE inspection2d ( fileURI VARCHAR(2048) NOT NULL, width CHAR(64), height "
     L"CHAR(64),originX CHAR(64), originY CHAR(64), originZ CHAR(64), horizontalAxisX CHAR(64), "
     L"horizontalAxisY CHAR(64), horizontalAxisZ CHAR(64), verticalAxisX CHAR(64), "
     L"verticalAxisY CHAR(64), verticalAxisZ CHAR(64))"},
}};

const std::array<std::wstring_view, 18> geometryClassTypes = {L"Geometry",      L"Box",
                                                              L"CircularTorus", L"Cone",
                                                              L"Cylinder",      L"Plane",
                                                              L"Sphere",        L"RectangularTorus",
                                                              L"Segment",       L"GeoPoint",
                                                              L"Mesh",          L"Extrusion",
                                                              L"Cloud",         L"CompositeCurve",
                                                              L"Volume",        L"OrthoPhoto",
                                                              L"Inspection2D",  L"Label"};

std::optional<std::int32_t> typeIdOfClassType(std::wstring_view classType) {
    for (std::size_t i = 0; i < geometryClassTypes.size(); ++i)
        if (geometryClassTypes[i] == classType)
            return static_cast<std::int32_t>(i) + 4;
    return std::nullopt;
}

std::optional<std::int32_t> typeIdOfClassType(std::string_view classType) {
    // The class types are ASCII: a byte of a longer UTF-8 sequence matches none of them.
    const auto sameText = [&](std::wstring_view type) {
        return std::equal(type.begin(), type.end(), classType.begin(), classType.end(),
                          [](wchar_t w, char c) { return w == static_cast<unsigned char>(c); });
    };
    for (std::size_t i = 0; i < geometryClassTypes.size(); ++i)
        if (sameText(geometryClassTypes[i]))
            return static_cast<std::int32_t>(i) + 4;
    return std::nullopt;
}

} // namespace Marvane::Orvel
