#pragma once
// The tables of a project database that the geometry tests write with the sqlite3 shell.

#include <string>

namespace Marvane::Orvel {

// The survey tables every load reads, and the geometry tables with the columns the format
// names (declared loosely: the loader reads every value as text).
inline const std::string geometryTablesSql = R"(
CREATE TABLE station(name);
CREATE TABLE terrestrialScan(name);
CREATE TABLE geometry(name, classType, color, position, centerX, centerY, centerZ,
    standardDeviation, layerID INTEGER, classId INTEGER);
CREATE TABLE layers(name, color);
CREATE TABLE box(width, height, depth, widthAxisX, widthAxisY, widthAxisZ, heightAxisX,
    heightAxisY, heightAxisZ, depthAxisX, depthAxisY, depthAxisZ);
CREATE TABLE circularTorus(bendAngle, diameter, pipeDiameter, normalX, normalY, normalZ,
    extremity1X, extremity1Y, extremity1Z, extremity2X, extremity2Y, extremity2Z);
CREATE TABLE cone(height, topDiameter, baseDiameter, normalX, normalY, normalZ,
    extremityBaseX, extremityBaseY, extremityBaseZ, extremityTopX, extremityTopY, extremityTopZ);
CREATE TABLE cylinder(height, pipeDiameter, normalX, normalY, normalZ, normalBaseX,
    normalBaseY, normalBaseZ, normalTopX, normalTopY, normalTopZ);
CREATE TABLE plane(normalX, normalY, normalZ, polylineId INTEGER);
CREATE TABLE sphere(length, diameter, normalX, normalY, normalZ, extremity1X, extremity1Y,
    extremity1Z, extremity2X, extremity2Y, extremity2Z);
CREATE TABLE rectangularTorus(bendAngle, width, height, diameter, normalX, normalY, normalZ,
    extremity1X, extremity1Y, extremity1Z, extremity2X, extremity2Y, extremity2Z);
CREATE TABLE segment(length, normalX, normalY, normalZ, extremity1X, extremity1Y, extremity1Z,
    extremity2X, extremity2Y, extremity2Z);
CREATE TABLE mesh(fileURI, nbFaces INTEGER);
CREATE TABLE extrusion(halfLength, polylineId INTEGER);
CREATE TABLE cloud(fileURI);
CREATE TABLE compositecurve(polylineId INTEGER);
CREATE TABLE orthophoto(fileURI, width, height, originX, originY, originZ, horizontalAxisX,
    horizontalAxisY, horizontalAxisZ, verticalAxisX, verticalAxisY, verticalAxisZ);
CREATE TABLE inspection2d(fileURI, width, height, originX, originY, originZ, horizontalAxisX,
    horizontalAxisY, horizontalAxisZ, verticalAxisX, verticalAxisY, verticalAxisZ);
CREATE TABLE label(label, normalX, normalY, normalZ, positionX, positionY, positionZ, height);
CREATE TABLE polyline(normalX, normalY, normalZ, isClosed BOOLEAN, elevation, label,
    labelPositionX, labelPositionY, labelPositionZ, labelNormalX, labelNormalY, labelNormalZ,
    labelHeight);
CREATE TABLE polylineSequence(sequenceType, startPointX, startPointY, startPointZ, endPointX,
    endPointY, endPointZ, centerX, centerY, centerZ, majorAxisX, majorAxisY, majorAxisZ,
    minorAxisX, minorAxisY, minorAxisZ, majorRadius, minorRadius, intermediatePointX,
    intermediatePointY, intermediatePointZ, parentPolyline INTEGER);
)";

} // namespace Marvane::Orvel
