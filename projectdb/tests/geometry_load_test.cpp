// Loading the geometry side of project databases written by the sqlite3 shell from SQL in
// the test, independently of the library's own table creation and save.

#include "orvel/orvel_file_private.hpp"
#include "orvel/text_conversion.hpp"

#include "geometry_tables_sql.hpp"
#include "sql_fixture.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Marvane::Orvel;

namespace {

const std::string identityText =
    "( 1.000000000000000000  0.000000000000000000  0.000000000000000000  0.000000000000000000"
    "  0.000000000000000000  1.000000000000000000  0.000000000000000000  0.000000000000000000"
    "  0.000000000000000000  0.000000000000000000  1.000000000000000000  0.000000000000000000"
    "  0.000000000000000000  0.000000000000000000  0.000000000000000000  1.000000000000000000 )";

// A quarter turn about z, moved to (10.5, 20, 30); the first translation has a decimal comma.
const std::string turnedText = "( 0  -1  0  10,5  1  0  0  20  0  0  1  30  0  0  0  1 )";

Matrix44 turned() {
    Matrix44 m = Matrix44::identity();
    m(0, 0) = m(1, 1) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(0, 3) = 10.5, m(1, 3) = 20, m(2, 3) = 30;
    return m;
}

std::string geometryRow(int rowid, const std::string &name, const std::string &classType,
                        const std::string &position, int layerId, const std::string &classId,
                        const std::string &color = "(R=10, G=20, B=30)") {
    return "INSERT INTO geometry(rowid, name, classType, color, position, centerX, centerY, "
           "centerZ, standardDeviation, layerID, classId) VALUES(" +
           std::to_string(rowid) + ", " + testsupport::sqlQuote(name) + ", '" + classType + "', '" +
           color + "', '" + position + "', '99', '99', '99', '0.5', " + std::to_string(layerId) +
           ", '" + classId + "');\n";
}

class GeometryLoadTest : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("project.orvel");

    void makeProject(const std::string &sql) {
        testsupport::createDatabaseWithShell(path, testsupport::orvelHeaderSql("") + sql);
    }
    void makeProjectWithTables(const std::string &rows) { makeProject(geometryTablesSql + rows); }
};

template <class T> T &as(const std::shared_ptr<Geometry> &geometry) {
    auto *object = dynamic_cast<T *>(geometry.get());
    if (!object)
        throw std::logic_error("geometry of another class");
    return *object;
}

