#include "PlanPictureGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "HostAngles.hpp"
#include "OpeningElements.hpp"

namespace SimHost
{

namespace
{

constexpr double Touch = 1e-6;
// An outline's edge within a millimetre of the roof's lowest or highest line lies on it.
constexpr double RoofLineReach = 1e-3;
// Curves are drawn as chords of at most this angle, and spline spans in this many pieces.
constexpr double CurveStep = Pi / 72;
constexpr int SplinePieces = 16;

API_Coord Plus(const API_Coord& a, const API_Coord& b) { return {a.x + b.x, a.y + b.y}; }
API_Coord Minus(const API_Coord& a, const API_Coord& b) { return {a.x - b.x, a.y - b.y}; }
API_Coord Times(const API_Coord& a, double k) { return {a.x * k, a.y * k}; }
double Cross(const API_Coord& a, const API_Coord& b) { return a.x * b.y - a.y * b.x; }
double Dot(const API_Coord& a, const API_Coord& b) { return a.x * b.x + a.y * b.y; }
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
    if (std::fabs(d) < 1e-12 * std::max(1.0, Dot(da, da) * Dot(db, db))) return std::nullopt;
    return Plus(a.from, Times(da, Cross(Minus(b.from, a.from), db) / d));
}

bool IsStraightPlainWall(const StoredElement& wall)
{
    return wall.record.wall.geometryKind == 0 && std::fabs(wall.record.wall.arcAngle) < 1e-5;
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
        const double ha = Dot(Minus(a, origin), normal) - least, hb = Dot(Minus(b, origin), normal) - least;
        if (ha >= 0.0) kept.push_back(a);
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
        const bool joinable = IsStraightPlainWall(*wall) && outlines.back().size() == 1 && outlines.back()[0].size() == 4;
        faces.push_back(joinable ? std::optional<Faces>(FacesOf(outlines.back()[0])) : std::nullopt);
    }
    std::vector<std::optional<Faces>> joined = faces;
    for (std::size_t i = 0; i < walls.size(); ++i)
        for (std::size_t j = 0; j < walls.size(); ++j)
        {
            if (i == j || !faces[i] || !faces[j]) continue;
            const API_WallType &a = walls[i]->record.wall, &b = walls[j]->record.wall;
            for (const bool aEnd : {false, true})
                for (const bool bEnd : {false, true})
                {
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
                const double along = Cross(Minus(p, a), e) / denominator, onEdge = Cross(Minus(p, a), d) / denominator;
                if (onEdge < -Touch || onEdge > 1.0 + Touch) continue;
                first = std::min(first, along);
                last = std::max(last, along);
            }
        if (!(first < last)) return box;
        across[near] = Plus(a, Times(d, first));
        across[far] = Plus(a, Times(d, last));
    }
    return across;
}

namespace
{

// The plan direction in which a plane roof rises, unit long: on the pivot line's
// left when posSign is set, else on its right; none for a flat roof or no pivot line.
std::optional<API_Coord> UphillOf(const API_RoofType& roof)
{
    const API_Coord pivot = Minus(roof.baseLineEndC, roof.baseLineBegC);
    const double length = std::hypot(pivot.x, pivot.y);
    if (length < Touch || !(std::tan(roof.slopeAngle) > 1e-9)) return std::nullopt;
    const API_Coord left {-pivot.y / length, pivot.x / length};
    return roof.posSign ? left : Times(left, -1.0);
}

}  // namespace

std::vector<PlanContour> RoofBands(const API_RoofType& roof, const PlanContour& outline, double rise)
{
    const std::optional<API_Coord> uphill = UphillOf(roof);
    const double slope = std::tan(roof.slopeAngle);
    if (!uphill || !(rise > 0.0)) return {outline};
    const API_Coord up = *uphill;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const API_Coord& p : outline)
    {
        const double height = Dot(Minus(p, roof.baseLineBegC), up) * slope;
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    std::vector<PlanContour> bands;
    for (auto step = static_cast<std::int64_t>(std::floor(lowest / rise)); step * rise < highest - Touch; ++step)
    {
        const double bottom = static_cast<double>(step) * rise;
        PlanContour band = KeepAbove(outline, roof.baseLineBegC, up, bottom / slope);
        band = KeepAbove(band, roof.baseLineBegC, Times(up, -1.0), -(bottom + rise) / slope);
        if (band.size() >= 3) bands.push_back(band);
    }
    return bands.empty() ? std::vector<PlanContour> {outline} : bands;
}

std::optional<RoofLines> RoofLinesOf(const API_RoofType& roof, const PlanContour& outline)
{
    const std::optional<API_Coord> uphill = UphillOf(roof);
    if (!uphill || outline.size() < 3) return std::nullopt;
    const auto across = [&](const API_Coord& p) { return Dot(Minus(p, roof.baseLineBegC), *uphill); };
    RoofLines lines;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    API_Coord sum {0.0, 0.0};
    for (const API_Coord& p : outline)
    {
        lowest = std::min(lowest, across(p));
        highest = std::max(highest, across(p));
        sum = Plus(sum, p);
    }
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const API_Coord& a = outline[i];
        const API_Coord& b = outline[(i + 1) % outline.size()];
        if (Same(a, b)) continue;
        if (std::fabs(across(a) - lowest) < RoofLineReach && std::fabs(across(b) - lowest) < RoofLineReach)
            lines.eaves.push_back({a, b});
        if (std::fabs(across(a) - highest) < RoofLineReach && std::fabs(across(b) - highest) < RoofLineReach)
            lines.ridges.push_back({a, b});
    }
    lines.middle = Times(sum, 1.0 / static_cast<double>(outline.size()));
    lines.down = Times(*uphill, -1.0);
    lines.depth = highest - lowest;
    return lines;
}

