/*
 * Drives the wall creation of Main() with each point option (14 straight, 15 chain, 16 curved, 17
 * round, 18 inclined, as the case names show) and checks the walls the simulated model then holds.
 * Every case picks an option, hands over measured 3D points and runs CreateWall through
 * CreateWith. It then reads plan ends, arc angle, slant and codes back from Walls(), and undo and
 * change state from Model(), Main() and the change counter. Most looping tests clear the model's
 * elements first so Walls() shows only that case's result. ExpectEnds and ArcOf turn a stored wall
 * into numbers the cases compare within Close.
 */
#include <cmath>
#include <string>
#include <vector>

#include "API/Attributes.hpp"
#include "API/Database.hpp"
#include "WallFixture.hpp"
#include "measuring/MainPaletteItems.hpp"

namespace
{

// Tolerance for plan coordinates and angles near the origin; the far-from-origin test uses a
// micrometre instead, since near 5.6 million one step between doubles is already about 1e-9.
constexpr double Close = 1e-9;

// Expected plan ends: begin (bx, by) and end (ex, ey), in the order ExpectEnds checks them against
// begC and endC.
struct PlanWall
{
    double bx, by, ex, ey;
};

// Checks each plan coordinate separately so a failure names the coordinate and carries the case
// name; z is not looked at.
void ExpectEnds(const API_WallType& wall, const PlanWall& expected, const std::string& name)
{
    EXPECT_NEAR(wall.begC.x, expected.bx, Close) << name;
    EXPECT_NEAR(wall.begC.y, expected.by, Close) << name;
    EXPECT_NEAR(wall.endC.x, expected.ex, Close) << name;
    EXPECT_NEAR(wall.endC.y, expected.ey, Close) << name;
}

// Plan bearing from begin to end in radians, in atan2's range (-π, π]: along +x gives 0, along +y
// gives π/2.
double Direction(const API_WallType& wall) { return std::atan2(wall.endC.y - wall.begC.y, wall.endC.x - wall.begC.x); }

// The circle a curved wall lies on, from its chord and its arc angle
// (counter-clockwise from begin to end when positive), and the arc's middle.
struct Arc
{
    API_Coord centre;
    // Distance from the centre to the begin point.
    double radius;
    API_Coord middle;
};

// The centre lies on the chord's perpendicular bisector, chord/2 / tan(angle/2) along the left
// normal (-cy, cx) of begin→end. Example: begin (2,0), end (0,2), angle π/2 gives chord 2√2, along
// √2, midpoint (1,1), left unit normal (-1,-1)/√2, so centre (0,0). At angle π the tangent is
// huge, along is about 0 and the centre is the chord's midpoint; above π along turns negative and
// the centre moves right.
Arc ArcOf(const API_WallType& wall)
{
    const double cx = wall.endC.x - wall.begC.x;
    const double cy = wall.endC.y - wall.begC.y;
    const double chord = std::hypot(cx, cy);
    const double along = chord / 2.0 / std::tan(wall.arcAngle / 2.0);
    const API_Coord centre {(wall.begC.x + wall.endC.x) / 2.0 - cy / chord * along,
                            (wall.begC.y + wall.endC.y) / 2.0 + cx / chord * along};
    // The middle is the begin point turned about the centre by half the angle, counter-clockwise
    // when positive: (2,0) turned by π/4 about (0,0) gives (√2, √2).
    const double half = wall.arcAngle / 2.0;
    const double bx = wall.begC.x - centre.x;
    const double by = wall.begC.y - centre.y;
    const API_Coord middle {centre.x + bx * std::cos(half) - by * std::sin(half),
                            centre.y + bx * std::sin(half) + by * std::cos(half)};
    return {centre, std::hypot(bx, by), middle};
}

}  // namespace

class WallTest : public WallFixture
{
protected:
    // Option first, then the measured points, then CreateWall; every check reads the model after
    // this returns.
    void CreateWith(std::int16_t option, const std::vector<API_Coord3D>& points)
    {
        ChooseOption(option);
        SetPoints(points);
        Main().CreateWall();
    }
};

