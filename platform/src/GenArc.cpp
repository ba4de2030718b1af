/*
 * Handles an elliptical arc by its parameter t. A point is the origin plus (a cos t, b sin t)
 * turned by the main axis direction, and t runs upward from begAng_ to endAng_. An arc is set from
 * an ellipse and angles, or as a circular arc from a chord and a signed angle. The sampling into
 * points and the bounding box both walk that parameter through PointAt.
 */
#include "Geometry/GenArc.hpp"

#include <algorithm>
#include <cmath>

#include "Turns.hpp"

namespace Geometry
{

namespace
{

constexpr double AngleEps = 1e-12;
constexpr int MaxSegments = 4096;

void Include(Box2DData& box, const Point2<double>& p)
{
    box.xMin = std::min(box.xMin, p.x), box.yMin = std::min(box.yMin, p.y);
    box.xMax = std::max(box.xMax, p.x), box.yMax = std::max(box.yMax, p.y);
}

// Parameters t + k * pi that fall within [begin, end].
void IncludeExtremes(Box2DData& box, const GenArc& arc, double t)
{
    const double begin = arc.GetBegAng(), end = arc.GetEndAng();
    // The smallest t + kπ not below begin: for begin 0.5 and t 0, ceil(0.5/π) = 1 gives π.
    const double first = t + std::ceil((begin - t) / Pi) * Pi;
    for (double s = first; s <= end; s += Pi) Include(box, arc.PointAt(s));
}

}  // namespace

void GenArc::SetToEllipseArc(const Ellipse& ellipse, double ratio, double begAng, double endAng)
{
    origo_ = ellipse.origo;
    a_ = ellipse.mainAxisLength;
    // A ratio of 0 gives a circle. Otherwise the other axis is the main axis divided by the ratio.
    b_ = ratio != 0.0 ? ellipse.mainAxisLength / ratio : ellipse.mainAxisLength;
    mainAxisDir_ = ellipse.mainAxisDir;
    begAng_ = begAng;
    endAng_ = endAng;
    // Raises the end by whole turns until it is not below the start: begin 5 and end 1 give
    // ceil(4/2π) = 1 and an end of 1 + 2π.
    if (endAng_ < begAng_) endAng_ += std::ceil((begAng_ - endAng_) / FullTurn) * FullTurn;
}

Point2<double> GenArc::PointAt(double t) const
{
    const double x = a_ * std::cos(t), y = b_ * std::sin(t);
    const double c = std::cos(mainAxisDir_), s = std::sin(mainAxisDir_);
    return {origo_.x + x * c - y * s, origo_.y + x * s + y * c};
}

void CalcGenArcBegEndCo(GenArc* arc)
{
    if (arc == nullptr) return;
    arc->begC_ = arc->PointAt(arc->begAng_);
    arc->endC_ = arc->PointAt(arc->endAng_);
}

bool SetGenArcPtr(GenArc* arc, const Point2<double>& begC, const Point2<double>& endC, double angle)
{
    if (arc == nullptr) return false;
    const double sweep = std::fabs(angle);
    const double dx = endC.x - begC.x, dy = endC.y - begC.y;
    const double chord = std::hypot(dx, dy);
    // Refuses a zero chord, a near-zero sweep and a sweep of a full turn or more.
    if (chord == 0.0 || sweep < AngleEps || sweep >= FullTurn) return false;
    // For a negative angle the arc is stored running counterclockwise from endC, so stored angles
    // always increase.
    const Point2<double>& from = angle > 0 ? begC : endC;
    const double sx = angle > 0 ? dx : -dx, sy = angle > 0 ? dy : -dy;
    // The centre lies left of the chord for a left turn of less than a half turn.
    const double offset = (chord / 2) / std::tan(sweep / 2);
    const Point2<double> centre {(begC.x + endC.x) / 2 - sy / chord * offset, (begC.y + endC.y) / 2 + sx / chord * offset};
    // Chord 2 with sweep π/2 gives an offset of 1 and a radius of √2.
    const double radius = chord / (2 * std::sin(sweep / 2));
    double start = std::atan2(from.y - centre.y, from.x - centre.x);
    if (start < 0) start += FullTurn;
    arc->origo_ = centre;
    arc->a_ = arc->b_ = radius;
    arc->mainAxisDir_ = 0.0;
    arc->begAng_ = start;
    arc->endAng_ = start + sweep;
    CalcGenArcBegEndCo(arc);
    return true;
}

std::vector<Point2<double>> DivideEllArcToCo(const GenArc& arc, double maxDifference)
{
    const double sweep = arc.GetEndAng() - arc.GetBegAng();
    // The larger axis bounds the deviation, and it is used as the radius.
    const double radius = std::max(std::fabs(arc.GetMainAxisLength()), std::fabs(arc.GetOtherAxisLength()));
    // A chord of parameter step d lies within r (1 - cos(d / 2)) of the ellipse.
    double step = Pi / 4;
    // For r 10 and maxDifference 0.1, acos(0.99) is about 0.1415, so the step is 0.283 and a sweep
    // of π needs 12 segments. A tolerance not below the radius keeps the π/4 step.
    if (radius > 0.0 && maxDifference < radius) step = std::min(step, 2 * std::acos(1 - std::max(maxDifference, 0.0) / radius));
    int segments = 1;
    // A negative tolerance is clamped to 0, which gives a step of 0 and MaxSegments segments.
    if (step > 0.0)
        segments = static_cast<int>(std::min<double>(MaxSegments, std::ceil(sweep / step)));
    else
        segments = MaxSegments;
    segments = std::max(segments, 1);
    std::vector<Point2<double>> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    // segments + 1 points, both ends included.
    for (int i = 0; i <= segments; ++i) points.push_back(arc.PointAt(arc.GetBegAng() + sweep * i / segments));
    return points;
}

Box2DData GetGenArcBoundBox(const GenArc& arc)
{
    const Point2<double> begin = arc.PointAt(arc.GetBegAng());
    Box2DData box {begin.x, begin.y, begin.x, begin.y};
    Include(box, arc.PointAt(arc.GetEndAng()));
    const double a = arc.GetMainAxisLength(), b = arc.GetOtherAxisLength();
    const double c = std::cos(arc.GetMainAxisDir()), s = std::sin(arc.GetMainAxisDir());
    // The extremes of x, where −a sin t cos φ − b cos t sin φ = 0. Each repeats every π.
    IncludeExtremes(box, arc, std::atan2(-b * s, a * c));
    // The extremes of y, where −a sin t sin φ + b cos t cos φ = 0.
    IncludeExtremes(box, arc, std::atan2(b * c, a * s));
    return box;
}

}  // namespace Geometry