TEST_F(GeometryLoadTest, EveryClassLoadsWithEveryValueAsWritten) {
    makeProjectWithTables(
        "INSERT INTO layers VALUES('walls', '(R=1, G=2, B=3)');\n"
        "INSERT INTO layers VALUES('ORVEL UNKNOWN NULL', '(R=300, G=0, B=128)');\n" +
        geometryRow(1, "box one", "Box", turnedText, 1, "1") +
        geometryRow(2, "torus", "CircularTorus", identityText, 1, "1") +
        geometryRow(3, "cone", "Cone", identityText, 2, "1") +
        geometryRow(4, "deleted", "Box", identityText, 1, "1") +
        "DELETE FROM geometry WHERE rowid=4;\n" +
        geometryRow(5, "cylinder", "Cylinder", identityText, 0, "1") +
        geometryRow(6, "plane", "Plane", identityText, 1, "1") +
        geometryRow(7, "sphere", "Sphere", identityText, 1, "1") +
        geometryRow(8, "duct", "RectangularTorus", identityText, 1, "1") +
        geometryRow(9, "segment", "Segment", identityText, 1, "1") +
        geometryRow(10, "point", "GeoPoint", turnedText, 1, "0") +
        geometryRow(11, "mesh", "Mesh", identityText, 1, "1") +
        geometryRow(12, "extrusion", "Extrusion", identityText, 1, "1") +
        geometryRow(13, "cloud", "Cloud", identityText, 1, "1") +
        geometryRow(14, "curve", "CompositeCurve", identityText, 1, "1") +
        geometryRow(15, "photo", "OrthoPhoto", identityText, 1, "1") +
        geometryRow(16, "inspection", "Inspection2D", identityText, 1, "1") +
        geometryRow(17, "ORVEL UNKNOWN NULL", "Label", identityText, 1, "1") +
        R"(
INSERT INTO box VALUES('1.5', '2', '3', '0', '1', '0', '-1', '0', '0', '0', '0', '-1');
INSERT INTO circularTorus VALUES('1,25', '4', '0.5', '0', '1', '0', '2', '0', '0', '0', '2', '0');
INSERT INTO cone VALUES('5', '1', '2', '1', '0', '0', '0', '0', '0', '5', '0', '0');
INSERT INTO cylinder VALUES('7', '0.3', '0', '1', '0', '0', '-1', '0', '0', '1', '0');
INSERT INTO plane VALUES('0', '0', '-1', 1);
INSERT INTO sphere VALUES('1', '2.5', '1', '0', '0', '-1', '0', '0', '1', '0', '0');
INSERT INTO rectangularTorus VALUES('0.75', '0.4', '0.2', '3', '0', '0', '-1', '1', '1', '1',
    '2', '2', '2');
INSERT INTO segment VALUES('10', '0', '0', '1', '0', '0', '0', '10', '0', '0');
INSERT INTO mesh VALUES('ORVEL UNKNOWN NULL', 12);
INSERT INTO extrusion VALUES('2.75', 2);
INSERT INTO cloud VALUES('/data/cloud.bin');
INSERT INTO compositecurve VALUES(7);
INSERT INTO orthophoto VALUES('D:\ortho\site_A.tif', '4000', '3000', '1', '2', '3', '40', '0',
    '0', '0', '30', '0');
INSERT INTO inspection2d VALUES('', '640', '480', '0', '0', '0', '1', '0', '0', '0', '1', '0');
INSERT INTO label VALUES('ORVEL UNKNOWN NULL', '0', '0', '1', '7', '8', '9', '0.5');
INSERT INTO polyline VALUES('0', '0', '1', 1, '1.5', 'floor', '1', '2', '0', '0', '0', '1',
    '0.25');
INSERT INTO polyline VALUES('0', '0', '0', 'true', '0', '', '0', '0', '0', '0', '0', '0', '1');
INSERT INTO polylineSequence(sequenceType, startPointX, startPointY, startPointZ, endPointX,
    endPointY, endPointZ, centerX, centerY, centerZ, parentPolyline)
    VALUES('segment', '0', '0', '0', '4', '0', '0', '0.0', '0.0', '0.0', 1);
INSERT INTO polylineSequence(sequenceType, parentPolyline) VALUES('segment', 2);
INSERT INTO polylineSequence(sequenceType, startPointX, startPointY, startPointZ, endPointX,
    endPointY, endPointZ, centerX, centerY, centerZ, intermediatePointX, intermediatePointY,
    intermediatePointZ, parentPolyline)
    VALUES('arc', '4', '0', '0', '4', '4', '0', '4', '2', '0', '6', '2', '0', 1);
INSERT INTO polylineSequence(sequenceType, startPointX, endPointX, parentPolyline)
    VALUES('separator', '5', '6', 1);
INSERT INTO polylineSequence(sequenceType, startPointX, startPointY, startPointZ, endPointX,
    endPointY, endPointZ, centerX, centerY, centerZ, majorAxisX, majorAxisY, majorAxisZ,
    minorAxisX, minorAxisY, minorAxisZ, majorRadius, minorRadius, parentPolyline)
    VALUES('ellipsearc', '0', '4', '0', '0', '0', '0', '0', '2', '0', '0', '1', '0', '-1', '0',
    '0', '2', '0,5', 1);
INSERT INTO polylineSequence(sequenceType, parentPolyline) VALUES('spline', 1);
)");
    OrvelFilePrivate file;
    file.open(utf8ToWide(path));
    const auto &g = file.geometries;
    ASSERT_EQ(g.size(), 16u); // rowid 4 was deleted; the rows after it load

    // Common columns: the matrix comes from the position text alone.
    EXPECT_EQ(*g[0]->name, L"box one");
    EXPECT_EQ(*g[0]->color, (ColorRGB{10, 20, 30}));
    EXPECT_EQ(*g[0]->position, turned());
    EXPECT_EQ(*g[0]->standardDeviation, 0.5);
    EXPECT_EQ(*g[0]->id, 1u);
    EXPECT_EQ(*g[1]->position, Matrix44::identity());
    EXPECT_EQ(*g[3]->id, 5u);

    // Layers: one object per layers row, shared and cached; layer 0 keeps its own default.
    EXPECT_EQ(*g[0]->layer->name, L"walls");
    EXPECT_EQ(*g[0]->layer->color, (ColorRGB{1, 2, 3}));
    EXPECT_EQ(*g[0]->layer->id, 1u);
    EXPECT_EQ(g[0]->layer, g[1]->layer);
    EXPECT_EQ(g[0]->layer, g.back()->layer);
    EXPECT_EQ(*g[2]->layer->name, L"");
    EXPECT_EQ(*g[2]->layer->color, (ColorRGB{44, 0, 128}));
    EXPECT_FALSE(g[3]->layer->id);
    EXPECT_EQ(*g[3]->layer->name, L"");
    ASSERT_EQ(file.layerCache.size(), 2u);
    EXPECT_EQ(file.layerCache[0], g[0]->layer);

    auto &box = as<Box>(g[0]);
    EXPECT_EQ(*box.width, 1.5);
    EXPECT_EQ(*box.depth, 3);
    EXPECT_EQ(*box.widthAxis, (Vector3D{0, 1, 0}));
    EXPECT_EQ(*box.heightAxis, (Vector3D{-1, 0, 0}));
    EXPECT_EQ(*box.depthAxis, (Vector3D{0, 0, -1}));
    auto &torus = as<CircularTorus>(g[1]);
    EXPECT_EQ(*torus.bendAngle, 1.25);
    EXPECT_EQ(*torus.pipeDiameter, 0.5);
    EXPECT_EQ(*torus.extremity2, (Point3D{0, 2, 0}));
    auto &cone = as<Cone>(g[2]);
    EXPECT_EQ(*cone.baseDiameter, 2);
    EXPECT_EQ(*cone.extremityTop, (Point3D{5, 0, 0}));
    auto &cylinder = as<Cylinder>(g[3]);
    EXPECT_EQ(*cylinder.pipeDiameter, 0.3);
    EXPECT_EQ(*cylinder.normal, (Vector3D{0, 1, 0}));
    EXPECT_EQ(*cylinder.normalBase, (Vector3D{0, -1, 0}));
    EXPECT_EQ(*cylinder.normalTop, (Vector3D{0, 1, 0}));

    auto &plane = as<Plane>(g[4]);
    EXPECT_EQ(*plane.normal, (Vector3D{0, 0, -1}));
    const Polyline &outline = *plane.polyline;
    EXPECT_TRUE(*outline.isClosed);
    EXPECT_EQ(*outline.elevation, 1.5);
    EXPECT_EQ(*outline.label, L"floor");
    EXPECT_EQ(*outline.labelPosition, (Point3D{1, 2, 0}));
    EXPECT_EQ(*outline.labelNormal, (Vector3D{0, 0, 1}));
    EXPECT_EQ(*outline.labelHeight, 0.25);
    ASSERT_EQ(outline.items.size(), 5u);
    auto &segmentItem = dynamic_cast<PolylineSegment &>(*outline.items[0]);
    EXPECT_EQ(segmentItem.endPoint, (Point3D{4, 0, 0}));
    auto &arc = dynamic_cast<PolylineCircleArc &>(*outline.items[1]);
    EXPECT_EQ(arc.center, (Point3D{4, 2, 0}));
    EXPECT_EQ(arc.intermediatePoint, (Point3D{6, 2, 0}));
    EXPECT_EQ(arc.endPoint, (Point3D{4, 4, 0}));
    EXPECT_EQ(arc.radius(), 2);
    EXPECT_EQ(outline.items[2]->typeId(), 4);
    auto &ellipse = dynamic_cast<PolylineEllipseArc &>(*outline.items[3]);
    EXPECT_EQ(ellipse.center, (Point3D{0, 2, 0}));
    EXPECT_EQ(ellipse.startPoint, (Point3D{0, 4, 0}));
    EXPECT_EQ(ellipse.minorAxis, (Vector3D{-1, 0, 0}));
    EXPECT_EQ(ellipse.majorRadius, 2);
    EXPECT_EQ(ellipse.minorRadius, 0.5);
    EXPECT_EQ(outline.items[4], nullptr); // the unknown element kind

    auto &sphere = as<Sphere>(g[5]);
    EXPECT_EQ(*sphere.diameter, 2.5);
    EXPECT_EQ(*sphere.extremity1, (Point3D{-1, 0, 0}));
    auto &duct = as<RectangularTorus>(g[6]);
    EXPECT_EQ(*duct.width, 0.4);
    EXPECT_EQ(*duct.diameter, 3);
    EXPECT_EQ(*duct.extremity2, (Point3D{2, 2, 2}));
    auto &segment = as<Segment>(g[7]);
    EXPECT_EQ(*segment.length, 10);
    EXPECT_EQ(*segment.normal, (Vector3D{0, 0, 1}));
    EXPECT_EQ(*segment.extremity2, (Point3D{10, 0, 0}));
    auto &point = as<GeoPoint>(g[8]);
    EXPECT_EQ(*point.position, turned());
    auto &mesh = as<Mesh>(g[9]);
    EXPECT_EQ(*mesh.fileURI, L"");
    EXPECT_EQ(*mesh.nbFaces, 12);

    auto &extrusion = as<Extrusion>(g[10]);
    EXPECT_EQ(*extrusion.halfLength, 2.75);
    EXPECT_FALSE(*extrusion.polyline->isClosed); // "true" is not "1"
    EXPECT_EQ(*extrusion.polyline->labelHeight, 1);
    ASSERT_EQ(extrusion.polyline->items.size(), 1u);
    EXPECT_EQ(dynamic_cast<PolylineSegment &>(*extrusion.polyline->items[0]).endPoint, Point3D{});

    EXPECT_EQ(*as<Cloud>(g[11]).fileURI, L"/data/cloud.bin");
    auto &curve = as<CompositeCurve>(g[12]);
    EXPECT_TRUE(curve.polyline->isEqual(Polyline())); // polyline 7 does not exist

    auto &photo = as<OrthoPhoto>(g[13]);
    EXPECT_EQ(dynamic_cast<Inspection2D *>(&photo), nullptr);
    EXPECT_EQ(*photo.fileURI, L"D:\\ortho\\site_A.tif");
    EXPECT_EQ(*photo.width, 4000);
    EXPECT_EQ(*photo.height, 3000);
    EXPECT_EQ(*photo.origin, (Point3D{1, 2, 3}));
    EXPECT_EQ(*photo.horizontalAxis, (Vector3D{40, 0, 0}));
    EXPECT_EQ(*photo.verticalAxis, (Vector3D{0, 30, 0}));
    auto &inspection = as<Inspection2D>(g[14]);
    EXPECT_EQ(inspection.typeId(), 19);
    EXPECT_EQ(*inspection.fileURI, L"");
    EXPECT_EQ(*inspection.width, 640);

    auto &label = as<Label>(g[15]);
    EXPECT_EQ(*label.name, L"");
    EXPECT_EQ(*label.label, L"ORVEL UNKNOWN NULL"); // a label text is taken as stored
    EXPECT_EQ(*label.position, (Point3D{7, 8, 9}));
    EXPECT_EQ(*label.normal, (Vector3D{0, 0, 1}));
    EXPECT_EQ(*label.height, 0.5);
    EXPECT_EQ(*label.Geometry::position, Matrix44::identity());
}