TEST_F(WallTest, StraightWallRunsAlongTheMeasuredLineWithTheStationChoosingTheReferenceLine)
{
    struct Case
    {
        const char* name;
        API_Coord station, offset;
        std::int32_t referenceLine;
    };
    // Station positions are held with the location offset, the points without it.
    const Case cases[] = {
        {"station left", {2.0, 3.0}, {0.0, 0.0}, 0},           {"station right", {2.0, -3.0}, {0.0, 0.0}, 2},
        {"station on the line", {8.0, 0.0}, {0.0, 0.0}, 2},    {"right with offset", {102.0, 47.0}, {100.0, 50.0}, 2},
        {"left with offset", {102.0, 53.0}, {100.0, 50.0}, 0},
    };
    // These defaults are set once for all cases: the wall keeps geometryKind 1 but is expected
    // unflipped with profileCode 0.
    WallDefaults().wall.geometryKind = 1;
    WallDefaults().wall.flipped = true;
    WallDefaults().wall.profileCode = 3;
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        Model().content.locationOffset = c.offset;
        PlaceStation(c.station.x, c.station.y);
        // The two z values differ, yet the plan ends are just the measured x and y.
        CreateWith(14, {{0.0, 0.0, 1.2}, {4.0, 0.0, 1.4}});
        const auto walls = Walls();
        ASSERT_EQ(walls.size(), 1u) << c.name;
        ExpectEnds(walls[0], {0.0, 0.0, 4.0, 0.0}, c.name);
        EXPECT_EQ(walls[0].referenceLineCode, c.referenceLine) << c.name;
        EXPECT_EQ(walls[0].geometryKind, 1) << c.name;
        EXPECT_FALSE(walls[0].flipped) << c.name;
        EXPECT_EQ(walls[0].profileCode, 0) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
        EXPECT_TRUE(Main().elementCreated) << c.name;
    }
}

// Option 15 reads the points in pairs, each pair a line, and walls meet at the crossings of
// consecutive lines. For the corner, y=0 and x=5 cross at (5,0), giving (0,0)→(5,0) and
// (5,0)→(5,4) whichever way a pair was measured. Parallel lines do not cross, so each pair stays
// its own wall. Six points give lines y=0, x=4 and y=x; closed, y=0 and y=x cross at (0,0), which
// replaces both (1,0) and (1,1).
TEST_F(WallTest, ChainMeetsAtTheCrossingsOfConsecutiveLines)
{
    struct Case
    {
        const char* name;
        std::vector<API_Coord3D> points;
        bool closed;
        std::vector<PlanWall> walls;
    };
    const Case cases[] = {
        {"parallel lines keep their points", {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}}, false, {{0, 0, 4, 0}, {0, 2, 4, 2}}},
        {"corner", {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 4, 0}}, false, {{0, 0, 5, 0}, {5, 0, 5, 4}}},
        {"first pair measured towards the start",
         {{4, 0, 0}, {0, 0, 0}, {5, 1, 0}, {5, 4, 0}},
         false,
         {{0, 0, 5, 0}, {5, 0, 5, 4}}},
        {"last pair measured towards the corner",
         {{0, 0, 0}, {4, 0, 0}, {5, 4, 0}, {5, 1, 0}},
         false,
         {{0, 0, 5, 0}, {5, 0, 5, 4}}},
        {"odd count: the last point only shapes the closing line",
         {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 4, 0}, {2, 6, 0}},
         false,
         {{0, 0, 5, 0}, {5, 0, 5, 4}}},
        {"six points, open",
         {{1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 3, 0}, {1, 1, 0}},
         false,
         {{1, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 1, 1}}},
        {"six points, closed at the crossing of the first and last line",
         {{1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 3, 0}, {1, 1, 0}},
         true,
         {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // Set in every case, so a closed case cannot carry into the next one.
        Main().polygonFinish = c.closed;
        CreateWith(15, c.points);
        const auto walls = Walls();
        ASSERT_EQ(walls.size(), c.walls.size()) << c.name;
        for (std::size_t i = 0; i < walls.size(); ++i)
        {
            ExpectEnds(walls[i], c.walls[i], c.name + std::string(", wall ") + std::to_string(i));
            EXPECT_EQ(walls[i].profileCode, 0) << c.name;
        }
        EXPECT_EQ(Main().pointStep, 0) << c.name;
    }
}

