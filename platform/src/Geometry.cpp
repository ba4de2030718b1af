/*
 * Works on plane coordinates: lines and segments given as Sectors, circular arcs given as a
 * centre, a radius and increasing angles, and a convex hull built by CalcConvexHull. The first
 * part handles crossings, projections and distances, and the construction of an arc from a chord
 * and an angle. The second part builds the hull.
 */
#include "Geometry/Geometry.hpp"

#include <algorithm>
#include <cmath>

#include "Turns.hpp"

namespace Geometry
{

namespace
{

Coord Sub(const Coord& a, const Coord& b) { return {a.x - b.x, a.y - b.y}; }
Coord Add(const Coord& a, const Coord& b) { return {a.x + b.x, a.y + b.y}; }
Coord Scale(const Coord& a, double k) { return {a.x * k, a.y * k}; }
double Dot(const Coord& a, const Coord& b) { return a.x * b.x + a.y * b.y; }
double Cross(const Coord& a, const Coord& b) { return a.x * b.y - a.y * b.x; }
double Length(const Coord& a) { return std::hypot(a.x, a.y); }

// Angle of the direction in [0, 2π).
double DirectionAngle(const Coord& v)
{
    const double angle = std::atan2(v.y, v.x);
    return angle < 0.0 ? angle + FullTurn : angle;
}

double TurnFrom(double from, double to)
{
    double turn = std::fmod(to - from, FullTurn);
    return turn < 0.0 ? turn + FullTurn : turn;
}

// Whether the point's direction from the centre lies within the arc's turn; eps
// is measured along the circle.
bool WithinArcTurn(const GenArc& arc, const Coord& point, double eps)
{
    const double slack = arc.r > 0.0 ? eps / arc.r : 0.0;
    // The counterclockwise turn from begAng to the point's direction, always in [0, 2π).
    const double turn = TurnFrom(arc.begAng, DirectionAngle(Sub(point, arc.origo)));
    // The slack in radians is eps over r. A turn close to 2π means the point lies just before
    // begAng.
    return turn <= arc.endAng - arc.begAng + slack || turn >= FullTurn - slack;
}

}  // namespace

// Crosses the infinite lines, not the segments: t may fall outside 0..1. For (0,0)–(2,0) and
// (1,−1)–(1,1), cross is 4 and t is 0.5, which gives (1,0).
bool XLines(const Sector& s1, const Sector& s2, Coord* crossing)
{
    const Coord d1 = Sub(s1.c2, s1.c1);
    const Coord d2 = Sub(s2.c2, s2.c1);
    const double l1 = Length(d1);
    const double l2 = Length(d2);
    if (l1 < GeometryEps || l2 < GeometryEps) return false;
    const double cross = Cross(d1, d2);
    // The ratio is the sine of the angle between the lines, so parallel lines are judged apart
    // from their lengths.
    if (std::fabs(cross / (l1 * l2)) < GeometryEps) return false;
    const double t = Cross(Sub(s2.c1, s1.c1), d2) / cross;
    if (crossing != nullptr) *crossing = Add(s1.c1, Scale(d1, t));
    return true;
}

// Projects onto the infinite line. A segment of zero length gives its start.
Coord CoordProjSector(const Coord& c, const Sector& s)
{
    const Coord span = Sub(s.c2, s.c1);
    const double length2 = Dot(span, span);
    if (length2 == 0.0) return s.c1;
    return Add(s.c1, Scale(span, Dot(Sub(c, s.c1), span) / length2));
}

double DistCoordSectorPtr(const Coord& c, const Sector& s)
{
    const Coord span = Sub(s.c2, s.c1);
    const double length2 = Dot(span, span);
    // Clamped to the segment, so points beyond an end measure to that end.
    const double t = length2 == 0.0 ? 0.0 : std::clamp(Dot(Sub(c, s.c1), span) / length2, 0.0, 1.0);
    return Length(Sub(c, Add(s.c1, Scale(span, t))));
}

bool IsSectorPointIntersect(const Sector& s, const Coord& c, Boundary boundary, double eps)
{
    // The negated comparison counts a NaN distance as not touching.
    if (!(DistCoordSectorPtr(c, s) < eps)) return false;
    if (boundary == Boundary_Closed) return true;
    // An open boundary rejects points within eps of either end.
    return !(Length(Sub(c, s.c1)) < eps) && !(Length(Sub(c, s.c2)) < eps);
}

bool SetGenArc(const Coord& begC, const Coord& endC, double arcAngle, GenArc* arc)
{
    const Coord chord = Sub(endC, begC);
    const double length = Length(chord);
    if (length < GeometryEps || std::fabs(arcAngle) < GeometryEps || !std::isfinite(arcAngle)) return false;
    const double half = arcAngle / 2.0;
    const Coord left {-chord.y / length, chord.x / length};
    // Points from (1,0) to (0,1) with π/2 give a left normal of (−1/√2, −1/√2), an offset of 0.707
    // and the centre (0,0). A negative angle flips the tangent's sign and puts the centre on the
    // right.
    const Coord centre = Add(Scale(Add(begC, endC), 0.5), Scale(left, length / 2.0 / std::tan(half)));
    // A null arc only checks that the arc can be made.
    if (arc == nullptr) return true;
    arc->origo = centre;
    arc->r = length / 2.0 / std::fabs(std::sin(half));
    // The stored arc runs counterclockwise, starting from endC when the angle is negative.
    arc->begAng = DirectionAngle(Sub(arcAngle > 0.0 ? begC : endC, centre));
    arc->endAng = arc->begAng + std::fabs(arcAngle);
    return true;
}

int XGenArcSectorEps(const GenArc& arc, const Sector& s, Coord crossings[2], double eps)
{
    const Coord d = Sub(s.c2, s.c1);
    const double a = Dot(d, d);
    if (a < GeometryEps * GeometryEps || arc.r <= 0.0) return 0;
    const Coord f = Sub(s.c1, arc.origo);
    const double b = 2.0 * Dot(d, f);
    // The roots of a t² + b t + c = 0 are where |c1 + t·d − origo| equals r.
    const double c = Dot(f, f) - arc.r * arc.r;
    const double discriminant = b * b - 4.0 * a * c;
    double candidates[2];
    int count = 0;
    if (discriminant < 0.0)
    {
        // Without a real root, the line's nearest point still counts when it lies within eps of
        // the circle.
        const double touch = -b / (2.0 * a);
        const Coord closest = Add(s.c1, Scale(d, touch));
        if (std::fabs(Length(Sub(closest, arc.origo)) - arc.r) < eps) candidates[count++] = touch;
    }
    else
    {
        const double root = std::sqrt(discriminant);
        candidates[count++] = (-b - root) / (2.0 * a);
        candidates[count++] = (-b + root) / (2.0 * a);
    }
    // eps along the segment, turned into the parameter t.
    const double slack = eps / std::sqrt(a);
    int found = 0;
    for (int i = 0; i < count; ++i)
    {
        const double t = candidates[i];
        if (t < -slack || t > 1.0 + slack) continue;
        const Coord point = Add(s.c1, Scale(d, t));
        if (!WithinArcTurn(arc, point, eps)) continue;
        if (crossings != nullptr) crossings[found] = point;
        ++found;
    }
    return found;
}

}  // namespace Geometry