TEST_F(GeometryLoadTest, FilesWithoutGeometry) {
    makeProject("CREATE TABLE station(name); CREATE TABLE terrestrialScan(name);");
    OrvelFilePrivate withoutTable;
    withoutTable.open(utf8ToWide(path));
    EXPECT_TRUE(withoutTable.geometries.empty());

    std::filesystem::remove(path);
    makeProjectWithTables("");
    OrvelFilePrivate emptyTable;
    emptyTable.open(utf8ToWide(path));
    EXPECT_TRUE(emptyTable.geometries.empty());
}

// Lenient about values: what is missing or unreadable reads as 0 or keeps the default.
TEST_F(GeometryLoadTest, IrregularValues) {
    makeProjectWithTables(geometryRow(1, "short", "Box", "( 2  3 )", 5, "1", "(R=7, G=8)") +
                          geometryRow(2, "also on 5", "Box", "", 5, "1", "") +
                          "INSERT INTO box(width, height) VALUES('abc', NULL);\n"
                          "INSERT INTO geometry(classType, color, position, layerID, classId) "
                          "VALUES('GeoPoint', 'x', 'y', 0, 0);\n");
    OrvelFilePrivate file;
    file.open(utf8ToWide(path));
    ASSERT_EQ(file.geometries.size(), 3u);
    const auto &first = file.geometries[0];
    std::array<double, 16> expected{2, 3};
    EXPECT_EQ(first->position->values, expected);
    EXPECT_EQ(*first->color, (ColorRGB{7, 8, 0}));
    EXPECT_EQ(*as<Box>(first).width, 0);
    EXPECT_EQ(*as<Box>(first).height, 0);
    EXPECT_EQ(*as<Box>(first).widthAxis, Vector3D{});
    // A layerID without a layers row: each geometry keeps a default layer of its own.
    EXPECT_NE(first->layer, file.geometries[1]->layer);
    EXPECT_FALSE(first->layer->id);
    EXPECT_TRUE(file.layerCache.empty());
    EXPECT_EQ(*file.geometries[1]->color, ColorRGB{});
    EXPECT_EQ(*file.geometries[2]->name, L"");
    EXPECT_EQ(*file.geometries[2]->standardDeviation, 0);
}

