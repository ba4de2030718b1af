/*
 * Tests lines, level dimensions and other drawings made from measured points, and how points are
 * taken into the plane of a section-type view in front. AddView stores a view element whose
 * distance line marks the side it is seen from. ShowView makes that element the front window's
 * current database. ProjectPointsToSectionView, the shots and the Create methods then express each
 * point as x along the view's line and y as height, and leave the view current afterwards. No
 * element, a missing segment or a line of no length leaves the points unchanged.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CreationFixture.hpp"
#include "ViewElement.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

// Lines, hotspots and level dimensions on measured points, and the points taken
// into the plane of a section, elevation or interior elevation in front.

namespace
{

// Absolute tolerance for coordinates that went through trigonometry or projection.
constexpr double Tol = 1e-6;

}  // namespace

class LineTest : public CreationFixture
{
protected:
    // A view element with two main-line points per segment and its distance line
    // 1 m beside the first segment, on the side the view looks at.
    API_Guid AddView(API_ElemTypeID type, const std::vector<API_Coord>& line, bool left)
    {
        SimHost::StoredElement view = ViewElementAlong(Model(), type, line);
        // Only the first segment sets the offset direction, even for a three-point interior
        // elevation.
        const double dx = line[1].x - line[0].x, dy = line[1].y - line[0].y;
        const double length = std::hypot(dx, dy);
        // side scales the normal (-dy, dx) to unit length and gives it a sign. For (0,0)-(10,0)
        // seen from the left, side is 0.1, so the distance line starts at (0,1); from the right it
        // starts at (0,-1). A line of no length gets side 0 rather than a division by zero.
        const double side = length > 0.0 ? (left ? 1.0 : -1.0) / length : 0.0;
        for (std::size_t i = 0; i < 2; ++i) view.memo.sectionDistCoords.push_back({line[i].x - dy * side, line[i].y + dx * side});
        Model().content.elements.push_back(view);
        return view.record.header.guid;
    }

    void ShowView(std::int32_t window, const API_Guid& element, std::int32_t segment = 0)
    {
        Model().frontWindow = window;
        // Starting from a cleared record keeps fields left by an earlier case out of this view's
        // database.
        Model().currentDatabase = ClearedRecord<API_DatabaseInfo>();
        Model().currentDatabase.typeID = window;
        Model().currentDatabase.elementGuid = element;
        Model().currentDatabase.segmentNumber = segment;
    }
};

TEST_F(LineTest, ALineRunsBetweenTwoPointsAndSnapsAboutItsBegin)
{
    struct Case
    {
        const char* name;
        bool snap;
        API_Coord end;
    };
    // At 5 m, snapping turns 29.5° into 30°: 5·cos 30° ≈ 4.330127 and 5·sin 30° = 2.5. Without
    // snapping the end stays on the measured point.
    const Case cases[] = {
        {"29.5° snapped to 30°", true, {4.330127, 2.5}},
        {"29.5° kept", false, {5 * std::cos(29.5 * Degree), 5 * std::sin(29.5 * Degree)}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // The snap item is a flag: 1 on, 0 off.
        SetItem(MainPaletteItems::AngleSnapItem, c.snap ? 1.0 : 0.0);
        SetPoints({{0, 0, 1}, {5 * std::cos(29.5 * Degree), 5 * std::sin(29.5 * Degree), 1}});
        Main().CreateLine();
        const API_LineType line = OnlyElement(API_LineID).line;
        EXPECT_NEAR(line.begC.x, 0.0, Tol) << c.name;
        EXPECT_NEAR(line.begC.y, 0.0, Tol) << c.name;
        EXPECT_NEAR(line.endC.x, c.end.x, Tol) << c.name;
        EXPECT_NEAR(line.endC.y, c.end.y, Tol) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
    }
}

// The level is the absolute measured height, shown in both notes as metres.
TEST_F(LineTest, ALevelDimensionShowsTheMeasuredHeight)
{
    // Storey 1 lies at 3.0 while the point is at 4.25. The level stays 4.25, so the storey's
    // height is not subtracted.
    Model().content.storeyLevels[1] = 3.0;
    ToolDefaults(API_LevelDimensionID).header.floorInd = 1;
    // The non-zero content setting and the text "alt" are defaults the creation must overwrite:
    // both notes end with setting 0 and the text "4.250".
    ToolDefaults(API_LevelDimensionID).levelDimension.note1.contentSetting = 7;
    std::strcpy(ToolDefaults(API_LevelDimensionID).levelDimension.note2.content, "alt");
    SetPoints({{1, 2, 4.25}});
    Main().CreateLevelDimension();
    const API_LevelDimensionType dimension = OnlyElement(API_LevelDimensionID).levelDimension;
    EXPECT_NEAR(dimension.position.x, 1.0, Tol);
    EXPECT_NEAR(dimension.position.y, 2.0, Tol);
    EXPECT_DOUBLE_EQ(dimension.level, 4.25);
    EXPECT_STREQ(dimension.note1.content, "4.250");
    EXPECT_STREQ(dimension.note2.content, "4.250");
    EXPECT_EQ(dimension.note1.contentSetting, 0);
    EXPECT_EQ(dimension.note2.contentSetting, 0);
    EXPECT_EQ(dimension.markerSetting, 0);
    EXPECT_TRUE(dimension.customText);
    EXPECT_EQ(dimension.head.floorInd, 1);
    // The host's record of the second element created in this test run: position, level, both
    // notes, storey and layer.
    EXPECT_EQ(Host().Fact("element 1"), "level-dimension (1,2) level 4.25 notes \"4.250\" \"4.250\" storey 1 layer 1");
    EXPECT_EQ(Main().pointStep, 0);
}

// x along the section line from the foot of the project origin, y the height.
TEST_F(LineTest, PointsTakeTheViewsCoordinates)
{
    struct Case
    {
        const char* name;
        API_ElemTypeID type;
        std::int32_t window;
        std::vector<API_Coord> line;
        bool left;
        std::int32_t segment;
        API_Coord3D point, expected;
    };
    // Section (0,0)-(10,0): the point (3,5,2) projects to 3 along the line, with height 2. Seen
    // from the right, x turns to -3. Elevation (2,-1)-(2,9): the origin's foot is (2,0), and (7,4)
    // projects to (2,4), so x is 4. Interior elevation, second segment (10,0)-(10,8): the point
    // (7,3) lies 3 past the foot (10,0), seen from the right, so x is -3.
    const Case cases[] = {
        {"section seen from the left", API_CutPlaneID, APIWind_SectionID, {{0, 0}, {10, 0}}, true, 0, {3, 5, 2}, {3, 2, 2}},
        {"section seen from the right", API_CutPlaneID, APIWind_SectionID, {{0, 0}, {10, 0}}, false, 0, {3, 5, 2}, {-3, 2, 2}},
        {"elevation off the origin", API_ElevationID, APIWind_ElevationID, {{2, -1}, {2, 9}}, true, 0, {7, 4, 1}, {4, 1, 1}},
        {"elevation seen from the other side",
         API_ElevationID,
         APIWind_ElevationID,
         {{2, -1}, {2, 9}},
         false,
         0,
         {7, 4, 1},
         {-4, 1, 1}},
        {"behind the origin's foot", API_CutPlaneID, APIWind_SectionID, {{0, 0}, {10, 0}}, true, 0, {-2, 1, 0.5}, {-2, 0.5, 0.5}},
        // The distance line lies beside the first segment: left of it, it is right of the second one.
        {"interior elevation, second segment",
         API_InteriorElevationID,
         APIWind_InteriorElevationID,
         {{0, 0}, {10, 0}, {10, 8}},
         true,
         1,
         {7, 3, 1.5},
         {-3, 1.5, 1.5}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // Each case builds its own element and view, because the elements were just cleared.
        ShowView(c.window, AddView(c.type, c.line, c.left), c.segment);
        SetPoints({c.point});
        Main().ProjectPointsToSectionView();
        ASSERT_EQ(Main().actionPoints.GetSize(), 1u) << c.name;
        EXPECT_NEAR(Main().actionPoints[0].x, c.expected.x, Tol) << c.name;
        EXPECT_NEAR(Main().actionPoints[0].y, c.expected.y, Tol) << c.name;
        EXPECT_NEAR(Main().actionPoints[0].z, c.expected.z, Tol) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
        // The projection may switch databases, so the view has to be current again afterwards.
        EXPECT_EQ(Model().currentDatabase.typeID, c.window) << c.name << ": the view is current again";
    }
}

// A point picked in a section-type view goes back onto its section line, and its
// y less the station's height is the height "Shot 3D" keeps; "Shot 2D" keeps the
// palette's height.
TEST_F(LineTest, ShotsInAViewTakeTheirPointsBackOntoTheSectionLine)
{
    struct Case
    {
        const char* name;
        std::vector<API_Coord> line;
        bool left, takeHeight;
        API_Coord3D expected;
    };
    const Case cases[] = {
        {"shot 3D, seen from the left", {{0, 0}, {10, 0}}, true, true, {3, 0, 1.0}},
        {"shot 3D, seen from the right", {{0, 0}, {10, 0}}, false, true, {-3, 0, 1.0}},
        {"shot 3D, elevation off the origin", {{2, -1}, {2, 9}}, true, true, {2, 3, 1.0}},
        {"shot 2D", {{0, 0}, {10, 0}}, true, false, {3, 0, 0.2}},
    };
    // The station height is subtracted from the picked y: in the shot 3D cases, 1.5 − 0.5 gives
    // the kept height 1.0.
    measuringState.stationZ = 0.5;
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        ShowView(APIWind_SectionID, AddView(API_CutPlaneID, c.line, c.left));
        SetItem(MainPaletteItems::ShotHeightItem, 0.2);
        // One queued pick at the view point (3,1.5) answers the host's point input. For
        // (0,0)-(10,0) seen from the left it goes back to plan (3,0). Seen from the right it goes
        // to (-3,0). On the elevation (2,-1)-(2,9) it lands 3 past the foot (2,0), at (2,3).
        Host().inputAnswers_ = {SimHost::InputAnswer::Picked({3, 1.5, 0})};
        Main().ShootPickedPoints(c.takeHeight);
        EXPECT_NEAR(measuringState.measuredX, c.expected.x, Tol) << c.name;
        EXPECT_NEAR(measuringState.measuredY, c.expected.y, Tol) << c.name;
        EXPECT_NEAR(measuringState.measuredZ, c.expected.z, Tol) << c.name;
        // The palette's shot-height item ends with the z that was kept: 1.0 for shot 3D, the 0.2
        // set just above for shot 2D.
        EXPECT_NEAR(Main().MainPaletteItemValue(MainPaletteItems::ShotHeightItem), c.expected.z, Tol) << c.name;
        EXPECT_EQ(Model().currentDatabase.typeID, APIWind_SectionID) << c.name << ": the view is current again";
    }
}

// Without a view of an element, or without the segment it shows, the points stay.
TEST_F(LineTest, PointsStayWithoutASectionLine)
{
    struct Case
    {
        const char* name;
        std::int32_t window;
        std::vector<API_Coord> line;
        std::int32_t segment;
        bool withElement;
    };
    const Case cases[] = {
        {"floor plan", APIWind_FloorPlanID, {{0, 0}, {10, 0}}, 0, true},
        {"3D window", APIWind_3DModelID, {{0, 0}, {10, 0}}, 0, true},
        {"section without its element", APIWind_SectionID, {{0, 0}, {10, 0}}, 0, false},
        {"segment beyond the main line", APIWind_InteriorElevationID, {{0, 0}, {10, 0}, {10, 8}}, 5, true},
        {"section line of no length", APIWind_SectionID, {{3, 3}, {3, 3}}, 0, true},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // Interior elevation windows get an interior elevation element; every other window gets a
        // cut plane.
        const API_ElemTypeID type = c.window == APIWind_InteriorElevationID ? API_InteriorElevationID : API_CutPlaneID;
        const API_Guid view = AddView(type, c.line, true);
        // APINULLGuid stands for a view with no element behind it.
        ShowView(c.window, c.withElement ? view : APINULLGuid, c.segment);
        SetPoints({{3, 5, 2}});
        Main().ProjectPointsToSectionView();
        // Exact comparison, because an unchanged point must keep its very values.
        EXPECT_EQ(Main().actionPoints[0].x, 3.0) << c.name;
        EXPECT_EQ(Main().actionPoints[0].y, 5.0) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
    }
}

// Hotspots, lines and circles measured with a view in front are drawn in it.
TEST_F(LineTest, DrawingsMeasuredInAViewLandInItsPlane)
{
    const API_Guid elevation = AddView(API_ElevationID, {{0, 0}, {10, 0}}, true);
    ShowView(APIWind_ElevationID, elevation);

    SetPoints({{3, 5, 2}});
    Main().CreateHotspot();
    // Element 1 is the elevation itself. The hotspot at (3,5,2) becomes (3,2): x along the line, y
    // the height.
    EXPECT_EQ(Host().Fact("element 2"), "hotspot (3,2) height 0 storey 0 layer 1 in elevation of element 1");

    SetPoints({{1, 4, 0.5}, {6, 9, 0.5}});
    Main().CreateLine();
    // Both points are at height 0.5 and lie 1 and 6 along the line, so they become (1,0.5) and
    // (6,0.5).
    EXPECT_EQ(Host().Fact("element 3"), "line (1,0.5)-(6,0.5) storey 0 layer 1 in elevation of element 1");

    SetItem(MainPaletteItems::FirstOptionItem, 1.0);
    SetPoints({{1, 7, 1}, {2, 7, 2}, {3, 7, 1}});
    // Mapped into the view, the points are (1,1), (2,2) and (3,1). They lie on the circle of
    // centre (2,1) and radius 1, and the element spans 0 to 2π.
    Main().CreateCircleOrArc();
    EXPECT_EQ(Host().Fact("element 4"), "circle (2,1) r 1 0..6.28319 storey 0 layer 1 in elevation of element 1");
    EXPECT_EQ(Main().pointStep, 0);
}
