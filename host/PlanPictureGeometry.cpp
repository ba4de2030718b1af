/*
 * Works out the plan shapes the plan picture draws: it runs straight walls' faces on to shared
 * corners, stretches opening boxes across their wall's outline, cuts plane roofs into bands of
 * equal rise and picks their eave and ridge edges, and turns columns, splines and polylines with
 * arcs into point lists. The public functions share no state. They rest on a few local helpers:
 * Meeting for line crossings, KeepAbove for half-plane clipping and StepsFor for how finely a
 * curve is cut.
 */
#include "PlanPictureGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "ElementGeometry.hpp"
#include "Geometry/CurveGeometry.hpp"
#include "HostAngles.hpp"
#include "OpeningElements.hpp"
#include "PlanVectors.hpp"
#include "ShellElements.hpp"

namespace SimHost
{

namespace
{

// Points closer than this count as one point; the same slack applies to an edge's crossing
// parameter and to a roof band's top.
constexpr double Touch = 1e-6;
// An outline's edge within a millimetre of the roof's lowest or highest line lies on it.
constexpr double RoofLineReach = 1e-3;
// Curves are drawn as chords of at most this angle, and spline spans in this many pieces.
constexpr double CurveStep = Pi / 72;
// A spline of 4 open points thus has 3 spans, or 48 pieces.
constexpr int SplinePieces = 16;

bool Same(const API_Coord& a, const API_Coord& b) { return std::hypot(a.x - b.x, a.y - b.y) < Touch; }

struct Line
{
    API_Coord from, to;
};

// Where the line through a meets the line through b, if they are not parallel.
std::optional<API_Coord> Meeting(const Line& a, const Line& b)
{
    const API_Coord da = Minus(a.to, a.from), db = Minus(b.to, b.from);
    const double d = Cross(da, db);
    // The parallel test scales with the lengths of both directions, so long lines are not judged
    // by the bare cross product; parallel or collinear lines give none, and callers then leave
    // their point where it was.
    if (std::fabs(d) < 1e-12 * std::max(1.0, Dot(da, da) * Dot(db, db))) return std::nullopt;
    // The crossing is found on a's line from a.from, so it may lie beyond either segment, which is
    // what lets a face run on to a corner.
    return Plus(a.from, Times(da, Cross(Minus(b.from, a.from), db) / d));
}

bool IsStraightPlainWall(const StoredElement& wall)
{
    return wall.record.wall.geometryKind == 0 && !IsCurvedWall(wall.record.wall);
}

// A straight wall's footprint is left face from begin to end, then right face back:
// corners 0 and 1 the left face, 3 and 2 the right one.
struct Faces
{
    Line left, right;
};

Faces FacesOf(const PlanContour& footprint) { return {{footprint[0], footprint[1]}, {footprint[3], footprint[2]}}; }

// The ends of the two faces at the wall's begin (end false) or end (end true).
API_Coord& FaceEnd(Faces& faces, bool left, bool end)
{
    Line& face = left ? faces.left : faces.right;
    return end ? face.to : face.from;
}

// Keeps the points of the contour on the side of the line where the rise is at
// least the given one (Sutherland-Hodgman, one edge).
PlanContour KeepAbove(const PlanContour& contour, const API_Coord& origin, const API_Coord& normal, double least)
{
    PlanContour kept;
    const std::size_t n = contour.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const API_Coord& a = contour[i];
        const API_Coord& b = contour[(i + 1) % n];
        // h is the signed offset along normal past least; normal need not be unit, and least is
        // then in the same scaled units.
        const double ha = Dot(Minus(a, origin), normal) - least, hb = Dot(Minus(b, origin), normal) - least;
        if (ha >= 0.0) kept.push_back(a);
        // An edge from h = -1 to h = 3 crosses a quarter of the way along, at ha / (ha - hb) =
        // 0.25.
        if ((ha < 0.0) != (hb < 0.0)) kept.push_back(Plus(a, Times(Minus(b, a), ha / (ha - hb))));
    }
    return kept;
}

}  // namespace

