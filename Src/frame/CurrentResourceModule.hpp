#pragma once
#include "API/Types.hpp"

// The current resource module: every string list, dialog and alert call uses it.
GSResModule CurrentResourceModule();
void SetCurrentResourceModule(GSResModule module);
