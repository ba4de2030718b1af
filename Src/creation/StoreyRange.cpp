/*
 * Maps a storey index onto the host's storey list and finds the storey whose level range holds a
 * height. StoreyHolding walks the indices upward, fetching each storey and the one above it
 * through StoreyRecord.
 */
#include "creation/StoreyRange.hpp"

#include <cstddef>

#include "framework/Tolerance.hpp"

namespace
{

constexpr double StoreyTolerance = GeometricTolerance;

}  // namespace

const API_StoryType* StoreyRecord(const API_StoryInfo& storeys, std::int32_t index)
{
    // Records start at firstStory, so with firstStory -2 the index 0 is data[2]. Indices past
    // lastStory or past the data's end give nullptr.
    const std::int32_t offset = index - storeys.firstStory;
    if (index > storeys.lastStory || offset < 0 || static_cast<std::size_t>(offset) >= storeys.data.size()) return nullptr;
    return &storeys.data[static_cast<std::size_t>(offset)];
}

std::int16_t StoreyHolding(const API_StoryInfo& storeys, double height, std::int16_t fallback)
{
    for (std::int32_t i = storeys.firstStory; i <= storeys.lastStory; ++i)
    {
        const API_StoryType* storey = StoreyRecord(storeys, i);
        if (storey == nullptr) break;
        const API_StoryType* next = StoreyRecord(storeys, i + 1);
        const bool fromBelow = i == storeys.firstStory || height >= storey->level - StoreyTolerance;
        const bool belowNext = i == storeys.lastStory || (next != nullptr && height < next->level - StoreyTolerance);
        if (fromBelow && belowNext) return static_cast<std::int16_t>(i);
    }
    return fallback;
}