// Option 16 makes one wall from three points on an arc, option 17 two walls. Both are expected
// with geometryKind 0 although the defaults say 2. A clockwise measurement is stored reversed so
// arcAngle stays positive: points (-2,0),(0,2),(2,0) become the wall (2,0)→(-2,0) with angle π.
TEST_F(WallTest, CurvedAndRoundWallsRunCounterClockwiseThroughTheThreePoints)
{
    const double r = std::sqrt(2.0);
    struct Case
    {
        const char* name;
        std::int16_t option;
        std::vector<API_Coord3D> points;
        PlanWall first;
        double angle;
        std::int32_t referenceLine;
    };
    // The station at the origin lies left of the line from point 0 to point 1
    // in the counter-clockwise cases: reference line 0 before any swap.
    const Case cases[] = {
        {"curved, counter-clockwise", 16, {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}}, {2, 0, -2, 0}, Pi, 0},
        {"curved, clockwise", 16, {{-2, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {2, 0, -2, 0}, Pi, 0},
        {"round, counter-clockwise", 17, {{2, 0, 0}, {r, r, 0}, {0, 2, 0}}, {2, 0, 0, 2}, Pi / 2, 0},
        {"round, clockwise", 17, {{0, 2, 0}, {r, r, 0}, {2, 0, 0}}, {2, 0, 0, 2}, Pi / 2, 0},
    };
    WallDefaults().wall.geometryKind = 2;
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // Cleared per case so the count of one shows both halves of a round wall share one undo
        // step.
        Model().undoSteps.clear();
        CreateWith(c.option, c.points);
        const auto walls = Walls();
        ASSERT_EQ(walls.size(), c.option == 17 ? 2u : 1u) << c.name;
        ExpectEnds(walls[0], c.first, c.name);
        EXPECT_NEAR(walls[0].arcAngle, c.angle, Close) << c.name;
        for (const API_WallType& wall : walls)
        {
            EXPECT_EQ(wall.geometryKind, 0) << c.name;
            EXPECT_EQ(wall.referenceLineCode, c.referenceLine) << c.name;
            // Every case's points lie on the circle of radius 2 about the origin, so the rebuilt
            // circle must match it.
            const Arc arc = ArcOf(wall);
            EXPECT_NEAR(arc.centre.x, 0.0, Close) << c.name;
            EXPECT_NEAR(arc.centre.y, 0.0, Close) << c.name;
            EXPECT_NEAR(arc.radius, 2.0, Close) << c.name;
        }
        EXPECT_EQ(Model().undoSteps.size(), 1u) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
    }
}

// The second half closes the circle: it starts where the first ends, ends where
// the first starts and covers the rest of the turn on the other side.
TEST_F(WallTest, RoundWallSecondHalfCompletesTheCircle)
{
    // (r, r) with r = √2 is the point at 45° on the radius-2 circle, so the three points span a
    // quarter turn.
    const double r = std::sqrt(2.0);
    CreateWith(17, {{2, 0, 0}, {r, r, 0}, {0, 2, 0}});
    const auto walls = Walls();
    ASSERT_EQ(walls.size(), 2u);
    ExpectEnds(walls[1], {0, 2, 2, 0}, "second half");
    // A first half of π/2 leaves 3π/2 for the second.
    EXPECT_NEAR(walls[0].arcAngle + walls[1].arcAngle, 2 * Pi, Close);
    EXPECT_GT(walls[1].arcAngle, 0.0);
    // Middles at (√2,√2) and (−√2,−√2) put the halves on opposite sides of the chord from (2,0) to
    // (0,2).
    EXPECT_NEAR(ArcOf(walls[0]).middle.x, r, Close);
    EXPECT_NEAR(ArcOf(walls[0]).middle.y, r, Close);
    EXPECT_NEAR(ArcOf(walls[1]).middle.x, -r, Close);
    EXPECT_NEAR(ArcOf(walls[1]).middle.y, -r, Close);
}

