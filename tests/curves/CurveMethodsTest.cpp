/*
 * Drives the curve-building functions directly with measured points and checks the vertices,
 * tangents and arcs they leave in a CurveData. It covers end-point polygons built from straight,
 * tangential and two-point arc steps, side polygons whose sides meet in a curve plane, plane
 * construction and projection, spline sampling, closing, and the ceiling rectangle. Two helper
 * structs hold the per-method state that the palette carries between points. Each test chains one
 * point at a time through them and then inspects the result. Most cases finish with
 * ExpectCurveHolds from the shared checks to verify the curve as a whole.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CurveChecks.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "curves/CurvePlanes.hpp"
#include "curves/EndPointPolygon.hpp"
#include "curves/SplineCurve.hpp"
#include "curves/TwoPointPolygon.hpp"

// The curve methods on their own data, without host or dialog: each measured
// point as the palette hands it on, and the curve that results.

namespace
{

// 1/√2, the component of a unit vector at 45°: the bisector of the right-angle corner between
// (1,0,0) and (0,1,0) is (R2, R2, 0).
constexpr double R2 = 0.70710678118654752;
using namespace CurvePaletteItems;
// Short names for the palette's step item codes; these three select the end-point method's kind of
// segment.
constexpr std::int16_t Straight = StraightStepItem, Tangential = TangentialArcStepItem, TwoPointArc = TwoPointArcStepItem;
// The side method's two kinds of side, one measured by two points and one by three.
constexpr std::int16_t StraightSide = StraightSideStepItem, ArcSide = ArcSideStepItem;

using CurveData = Curve3DPalette::CurveData;

// Method 8's state as the palette keeps it.
struct EndPointRun
{
    // The curve being built; points, tangents and arcs accumulate in it across steps.
    CurveData curve;
    // Points taken so far by the current two-point arc: the tests expect 2 after an arc's first
    // point and 1 once the arc is finished, so 1 means an arc's first point is next.
    std::int16_t arcPointCount = 0;
    // Points of a half-measured step that are not yet part of the curve; the tests expect it to be
    // empty after an arc is completed, and clear it to mimic the palette dropping a point.
    TypVektor<Geometry::Vector3<double>> pending;

    // Feeds one measured point with the given step and returns the run, so calls can be chained.
    EndPointRun& Step(std::int16_t step, const API_Coord3D& p)
    {
        // Choosing the two-point arc step sets the count to 1 in the palette; without this, the
        // first arc point would meet a count of 0.
        if (step == TwoPointArc && arcPointCount == 0) arcPointCount = 1;  // as choosing the step does
        Curves::AddEndPointPoint(curve, step, arcPointCount, pending, V(p));
        return *this;
    }
    // Closes with whichever step is current, because the closing segment depends on it.
    void Close(std::int16_t step) { Curves::CloseEndPointCurve(curve, step, arcPointCount, pending); }
};

// Method 9's state; the curve plane is the horizontal plane through the origin.
struct SideRun
{
    // The curve being built from the sides.
    CurveData curve;
    // The default plane, which the any-plane test replaces before it adds sides; every side point
    // is passed together with this plane.
    Curve3DPalette::PlaneData plane = Curves::HorizontalPlane({0, 0, 0});
    // The points of the side being measured; a side is handled once all of its points have
    // arrived.
    TypVektor<Geometry::Vector3<double>> pending;

    // Exactly two points make a straight side, and any other count makes an arc side; the points
    // are passed one by one with the same step.
    SideRun& Side(std::initializer_list<API_Coord3D> points)
    {
        const std::int16_t step = points.size() == 2 ? StraightSide : ArcSide;
        for (const API_Coord3D& p : points) Curves::AddTwoPointSidePoint(curve, plane, step, pending, V(p));
        return *this;
    }
};

}  // namespace

// (0,0)→(1,0) runs along x and (1,0)→(1,1) along y, so the corner's tangent is their normalised
// sum (R2, R2, 0), and the end tangents are the adjacent segment directions.
TEST(EndPointPolygon, StraightStepsBisectTheirCorners)
{
    EndPointRun run;
    run.Step(Straight, {0, 0, 0}).Step(Straight, {1, 0, 0}).Step(Straight, {1, 1, 0});
    ASSERT_EQ(run.curve.tangents.GetSize(), 3u);
    ExpectVector(run.curve.tangents[0], {1, 0, 0}, "first");
    ExpectVector(run.curve.tangents[1], {R2, R2, 0}, "corner");
    ExpectVector(run.curve.tangents[2], {0, 1, 0}, "last");
    EXPECT_TRUE(run.curve.arcs.IsEmpty());
    ExpectCurveHolds(run.curve, "straight");
}

// The arc leaves (1,0,0) along x and reaches (2,1,0). Its centre (1,1,0) lies on the perpendicular
// to x, at distance 1 from both ends. The sweep is counter-clockwise in plan, written as axis −z
// with angle −π/2, and it ends heading along +y.
TEST(EndPointPolygon, ATangentialArcLeavesAlongTheLastDirection)
{
    EndPointRun run;
    run.Step(Straight, {0, 0, 0}).Step(Straight, {1, 0, 0}).Step(Tangential, {2, 1, 0});
    ASSERT_EQ(run.curve.arcs.GetSize(), 1u);
    const Curve3DPalette::arcData& arc = run.curve.arcs[0];
    EXPECT_EQ(arc.beginIndex, 1);
    EXPECT_EQ(arc.endIndex, 2);
    ExpectPoint(arc.centre, {1, 1, 0}, "centre");
    ExpectVector(arc.axis, {0, 0, -1}, "axis");
    EXPECT_NEAR(arc.angle, -CurvePi / 2, 1e-12);
    ExpectVector(run.curve.tangents[2], {0, 1, 0}, "end tangent");
    ExpectCurveHolds(run.curve, "tangential");
}

// When no circle is tangent to the last direction and passes through the point, the step adds a
// straight vertex; a point on the last vertex adds nothing, which leaves 2 points.
TEST(EndPointPolygon, ATangentialStepWithoutACircleIsStraight)
{
    struct Case
    {
        const char* name;
        API_Coord3D point;
        std::uint32_t vertices;
    };
    // An offset of 0.000001 from the line is still treated as straight ahead.
    const Case cases[] = {
        {"straight ahead", {3, 0, 0}, 3},
        {"within the tolerance of straight ahead", {3, 0.000001, 0}, 3},
        {"straight back", {-2, 0, 0}, 3},
        {"on the last vertex", {1, 0, 0}, 2},
    };
    for (const Case& c : cases)
    {
        EndPointRun run;
        run.Step(Straight, {0, 0, 0}).Step(Straight, {1, 0, 0}).Step(Tangential, c.point);
        EXPECT_TRUE(run.curve.arcs.IsEmpty()) << c.name;
        EXPECT_EQ(run.curve.points.GetSize(), c.vertices) << c.name;
        ExpectCurveHolds(run.curve, c.name);
    }
}

// The circle through the start, (1,1,0) and (2,0,0) has centre (1,0,0) and radius 1, so the arc is
// a clockwise half turn: axis +z, angle −π, ending along (0,−1,0).
TEST(EndPointPolygon, ATwoPointArcRunsFromTheLastVertexThroughBothPoints)
{
    struct Case
    {
        const char* name;
        std::vector<API_Coord3D> before;
        Geometry::Vector3<double> startTangent;
    };
    // With no incoming direction, the start tangent is the arc's own (0,1,0). After a segment
    // along +x, it is the unnormalised half sum of (1,0,0) and (0,1,0), which is (0.5, 0.5, 0).
    const Case cases[] = {
        {"a vertex without a tangent", {{0, 0, 0}}, {0, 1, 0}},
        {"after a straight segment: the half sum", {{-1, 0, 0}, {0, 0, 0}}, {0.5, 0.5, 0}},
        {"an empty polygon: the first point starts the arc", {}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        EndPointRun run;
        for (const API_Coord3D& p : c.before) run.Step(Straight, p);
        // With no vertex yet, the arc's first point becomes its start vertex.
        if (c.before.empty()) run.Step(TwoPointArc, {0, 0, 0});
        run.Step(TwoPointArc, {1, 1, 0});
        // The through-point is held as pending, not added as a vertex.
        EXPECT_EQ(run.arcPointCount, 2) << c.name << ": the second point is asked for";
        run.Step(TwoPointArc, {2, 0, 0});
        ASSERT_EQ(run.curve.arcs.GetSize(), 1u) << c.name;
        const Curve3DPalette::arcData& arc = run.curve.arcs[0];
        // The middle point is not kept, so the arc begins at the second-to-last vertex and ends at
        // the last.
        const auto start = static_cast<std::int32_t>(run.curve.points.GetSize()) - 2;
        EXPECT_EQ(arc.beginIndex, start) << c.name;
        ExpectPoint(arc.centre, {1, 0, 0}, c.name);
        ExpectVector(arc.axis, {0, 0, 1}, c.name);
        EXPECT_NEAR(arc.angle, -CurvePi, 1e-12) << c.name;
        ExpectVector(run.curve.tangents[static_cast<std::uint32_t>(start)], c.startTangent, c.name);
        ExpectVector(run.curve.tangents[static_cast<std::uint32_t>(start + 1)], {0, -1, 0}, c.name);
        EXPECT_EQ(run.arcPointCount, 1) << c.name << ": ready for the next arc";
        EXPECT_TRUE(run.pending.IsEmpty());
        ExpectCurveHolds(run.curve, c.name);
    }
}

// Three points on one line give a straight segment: the middle point (1,0,0) is dropped and only
// (2,0,0) is added.
TEST(EndPointPolygon, ATwoPointArcOnOneLineIsStraightAndADroppedFirstPointIsAskedForAgain)
{
    EndPointRun run;
    run.Step(Straight, {0, 0, 0}).Step(TwoPointArc, {1, 0, 0}).Step(TwoPointArc, {2, 0, 0});
    EXPECT_TRUE(run.curve.arcs.IsEmpty());
    EXPECT_EQ(Points(run.curve).size(), 2u);
    ExpectPoint(run.curve.points[1], {2, 0, 0}, "a straight segment to the last point");

    // The palette drops a half-measured arc's point on any change; the count stays.
    run.Step(TwoPointArc, {3, 1, 0});
    // Clearing the pending point leaves arcPointCount at 2, yet the next point is still taken as a
    // new first point: no vertex is added until a second point arrives.
    run.pending.Clear();
    run.Step(TwoPointArc, {3, 3, 0});
    EXPECT_EQ(run.curve.points.GetSize(), 2u) << "taken as the arc's first point";
    run.Step(TwoPointArc, {2, 4, 0});
    ASSERT_EQ(run.curve.arcs.GetSize(), 1u);
    ExpectPoint(run.curve.points[2], {2, 4, 0}, "the arc's end");
    ExpectCurveHolds(run.curve, "after a dropped point");
}

// Closing appends the first vertex. Both end tangents become the bisector of the incoming (0,−1,0)
// and the outgoing (1,0,0), which is (R2, −R2, 0).
TEST(EndPointPolygon, ClosingAppendsTheFirstVertexAndJoinsTheEndTangents)
{
    EndPointRun square;
    square.Step(Straight, {0, 0, 0}).Step(Straight, {2, 0, 0}).Step(Straight, {2, 2, 0}).Step(Straight, {0, 2, 0});
    square.Close(Straight);
    ASSERT_EQ(square.curve.points.GetSize(), 5u);
    ExpectPoint(square.curve.points[4], {0, 0, 0}, "closed");
    ExpectVector(square.curve.tangents[0], {R2, -R2, 0}, "first");
    ExpectVector(square.curve.tangents[4], {R2, -R2, 0}, "last");
    ExpectCurveHolds(square.curve, "square");

    // A polygon measured with two-point arcs closes with a tangential arc.
    EndPointRun arcs;
    // (0,0)→(2,0) followed by an arc through (3,1) to (2,2) gives 3 vertices; closing adds (0,0)
    // as a fourth vertex, joined by a second arc.
    arcs.Step(Straight, {0, 0, 0}).Step(Straight, {2, 0, 0}).Step(TwoPointArc, {3, 1, 0}).Step(TwoPointArc, {2, 2, 0});
    std::int16_t step = TwoPointArc;
    arcs.Close(step);
    ASSERT_EQ(arcs.curve.points.GetSize(), 4u);
    EXPECT_EQ(arcs.curve.arcs.GetSize(), 2u) << "the closing segment is a tangential arc";
    ExpectPoint(arcs.curve.points[3], {0, 0, 0}, "closed");
    ExpectCurveHolds(arcs.curve, "closed with arcs");

    // Fewer than two vertices give nothing to close.
    for (const std::int16_t s : {Straight, Tangential, TwoPointArc})
    {
        EndPointRun single;
        single.Step(Straight, {1, 1, 0});
        single.Close(s);
        EXPECT_EQ(single.curve.points.GetSize(), 1u) << s;
        EXPECT_TRUE(single.curve.tangents.IsEmpty()) << s;
    }
}

// The horizontal plane takes the given point as origin, with the world x, y and z axes.
TEST(CurvePlanes, FromOneThreeOrTwoPoints)
{
    const Curve3DPalette::PlaneData horizontal = Curves::HorizontalPlane({2, 3, 1.5});
    ExpectVector(horizontal.origin, {2, 3, 1.5}, "origin");
    ExpectVector(horizontal.xAxis, {1, 0, 0}, "x");
    ExpectVector(horizontal.yAxis, {0, 1, 0}, "y");
    ExpectVector(horizontal.normal, {0, 0, 1}, "normal");

    // For the plan direction (3,4), the y axis is (3,4,0)/5, the x axis points up, and the normal
    // is x × y = (−0.8, 0.6, 0).
    const auto vertical = Curves::VerticalPlaneThroughTwoPoints({0, 0, 0}, {3, 4, 0});
    ASSERT_TRUE(vertical);
    ExpectVector(vertical->origin, {0, 0, 0}, "vertical origin");
    ExpectVector(vertical->xAxis, {0, 0, 1}, "vertical x");
    ExpectVector(vertical->yAxis, {0.6, 0.8, 0}, "vertical y");
    ExpectVector(vertical->normal, {-0.8, 0.6, 0}, "vertical normal");

    // The y axis keeps the slope: (3,0,4)/5. The normal x × y = (0,0,1) × (0.6,0,0.8) = (0,0.6,0)
    // is left with length 0.6.
    const auto sloped = Curves::VerticalPlaneThroughTwoPoints({0, 0, 0}, {3, 0, 4});
    ASSERT_TRUE(sloped);
    ExpectVector(sloped->yAxis, {0.6, 0, 0.8}, "sloped y keeps the slope");
    ExpectVector(sloped->normal, {0, 0.6, 0}, "sloped normal, not made unit");

    // (1,0,0) × (0,1,1) = (0,−1,1), normalised to (0,−R2,R2). Either sign of the horizontal x is
    // accepted, and with x = (1,0,0) the product normal × x gives (0,R2,R2).
    const auto general = Curves::PlaneThroughThreePoints({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
    ASSERT_TRUE(general);
    ExpectVector(general->normal, {0, -R2, R2}, "general normal");
    EXPECT_NEAR(std::fabs(general->xAxis.x), 1.0, 1e-12) << "x along the horizontal direction";
    ExpectVector(general->yAxis, {0, R2, R2}, "y = normal × x");

    const auto level = Curves::PlaneThroughThreePoints({1, 1, 2}, {4, 1, 2}, {1, 5, 2});
    ASSERT_TRUE(level) << "three points at one height";
    ExpectVector(level->origin, {1, 1, 2}, "through the first");
    ExpectVector(level->normal, {0, 0, 1}, "horizontal");

    // Collinear points, a repeated point, or two points at one plan position give no plane.
    EXPECT_FALSE(Curves::PlaneThroughThreePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2})) << "on one line";
    EXPECT_FALSE(Curves::PlaneThroughThreePoints({0, 0, 0}, {0, 0, 0}, {2, 2, 2})) << "two at one place";
    EXPECT_FALSE(Curves::VerticalPlaneThroughTwoPoints({1, 1, 0}, {1, 1, 3})) << "one plan position";
}

TEST(CurvePlanes, PointsAreProjectedOntoThePlane)
{
    const auto vertical = *Curves::VerticalPlaneThroughTwoPoints({0, 0, 0}, {3, 4, 0});
    // (−0.8,0.6,2) lies one unit along the normal from (0,0,2), so it projects there.
    ExpectPoint(Curves::ProjectOntoPlane(vertical, {-0.8, 0.6, 2}), {0, 0, 2}, "along the normal");
    ExpectPoint(Curves::ProjectOntoPlane(Curves::HorizontalPlane({0, 0, 1}), {5, 6, 7}), {5, 6, 1}, "horizontal");
    // A default-constructed PlaneData leaves the point unchanged.
    ExpectPoint(Curves::ProjectOntoPlane(Curve3DPalette::PlaneData {}, {5, 6, 7}), {5, 6, 7}, "no plane yet");
}

// A single control point gives an empty curve. From two points on, the test expects 101 samples,
// which is 100 intervals.
TEST(SplineCurve, SamplesTheSplineThroughItsControlPoints)
{
    const Curve3DPalette::PlaneData plane = Curves::HorizontalPlane({0, 0, 0});
    CurveData curve;
    TypVektor<API_Coord3D> control;
    control.Add({1, 1, 0});
    Curves::BuildSplineCurve(control, plane, false, curve);
    EXPECT_TRUE(curve.points.IsEmpty()) << "one control point";

    control.Add({5, 3, 0});
    Curves::BuildSplineCurve(control, plane, false, curve);
    ASSERT_EQ(curve.points.GetSize(), 101u);
    ExpectPoint(curve.points[0], {1, 1, 0}, "first");
    // With two control points the samples lie on the segment, and sample 50 is its midpoint,
    // (3,2,0).
    ExpectPoint(curve.points[50], {3, 2, 0}, "half way");
    ExpectPoint(curve.points[100], {5, 3, 0}, "last");
    ExpectCurveHolds(curve, "two open");

    TypVektor<API_Coord3D> loop;
    for (const API_Coord3D& p : {API_Coord3D {0, 0, 0}, API_Coord3D {2, 0, 0}, API_Coord3D {1, 2, 0}}) loop.Add(p);
    Curves::BuildSplineCurve(loop, plane, true, curve);
    ASSERT_EQ(curve.points.GetSize(), 101u);
    ExpectPoint(curve.points[100], {0, 0, 0}, "closed: back on the first control point");
    // In the closed loop the 100 intervals span 3 segments, so sample 50 falls at parameter 1.5.
    ExpectPoint(curve.points[50], {1.875, 1.25, 0}, "t = 1.5, between the second and the third");
    EXPECT_TRUE(curve.arcs.IsEmpty());
    ExpectCurveHolds(curve, "three closed");
}

// Every sample must satisfy −0.8x + 0.6y = 0, the equation of the vertical plane through the
// origin.
TEST(SplineCurve, LiesInItsPlane)
{
    const auto plane = *Curves::VerticalPlaneThroughTwoPoints({0, 0, 0}, {3, 4, 0});
    TypVektor<API_Coord3D> control;
    for (const API_Coord3D& p : {API_Coord3D {0, 0, 0}, API_Coord3D {3, 4, 2}, API_Coord3D {6, 8, 0}, API_Coord3D {-1, 2, 5}})
        control.Add(p);
    CurveData curve;
    Curves::BuildSplineCurve(control, plane, false, curve);
    ASSERT_EQ(curve.points.GetSize(), 101u);
    for (const API_Coord3D& p : curve.points) EXPECT_NEAR(-0.8 * p.x + 0.6 * p.y, 0.0, 1e-9);
    // (−1,2,5)·n = 0.8 + 1.2 = 2, and subtracting 2·(−0.8,0.6,0) gives the foot (0.6,0.8,5).
    ExpectPoint(curve.points[100], {0.6, 0.8, 5}, "the point off the plane ends on its foot");
}

// A side alone gets its own direction as the tangent at both of its ends.
TEST(TwoPointPolygon, TwoWallsOfACornerMeetInTheCurvePlane)
{
    SideRun run;
    run.Side({{1, 0, 0}, {3, 0, 0}});
    ASSERT_EQ(run.curve.points.GetSize(), 2u);
    ExpectVector(run.curve.tangents[0], {1, 0, 0}, "first side alone");
    ExpectVector(run.curve.tangents[1], {1, 0, 0}, "first side alone");

    // After projection onto the plane, this side lies on the line x = 4, which meets y = 0 at
    // (4,0,0). The first side's end moves there, and the new side's end (4,3,0) is appended.
    run.Side({{4, 1, 0.3}, {4, 3, 0}});
    const std::vector<API_Coord3D> expected {{1, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    ASSERT_EQ(Points(run.curve).size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) ExpectPoint(run.curve.points[static_cast<std::uint32_t>(i)], expected[i], "vertex");
    ExpectVector(run.curve.tangents[1], {R2, R2, 0}, "the corner's bisector");
    ExpectCurveHolds(run.curve, "corner");
}

TEST(TwoPointPolygon, CurvedSidesMeetLinesAndArcsOutsideTheirMeasuredPart)
{
    // A quarter circle about the origin, counter-clockwise in plan: its axis points down.
    SideRun arcFirst;
    // From 0° to 90° about the origin with radius 2; only the end points become vertices.
    arcFirst.Side({OnCircle(0, 0, 2, 0), OnCircle(0, 0, 2, 45), OnCircle(0, 0, 2, 90)});
    ASSERT_EQ(arcFirst.curve.arcs.GetSize(), 1u);
    EXPECT_EQ(arcFirst.curve.points.GetSize(), 2u) << "the middle point is not kept";
    ExpectVector(arcFirst.curve.arcs[0].axis, {0, 0, -1}, "axis");
    EXPECT_NEAR(arcFirst.curve.arcs[0].angle, -CurvePi / 2, 1e-12);
    ExpectCurveHolds(arcFirst.curve, "curved first side");

    // The line y = 1 crosses the circle at 30° (on the measured arc) and 150°.
    SideRun lineAfterArc = arcFirst;
    lineAfterArc.Side({{-1, 1, 0}, {-3, 1, 0}});
    ASSERT_EQ(lineAfterArc.curve.points.GetSize(), 3u);
    ExpectPoint(lineAfterArc.curve.points[1], OnCircle(0, 0, 2, 150), "the crossing off the measured arc");
    EXPECT_NEAR(lineAfterArc.curve.arcs[0].angle, -5 * CurvePi / 6, 1e-9);
    ExpectCurveHolds(lineAfterArc.curve, "line after arc");

    // A half circle about (0, 1) from 0° to 150° after the line y = 0: the line
    // crosses the circle at -30° and 210°, neither on the measured arc; the arc
    // grows back from its first point to -30°, not round through the line.
    SideRun arcAfterLine;
    // The line's first point (−3,0,0) stays; its end moves to the corner.
    arcAfterLine.Side({{-3, 0, 0}, {-1, 0, 0}});
    arcAfterLine.Side({OnCircle(0, 1, 2, 0), OnCircle(0, 1, 2, 90), OnCircle(0, 1, 2, 150)});
    ASSERT_EQ(arcAfterLine.curve.points.GetSize(), 3u);
    ExpectPoint(arcAfterLine.curve.points[1], OnCircle(0, 1, 2, -30), "the corner next to the arc's first point");
    ASSERT_EQ(arcAfterLine.curve.arcs.GetSize(), 1u);
    EXPECT_EQ(arcAfterLine.curve.arcs[0].beginIndex, 1);
    // From −30° to 150° is a half turn.
    EXPECT_NEAR(arcAfterLine.curve.arcs[0].angle, -CurvePi, 1e-9);
    ExpectCurveHolds(arcAfterLine.curve, "arc after line");

    // Two arcs meet where their circles cross nearer to the new arc's first point;
    // the new one runs clockwise in plan, so the earlier sweep is taken with the sign flipped.
    SideRun arcAfterArc = arcFirst;
    arcAfterArc.Side({OnCircle(0, 3, 2, 200), OnCircle(0, 3, 2, 180), OnCircle(0, 3, 2, 160)});
    ASSERT_EQ(arcAfterArc.curve.arcs.GetSize(), 2u);
    ExpectPoint(arcAfterArc.curve.points[1], {-std::sqrt(1.75), 1.5, 0}, "circles' crossing");
    ExpectVector(arcAfterArc.curve.arcs[1].axis, {0, 0, 1}, "clockwise in plan");
    ExpectCurveHolds(arcAfterArc.curve, "arc after arc");
}

// y = 1 is parallel to y = 0, so the second side finds no corner and leaves the curve unchanged.
TEST(TwoPointPolygon, SidesThatCannotMeetAreDropped)
{
    SideRun run;
    run.Side({{0, 0, 0}, {2, 0, 0}});
    run.Side({{0, 1, 0}, {2, 1, 0}});
    EXPECT_EQ(run.curve.points.GetSize(), 2u) << "a parallel side";
    // A second point equal to the first is refused, so only one point stays pending; the pending
    // list is then cleared for the next case.
    run.Side({{5, 1, 0}, {5, 1, 0}});
    EXPECT_EQ(run.pending.GetSize(), 1u) << "a second point on the first is not taken";
    run.pending.Clear();

    SideRun arc;
    arc.Side({OnCircle(0, 0, 2, 0), OnCircle(0, 0, 2, 45), OnCircle(0, 0, 2, 90)});
    // The line y = 5 misses the radius-2 circle.
    arc.Side({{-5, 5, 0}, {-6, 5, 0}});
    EXPECT_EQ(arc.curve.points.GetSize(), 2u) << "a line missing the circle";
    // The centres lie 10 apart, but the radii sum to only 3, so the circles do not meet.
    arc.Side({OnCircle(10, 0, 1, 0), OnCircle(10, 0, 1, 90), OnCircle(10, 0, 1, 180)});
    EXPECT_EQ(arc.curve.arcs.GetSize(), 1u) << "circles apart";

    SideRun flat;
    // Three collinear points make a straight side to the last point instead of an arc.
    flat.Side({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_TRUE(flat.curve.arcs.IsEmpty()) << "three points on a line";
    EXPECT_EQ(flat.curve.points.GetSize(), 2u);
    ExpectPoint(flat.curve.points[1], {2, 0, 0}, "a straight side to the last point");
    ExpectCurveHolds(flat.curve, "flat arc side");
}

// Each side moves the previous end to its corner. Closing intersects x = 0 with y = 0 and puts
// (0,0,0) at both the first and the last vertex, whose tangents are the bisector of (0,−1,0) and
// (1,0,0).
TEST(TwoPointClosing, ARectangleClosesAtItsFirstCorner)
{
    SideRun run;
    run.Side({{1, 0, 0}, {3, 0, 0}}).Side({{4, 1, 0}, {4, 2, 0}}).Side({{3, 3, 0}, {1, 3, 0}}).Side({{0, 2, 0}, {0, 1, 0}});
    Curves::CloseTwoPointCurve(run.curve, run.plane);
    const std::vector<API_Coord3D> expected {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}};
    ASSERT_EQ(Points(run.curve).size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ExpectPoint(run.curve.points[static_cast<std::uint32_t>(i)], expected[i], "vertex " + std::to_string(i));
    ExpectVector(run.curve.tangents[0], run.curve.tangents[4], "one tangent at the closing corner");
    ExpectVector(run.curve.tangents[0], {R2, -R2, 0}, "bisector");
    ExpectCurveHolds(run.curve, "rectangle");
}

TEST(TwoPointClosing, AFirstArcGrowsBackToTheLastSideOutsideItsMeasuredPart)
{
    // First side an arc about the origin (30° to 90°, grown to 120° by side 2),
    // then x = -1, then the line through the circle at 45° and at -90°.
    SideRun run;
    // x = −1 crosses this circle at 120° and 240°, so side 2 extends the arc to 120°.
    run.Side({OnCircle(0, 0, 2, 30), OnCircle(0, 0, 2, 60), OnCircle(0, 0, 2, 90)});
    run.Side({{-1, 0, 0}, {-1, -1, 0}});
    // a and b lie 0.2 and 0.4 of the way from (0,−2,0) towards the 45° point (√2, √2, 0).
    const API_Coord3D a {0.2 * std::sqrt(2.0), -2 + 0.2 * (2 + std::sqrt(2.0)), 0};
    const API_Coord3D b {0.4 * std::sqrt(2.0), -2 + 0.4 * (2 + std::sqrt(2.0)), 0};
    run.Side({a, b});
    ASSERT_EQ(run.curve.points.GetSize(), 4u);
    // The last line meets the circle at 45° and −90°. The −90° crossing is used, which lies
    // outside 30°–120°, so the first vertex moves there and the arc spans 210°.
    Curves::CloseTwoPointCurve(run.curve, run.plane);
    ASSERT_EQ(run.curve.points.GetSize(), 4u) << "the ends move, nothing is added";
    ExpectPoint(run.curve.points[0], {0, -2, 0}, "the crossing outside the measured arc");
    ExpectPoint(run.curve.points[3], {0, -2, 0}, "closed");
    EXPECT_NEAR(run.curve.arcs[0].angle, -7 * CurvePi / 6, 1e-9) << "from -90° round to 120°";
    ExpectCurveHolds(run.curve, "first arc closed");
}

TEST(TwoPointClosing, EndArcsTurningOppositeWaysMeetAtTheirCirclesCrossing)
{
    SideRun run;
    // The first arc runs counter-clockwise about the origin, from 60° to 120°. The last arc runs
    // clockwise about (3,0), from 250° to 150°.
    run.Side({OnCircle(0, 0, 2, 60), OnCircle(0, 0, 2, 90), OnCircle(0, 0, 2, 120)});
    run.Side({{-1.5, 0, 0}, {-1.5, -1, 0}});
    run.Side({{0, -1.9, 0}, {1, -1.9, 0}});
    run.Side({OnCircle(3, 0, 2, 250), OnCircle(3, 0, 2, 200), OnCircle(3, 0, 2, 150)});
    ASSERT_EQ(run.curve.arcs.GetSize(), 2u);
    EXPECT_LT(run.curve.arcs[0].axis.z * run.curve.arcs[1].axis.z, 0.0) << "opposite axes";
    Curves::CloseTwoPointCurve(run.curve, run.plane);
    // Both circles have radius 2 and centres 3 apart, so they cross at x = 1.5, y = ±√1.75; the
    // upper crossing is expected.
    const API_Coord3D corner {1.5, std::sqrt(1.75), 0};
    ExpectPoint(run.curve.points[0], corner, "first");
    ExpectPoint(run.curve.points[run.curve.points.GetSize() - 1], corner, "last");
    // The arcs' sweeps are checked as differences of polar angles about each centre; the first arc
    // ends where x = −1.5 crosses its circle.
    const double cornerOnFirst = std::atan2(corner.y, corner.x);
    const double cornerOnLast = std::atan2(corner.y, corner.x - 3);
    const double firstEnd = std::atan2(std::sqrt(1.75), -1.5);
    EXPECT_NEAR(run.curve.arcs[0].angle, -(firstEnd - cornerOnFirst), 1e-9);
    // y = −1.9 meets the last circle at x − 3 = −√0.39. Adding 2π carries that angle past the
    // corner's, so the difference is a positive sweep.
    const double lastStart = std::atan2(-1.9, -std::sqrt(4 - 1.9 * 1.9)) + 2 * CurvePi;
    EXPECT_NEAR(run.curve.arcs[1].angle, -(lastStart - cornerOnLast), 1e-9);
    ExpectCurveHolds(run.curve, "both arcs closed");
}

TEST(TwoPointClosing, WithoutACornerTheFirstVertexIsAppended)
{
    // A single side cannot meet itself, so closing appends its first point.
    SideRun single;
    single.Side({{0, 0, 0}, {2, 0, 0}});
    Curves::CloseTwoPointCurve(single.curve, single.plane);
    ASSERT_EQ(single.curve.points.GetSize(), 3u) << "one side: its line meets itself nowhere";
    ExpectPoint(single.curve.points[2], {0, 0, 0}, "closed straight");
    ExpectCurveHolds(single.curve, "single side");

    SideRun parallel;
    // The first side (y = 0) and the last side (y = 3) are parallel, so closing appends the
    // unchanged first vertex.
    parallel.Side({{0, 0, 0}, {2, 0, 0}}).Side({{3, 1, 0}, {3, 2, 0}}).Side({{2, 3, 0}, {1, 3, 0}});
    Curves::CloseTwoPointCurve(parallel.curve, parallel.plane);
    ASSERT_EQ(parallel.curve.points.GetSize(), 5u);
    ExpectPoint(parallel.curve.points[0], {0, 0, 0}, "first vertex stays");
    ExpectPoint(parallel.curve.points[4], {0, 0, 0}, "appended");
    ExpectCurveHolds(parallel.curve, "parallel ends");

    CurveData empty;
    // An empty curve stays empty.
    Curves::CloseTwoPointCurve(empty, single.plane);
    EXPECT_TRUE(empty.points.IsEmpty());
}

// The edge p0→p1 keeps its heights. The opposite edge is offset by the plan component of p2
// perpendicular to the edge, and p2's own height is not used.
TEST(CeilingRectangle, HasItsOppositeEdgeThroughTheThirdPoint)
{
    struct Case
    {
        const char* name;
        API_Coord3D p0, p1, p2;
        bool made;
        std::vector<API_Coord3D> points;
    };
    // p2 = (1,2) lies 2 units left of the x-axis edge, giving (4,2,3.2) and (0,2,3). p2 = (9,−2)
    // gives an offset of −2. A zero offset repeats the edge's points.
    const Case cases[] = {
        {"third point left",
         {0, 0, 3},
         {4, 0, 3.2},
         {1, 2, 2.5},
         true,
         {{0, 0, 3}, {4, 0, 3.2}, {4, 2, 3.2}, {0, 2, 3}, {0, 0, 3}}},
        {"third point right", {0, 0, 3}, {4, 0, 3}, {9, -2, 0}, true, {{0, 0, 3}, {4, 0, 3}, {4, -2, 3}, {0, -2, 3}, {0, 0, 3}}},
        {"third point on the edge's line",
         {0, 0, 0},
         {4, 0, 0},
         {7, 0, 0},
         true,
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"third point on the first",
         {1, 1, 0},
         {1, 3, 0},
         {1, 1, 0},
         true,
         {{1, 1, 0}, {1, 3, 0}, {1, 3, 0}, {1, 1, 0}, {1, 1, 0}}},
        {"second point above the first", {1, 1, 0}, {1, 1, 2}, {5, 5, 0}, false, {}},
    };
    for (const Case& c : cases)
    {
        TypVektor<API_Coord3D> ceiling;
        for (const API_Coord3D& p : {c.p0, c.p1, c.p2}) ceiling.Add(p);
        CurveData curve;
        // Stale points, tangents and arcs are put in first, so the test can check that every case,
        // failing ones included, leaves only the new points.
        curve.points.Add({9, 9, 9});
        curve.tangents.Add({1, 0, 0});
        curve.arcs.Add({});
        // Only the last case fails: p0 and p1 share a plan position, so the edge has no plan
        // direction and the curve ends up empty.
        EXPECT_EQ(Curve3DPalette::BuildCeilingRectangle(ceiling, curve), c.made) << c.name;
        ASSERT_EQ(Points(curve).size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            ExpectPoint(curve.points[static_cast<std::uint32_t>(i)], c.points[i], c.name);
        EXPECT_TRUE(curve.tangents.IsEmpty()) << c.name;
        EXPECT_TRUE(curve.arcs.IsEmpty()) << c.name;
    }
}

// The arcs every method makes keep their invariants on coplanar data in planes
// of any position, not only in plan.
TEST(CurveArcs, KeepTheirInvariantsInAnyPlane)
{
    // Horizontal, tilted, vertical and general planes.
    const Curve3DPalette::PlaneData planes[] = {
        Curves::HorizontalPlane({0, 0, 0}),
        *Curves::PlaneThroughThreePoints({0, 0, 0}, {1, 0, 0}, {0, 1, 1}),
        *Curves::VerticalPlaneThroughTwoPoints({1, 2, 0}, {4, 6, 0}),
        *Curves::PlaneThroughThreePoints({1, 1, 1}, {2, 3, 0}, {-1, 2, 4}),
    };
    // Plane coordinates of the nine end-point steps below.
    const double plan[][2] = {{0, 0}, {4, 0}, {5, 1}, {6, 3}, {4, 5}, {2, 4}, {1, 6}, {-1, 5}, {-2, 2}};
    int planeNumber = 0;
    for (const auto& plane : planes)
    {
        const std::string label = "plane " + std::to_string(++planeNumber);
        // Maps plane coordinates to world coordinates as origin + x·xAxis + y·yAxis, so every
        // measured point lies in the plane.
        const auto at = [&plane](double x, double y) {
            return API_Coord3D {plane.origin.x + x * plane.xAxis.x + y * plane.yAxis.x,
                                plane.origin.y + x * plane.xAxis.y + y * plane.yAxis.y,
                                plane.origin.z + x * plane.xAxis.z + y * plane.yAxis.z};
        };
        EndPointRun run;
        const std::int16_t steps[] = {Straight,   Straight, Tangential,  TwoPointArc, TwoPointArc,
                                      Tangential, Straight, TwoPointArc, TwoPointArc};
        for (std::size_t i = 0; i < 9; ++i) run.Step(steps[i], at(plan[i][0], plan[i][1]));
        // At least three arcs are expected from the two tangential steps and the two two-point
        // arcs.
        EXPECT_GE(run.curve.arcs.GetSize(), 3u) << label;
        ExpectCurveHolds(run.curve, label + ", end points");
        std::int16_t closing = TwoPointArc;
        run.Close(closing);
        ExpectCurveHolds(run.curve, label + ", end points closed");

        SideRun sides;
        // The side method must use the plane under test rather than the horizontal default.
        sides.plane = plane;
        // Places a circle point, given in plane coordinates, into the plane.
        const auto onCircle = [&at](double cx, double cy, double r, double degrees) {
            const API_Coord3D p = OnCircle(cx, cy, r, degrees);
            return at(p.x, p.y);
        };
        // An arc about the plane origin is followed by a line, then an arc about (4,0) and a
        // closing line at y = −2; the test expects both arcs to survive.
        sides.Side({onCircle(0, 0, 2, 200), onCircle(0, 0, 2, 180), onCircle(0, 0, 2, 160)}).Side({at(0, 1.5), at(2, 1.5)});
        sides.Side({onCircle(4, 0, 2.5, 110), onCircle(4, 0, 2.5, 0), onCircle(4, 0, 2.5, -110)}).Side({at(1, -2), at(0, -2)});
        EXPECT_EQ(sides.curve.arcs.GetSize(), 2u) << label;
        ExpectCurveHolds(sides.curve, label + ", sides");
        Curves::CloseTwoPointCurve(sides.curve, sides.plane);
        ExpectCurveHolds(sides.curve, label + ", sides closed");
    }
}
