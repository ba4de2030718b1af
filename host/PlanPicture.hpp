#pragma once
#include "Scenario.hpp"

namespace SimHost
{

// The plan picture: one storey's floor plan seen from above, its number and name
// at the top left: slabs, roofs, morphs, meshes, fills, columns, beams, walls with
// their windows and doors, objects and lamps, lines, arcs, splines, shells, level
// dimensions with their text, hotspots and the measured points and stations,
// written as PNG (a relative file lies in the work folder).
//   plan-picture <file> [storey]     the current storey unless one is named
void AddPlanPictureVerbs(ScenarioVerbs& verbs);

}  // namespace SimHost
