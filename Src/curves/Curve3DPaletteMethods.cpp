/*
 * Each handler hands the palette's own curve, step, arc point count, collected points and plane to
 * a function in Curves, which changes the curve in place. The palette keeps the state between
 * points; these functions keep none. Plane points collect in planePoints until the chosen plane
 * kind has enough of them. Two-point side points are passed with the plane instead of being
 * projected here.
 */
#include <optional>

#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "curves/CurvePlanes.hpp"
#include "curves/EndPointPolygon.hpp"
#include "curves/SplineCurve.hpp"
#include "curves/TwoPointPolygon.hpp"

// The measuring methods as the palette runs them: its state handed to the curve
// math, 2D points first put into the curve plane.

using namespace CurvePaletteItems;

// Only a 2D curve is projected. A 3D curve, or one with no dimension chosen yet (0), keeps the
// measured point as it is.
API_Coord3D Curve3DPalette::InCurvePlane(const API_Coord3D& point) const
{
    return curveDimension == Dimension2DItem ? Curves::ProjectOntoPlane(plane, point) : point;
}

void Curve3DPalette::AddEndPointPolygonPoint(API_Coord3D point)
{
    Curves::AddEndPointPoint(curve, curveStep, arcPointCount, segmentPoints, Curves::ToVector(InCurvePlane(point)));
}

void Curve3DPalette::CloseEndPointPolygon() { Curves::CloseEndPointCurve(curve, curveStep, arcPointCount, segmentPoints); }

void Curve3DPalette::SetHorizontalPlane(const Geometry::Vector3<double>& point) { plane = Curves::HorizontalPlane(point); }

// A plane is complete with its last point; points that give no plane are dropped.
void Curve3DPalette::AddPlanePoint(API_Coord3D point)
{
    std::optional<PlaneData> measured;
    switch (curveStep)
    {
        // One point is enough: the horizontal plane is built through it.
        case HorizontalPlaneStepItem: measured = Curves::HorizontalPlane(Curves::ToVector(point)); break;
        case GeneralPlaneStepItem:
            planePoints.Add(Curves::ToVector(point));
            // Until the third point arrives, the points wait in planePoints and nothing else
            // changes.
            if (planePoints.GetSize() != 3) return;
            measured = Curves::PlaneThroughThreePoints(planePoints[0], planePoints[1], planePoints[2]);
            break;
        case VerticalPlaneStepItem:
            planePoints.Add(Curves::ToVector(point));
            // The vertical plane needs two points, so it completes on the second.
            if (planePoints.GetSize() != 2) return;
            measured = Curves::VerticalPlaneThroughTwoPoints(planePoints[0], planePoints[1]);
            break;
        default: return;
    }
    // When the points give no plane, all of them go, and the same step starts again from its first
    // point.
    if (!measured)
    {
        planePoints.Clear();
        return;
    }
    plane = *measured;
    planeDefined = true;
    // A step of 0 hands the prompt back to the dimension's prompt, which now reports the plane as
    // defined.
    curveStep = 0;
    UpdateItems();
}

void Curve3DPalette::AddSplinePoint(API_Coord3D point)
{
    // Points that arrive while another step is chosen are ignored.
    if (curveStep != SplinePointStepItem) return;
    splinePoints.Add(InCurvePlane(point));
    // The whole spline is rebuilt from every point after each new one, so the curve follows
    // splinePoints.
    RebuildSplineCurve();
}

void Curve3DPalette::RebuildSplineCurve() { Curves::BuildSplineCurve(splinePoints, plane, polygonClosure == ClosedItem, curve); }

void Curve3DPalette::AddTwoPointSegmentPoint(API_Coord3D point)
{
    Curves::AddTwoPointSidePoint(curve, plane, curveStep, segmentPoints, Curves::ToVector(point));
}

void Curve3DPalette::CloseTwoPointSegmentPolygon() { Curves::CloseTwoPointCurve(curve, plane); }

bool Curve3DPalette::BuildCeilingRectangle(const TypVektor<API_Coord3D>& ceilingPoints, CurveData& curve)
{
    curve.points.Clear();
    curve.tangents.Clear();
    curve.arcs.Clear();
    if (ceilingPoints.GetSize() < 3) return false;
    const API_Coord3D& p0 = ceilingPoints[0];
    const API_Coord3D& p1 = ceilingPoints[1];
    const API_Coord3D& p2 = ceilingPoints[2];
    // Across the measured edge, to its left in plan.
    const Geometry::Coord across {-(p1.y - p0.y), p1.x - p0.x};
    const double length = Geometry::LenVector(across);
    if (length < Curves::Tolerance) return false;
    // The signed distance of the third point from the edge line, along `across`. With p0 (0,0), p1
    // (4,0) and p2 (1,3), across is (0,4), offset is 12/4 = 3 and (dx, dy) is (0,3). That gives
    // (0,0), (4,0), (4,3), (0,3), (0,0). A third point to the right gives a negative offset, and
    // the rectangle then lies to the right. The new corners keep the heights of p1 and p0, and
    // p2's height is not used.
    const double offset = (across.x * (p2.x - p0.x) + across.y * (p2.y - p0.y)) / length;
    const double dx = across.x / length * offset;
    const double dy = across.y / length * offset;
    curve.points.Add(p0);
    curve.points.Add(p1);
    curve.points.Add({p1.x + dx, p1.y + dy, p1.z});
    curve.points.Add({p0.x + dx, p0.y + dy, p0.z});
    return curve.points.Add(p0);
}