std::vector<std::vector<PlanContour>> JoinedWallOutlines(const std::vector<const StoredElement*>& walls)
{
    std::vector<std::vector<PlanContour>> outlines;
    std::vector<std::optional<Faces>> faces;
    for (const StoredElement* wall : walls)
    {
        outlines.push_back(WallContours(*wall));
        // Only a wall with a single four-corner contour can be joined; any other wall keeps its
        // own outline untouched.
        const bool joinable = IsStraightPlainWall(*wall) && outlines.back().size() == 1 && outlines.back()[0].size() == 4;
        faces.push_back(joinable ? std::optional<Faces>(FacesOf(outlines.back()[0])) : std::nullopt);
    }
    // Corners are written into a copy, so every meeting is worked out from the unmoved faces.
    // Where more than two walls share an end, the pair handled last (highest j) sets the corner.
    std::vector<std::optional<Faces>> joined = faces;
    for (std::size_t i = 0; i < walls.size(); ++i)
        for (std::size_t j = 0; j < walls.size(); ++j)
        {
            if (i == j || !faces[i] || !faces[j]) continue;
            const API_WallType &a = walls[i]->record.wall, &b = walls[j]->record.wall;
            for (const bool aEnd : {false, true})
                for (const bool bEnd : {false, true})
                {
                    // Walls are matched by their reference line ends begC and endC, not by their
                    // outline corners.
                    if (!Same(aEnd ? a.endC : a.begC, bEnd ? b.endC : b.begC)) continue;
                    // Where one wall ends and the next begins their left faces meet;
                    // two begins or two ends turn one of them round.
                    const bool sameSide = aEnd != bEnd;
                    for (const bool left : {true, false})
                    {
                        const Line& own = left ? faces[i]->left : faces[i]->right;
                        const Line& other = (left == sameSide) ? faces[j]->left : faces[j]->right;
                        if (const std::optional<API_Coord> corner = Meeting(own, other))
                            FaceEnd(*joined[i], left, aEnd) = *corner;
                    }
                }
        }
    for (std::size_t i = 0; i < walls.size(); ++i)
        if (joined[i]) outlines[i] = {{joined[i]->left.from, joined[i]->left.to, joined[i]->right.to, joined[i]->right.from}};
    return outlines;
}

PlanContour OpeningAcrossWall(const PlanContour& box, const std::vector<PlanContour>& wallOutline)
{
    // Boxes without exactly four corners are returned unchanged.
    if (box.size() != 4) return box;
    // The box runs 0 -> 1 along one face and 3 -> 2 along the other: jambs 0 -> 3 and 1 -> 2.
    PlanContour across(4);
    const std::pair<std::size_t, std::size_t> jambs[] = {{0, 3}, {1, 2}};
    for (const auto& [near, far] : jambs)
    {
        const API_Coord& a = box[near];
        const API_Coord d = Minus(box[far], a);
        double first = std::numeric_limits<double>::infinity(), last = -first;
        for (const PlanContour& contour : wallOutline)
            for (std::size_t k = 0; k < contour.size(); ++k)
            {
                const API_Coord& p = contour[k];
                const API_Coord e = Minus(contour[(k + 1) % contour.size()], p);
                const double denominator = Cross(d, e);
                if (std::fabs(denominator) < 1e-12) continue;
                // along is the parameter t on the jamb's line (0 at near, 1 at far), and onEdge
                // the parameter on the outline edge. t may fall outside 0 to 1, so a jamb can grow
                // past the box.
                const double along = Cross(Minus(p, a), e) / denominator, onEdge = Cross(Minus(p, a), d) / denominator;
                if (onEdge < -Touch || onEdge > 1.0 + Touch) continue;
                first = std::min(first, along);
                last = std::max(last, along);
            }
        // With fewer than two distinct crossings the original box is returned, even if the first
        // jamb was already stretched.
        if (!(first < last)) return box;
        // A jamb 0.2 long inside a 0.3 wall might cross the faces at t = -0.25 and 1.25, and then
        // spans the full 0.3.
        across[near] = Plus(a, Times(d, first));
        across[far] = Plus(a, Times(d, last));
    }
    return across;
}

namespace
{

// The plan direction in which a plane roof rises; none for a flat roof or no pivot line.
std::optional<API_Coord> UphillOf(const API_RoofType& roof)
{
    // The negated test also turns away negative and NaN slopes.
    if (!(std::tan(roof.slopeAngle) > 1e-9)) return std::nullopt;
    return RoofUphill(roof);
}

}  // namespace

std::vector<PlanContour> RoofBands(const API_RoofType& roof, const PlanContour& outline, double rise)
{
    const std::optional<API_Coord> uphill = UphillOf(roof);
    const double slope = std::tan(roof.slopeAngle);
    // A rise that is not positive, NaN included, leaves the outline as one band.
    if (!uphill || !(rise > 0.0)) return {outline};
    const API_Coord up = *uphill;
    const UphillReach reach = ReachUphill(roof, up, outline);
    // Reach along the uphill direction times the slope gives the heights of the roof's lowest and
    // highest points.
    const double lowest = reach.least * slope, highest = reach.most * slope;
    std::vector<PlanContour> bands;
    // Bands line up on multiples of rise from the base line. With lowest 0.0, highest 2.5 and rise
    // 1.0, steps 0, 1 and 2 give bands 0–1, 1–2 and 2–3.
    for (auto step = static_cast<std::int64_t>(std::floor(lowest / rise)); step * rise < highest - Touch; ++step)
    {
        const double bottom = static_cast<double>(step) * rise;
        PlanContour band = KeepAbove(outline, roof.baseLineBegC, up, bottom / slope);
        // The first cut keeps what lies above the band's bottom, and the flipped one keeps what
        // lies below bottom + rise.
        band = KeepAbove(band, roof.baseLineBegC, Times(up, -1.0), -(bottom + rise) / slope);
        if (band.size() >= 3) bands.push_back(band);
    }
    // If no band keeps at least three points, the outline is drawn whole.
    return bands.empty() ? std::vector<PlanContour> {outline} : bands;
}

