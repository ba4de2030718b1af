#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ElementBoxes.hpp"
#include "ElementDescriptions.hpp"
#include "MainObjectFixture.hpp"
#include "measuring/MainPaletteItems.hpp"

// The host's 3D box of an element spans what the element occupies: a roof its
// slope over its outline, a wall its body across its reference line and its lean,
// a slanted column its section along its axis, a beam its offset and slope, a mesh
// its heights and skirt, shells and morphs their placed bodies, curved outlines
// their bulges. The add-on's storey fit takes the box's middle height, so a roof
// measured high up lands on the storey it lies on.

namespace
{

constexpr double Tol = 1e-6;

struct Box
{
    double xMin, yMin, zMin, xMax, yMax, zMax;
};

void ExpectBox(const API_Box3D& got, const Box& expected, const std::string& name)
{
    EXPECT_NEAR(got.xMin, expected.xMin, Tol) << name;
    EXPECT_NEAR(got.yMin, expected.yMin, Tol) << name;
    EXPECT_NEAR(got.zMin, expected.zMin, Tol) << name;
    EXPECT_NEAR(got.xMax, expected.xMax, Tol) << name;
    EXPECT_NEAR(got.yMax, expected.yMax, Tol) << name;
    EXPECT_NEAR(got.zMax, expected.zMax, Tol) << name;
}

SimHost::StoredElement Element(API_ElemTypeID type)
{
    SimHost::StoredElement element;
    element.record.header.typeID = type;
    element.record.header.floorInd = 1;
    element.record.header.layer = 1;
    return element;
}

// A closed polygon in the host's form: entry 0 unused, the first point repeated.
void SetPolygon(SimHost::StoredElement& element, std::vector<API_Coord> points)
{
    points.push_back(points.front());
    element.memo.coords = {API_Coord {}};
    element.memo.coords.insert(element.memo.coords.end(), points.begin(), points.end());
    element.memo.pends = {0, static_cast<std::int32_t>(points.size())};
}

void SetIdentity(double (&t)[12], double x, double y, double z)
{
    const double frame[12] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z};
    std::copy(std::begin(frame), std::end(frame), std::begin(t));
}

SimHost::StoredElement Wall(const API_Coord& begin, const API_Coord& end, std::int32_t ref, double thickness, double height)
{
    SimHost::StoredElement e = Element(API_WallID);
    API_WallType& w = e.record.wall;
    w.begC = begin;
    w.endC = end;
    w.referenceLineCode = ref;
    w.thickness = w.thickness1 = thickness;
    w.height = height;
    w.slantAngle = Pi / 2;
    return e;
}

SimHost::StoredElement InclinedWall(double slant)
{
    SimHost::StoredElement e = Wall({0, 0}, {4, 0}, 2, 0.3, 2.0);
    e.record.wall.profileCode = 3;
    e.record.wall.slantAngle = slant;
    return e;
}