// Option 18 takes two points of a line on the face and a third on the face. The wall stands where
// the face plane meets the base height. slantAngle is below π/2 when the face leans left of
// begin→end, above when it leans right, and π/2 upright.
TEST_F(WallTest, InclinedWallStandsWhereItsFaceMeetsTheBase)
{
    const double root3 = std::sqrt(3.0);
    struct Case
    {
        const char* name;
        double bottomOffset;
        std::vector<API_Coord3D> points;
        PlanWall wall;
        double slant;
    };
    // For the face above its base, the plane through y=0 at z=2 rises 1 per 1 towards +y, so it
    // reaches z=0 at y=-2. With bottomOffset 1, points at z=1 already lie on the base, and √3 over
    // 1 gives π/3. In the last case, (0,-1,1) and (0,-0.5,0.5) lie on z=-y, which meets z=0 at
    // y=0.
    const Case cases[] = {
        {"leaning away", 0.0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0, 0, 1, 0}, Pi / 4},
        {"leaning the other way", 0.0, {{0, 0, 0}, {1, 0, 0}, {0, -1, 1}}, {0, 0, 1, 0}, 3 * Pi / 4},
        {"face measured above its base", 0.0, {{0, 0, 2}, {2, 0, 2}, {0, 1, 3}}, {0, -2, 2, -2}, Pi / 4},
        {"base at the bottom offset", 1.0, {{0, 0, 1}, {3, 0, 1}, {0, 1, 1 + root3}}, {0, 0, 3, 0}, Pi / 3},
        {"upright", 0.0, {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}, {0, 0, 2, 0}, Pi / 2},
        // The face z = -y of the second case, measured otherwise: it leans the same way.
        {"third point below the base", 0.0, {{0, 0, 0}, {1, 0, 0}, {0, 1, -1}}, {0, 0, 1, 0}, 3 * Pi / 4},
        {"third point below the first two", 0.0, {{0, -1, 1}, {1, -1, 1}, {0, -0.5, 0.5}}, {0, 0, 1, 0}, 3 * Pi / 4},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // Set in every case, so each case sees its own base height.
        WallDefaults().wall.bottomOffset = c.bottomOffset;
        CreateWith(18, c.points);
        const auto walls = Walls();
        ASSERT_EQ(walls.size(), 1u) << c.name;
        ExpectEnds(walls[0], c.wall, c.name);
        EXPECT_NEAR(walls[0].slantAngle, c.slant, Close) << c.name;
        // Unlike the straight and chain walls, the inclined wall is expected with profileCode 3.
        EXPECT_EQ(walls[0].profileCode, 3) << c.name;
        EXPECT_NEAR(walls[0].arcAngle, 0.0, Close) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
    }
}

// At national-grid coordinates: A and B lie on the base, C rises 3 over 0.5 square
// to AB, so the wall begins at A, ends at B and leans by atan2(3, 0.5).
TEST_F(WallTest, InclinedWallKeepsTheMillimetreFarFromTheOrigin)
{
    const API_Coord3D a {2500200.0, 5600000.0, 0.0};
    // across is 0.5 along the unit left normal (-1,2)/√5 of the base direction (6,3), split into x
    // and y.
    const double across = 0.5 / std::sqrt(5.0);
    CreateWith(18, {a, {a.x + 6.0, a.y + 3.0, 0.0}, {a.x - across, a.y + 2.0 * across, 3.0}});
    const auto walls = Walls();
    ASSERT_EQ(walls.size(), 1u);
    // Ends are held to a micrometre and the angle to 1e-7, since coordinates of millions cannot
    // meet Close.
    constexpr double Micrometre = 1e-6;
    EXPECT_NEAR(walls[0].begC.x, a.x, Micrometre);
    EXPECT_NEAR(walls[0].begC.y, a.y, Micrometre);
    EXPECT_NEAR(walls[0].endC.x, a.x + 6.0, Micrometre);
    EXPECT_NEAR(walls[0].endC.y, a.y + 3.0, Micrometre);
    EXPECT_NEAR(walls[0].slantAngle, 1.4056476493802699, 1e-7);
}