// Strict about structure: the load ends, the geometries before the failing row stay.
TEST_F(GeometryLoadTest, StructuralFaultsEndTheLoad) {
    struct Case {
        std::string failingRow;
        std::string message; // empty: the standard invalid-argument error
    };
    const Case cases[] = {
        {geometryRow(3, "", "box", identityText, 0, "1"), "Geometry Type Unknown"},
        {geometryRow(3, "", "Geometry", identityText, 0, "1"), "Geometry Type Unknown"},
        {geometryRow(3, "", "Volume", identityText, 0, "1"), "Geometry Type Unknown"},
        {geometryRow(3, "", "Box", identityText, 0, "2"), "Geometry Data is corrupted"},
        {geometryRow(3, "", "Label", identityText, 0, "1"), "Geometry Data is corrupted"},
        {geometryRow(3, "", "Inspection2D", identityText, 0, "1"), "Geometry Data is corrupted"},
        {geometryRow(3, "", "GeoPoint", identityText, 0, ""), ""},
        {geometryRow(3, "", "Volume", identityText, 0, "x"), ""},
        {geometryRow(3, "", "GeoPoint", identityText, 0, "0") +
             "UPDATE geometry SET layerID='' WHERE rowid=3;\n",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failingRow);
        std::filesystem::remove(path);
        makeProjectWithTables("INSERT INTO box(width) VALUES('1');\n" +
                              geometryRow(1, "a", "Box", identityText, 0, "1") +
                              geometryRow(2, "b", "GeoPoint", identityText, 0, "0") + c.failingRow +
                              geometryRow(4, "d", "GeoPoint", identityText, 0, "0"));
        OrvelFilePrivate file;
        try {
            file.open(utf8ToWide(path));
            ADD_FAILURE() << "loaded";
        } catch (const OrvelException &e) {
            EXPECT_EQ(e.what(), c.message);
        } catch (const std::invalid_argument &) {
            EXPECT_EQ(c.message, "");
        }
        ASSERT_EQ(file.geometries.size(), 2u);
        EXPECT_EQ(*file.geometries[1]->name, L"b");
    }
}

TEST_F(GeometryLoadTest, PolylineReferencesThatNameNothing) {
    makeProjectWithTables(geometryRow(1, "", "Plane", identityText, 0, "1") +
                          geometryRow(2, "", "Extrusion", identityText, 0, "1") +
                          "INSERT INTO plane VALUES('0', '0', '1', 0);\n"
                          "INSERT INTO extrusion VALUES('1', 3);\n"
                          "INSERT INTO polylineSequence(sequenceType, parentPolyline) "
                          "VALUES('segment', 3);\n");
    OrvelFilePrivate file;
    file.open(utf8ToWide(path));
    ASSERT_EQ(file.geometries.size(), 2u);
    EXPECT_TRUE(as<Plane>(file.geometries[0]).polyline->items.empty());
    EXPECT_TRUE(as<Extrusion>(file.geometries[1]).polyline->items.empty());
}

} // namespace
