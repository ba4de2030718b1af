#pragma once
#include <cstdint>

#include "API/Elements.hpp"

namespace SimHost
{

class ProjectModel;

// New elements go on this layer unless the defaults say otherwise.
constexpr std::int16_t DefaultLayer = 1;

// A tool's defaults before anybody changed them: sizes a user would see in a new project.
API_Element InitialDefaults(API_ElemTypeID type, std::int32_t variation);

// The floor plan of the storey is shown: it becomes the current storey, and the
// defaults of every tool put what is made from them on it. The caller checks that
// the project has the storey.
void MakeStoreyCurrent(ProjectModel& model, std::int16_t storey);

}  // namespace SimHost