SimHost::StoredElement Mesh(std::int16_t skirt)
{
    SimHost::StoredElement e = Element(API_MeshID);
    SetPolygon(e, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    e.memo.meshPolyZ = {0, 0, 0.5, 1, 0, 0};
    e.memo.meshLevelCoords = {{{2, 2, 2}, 6}};
    e.record.mesh.bottomOffset = 1.0;
    e.record.mesh.skirt = skirt;
    e.record.mesh.skirtHeight = 0.5;
    return e;
}

struct Case
{
    const char* name;
    std::function<SimHost::StoredElement()> make;
    double storeyLevel;
    Box box;
    const char* description;  // nullptr: not looked at
};

// Each box worked out from the record: the numbers in the comments.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        // Outside face on the line: the body lies right of it, y -0.3..0.
        {"straight wall",
         [] {
             SimHost::StoredElement e = Wall({0, 0}, {4, 0}, 0, 0.3, 3.0);
             e.record.wall.bottomOffset = 0.5;
             return e;
         },
         3.0,
         {0, -0.3, 3.5, 4, 0, 6.5},
         "wall (0,0)-(4,0) arc 0 kind 0 ref 0 profile 0 slant 1.5708 offset 0.5 height 3 thickness 0.3 flipped 0 storey 1 "
         "layer 1"},
        // Inside face on the line: y 0..0.3 at the foot; 2 m high at 45° the top
        // lies 2 to the left (y 2..2.3), at 135° 2 to the right (y -2..-1.7).
        {"wall leaning left",
         [] { return InclinedWall(Pi / 4); },
         0.0,
         {0, 0, 0, 4, 2.3, 2},
         "wall (0,0)-(4,0) arc 0 kind 0 ref 2 profile 3 slant 0.785398 offset 0 height 2 thickness 0.3 flipped 0 storey 1 "
         "layer 1"},
        {"wall leaning right", [] { return InclinedWall(3 * Pi / 4); }, 0.0, {0, -2, 0, 4, 0.3, 2}, nullptr},
        // Half a circle of radius 2 about the origin, counter-clockwise through
        // (0,2); the centred body has faces at radius 1.8 and 2.2.
        {"curved wall",
         [] {
             SimHost::StoredElement e = Wall({2, 0}, {-2, 0}, 1, 0.4, 3.0);
             e.record.wall.arcAngle = Pi;
             return e;
         },
         0.0,
         {-2.2, 0, 0, 2.2, 2.2, 3},
         nullptr},
        {"polygonal wall",
         [] {
             SimHost::StoredElement e = Wall({0, 0}, {4, 0}, 0, 0.3, 3.0);
             e.record.wall.geometryKind = 2;
             SetPolygon(e, {{0, 0}, {4, 0}, {4, -0.3}, {0, -0.5}});
             return e;
         },
         0.0,
         {0, -0.5, 0, 4, 0, 3},
         "wall (0,0)-(4,0) arc 0 kind 2 ref 0 profile 0 slant 1.5708 offset 0 height 3 thickness 0.3..0.3 flipped 0 outline "
         "(0,0) (4,0) (4,-0.3) (0,-0.5) (0,0) storey 1 layer 1"},
        // Turned a right angle: the width 0.6 runs along y.
        {"upright column",
         [] {
             SimHost::StoredElement e = Element(API_ColumnID);
             API_ColumnType& c = e.record.column;
             c.origin = {1, 1};
             c.axisRotationAngle = Pi / 2;
             c.width = 0.6;
             c.depth = 0.2;
             c.slantAngle = Pi / 2;
             c.height = 3.0;
             c.bottomOffset = -0.5;
             return e;
         },
         3.0,
         {0.9, 0.7, 2.5, 1.1, 1.3, 5.5},
         "column (1,1) rotation 1.5708 size 0.6x0.2 round 0 slanted 0 slant 1.5708 direction 0 anchor 0 offset -0.5 height 3 "
         "storey 1 layer 1"},
        // Slant direction 90°: it leans towards -x, 2 m over its 2 m height at 45°;
        // the width 0.4 runs across the lean (y ±0.2), the depth 0.2 along it,
        // stretched on a level to 0.2 / sin 45° (x ±0.141421).
        {"slanted column",
         [] {
             SimHost::StoredElement e = Element(API_ColumnID);
             API_ColumnType& c = e.record.column;
             c.width = 0.4;
             c.depth = 0.2;
             c.slanted = true;
             c.slantAngle = Pi / 4;
             c.slantDirectionAngle = Pi / 2;
             c.height = 2.0;
             return e;
         },
         0.0,
         {-2.141421, -0.2, 0, 0.141421, 0.2, 2},
         nullptr},
        // Its middle 0.1 left of the line (y 0..0.2); the top rises from 3 at the
        // begin to 3 + 4 tan 45° = 7, the height 0.4 square to the slope reaching
        // 0.4 / cos 45° = 0.565685 below the top.
        {"sloping beam",
         [] {
             SimHost::StoredElement e = Element(API_BeamID);
             API_BeamType& b = e.record.beam;
             b.begC = {0, 0};
             b.endC = {4, 0};
             b.width = 0.2;
             b.height = 0.4;
             b.level = 3.0;
             b.offset = 0.1;
             b.isSlanted = true;
             b.slantAngle = Pi / 4;
             return e;
         },
         0.0,
         {0, 0, 2.434315, 4, 0.2, 7},
         "beam (0,0)-(4,0) level 3 offset 0.1 slanted 1 slope 0.785398 size 0.2x0.4 storey 1 layer 1"},
        // The half circle on the edge (4,0)-(4,2) bulges out to x 5.
        {"slab with an arc",
         [] {
             SimHost::StoredElement e = Element(API_SlabID);
             SetPolygon(e, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
             e.memo.parcs = {{2, 3, Pi}};
             e.record.slab.thickness = 0.25;
             e.record.slab.bottomOffset = -0.25;
             return e;
         },
         3.0,
         {0, 0, 2.75, 5, 2, 3},
         "slab (0,0) (4,0) (4,2) (0,2) (0,0) arcs 2-3:3.14159265359 offset -0.25 thickness 0.25 storey 1 layer 1"},
        // Level 1, heights 0..1 on the outline and 2 inside: 1..3; the solid one
        // hangs its skirt 0.5 below the level.
        {"solid mesh", [] { return Mesh(1); }, 0.0, {0, 0, 0.5, 4, 4, 3}, nullptr},
        {"surface mesh", [] { return Mesh(3); }, 0.0, {0, 0, 1, 4, 4, 3}, nullptr},
        // The pivot 6 south of the outline, rising 45° to its right (north): the
        // underside 6..8 over y 0..2, the top 0.25 / cos 45° = 0.353553 above it.
        {"roof",
         [] {
             SimHost::StoredElement e = Element(API_RoofID);
             SetPolygon(e, {{1, 0}, {5, 0}, {5, 2}, {1, 2}});
             API_RoofType& r = e.record.roof;
             r.baseLineBegC = {5, -6};
             r.baseLineEndC = {1, -6};
             r.posSign = false;
             r.slopeAngle = Pi / 4;
             r.thickness = 0.25;
             return e;
         },
         0.0,
         {1, 0, 6, 5, 2, 8.353553},
         "roof (1,0) (5,0) (5,2) (1,2) (1,0) pivot (5,-6)-(1,-6) level 0 slope 0.785398 rises right thickness 0.25 storey 1 "
         "layer 1"},
        // A 2 x 1 part turned 90° about (1,1): x 0..1, y 1..3; elevation 0.5, 1.2 high.
        {"object",
         [] {
             SimHost::StoredElement e = Element(API_ObjectID);
             API_ObjectType& o = e.record.object;
             o.position = {1, 1};
             o.angle = Pi / 2;
             o.sizeA = 2.0;
             o.sizeB = 1.0;
             o.elevation = 0.5;
             auto zzyzx = ClearedRecord<API_AddParType>();
             std::snprintf(zzyzx.name, sizeof zzyzx.name, "%s", "ZZYZX");
             zzyzx.typeID = APIParT_Length;
             zzyzx.value = 1.2;
             e.SetParameters({zzyzx});
             return e;
         },
         0.0,
         {0, 1, 0.5, 1, 3, 1.7},
         nullptr},
        {"zone",
         [] {
             SimHost::StoredElement e = Element(API_ZoneID);
             SetPolygon(e, {{0, 0}, {3, 0}, {3, 2}});
             e.record.zone.baseLevel = 0.1;
             e.record.zone.height = 2.5;
             return e;
         },
         3.0,
         {0, 0, 3.1, 3, 2, 5.6},
         nullptr},
        // Turned 90° about z and put at (10,0,1): local x runs along y, local y
        // along -x. (0,0,0), (2,0,0), (0,1,3) land on (10,0,1), (10,2,1), (9,0,4).
        {"morph",
         [] {
             SimHost::StoredElement e = Element(API_MorphID);
             const double t[12] = {0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 1};
             std::copy(std::begin(t), std::end(t), std::begin(e.record.morph.transformation));
             e.memo.morphBody.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 1, 3}};
             return e;
         },
         3.0,
         {9, 0, 4, 10, 2, 7},
         "morph vertices 3 edges 0 polygons 0 at (10,0,1) x (0,1,0) y (-1,0,0) z (0,0,1) storey 1 layer 1"},
        // A cone of radius 2 and height 1 about the axis at (1,0,0) of the shell's
        // frame, which stands at (3,4,2): x 2..6, y 2..6, z 2..3 above the storey.
        {"revolved shell",
         [] {
             SimHost::StoredElement e = Element(API_ShellID);
             API_ShellType& s = e.record.shell;
             s.shellClass = 1;
             SetIdentity(s.basePlane, 3, 4, 2);
             SetIdentity(s.revolved.axisBase, 1, 0, 0);
             s.revolved.revolutionAngle = 2 * Pi;
             s.revolved.segmentsByCircle = 36;
             e.shell.shapes.push_back({{{}, {0, 2}, {1, 0}, {0, 2}}, {0, 3}, {}, {}, {}});
             return e;
         },
         3.0,
         {2, 2, 5, 6, 6, 6},
         "shell class 1 level 0 axis (1,0,0) x (1,0,0) y (0,1,0) z (0,0,1) turn 0 by 6.28319 plane x (1,0,0) y (0,1,0) z "
         "(0,0,1) base (3,4,2) shape (0,2) (1,0) (0,2) storey 1 layer 1"},
        // A half circle of radius 2 with its crown at the frame's height 5, pushed
        // from (10,1,0) 4 along x: across it y -1..3, z 3..5.
        {"extruded shell",
         [] {
             SimHost::StoredElement e = Element(API_ShellID);
             API_ShellType& s = e.record.shell;
             s.shellClass = 0;
             s.level = 5.0;
             SetIdentity(s.basePlane, 0, 0, 5);
             s.extruded.begC = {10, 1, 0};
             s.extruded.extrudedDirection = {4, 0, 0};
             e.shell.shapes.push_back({{{}, {-2, -2}, {2, -2}, {-2, -2}}, {0, 2}, {{1, 2, -Pi}}, {}, {}});
             return e;
         },
         0.0,
         {10, -1, 3, 14, 3, 5},
         "shell class 0 level 5 from (10,1,0) along (4,0,0) plane x (1,0,0) y (0,1,0) z (0,0,1) base (0,0,5) shape (-2,-2) "
         "(2,-2) (-2,-2) arc -3.14159 storey 1 layer 1"},
        // A quarter of the circle of radius 2 about (1,1), from east to north.
        {"arc",
         [] {
             SimHost::StoredElement e = Element(API_ArcID);
             e.record.arc.centre = {1, 1};
             e.record.arc.radius = 2.0;
             e.record.arc.axisRatio = 1.0;
             e.record.arc.endAngle = Pi / 2;
             return e;
         },
         3.0,
         {1, 1, 3, 3, 3, 3},
         nullptr},
        // An arc's ellipse is half as high as wide at ratio 2 (b = 2 / 2), and an end
        // angle below its begin one runs on counter-clockwise: from (1,0) at 270°
        // through (3,1) to (1,2) at 90°.
        {"elliptic arc past a full turn",
         [] {
             SimHost::StoredElement e = Element(API_ArcID);
             e.record.arc.centre = {1, 1};
             e.record.arc.radius = 2.0;
             e.record.arc.axisRatio = 2.0;
             e.record.arc.begAngle = 3 * Pi / 2;
             e.record.arc.endAngle = Pi / 2;
             return e;
         },
         3.0,
         {1, 0, 3, 3, 2, 3},
         nullptr},
        {"polyline",
         [] {
             SimHost::StoredElement e = Element(API_PolyLineID);
             e.memo.coords = {{}, {0, 0}, {2, 0}, {2, 2}};
             e.memo.pends = {0, 3};
             return e;
         },
         0.0,
         {0, 0, 0, 2, 2, 0},
         nullptr},
    };
    return cases;
}

}  // namespace

