/*
 * Checks what the curve palette's creators make from the polygon loaded by SetCurve: walls, a
 * fill, a slab, or a polyline drawn either as a display or as the final element. Each test loads
 * points and optional arcs, runs one creator, and reads the results from Stored(type). It also
 * reads Curves().shownPolylines, which lists the shown display or made elements, Main() and the
 * model's undo steps. A new drawing replaces the display polyline, and creators that go ahead
 * remove it; a refused layer keeps it. Tests that refuse through a missing storey, a missing layer
 * or a replaced host service expect nothing stored and elementCreated false.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CurveFixture.hpp"
#include "ReplacedServices.hpp"
#include "UndoableCommand.hpp"
#include "framework/OwnChangeCounter.hpp"

// Walls, polylines, fills and slabs from the curve palette's polygon, as the
// simulated host's project then holds them.

namespace
{

// The fifth point repeats the first, closing the square into four sides.
const std::vector<API_Coord3D> square {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};

// Joins coordinates into one string so a whole list compares in one expectation and a mismatch
// prints both lists; std::to_string keeps six decimals.
std::string Coordinates(const std::vector<API_Coord>& coords)
{
    std::string text;
    for (const API_Coord& c : coords) text += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return text;
}

using CurveElements = CurveFixture;

// The host giving the tool defaults to the layer check but refusing them inside
// the creation command.
HostServiceSignature::HostGetElementDefaults hostDefaults = nullptr;
// hostDefaults holds the host's own service and must be set before this runs; a positive
// OwnChangeCounterValue marks being inside the command.
GSErrCode DefaultsRefusedInCommand(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    return OwnChangeCounterValue() > 0 ? APIERR_GENERAL : hostDefaults(token, element, memo);
}

}  // namespace

TEST_F(CurveElements, AClosedSquareGivesFourWalls)
{
    PlaceStation(1, 1);
    SetCurve(square);
    Main().CreateWallsFromCurve();
    const auto walls = Stored(API_WallID);
    ASSERT_EQ(walls.size(), 4u);
    for (std::size_t j = 0; j < 4; ++j)
    {
        const API_WallType& wall = walls[j]->record.wall;
        const std::string name = "wall " + std::to_string(j);
        EXPECT_EQ(wall.begC.x, square[j].x) << name;
        EXPECT_EQ(wall.begC.y, square[j].y) << name;
        EXPECT_EQ(wall.endC.x, square[j + 1].x) << name;
        EXPECT_EQ(wall.endC.y, square[j + 1].y) << name;
        EXPECT_EQ(wall.arcAngle, 0.0) << name;
        EXPECT_EQ(wall.referenceLineCode, 0) << name << ": the station inside, left of every side";
        EXPECT_EQ(wall.geometryKind, 0) << name;
        EXPECT_FALSE(wall.flipped) << name;
        EXPECT_EQ(wall.profileCode, 0) << name;
    }
    EXPECT_EQ(Curves().shownPolylines.GetSize(), 4u);
    EXPECT_TRUE(Main().elementCreated);
    EXPECT_EQ(Model().undoSteps.size(), 1u) << "one undoable command";
}

TEST_F(CurveElements, AClosedSquareGivesAFillOrASlabOfFiveCoordinates)
{
    // Elements and shown entries are cleared per type so each result stands alone.
    for (const API_ElemTypeID type : {API_HatchID, API_SlabID})
    {
        Model().content.elements.clear();
        SetCurve(square);
        Curves().shownPolylines.Clear();
        if (type == API_HatchID)
            Main().CreateFillFromCurve();
        else
            Main().CreateSlabFromCurve();
        const auto made = Stored(type);
        ASSERT_EQ(made.size(), 1u) << type;
        const API_ElementMemo& memo = made[0]->memo;
        // After the lead entry come the five vertices, and pends {0,5} closes the only contour at
        // the fifth vertex.
        EXPECT_EQ(Coordinates(memo.coords), Coordinates({{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}))
            << type << ": the lead entry, then the five vertices";
        EXPECT_EQ(memo.pends, (std::vector<std::int32_t> {0, 5})) << type;
        EXPECT_TRUE(memo.parcs.empty()) << type;
        const API_Element& record = made[0]->record;
        const API_Polygon counts = type == API_HatchID ? record.hatch.poly : record.slab.poly;
        EXPECT_EQ(counts.nCoords, 5) << type;
        EXPECT_EQ(counts.nSubPolys, 1) << type;
        EXPECT_EQ(counts.nArcs, 0) << type;
        ASSERT_EQ(Curves().shownPolylines.GetSize(), 1u) << type;
        // The one shown entry is the made element's own guid.
        EXPECT_EQ(Curves().shownPolylines[0], record.header.guid) << type;
    }
}

TEST_F(CurveElements, AnArcWithItsAxisUpGivesAReversedWall)
{
    struct Case
    {
        const char* name;
        Geometry::Vector3<double> axis;
        API_Coord begin, end;
        std::int32_t referenceLine;
    };
    // The arc from (0,0) to (2,0) about (1,0): clockwise in plan over (1,1) with
    // its axis up, counter-clockwise under (1,-1) with its axis down.
    const Case cases[] = {
        {"axis up: built from its end", {0, 0, 1}, {2, 0}, {0, 0}, 2},
        {"axis down: built as measured", {0, 0, -1}, {0, 0}, {2, 0}, 0},
    };
    PlaceStation(1, 5);
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        Curves().shownPolylines.Clear();
        // The arc spans points 0→1 with sweep −π about (1,0); only the axis differs between cases.
        SetCurve({{0, 0, 0}, {2, 0, 0}}, {{0, 1, -CurvePi, {1, 0, 0}, c.axis}});
        Main().CreateWallsFromCurve();
        const auto walls = Stored(API_WallID);
        ASSERT_EQ(walls.size(), 1u) << c.name;
        const API_WallType& wall = walls[0]->record.wall;
        EXPECT_NEAR(wall.begC.x, c.begin.x, 1e-12) << c.name;
        EXPECT_NEAR(wall.endC.x, c.end.x, 1e-12) << c.name;
        EXPECT_NEAR(wall.arcAngle, CurvePi, 1e-12) << c.name << ": the sweep as a positive angle";
        EXPECT_EQ(wall.referenceLineCode, c.referenceLine) << c.name;
    }
}

TEST_F(CurveElements, TheStationsSideChoosesTheReferenceLine)
{
    struct Case
    {
        const char* name;
        API_Coord station, offset;
        std::int32_t referenceLine;
    };
    // Station positions carry the location offset, the curve does not.
    const Case cases[] = {
        {"left of the segment", {2, 3}, {0, 0}, 0},
        {"on the segment's line", {6, 0}, {0, 0}, 2},
        {"right of the segment", {2, -3}, {0, 0}, 2},
        {"left, with a location offset", {102, 53}, {100, 50}, 0},
        {"right, with a location offset", {102, 53}, {100, 56}, 2},
    };
    // In the last case, offset (100,56) puts station (102,53) at (2,-3), right of (0,0)→(4,0).
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        Model().content.locationOffset = c.offset;
        PlaceStation(c.station.x, c.station.y);
        SetCurve({{0, 0, 0}, {4, 0, 0}});
        Main().CreateWallsFromCurve();
        const auto walls = Stored(API_WallID);
        ASSERT_EQ(walls.size(), 1u) << c.name;
        EXPECT_EQ(walls[0]->record.wall.referenceLineCode, c.referenceLine) << c.name;
    }
}

TEST_F(CurveElements, EachPointReplacesTheDisplayPolyline)
{
    // The tool's defaults name layer 3, yet the display is expected on layer 1.
    AddLayer(3);
    Defaults(API_PolyLineID).header.layer = 3;
    SetCurve({{0, 0, 0}, {2, 0, 0}});
    Main().DrawCurvePolyline(true);
    // The arc on points 1→2 appears in the memo as begIndex 2, endIndex 3 after the lead entry,
    // and −π/2 with the axis down is stored as +π/2.
    SetCurve({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 3, 0}}, {{1, 2, -CurvePi / 2, {2, 1, 0}, {0, 0, -1}}});
    Main().DrawCurvePolyline(true);
    auto polylines = Stored(API_PolyLineID);
    ASSERT_EQ(polylines.size(), 1u) << "the first display polyline is gone";
    EXPECT_EQ(polylines[0]->record.header.layer, 1) << "the display lies on layer 1";
    const API_ElementMemo& memo = polylines[0]->memo;
    ASSERT_EQ(memo.parcs.size(), 1u);
    EXPECT_EQ(memo.parcs[0].begIndex, 2);
    EXPECT_EQ(memo.parcs[0].endIndex, 3);
    EXPECT_NEAR(memo.parcs[0].arcAngle, CurvePi / 2, 1e-12) << "counter-clockwise in plan: positive";
    EXPECT_EQ(polylines[0]->record.polyLine.poly.nArcs, 1);
    EXPECT_FALSE(Main().elementCreated) << "a display is no creation";

    // The final polyline takes the tool's layer and replaces the display.
    Main().DrawCurvePolyline(false);
    polylines = Stored(API_PolyLineID);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0]->record.header.layer, 3);
    // Two displays and the final polyline make three commands.
    EXPECT_EQ(Model().undoSteps.size(), 3u) << "one command per drawing";
    EXPECT_TRUE(Main().elementCreated);
}

TEST_F(CurveElements, ACurveOfOnePointRemovesTheDisplayAndMakesNothing)
{
    SetCurve({{0, 0, 0}, {2, 0, 0}});
    Main().DrawCurvePolyline(true);
    ASSERT_EQ(Stored(API_PolyLineID).size(), 1u);
    // Creators 0–3 get one point and creator 4 an empty curve. Each must make nothing and leave no
    // shown entry; the first removes the display drawn above.
    for (const int creator : {0, 1, 2, 3, 4})
    {
        SetCurve(creator == 4 ? std::vector<API_Coord3D> {} : std::vector<API_Coord3D> {{1, 1, 0}});
        switch (creator)
        {
            case 0: Main().CreateWallsFromCurve(); break;
            case 1: Main().CreateFillFromCurve(); break;
            case 2: Main().CreateSlabFromCurve(); break;
            default: Main().DrawCurvePolyline(creator == 3); break;
        }
        EXPECT_TRUE(Model().content.elements.empty()) << creator;
        EXPECT_TRUE(Curves().shownPolylines.IsEmpty()) << creator;
    }
    EXPECT_FALSE(Main().elementCreated);
}

TEST_F(CurveElements, WhatTheHostRefusesIsNotCountedAsMade)
{
    // The host refuses a wall on a storey it lacks, so no wall is stored and no entry is shown.
    Defaults(API_WallID).header.floorInd = 7;  // a storey the project does not have
    SetCurve(square);
    Main().CreateWallsFromCurve();
    EXPECT_TRUE(Stored(API_WallID).empty());
    EXPECT_TRUE(Curves().shownPolylines.IsEmpty());
    EXPECT_FALSE(Main().elementCreated);

    // Without layer 1 the host refuses the display polyline itself.
    Model().content.layers.erase(1);  // the display's layer
    Main().DrawCurvePolyline(true);
    EXPECT_TRUE(Stored(API_PolyLineID).empty());
    EXPECT_TRUE(Curves().shownPolylines.IsEmpty());
}

// Without the tool's defaults nothing is made from a record the host never
// filled; the display polyline is removed as before every command.
TEST_F(CurveElements, ToolDefaultsTheHostRefusesMakeNothing)
{
    // Creators 3 and 4 both draw polylines, display and final.
    const API_ElemTypeID types[] = {API_WallID, API_HatchID, API_SlabID, API_PolyLineID, API_PolyLineID};
    for (int creator = 0; creator < 5; ++creator)
    {
        SetCurve(square);
        Main().DrawCurvePolyline(true);
        ASSERT_EQ(Curves().shownPolylines.GetSize(), 1u) << creator;
        // replaced is made inside the loop, after this iteration's display has been drawn, so only
        // the creator below meets the refusing service.
        ReplacedServices replaced(Host());
        hostDefaults = REPLACE_HOST_SERVICE(replaced, HostGetElementDefaults, DefaultsRefusedInCommand);
        switch (creator)
        {
            case 0: Main().CreateWallsFromCurve(); break;
            case 1: Main().CreateFillFromCurve(); break;
            case 2: Main().CreateSlabFromCurve(); break;
            default: Main().DrawCurvePolyline(creator == 3); break;
        }
        EXPECT_TRUE(Stored(types[creator]).empty()) << creator;
        EXPECT_TRUE(Curves().shownPolylines.IsEmpty()) << creator;
        EXPECT_FALSE(Main().elementCreated) << creator;
    }
}

TEST_F(CurveElements, ARefusedLayerEndsTheActionAndKeepsTheDisplay)
{
    SetCurve(square);
    Main().DrawCurvePolyline(true);
    Defaults(API_SlabID).header.layer = 9;  // no such layer; the layer question is cancelled
    // A nonzero point step whose reset to 0 shows the action ended; the display drawn first stays.
    Main().pointStep = 4;
    Main().CreateSlabFromCurve();
    EXPECT_EQ(Main().pointStep, 0);
    EXPECT_TRUE(Stored(API_SlabID).empty());
    EXPECT_EQ(Stored(API_PolyLineID).size(), 1u);
}

TEST_F(CurveElements, TheHostKeepsAndTellsThePolygonAndRefusesAnArcOfNoNumber)
{
    SetCurve({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {0, 0, 0}}, {{1, 2, -CurvePi / 2, {2, 1, 0}, {0, 0, -1}}});
    Main().CreateFillFromCurve();
    ASSERT_EQ(Stored(API_HatchID).size(), 1u);
    // The arc on points 2→3 is stored positive, π/2 ≈ 1.57079632679, as the host's facts show.
    EXPECT_EQ(Host().Facts()["element 1"], "fill (0,0) (2,0) (3,1) (0,0) arcs 2-3:1.57079632679 storey 0 layer 1");

    API_Element fill = Stored(API_HatchID)[0]->record;
    API_ElementMemo memo = Stored(API_HatchID)[0]->memo;
    // The stored fill goes back to HostCreateElement with a NaN angle inside an undoable command;
    // the host answers APIERR_BADPARS and keeps only the first fill.
    memo.parcs[0].arcAngle = std::nan("");
    EXPECT_EQ(InUndoableCommand([&] { return HostCreateElement(&fill, &memo); }), APIERR_BADPARS);
    EXPECT_EQ(Stored(API_HatchID).size(), 1u);
}
