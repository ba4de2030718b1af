#pragma once
#include <optional>
#include <vector>

#include "ProjectModel.hpp"

namespace SimHost
{

using PlanContour = std::vector<API_Coord>;

// Straight walls whose reference lines meet end to end: each face runs on to where
// it meets the matching face of the other wall, so that a closed room has whole
// corners. Other walls keep their own outline. One outline per wall, in the
// order given.
std::vector<std::vector<PlanContour>> JoinedWallOutlines(const std::vector<const StoredElement*>& walls);

// The opening's box in plan reaching across its wall: each jamb from where it
// meets one face of the wall's outline to where it meets the other, so a wall of
// changing thickness is spanned at each jamb's own thickness. The box as given
// where a jamb misses the outline.
PlanContour OpeningAcrossWall(const PlanContour& box, const std::vector<PlanContour>& wallOutline);

// A plane roof's outline cut into bands of equal rise, lowest first: the first
// band lies along the pivot line.
std::vector<PlanContour> RoofBands(const API_RoofType& roof, const PlanContour& outline, double rise);

struct PlanSegment
{
    API_Coord from, to;
};

// What shows a plane roof's slope in plan: the outline's edges along its lowest
// line (the eaves) and along its highest (the ridges), the middle of its outline's
// corners, the unit direction down the slope and the roof's depth across its slope.
struct RoofLines
{
    std::vector<PlanSegment> eaves, ridges;
    API_Coord middle {};
    API_Coord down {};
    double depth = 0.0;
};

// None for a roof without a slope or an outline.
std::optional<RoofLines> RoofLinesOf(const API_RoofType& roof, const PlanContour& outline);

// A column's footprint on its bottom plane: its rectangle about its origin, turned
// by its axis rotation, or the circle of its width.
PlanContour ColumnOutline(const API_ColumnType& column);
// The host's spline through the points, each span in a few pieces: bent nowhere at
// its ends when open, a closed one running on back to the first point.
PlanContour SplinePoints(const std::vector<API_Coord>& points, bool closed);
// A polyline's parts as points from the memo, its arcs bent: each part runs from
// the coordinate after one end to the next end.
std::vector<PlanContour> PolylineParts(const API_ElementMemo& memo);

}  // namespace SimHost