namespace
{

// The corners of a rectangle from the corner along the unit direction (a long)
// and to its left (b long).
PlanContour Rectangle(const API_Coord& corner, const API_Coord& along, double a, double b)
{
    const API_Coord left {-along.y, along.x};
    return {corner, Plus(corner, Times(along, a)), Plus(Plus(corner, Times(along, a)), Times(left, b)),
            Plus(corner, Times(left, b))};
}

std::size_t StepsFor(double angle) { return std::max<std::size_t>(1, std::size_t(std::ceil(std::fabs(angle) / CurveStep))); }

// The points of the arc from a to b that turns by the angle (to the left when
// positive), a left out.
void AddArc(PlanContour& points, const API_Coord& a, const API_Coord& b, double angle)
{
    const API_Coord chord = Minus(b, a);
    const double half = std::hypot(chord.x, chord.y) / 2;
    if (half < Touch || std::fabs(std::sin(angle / 2)) < 1e-9)
    {
        points.push_back(b);
        return;
    }
    const API_Coord middle = Plus(a, Times(chord, 0.5));
    const API_Coord left = Times(API_Coord {-chord.y, chord.x}, 1.0 / (2 * half));
    const API_Coord centre = Plus(middle, Times(left, half / std::tan(angle / 2)));
    const API_Coord from = Minus(a, centre);
    const std::size_t steps = StepsFor(angle);
    for (std::size_t i = 1; i <= steps; ++i)
    {
        const double t = angle * double(i) / double(steps), c = std::cos(t), s = std::sin(t);
        points.push_back(Plus(centre, {from.x * c - from.y * s, from.x * s + from.y * c}));
    }
}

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
    const API_Coord corner = Minus(column.origin, Plus(Times(along, column.width / 2), Times(left, column.depth / 2)));
    return Rectangle(corner, along, column.width, column.depth);
}

PlanContour BeamOutline(const API_BeamType& beam)
{
    const API_Coord d = Minus(beam.endC, beam.begC);
    const double length = std::hypot(d.x, d.y);
    if (length < Touch) return {};
    const API_Coord along = Times(d, 1.0 / length);
    const API_Coord left {-along.y, along.x};
    return Rectangle(Plus(beam.begC, Times(left, beam.offset - beam.width / 2)), along, length, beam.width);
}

PlanContour ObjectOutline(const API_ObjectType& object)
{
    const API_Coord along {std::cos(object.angle), std::sin(object.angle)};
    return Rectangle(object.position, along, object.mirrored ? -object.sizeA : object.sizeA, object.sizeB);
}

PlanContour ArcPoints(const API_ArcType& arc)
{
    PlanContour points;
    const double sweep = arc.endAngle - arc.begAngle;
    const std::size_t steps = StepsFor(sweep);
    for (std::size_t i = 0; i <= steps; ++i)
    {
        const double t = arc.begAngle + sweep * double(i) / double(steps);
        points.push_back({arc.centre.x + arc.radius * std::cos(t), arc.centre.y + arc.radius * arc.axisRatio * std::sin(t)});
    }
    return points;
}

PlanContour SplinePoints(const std::vector<API_Coord>& points, bool closed)
{
    const std::size_t n = points.size();
    if (n < 2) return points;
    const auto at = [&](std::ptrdiff_t i) {
        if (closed) return points[std::size_t((i % std::ptrdiff_t(n) + std::ptrdiff_t(n)) % std::ptrdiff_t(n))];
        return points[std::size_t(std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(n) - 1))];
    };
    PlanContour curve {points.front()};
    const std::size_t spans = closed ? n : n - 1;
    for (std::size_t k = 0; k < spans; ++k)
    {
        const auto i = std::ptrdiff_t(k);
        const API_Coord p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int step = 1; step <= SplinePieces; ++step)
        {
            const double t = double(step) / SplinePieces, t2 = t * t, t3 = t2 * t;
            const auto blend = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - 3 * c + d - a) * t3);
            };
            curve.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
        }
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
    for (std::size_t i = 1; i < ends.size(); ++i)
    {
        PlanContour part;
        for (std::int32_t k = ends[i - 1] + 1; k <= ends[i] && std::size_t(k) < memo.coords.size(); ++k)
        {
            const API_Coord& p = memo.coords[std::size_t(k)];
            const double angle = part.empty() ? 0.0 : arcAngle(k - 1);
            if (std::fabs(angle) > 1e-9)
                AddArc(part, API_Coord(part.back()), p, angle);
            else
                part.push_back(p);
        }
        if (part.size() > 1) parts.push_back(part);
    }
    return parts;
}

}  // namespace SimHost
