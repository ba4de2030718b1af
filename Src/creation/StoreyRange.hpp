#pragma once
#include <cstdint>

#include "API/Database.hpp"

// The storey with the index, or nullptr where the host's list has none.
const API_StoryType* StoreyRecord(const API_StoryInfo& storeys, std::int32_t index);

// The first storey from the bottom whose range holds the height; below the first
// storey the first one, above the last storey the last one; the fallback where
// the list holds no storey.
std::int16_t StoreyHolding(const API_StoryInfo& storeys, double height, std::int16_t fallback);