// Each case gives no defined wall: repeated or collinear points, a level face, or differences that
// overflow a double (1.7e308 − (−1.7e308) is above the largest double, about 1.8e308). None may
// leave a wall, an undo step, a pending point step or a raised change counter.
TEST_F(WallTest, PointsThatGiveNoWallMakeNothingAndEndTheAction)
{
    struct Case
    {
        const char* name;
        std::int16_t option;
        std::vector<API_Coord3D> points;
    };
    const Case cases[] = {
        {"straight, one place", 14, {{1, 1, 0}, {1, 1, 2}}},
        {"chain, a pair at one place", 15, {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 1, 0}}},
        {"curved, on one line", 16, {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}},
        {"curved, two at one place", 16, {{0, 0, 0}, {0, 0, 0}, {3, 1, 0}}},
        {"round, first and last at one place", 17, {{0, 0, 0}, {2, 1, 0}, {0, 0, 0}}},
        {"inclined, on one line", 18, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}},
        {"inclined, level face", 18, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
        {"inclined, base line points at one place", 18, {{0, 0, 0}, {0, 0, 2}, {1, 0, 1}}},
        {"round, points too far apart for numbers", 17, {{-1.7e308, 0, 0}, {0, 1.7e308, 0}, {1.7e308, 0, 0}}},
        {"curved, points too far apart for numbers", 16, {{-1.7e308, 0, 0}, {0, 1.7e308, 0}, {1.7e308, 0, 0}}},
        {"inclined, points too far apart for numbers", 18, {{-1.7e308, 0, 0}, {1.7e308, 0, 1}, {0, 1.7e308, 1.7e308}}},
        {"straight, ends too far apart for a length", 14, {{1e308, 1e308, 0}, {-1e308, -1e308, 0}}},
        {"chain, ends too far apart for a length", 15, {{1e308, 0, 0}, {-1e308, 0, 0}, {-1e308, 1, 0}, {1e308, 1, 0}}},
    };
    // Elements are not cleared between cases, so a wall left by any case would fail the later ones
    // too.
    for (const Case& c : cases)
    {
        CreateWith(c.option, c.points);
        EXPECT_TRUE(Walls().empty()) << c.name;
        EXPECT_TRUE(Model().undoSteps.empty()) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
        EXPECT_EQ(GetOwnChangeCounter(), 0) << c.name;
    }
}