namespace Geometry
{

namespace
{

double Turn(const Coord3D& o, const Coord3D& a, const Coord3D& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

// Andrew's monotone chain over the points sorted by x, then y.
std::vector<Coord3D> ConvexHull2DCreator::CalcConvexHull() const
{
    // Points are compared by x and y only. z is carried along, and stable_sort lets the first of
    // equal points keep its z.
    std::vector<Coord3D> sorted = points_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Coord3D& a, const Coord3D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(), [](const Coord3D& a, const Coord3D& b) { return a.x == b.x && a.y == b.y; }),
        sorted.end());
    // Fewer than three distinct points are returned as sorted.
    if (sorted.size() < 3) return sorted;
    std::vector<Coord3D> hull(2 * sorted.size());
    std::size_t k = 0;
    for (const Coord3D& p : sorted)
    {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], p) <= 0.0) --k;
        hull[k++] = p;
    }
    // Keeps the lower hull from being popped while the upper hull is built.
    const std::size_t lower = k + 1;
    for (std::size_t i = sorted.size() - 1; i-- > 0;)
    {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0) --k;
        hull[k++] = sorted[i];
    }
    // The last point repeats the first. The result runs counterclockwise from the smallest x.
    hull.resize(k - 1);
    return hull;
}

}  // namespace Geometry