TEST(ElementBox, SpansWhatTheElementOccupies)
{
    for (const Case& c : Cases())
    {
        const SimHost::StoredElement element = c.make();
        auto box = ClearedRecord<API_Box3D>();
        ASSERT_TRUE(SimHost::ElementBox(element, c.storeyLevel, box)) << c.name;
        ExpectBox(box, c.box, c.name);
        if (c.description != nullptr)
        {
            EXPECT_EQ(SimHost::DescribeElement(element), c.description) << c.name;
        }
    }
}

class RoofStoreyFit : public MainObjectFixture
{
protected:
    // Three points on the plane rising 45° to the north, the outline drawn on it.
    void MeasureRoof(const API_Coord3D& a, const API_Coord3D& b, const API_Coord3D& c, std::vector<API_Coord> outline)
    {
        Model().content.storeyLevels = {{0, 0.0}, {1, 3.0}};
        Model().frontWindow = APIWind_3DModelID;
        Model().currentDatabase = {};
        Model().currentDatabase.typeID = APIWind_3DModelID;
        API_RoofType& defaults = Model().DefaultsFor(API_RoofID, 0).record.roof;
        defaults.bottomOffset = 0.0;
        defaults.thickness = 0.25;
        Host().inputAnswers_ = {SimHost::InputAnswer::Picked({3, 1, 7}), SimHost::InputAnswer::Drawn(std::move(outline))};
        ChooseOption(MainPaletteItems::RoofThreePointsItem);
        SetPoints({a, b, c});
        Main().CreateRoof();
    }
};

