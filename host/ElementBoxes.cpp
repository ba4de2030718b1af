#include "ElementBoxes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "ElementGeometry.hpp"
#include "Geometry/Geometry.hpp"
#include "HostAngles.hpp"
#include "OpeningElements.hpp"
#include "PlanVectors.hpp"
#include "ShellElements.hpp"

namespace SimHost
{

namespace
{

struct BoxBuilder
{
    API_Box3D box = ClearedRecord<API_Box3D>();
    bool any = false;

    void Add(double x, double y)
    {
        if (!any)
        {
            box.xMin = box.xMax = x;
            box.yMin = box.yMax = y;
            any = true;
            return;
        }
        box.xMin = std::min(box.xMin, x), box.xMax = std::max(box.xMax, x);
        box.yMin = std::min(box.yMin, y), box.yMax = std::max(box.yMax, y);
    }
    void Add(const API_Coord& p) { Add(p.x, p.y); }
    void AddAll(const std::vector<API_Coord>& points)
    {
        for (const API_Coord& p : points) Add(p);
    }
    bool Finish(double zBottom, double zTop, API_Box3D& out)
    {
        if (!any) return false;
        box.zMin = std::min(zBottom, zTop);
        box.zMax = std::max(zBottom, zTop);
        out = box;
        return true;
    }
};

API_Coord Direction(double angle) { return {std::cos(angle), std::sin(angle)}; }

// The unit vector to the left of begin to end; none for a line without length.
bool LeftOf(const API_Coord& begin, const API_Coord& end, API_Coord& left)
{
    const double dx = end.x - begin.x, dy = end.y - begin.y, length = std::hypot(dx, dy);
    if (length < 1e-9) return false;
    left = {-dy / length, dx / length};
    return true;
}

// The points of a circle's arc that bound it: its ends and the points where it runs
// farthest along ±x, ±y and ±toward.
void AddArcExtremes(std::vector<API_Coord>& points, const API_Coord& centre, double radius, double begAng, double endAng,
                    const API_Coord& toward)
{
    const auto at = [&](double angle) { return Plus(centre, Times(Direction(angle), radius)); };
    points.push_back(at(begAng));
    points.push_back(at(endAng));
    const double sweep = endAng - begAng;
    const double towardAngle = std::atan2(toward.y, toward.x);
    for (const double angle : {0.0, Pi / 2, Pi, 3 * Pi / 2, towardAngle, towardAngle + Pi})
    {
        const double along = std::fmod(std::fmod(angle - begAng, 2 * Pi) + 2 * Pi, 2 * Pi);
        if (along <= sweep) points.push_back(at(angle));
    }
}

// The bent edge from a to b that turns by arcAngle.
void AddBentEdge(std::vector<API_Coord>& points, const API_Coord& a, const API_Coord& b, double arcAngle, const API_Coord& toward)
{
    Geometry::GenArc arc;
    if (!Geometry::SetGenArc({a.x, a.y}, {b.x, b.y}, arcAngle, &arc)) return;
    AddArcExtremes(points, {arc.origo.x, arc.origo.y}, arc.r, arc.begAng, arc.endAng, toward);
}

// A memo polygon's points from the first one given and its arcs' bulges: what
// bounds its plan and any plane over it that rises towards `toward`.
std::vector<API_Coord> OutlinePoints(const API_ElementMemo& memo, std::size_t first = 1, const API_Coord& toward = {1.0, 0.0})
{
    const auto& coords = memo.coords;
    std::vector<API_Coord> points(coords.begin() + static_cast<std::ptrdiff_t>(std::min(first, coords.size())), coords.end());
    for (const API_PolyArc& arc : memo.parcs)
    {
        const auto begin = static_cast<std::size_t>(arc.begIndex), end = static_cast<std::size_t>(arc.endIndex);
        if (arc.begIndex < 1 || arc.endIndex < 1 || begin >= coords.size() || end >= coords.size()) continue;
        AddBentEdge(points, coords[begin], coords[end], arc.arcAngle, toward);
    }
    return points;
}

// The box of the body's vertices, placed by the morph's transformation above its
// home storey like every element's heights.
bool MorphBox(const double (&t)[12], const API_MorphBody& body, double level, API_Box3D& box)
{
    bool any = false;
    for (const API_Coord3D& v : body.vertices)
    {
        API_Coord3D p = Transformed(t, v);
        p.z += level;
        Enclose(box, any, p);
    }
    return any;
}

double ParameterValue(const StoredElement& element, const char* name)
{
    const API_AddParType* p = element.FindParameter(name);
    return p != nullptr ? p->value : 0.0;
}

// An inclined wall leans by its slant to the left of its reference line: its top
// lies this far across from its foot.
double WallLean(const API_WallType& w)
{
    constexpr std::int16_t InclinedProfile = 3;
    if (w.profileCode != InclinedProfile || std::fabs(std::sin(w.slantAngle)) < 1e-9) return 0.0;
    return w.height * std::cos(w.slantAngle) / std::sin(w.slantAngle);
}

// A curved wall's faces are arcs about its centre, at the foot and, leaning, at the
// top; a face's distance to the left of the reference line takes from its radius
// where the wall turns left.
bool AddCurvedWall(BoxBuilder& b, const API_WallType& w, double lean)
{
    Geometry::GenArc arc;
    if (!Geometry::SetGenArc({w.begC.x, w.begC.y}, {w.endC.x, w.endC.y}, w.arcAngle, &arc)) return false;
    const std::vector<API_Coord> footprint = WallFootprint(w);
    const API_Coord centre {arc.origo.x, arc.origo.y};
    const double inward = w.arcAngle > 0.0 ? 1.0 : -1.0;
    std::vector<API_Coord> points;
    for (const API_Coord& face : {footprint.front(), footprint.back()})
    {
        const double radius = std::hypot(face.x - centre.x, face.y - centre.y);
        for (const double r : {radius, radius - inward * lean})
            AddArcExtremes(points, centre, std::fabs(r), arc.begAng, arc.endAng, {1.0, 0.0});
    }
    b.AddAll(points);
    return true;
}

// A straight, trapezoid or polygonal wall: its outline at the foot, and moved
// across by the lean at the top.
void AddWallOutline(BoxBuilder& b, const StoredElement& wall, double lean)
{
    const API_WallType& w = wall.record.wall;
    const std::vector<API_Coord> outline =
        wall.memo.coords.size() > 1 && w.geometryKind != 0 ? OutlinePoints(wall.memo) : WallFootprint(w);
    API_Coord left {0.0, 0.0};
    if (!LeftOf(w.begC, w.endC, left)) lean = 0.0;
    for (const API_Coord& p : outline)
    {
        b.Add(p);
        b.Add(Plus(p, Times(left, lean)));
    }
}

bool WallBox(const StoredElement& wall, double level, API_Box3D& box)
{
    const API_WallType& w = wall.record.wall;
    BoxBuilder b;
    const double lean = WallLean(w);
    const bool curved = w.geometryKind == 0 && IsCurvedWall(w);
    if (!curved || !AddCurvedWall(b, w, lean)) AddWallOutline(b, wall, lean);
    return b.Finish(level + w.bottomOffset, level + w.bottomOffset + w.height, box);
}

bool Leans(const API_ColumnType& c) { return c.slanted && std::fabs(std::sin(c.slantAngle)) >= 1e-9; }

// A column stands on its footprint's middle; a slanted one leans along its
// slant direction turned left by a right angle, its section square to its axis
// turned by the rotation from the slant direction, so its footprint on any
// level stretches along the lean. The halves of the footprint's two sides.
std::pair<API_Coord, API_Coord> ColumnHalfSides(const API_ColumnType& c)
{
    const double rotation = c.axisRotationAngle;
    if (!Leans(c)) return {Times(Direction(rotation), c.width / 2), Times(Direction(rotation + Pi / 2), c.depth / 2)};
    const API_Coord across = Direction(c.slantDirectionAngle);
    const API_Coord lean = Times(Direction(c.slantDirectionAngle + Pi / 2), 1.0 / std::fabs(std::sin(c.slantAngle)));
    const API_Coord widthSide = Plus(Times(across, std::cos(rotation)), Times(lean, std::sin(rotation)));
    const API_Coord depthSide = Plus(Times(across, -std::sin(rotation)), Times(lean, std::cos(rotation)));
    return {Times(widthSide, c.width / 2), Times(depthSide, c.depth / 2)};
}

bool ColumnBox(const API_ColumnType& c, double level, API_Box3D& box)
{
    const auto [a, d] = ColumnHalfSides(c);
    // A round column's footprint is the ellipse these halves span.
    const double reachX = c.circleBased ? std::hypot(a.x, d.x) : std::fabs(a.x) + std::fabs(d.x);
    const double reachY = c.circleBased ? std::hypot(a.y, d.y) : std::fabs(a.y) + std::fabs(d.y);
    const double lean = Leans(c) ? c.height * std::cos(c.slantAngle) / std::sin(c.slantAngle) : 0.0;
    const API_Coord top = Plus(c.origin, Times(Direction(c.slantDirectionAngle + Pi / 2), lean));
    BoxBuilder b;
    for (const API_Coord& middle : {c.origin, top})
    {
        b.Add(middle.x - reachX, middle.y - reachY);
        b.Add(middle.x + reachX, middle.y + reachY);
    }
    return b.Finish(level + c.bottomOffset, level + c.bottomOffset + c.height, box);
}

// A beam's middle lies its offset to the left of its reference line; its top runs
// from its level at the begin point up by its slope, its height square to it.
bool BeamBox(const API_BeamType& beam, double level, API_Box3D& box)
{
    const std::vector<API_Coord> outline = BeamOutline(beam);
    BoxBuilder b;
    b.AddAll(outline.empty() ? std::vector<API_Coord> {beam.begC, beam.endC} : outline);
    const double slope = beam.isSlanted ? beam.slantAngle : 0.0;
    const double length = std::hypot(beam.endC.x - beam.begC.x, beam.endC.y - beam.begC.y);
    const double beginTop = level + beam.level, endTop = beginTop + length * std::tan(slope);
    const double depth = beam.height / std::fabs(std::cos(slope));
    return b.Finish(std::min(beginTop, endTop) - depth, std::max(beginTop, endTop), box);
}

// A mesh's surface lies its heights above its level; a solid mesh reaches down
// by its skirt below the level.
bool MeshBox(const StoredElement& mesh, double level, API_Box3D& box)
{
    constexpr std::int16_t SurfaceOnly = 3;
    const API_MeshType& m = mesh.record.mesh;
    const API_ElementMemo& memo = mesh.memo;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    const auto take = [&](double height) {
        low = std::min(low, height);
        high = std::max(high, height);
    };
    // The last entry belongs to the closing coordinate.
    for (std::size_t i = 1; i + 1 < memo.meshPolyZ.size(); ++i) take(memo.meshPolyZ[i]);
    for (const API_MeshLevelCoord& p : memo.meshLevelCoords) take(p.c.z);
    if (!(low <= high)) low = high = 0.0;
    if (m.skirt != SurfaceOnly) low = std::min(low, -m.skirtHeight);
    BoxBuilder b;
    b.AddAll(OutlinePoints(memo));
    return b.Finish(level + m.bottomOffset + low, level + m.bottomOffset + high, box);
}

// A plane roof's underside rises from its pivot line, at its level, by its slope
// to the side posSign names; its top lies its thickness above, square to the slope.
bool RoofBox(const StoredElement& roof, double level, API_Box3D& box)
{
    const API_RoofType& r = roof.record.roof;
    const std::optional<API_Coord> uphill = RoofUphill(r);
    const double slope = uphill ? r.slopeAngle : 0.0;
    const std::vector<API_Coord> outline = OutlinePoints(roof.memo, 1, uphill.value_or(API_Coord {1.0, 0.0}));
    const UphillReach reach = uphill ? ReachUphill(r, *uphill, outline) : UphillReach {0.0, 0.0};
    const double rise = std::tan(slope);
    const double low = std::min(reach.least * rise, reach.most * rise), high = std::max(reach.least * rise, reach.most * rise);
    BoxBuilder b;
    b.AddAll(outline);
    const double pivot = level + r.bottomOffset;
    return b.Finish(pivot + low, pivot + high + r.thickness / std::fabs(std::cos(slope)), box);
}

bool ArcBox(const API_ArcType& arc, double level, API_Box3D& box)
{
    const API_Box bounds = ArcBounds(arc);
    BoxBuilder b;
    b.Add(bounds.xMin, bounds.yMin);
    b.Add(bounds.xMax, bounds.yMax);
    return b.Finish(level, level, box);
}

}  // namespace

bool ElementBox(const StoredElement& element, double level, API_Box3D& box)
{
    const API_Element& e = element.record;
    BoxBuilder b;
    switch (e.header.typeID)
    {
        case API_WallID: return WallBox(element, level, box);
        case API_ColumnID: return ColumnBox(e.column, level, box);
        case API_BeamID: return BeamBox(e.beam, level, box);
        case API_SlabID:
            b.AddAll(OutlinePoints(element.memo));
            return b.Finish(level + e.slab.bottomOffset, level + e.slab.bottomOffset + e.slab.thickness, box);
        case API_MeshID: return MeshBox(element, level, box);
        case API_RoofID: return RoofBox(element, level, box);
        case API_ObjectID:
        case API_LampID:
            b.AddAll(ObjectOutline(e.object));
            return b.Finish(level + e.object.elevation, level + e.object.elevation + ParameterValue(element, "zzyzx"), box);
        case API_ZoneID:
            b.AddAll(OutlinePoints(element.memo));
            return b.Finish(level + e.zone.baseLevel, level + e.zone.baseLevel + e.zone.height, box);
        case API_LineID:
            b.Add(e.line.begC);
            b.Add(e.line.endC);
            return b.Finish(level, level, box);
        case API_HatchID:
        case API_PolyLineID: b.AddAll(OutlinePoints(element.memo)); return b.Finish(level, level, box);
        case API_SplineID: b.AddAll(OutlinePoints(element.memo, 0)); return b.Finish(level, level, box);
        case API_ArcID:
        case API_CircleID: return ArcBox(e.arc, level, box);
        case API_HotspotID: b.Add(e.hotspot.position); return b.Finish(level + e.hotspot.height, level + e.hotspot.height, box);
        // Its level is the absolute height it shows, not one above its storey.
        case API_LevelDimensionID:
            b.Add(e.levelDimension.position);
            return b.Finish(e.levelDimension.level, e.levelDimension.level, box);
        case API_MorphID: return MorphBox(e.morph.transformation, element.memo.morphBody, level, box);
        case API_ShellID: return ShellBox(element, level, box);
        default: return false;
    }
}

}  // namespace SimHost
