#pragma once
#include <optional>
#include <vector>

#include "API/Database.hpp"
#include "API/Elements.hpp"

namespace SimHost
{

// Every coordinate, length and angle of the element and its memo is a number: a
// host stores no element at an infinite or undefined place.
bool HasFiniteGeometry(const API_Element& element, const API_ElementMemo* memo);

// Slabs, fills, roofs, meshes and polygonal walls bring the polygon their record counts, splines at least two
// points, morphs a usable body; other elements need nothing of their memo.
bool HasConsistentPolygon(const API_Element& element, const API_ElementMemo* memo);

// The point placed by a record's 3 x 4 transformation (a morph's placement, a
// shell's planes and frames).
API_Coord3D Transformed(const double (&t)[12], const API_Coord3D& p);

// Grows the box by p; the first point makes it.
void Enclose(API_Box3D& box, bool& any, const API_Coord3D& p);

// A wall whose reference line bends into an arc.
bool IsCurvedWall(const API_WallType& wall);

// The corners of a rectangle from the corner along the unit direction (a long)
// and to its left (b long).
std::vector<API_Coord> Rectangle(const API_Coord& corner, const API_Coord& along, double a, double b);
// A beam's footprint: its width about its middle line, which runs offset to the
// left of its reference line; none for a beam without length.
std::vector<API_Coord> BeamOutline(const API_BeamType& beam);
// A placed object's box: A along its angle from its position (back from it when
// mirrored), B across.
std::vector<API_Coord> ObjectOutline(const API_ObjectType& object);

// An arc or circle runs counter-clockwise from its begin angle to its end angle,
// an end below the begin taken a turn further on; its radius along x, the radius
// divided by its axis ratio along y. Its points, chords within a millimetre of it,
// and its box.
std::vector<API_Coord> ArcPoints(const API_ArcType& arc);
API_Box ArcBounds(const API_ArcType& arc);

// The unit plan direction in which a plane roof rises from its pivot line: to the
// line's left when posSign is set, else to its right; none without a pivot line.
std::optional<API_Coord> RoofUphill(const API_RoofType& roof);
// How far the points lie uphill of the roof's pivot line, the least and the most.
struct UphillReach
{
    double least, most;
};
UphillReach ReachUphill(const API_RoofType& roof, const API_Coord& uphill, const std::vector<API_Coord>& points);

}  // namespace SimHost
