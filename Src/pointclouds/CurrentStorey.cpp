/*
 * Asks the host for its storey data and gives the current storey's index, or 0 when the request
 * fails.
 */
#include "pointclouds/CurrentStorey.hpp"

#include "API/AddOnInterface.hpp"
#include "API/Database.hpp"

std::int16_t CurrentStoreyIndex()
{
    auto info = ClearedRecord<API_StoryInfo>();
    if (HostEnvironmentRequest(FourCC("GSTO"), &info, nullptr) != NoError) return 0;
    return info.actStory;
}