// With AngleSnapItem at 1.0, directions under a degree from 0°, 30°, 45°, 90° and 135° are built
// on those, while 37° stays as measured. The begin point stays at the first measured point, so the
// turn is about it.
TEST_F(WallTest, SnapTurnsStraightInclinedAndChainWallsOntoTheNearStep)
{
    SetItem(MainPaletteItems::AngleSnapItem, 1.0);
    const double length = 5.0;
    // Second point at distance 5 from (1,2) in the given direction in degrees.
    const auto towards = [length](double degrees) {
        return API_Coord3D {1.0 + length * std::cos(degrees * Degree), 2.0 + length * std::sin(degrees * Degree), 0.0};
    };
    struct Case
    {
        double measured, built;
    };
    const Case cases[] = {{0.6, 0.0}, {-0.4, 0.0}, {29.5, 30.0}, {44.4, 45.0}, {89.3, 90.0}, {37.0, 37.0}, {135.8, 135.0}};
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        CreateWith(14, {{1.0, 2.0, 0.0}, towards(c.measured)});
        ASSERT_EQ(Walls().size(), 1u) << c.measured;
        EXPECT_NEAR(Direction(Walls()[0]), c.built * Degree, 1e-9) << c.measured;
        EXPECT_NEAR(Walls()[0].begC.x, 1.0, Close);
        EXPECT_NEAR(Walls()[0].begC.y, 2.0, Close);
    }

    Model().content.elements.clear();
    // The inclined wall's base line at 30.7° is snapped onto 30° the same way.
    CreateWith(18, {{1.0, 2.0, 0.0}, towards(30.7), {1.0, 2.0, 3.0}});
    ASSERT_EQ(Walls().size(), 1u);
    EXPECT_NEAR(Direction(Walls()[0]), 30.0 * Degree, 1e-9);

    // Each pair is turned about its first point before the corners are found.
    Model().content.elements.clear();
    // (0,0)→(4,0.05) lies about 0.72° off +x and is turned onto y=0. (6,1)→(6.04,4) lies about
    // 0.76° off +y and is turned onto x=6, keeping its length √9.0016, so it ends at (6,
    // 1+√9.0016). The two lines then cross at (6,0).
    CreateWith(15, {{0, 0, 0}, {4, 0.05, 0}, {6, 1, 0}, {6.04, 4, 0}});
    ASSERT_EQ(Walls().size(), 2u);
    ExpectEnds(Walls()[0], {0, 0, 6, 0}, "chain wall 0");
    ExpectEnds(Walls()[1], {6, 0, 6, 1 + std::sqrt(9.0016)}, "chain wall 1");
}

// A closed six-point chain makes three walls in a single undo step, leaves the change counter at
// 0, and one Undo removes all three.
TEST_F(WallTest, EachRunIsOneUndoStep)
{
    Main().polygonFinish = true;
    CreateWith(15, {{1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 3, 0}, {1, 1, 0}});
    EXPECT_EQ(Walls().size(), 3u);
    EXPECT_EQ(Model().undoSteps.size(), 1u);
    EXPECT_EQ(GetOwnChangeCounter(), 0);
    ASSERT_TRUE(Model().Undo());
    EXPECT_TRUE(Walls().empty());
}

TEST_F(WallTest, RefusedLayerMakesNoCommand)
{
    // Hiding the defaults' layer makes creation refuse it: no wall, no undo step and the point
    // step reset.
    Model().content.layers[WallDefaults().header.layer].flags |= APILay_Hidden;
    CreateWith(14, {{0, 0, 0}, {4, 0, 0}});
    EXPECT_TRUE(Walls().empty());
    EXPECT_TRUE(Model().undoSteps.empty());
    EXPECT_EQ(Main().pointStep, 0);
}

// Outside the floor plan each half of a round wall moves to the storey of its
// middle height and keeps its place in space.
TEST_F(WallTest, RoundWallHalvesBothFitTheirStorey)
{
    // Storey 1 starts at 3.0, and the section window puts the creation outside the floor plan.
    Model().content.storeyLevels[1] = 3.0;
    Model().frontWindow = APIWind_SectionID;
    Model().currentDatabase.typeID = APIWind_SectionID;
    WallDefaults().wall.bottomOffset = 3.5;
    WallDefaults().wall.height = 3.0;
    const double r = std::sqrt(2.0);
    CreateWith(17, {{2, 0, 0}, {r, r, 0}, {0, 2, 0}});
    ASSERT_EQ(Walls().size(), 2u);
    for (const SimHost::StoredElement& e : Model().content.elements)
    {
        // Both halves are expected on storey 1 with bottomOffset 0.5, which is 3.5 minus storey
        // 1's level 3.0.
        EXPECT_EQ(e.record.header.floorInd, 1);
        EXPECT_NEAR(e.record.wall.bottomOffset, 0.5, Close);
    }
}
