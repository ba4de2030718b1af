#pragma once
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

}  // namespace SimHost