// Measured 6 to 8 m up with the 3D window in front, the roof's middle lies 7.18 m
// up: it moves to the storey at 3 m, its pivot 3 m below that storey's level, so
// that it stays where it was measured.
TEST_F(RoofStoreyFit, ARoofMeasuredHighUpLandsOnTheStoreyItLiesOn)
{
    MeasureRoof({1, 0, 6}, {5, 0, 6}, {2, 2, 8}, {{1, 0}, {5, 0}, {5, 2}, {1, 2}});
    ASSERT_EQ(Model().content.elements.size(), 1u);
    const SimHost::StoredElement& roof = Model().content.elements.back();
    EXPECT_EQ(roof.record.header.floorInd, 1);
    EXPECT_NEAR(roof.record.roof.bottomOffset, -3.0, 1e-9);
    auto box = ClearedRecord<API_Box3D>();
    API_Elem_Head head = roof.record.header;
    ASSERT_EQ(HostDatabaseRequest(FourCC("CABO"), &head, &box), NoError);
    ExpectBox(box, {1, 0, 6, 5, 2, 8.353553}, "the roof where it was measured");
    EXPECT_EQ(Host().Fact("element 1"),
              "roof (1,0) (5,0) (5,2) (1,2) (1,0) pivot (5,-6)-(1,-6) level -3 slope 0.785398 rises right thickness 0.25 "
              "storey 1 layer 1");
}
