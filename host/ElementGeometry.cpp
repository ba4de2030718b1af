/*
 * Plan and 3D geometry helpers for host elements. Two checks decide whether an element can be
 * used: one requires every stored number of a record and its memo to be finite, the other requires
 * memo polygons to match the counts their records give. Shape builders give outlines for beams and
 * placed objects, which share Rectangle, and points and bounds for arcs, which share one
 * ellipse-arc conversion. RoofUphill gives the unit direction that ReachUphill projects points
 * onto.
 */
#include "ElementGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "Geometry/GenArc.hpp"
#include "MorphBodies.hpp"
#include "PlanVectors.hpp"

namespace SimHost
{

namespace
{

// True for an empty list; false as soon as one value is infinite or NaN.
bool AllFinite(std::initializer_list<double> values)
{
    for (const double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

bool Finite(const API_Coord& c) { return AllFinite({c.x, c.y}); }

bool Finite(const API_Coord3D& c) { return AllFinite({c.x, c.y, c.z}); }

template <typename Point>
bool Finite(const std::vector<Point>& points)
{
    for (const Point& p : points)
        if (!Finite(p)) return false;
    return true;
}

// Only the arc angles are checked; no other field of the arc entries is read here.
bool Finite(const std::vector<API_PolyArc>& arcs)
{
    for (const API_PolyArc& arc : arcs)
        if (!std::isfinite(arc.arcAngle)) return false;
    return true;
}

// Checks only the numeric fields listed for each type; unlisted types and all other fields pass
// unchecked.
bool RecordIsFinite(const API_Element& e)
{
    switch (e.header.typeID)
    {
        case API_WallID:
            return Finite(e.wall.begC) && Finite(e.wall.endC) &&
                   AllFinite({e.wall.arcAngle, e.wall.slantAngle, e.wall.thickness, e.wall.height, e.wall.bottomOffset});
        case API_ColumnID:
            return Finite(e.column.origin) &&
                   AllFinite({e.column.axisRotationAngle, e.column.width, e.column.depth, e.column.slantAngle,
                              e.column.slantDirectionAngle, e.column.height, e.column.bottomOffset});
        case API_BeamID:
            return Finite(e.beam.begC) && Finite(e.beam.endC) &&
                   AllFinite({e.beam.width, e.beam.height, e.beam.level, e.beam.offset, e.beam.slantAngle});
        case API_SlabID: return AllFinite({e.slab.thickness, e.slab.bottomOffset});
        case API_MeshID: return AllFinite({e.mesh.skirtHeight, e.mesh.bottomOffset});
        case API_RoofID:
            return Finite(e.roof.baseLineBegC) && Finite(e.roof.baseLineEndC) &&
                   AllFinite({e.roof.thickness, e.roof.bottomOffset, e.roof.slopeAngle});
        case API_ObjectID:
        case API_LampID:
            return Finite(e.object.position) && AllFinite({e.object.elevation, e.object.angle, e.object.sizeA, e.object.sizeB});
        case API_WindowID:
        case API_DoorID:
            return Finite(e.window.startPoint) && Finite(e.window.direction) &&
                   AllFinite({e.window.width, e.window.height, e.window.sillHeight, e.window.position, e.window.revealDepth});
        case API_ZoneID: return AllFinite({e.zone.baseLevel, e.zone.height, e.zone.floorThickness});
        case API_ShellID:
            for (const double value : e.shell.basePlane)
                if (!std::isfinite(value)) return false;
            return AllFinite({e.shell.level});
        case API_LineID: return Finite(e.line.begC) && Finite(e.line.endC);
        case API_ArcID:
        case API_CircleID:
            return Finite(e.arc.centre) && AllFinite({e.arc.radius, e.arc.axisRatio, e.arc.begAngle, e.arc.endAngle});
        case API_HotspotID: return Finite(e.hotspot.position) && AllFinite({e.hotspot.height});
        case API_LevelDimensionID: return Finite(e.levelDimension.position) && AllFinite({e.levelDimension.level});
        case API_MorphID:
            for (const double value : e.morph.transformation)
                if (!std::isfinite(value)) return false;
            return true;
        default: return true;
    }
}

}  // namespace

// Applies a row-major 3 x 4 matrix: each row gives one output axis as a weighted sum of x, y and z
// plus the row's last entry, so t = {1,0,0,5, 0,1,0,0, 0,0,1,0} maps (1,2,3) to (6,2,3).
API_Coord3D Transformed(const double (&t)[12], const API_Coord3D& p)
{
    return {t[0] * p.x + t[1] * p.y + t[2] * p.z + t[3], t[4] * p.x + t[5] * p.y + t[6] * p.z + t[7],
            t[8] * p.x + t[9] * p.y + t[10] * p.z + t[11]};
}

// any must start false for a fresh box; the first point then overwrites whatever the box held.
// After points (1,5,0) and (3,2,4) the box spans x 1..3, y 2..5, z 0..4.
void Enclose(API_Box3D& box, bool& any, const API_Coord3D& p)
{
    if (!any)
    {
        box.xMin = box.xMax = p.x;
        box.yMin = box.yMax = p.y;
        box.zMin = box.zMax = p.z;
    }
    any = true;
    box.xMin = std::min(box.xMin, p.x);
    box.yMin = std::min(box.yMin, p.y);
    box.zMin = std::min(box.zMin, p.z);
    box.xMax = std::max(box.xMax, p.x);
    box.yMax = std::max(box.yMax, p.y);
    box.zMax = std::max(box.zMax, p.z);
}

// Arc angles below 1e-5 in magnitude, of either sign, count as straight.
bool IsCurvedWall(const API_WallType& wall) { return std::fabs(wall.arcAngle) >= 1e-5; }

// left is along turned a quarter turn counter-clockwise. With corner (0,0), along (1,0), a 2 and b
// 1 the corners are (0,0), (2,0), (2,1), (0,1); a negative a puts the rectangle behind the corner
// and reverses the turning order.
std::vector<API_Coord> Rectangle(const API_Coord& corner, const API_Coord& along, double a, double b)
{
    const API_Coord left {-along.y, along.x};
    return {corner, Plus(corner, Times(along, a)), Plus(Plus(corner, Times(along, a)), Times(left, b)),
            Plus(corner, Times(left, b))};
}

std::vector<API_Coord> BeamOutline(const API_BeamType& beam)
{
    const API_Coord d = Minus(beam.endC, beam.begC);
    const double length = std::hypot(d.x, d.y);
    // Coincident ends give no direction, so no outline.
    if (length < 1e-9) return {};
    const API_Coord along = Times(d, 1.0 / length);
    const API_Coord left {-along.y, along.x};
    // The corner sits offset minus half the width to the left of the start: a beam from (0,0) to
    // (4,0), width 0.2, offset 0 gives (0,-0.1), (4,-0.1), (4,0.1), (0,0.1).
    return Rectangle(Plus(beam.begC, Times(left, beam.offset - beam.width / 2)), along, length, beam.width);
}

std::vector<API_Coord> ObjectOutline(const API_ObjectType& object)
{
    const API_Coord along {std::cos(object.angle), std::sin(object.angle)};
    // Mirroring negates sizeA, so the box extends backwards along the angle from the position.
    return Rectangle(object.position, along, object.mirrored ? -object.sizeA : object.sizeA, object.sizeB);
}

namespace
{

// Passed to DivideEllArcToCo as its limit for dividing the arc into points.
constexpr double ArcChordReach = 1e-3;

// ArcPoints and ArcBounds both build their arc here, so they agree on centre, radius, axis ratio
// and angles.
Geometry::GenArc ArcOf(const API_ArcType& arc)
{
    Geometry::GenArc genArc;
    genArc.SetToEllipseArc({{arc.centre.x, arc.centre.y}, arc.radius, 0.0}, arc.axisRatio, arc.begAngle, arc.endAngle);
    return genArc;
}

}  // namespace

std::vector<API_Coord> ArcPoints(const API_ArcType& arc)
{
    std::vector<API_Coord> points;
    // Library points become plan coordinates in the order the library returns them.
    for (const Geometry::Point2<double>& p : Geometry::DivideEllArcToCo(ArcOf(arc), ArcChordReach)) points.push_back({p.x, p.y});
    return points;
}

API_Box ArcBounds(const API_ArcType& arc)
{
    const Geometry::Box2DData box = Geometry::GetGenArcBoundBox(ArcOf(arc));
    // The library box is reordered into the API box's xMin, yMin, xMax, yMax fields.
    return {box.xMin, box.yMin, box.xMax, box.yMax};
}

std::optional<API_Coord> RoofUphill(const API_RoofType& roof)
{
    const API_Coord pivot = Minus(roof.baseLineEndC, roof.baseLineBegC);
    const double length = std::hypot(pivot.x, pivot.y);
    if (length < 1e-9) return std::nullopt;
    // Dividing by length makes the normal a unit vector, so ReachUphill measures distances. A
    // pivot from (0,0) to (2,0) gives uphill (0,1) with posSign set, (0,-1) without.
    const API_Coord left {-pivot.y / length, pivot.x / length};
    return roof.posSign ? left : Times(left, -1.0);
}

UphillReach ReachUphill(const API_RoofType& roof, const API_Coord& uphill, const std::vector<API_Coord>& points)
{
    // Starting at +infinity and -infinity lets one point set both bounds; with no points least
    // stays above most. With pivot start (0,0), uphill (0,1) and points (1,2) and (3,-1), least is
    // -1 and most 2.
    UphillReach reach {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const API_Coord& p : points)
    {
        const double along = Dot(Minus(p, roof.baseLineBegC), uphill);
        reach.least = std::min(reach.least, along);
        reach.most = std::max(reach.most, along);
    }
    return reach;
}

bool HasFiniteGeometry(const API_Element& element, const API_ElementMemo* memo)
{
    if (!RecordIsFinite(element)) return false;
    // Memo lists are read only after the record passes; without a memo the record alone decides.
    if (memo == nullptr) return true;
    return Finite(memo->coords) && Finite(memo->parcs) && Finite(memo->sectionMainCoords) && Finite(memo->sectionDistCoords) &&
           Finite(memo->morphBody.vertices);
}

namespace
{

// The memo holds the polygon the record counts: entry 0 unused, every
// sub-polygon closed by a copy of its first point, the end list from 0 on.
bool PolygonFitsItsCounts(const API_Polygon& poly, const API_ElementMemo& memo)
{
    const auto& coords = memo.coords;
    const auto& ends = memo.pends;
    // At least four stored points: three corners plus the closing copy.
    if (poly.nCoords < 4 || poly.nSubPolys < 1 || poly.nArcs < 0) return false;
    if (coords.size() != static_cast<std::size_t>(poly.nCoords) + 1 ||
        ends.size() != static_cast<std::size_t>(poly.nSubPolys) + 1 || memo.parcs.size() != static_cast<std::size_t>(poly.nArcs))
        return false;
    // The end list must start at 0 and end at the last stored point, so the sub-polygons cover
    // every point.
    if (ends.front() != 0 || ends.back() != poly.nCoords) return false;
    for (std::size_t i = 1; i < ends.size(); ++i)
    {
        // Each sub-polygon runs from the point after the previous end through its own end: with
        // ends {0,5} it is points 1 to 5, and point 5 must equal point 1.
        const std::int32_t first = ends[i - 1] + 1;
        const std::int32_t last = ends[i];
        if (last - first < 3) return false;
        const API_Coord& a = coords[static_cast<std::size_t>(first)];
        const API_Coord& b = coords[static_cast<std::size_t>(last)];
        // Compared exactly, not within a tolerance.
        if (a.x != b.x || a.y != b.y) return false;
    }
    return true;
}

}  // namespace

bool HasConsistentPolygon(const API_Element& element, const API_ElementMemo* memo)
{
    switch (element.header.typeID)
    {
        case API_WallID:
            // A wall needs a polygon only when geometryKind is 2; other walls pass with or without
            // a memo.
            return element.wall.geometryKind != 2 || (memo != nullptr && PolygonFitsItsCounts(element.wall.poly, *memo));
        // For slabs, fills, roofs, meshes, splines and morphs a missing memo fails.
        case API_SlabID: return memo != nullptr && PolygonFitsItsCounts(element.slab.poly, *memo);
        case API_HatchID: return memo != nullptr && PolygonFitsItsCounts(element.hatch.poly, *memo);
        case API_RoofID: return memo != nullptr && PolygonFitsItsCounts(element.roof.poly, *memo);
        case API_MeshID:
            // A mesh also needs one height per stored point, index 0 included, and exactly as many
            // level points and level ends as its record counts.
            return memo != nullptr && PolygonFitsItsCounts(element.mesh.poly, *memo) &&
                   memo->meshPolyZ.size() == static_cast<std::size_t>(element.mesh.poly.nCoords) + 1 &&
                   memo->meshLevelCoords.size() == static_cast<std::size_t>(element.mesh.levelPointCount) &&
                   memo->meshLevelEnds.size() == static_cast<std::size_t>(element.mesh.levelLineCount);
        // A spline needs two or more points; no record field fixes their count.
        case API_SplineID: return memo != nullptr && memo->coords.size() >= 2;
        // The morph body is judged against the size of its material map table.
        case API_MorphID: return memo != nullptr && IsUsableMorphBody(memo->morphBody, memo->morphMaterialMapTable.size());
        default: return true;
    }
}

}  // namespace SimHost