std::optional<RoofLines> RoofLinesOf(const API_RoofType& roof, const PlanContour& outline)
{
    const std::optional<API_Coord> uphill = UphillOf(roof);
    if (!uphill || outline.size() < 3) return std::nullopt;
    // The signed plan distance from the base line's begin along the uphill direction.
    const auto across = [&](const API_Coord& p) { return Dot(Minus(p, roof.baseLineBegC), *uphill); };
    RoofLines lines;
    const UphillReach reach = ReachUphill(roof, *uphill, outline);
    const double lowest = reach.least, highest = reach.most;
    API_Coord sum {0.0, 0.0};
    for (const API_Coord& p : outline) sum = Plus(sum, p);
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const API_Coord& a = outline[i];
        const API_Coord& b = outline[(i + 1) % outline.size()];
        if (Same(a, b)) continue;
        // An edge counts as an eave only when both of its ends lie within a millimetre of the
        // lowest line; ridges follow the same rule at the highest line.
        if (std::fabs(across(a) - lowest) < RoofLineReach && std::fabs(across(b) - lowest) < RoofLineReach)
            lines.eaves.push_back({a, b});
        if (std::fabs(across(a) - highest) < RoofLineReach && std::fabs(across(b) - highest) < RoofLineReach)
            lines.ridges.push_back({a, b});
    }
    // This is the plain average of the corners, not the area's centroid, so repeated corners weigh
    // more.
    lines.middle = Times(sum, 1.0 / static_cast<double>(outline.size()));
    lines.down = Times(*uphill, -1.0);
    // Measured in plan across the slope, not as a height.
    lines.depth = highest - lowest;
    return lines;
}

namespace
{

// At least one step: a full circle gives 144 chords and a 90° arc 36.
std::size_t StepsFor(double angle) { return std::max<std::size_t>(1, std::size_t(std::ceil(std::fabs(angle) / CurveStep))); }

}  // namespace

PlanContour ColumnOutline(const API_ColumnType& column)
{
    if (column.circleBased)
    {
        PlanContour circle;
        const std::size_t steps = StepsFor(2 * Pi);
        for (std::size_t i = 0; i < steps; ++i)
        {
            const double t = 2 * Pi * double(i) / double(steps);
            circle.push_back(Plus(column.origin, {column.width / 2 * std::cos(t), column.width / 2 * std::sin(t)}));
        }
        return circle;
    }
    const API_Coord along {std::cos(column.axisRotationAngle), std::sin(column.axisRotationAngle)};
    const API_Coord left {-along.y, along.x};
    // Going back half the width along the axis and half the depth to its left from the origin
    // gives the corner from which Rectangle is laid out.
    const API_Coord corner = Minus(column.origin, Plus(Times(along, column.width / 2), Times(left, column.depth / 2)));
    return Rectangle(corner, along, column.width, column.depth);
}

PlanContour SplinePoints(const std::vector<API_Coord>& points, bool closed)
{
    const auto count = static_cast<std::int32_t>(points.size());
    std::vector<Geometry::Coord> controls;
    for (const API_Coord& p : points) controls.push_back({p.x, p.y});
    std::vector<Geometry::DirType> directions(points.size());
    // If the host cannot fit a spline, the control points are returned as they are.
    if (!Geometry::CalcSpline(controls.data(), directions.data(), count, closed)) return points;
    const std::int32_t pieces = (closed ? count : count - 1) * SplinePieces;
    PlanContour curve;
    for (std::int32_t i = 0; i <= pieces; ++i)
    {
        // t runs from 0 to the span count in steps of 1/16, so the closing point is included; a
        // closed curve thus ends back on its first point.
        const double t = static_cast<double>(i) / SplinePieces;
        const Geometry::Coord c = Geometry::GetSplineVal(count, controls.data(), directions.data(), t);
        curve.push_back({c.x, c.y});
    }
    return curve;
}

std::vector<PlanContour> PolylineParts(const API_ElementMemo& memo)
{
    const auto arcAngle = [&](std::int32_t from) {
        for (const API_PolyArc& arc : memo.parcs)
            if (arc.begIndex == from && arc.endIndex == from + 1) return arc.arcAngle;
        return 0.0;
    };
    std::vector<PlanContour> parts;
    const auto& ends = memo.pends;
    // pends holds each part's last index, so pends {0, 5, 9} gives parts 1–5 and 6–9. Coordinates
    // up to pends[0] belong to no part.
    for (std::size_t i = 1; i < ends.size(); ++i)
    {
        PlanContour part;
        // An end index past the coordinate list is cut short at its end.
        for (std::int32_t k = ends[i - 1] + 1; k <= ends[i] && std::size_t(k) < memo.coords.size(); ++k)
        {
            const API_Coord& p = memo.coords[std::size_t(k)];
            if (!part.empty())
            {
                const API_Coord from = part.back();
                const double angle = arcAngle(k - 1);
                // A straight edge passes angle 0, for which StepsFor gives one step.
                AddArcSteps(part, from, p, angle, StepsFor(angle));
            }
            part.push_back(p);
        }
        // Parts left with a single point are dropped.
        if (part.size() > 1) parts.push_back(part);
    }
    return parts;
}

}  // namespace SimHost
