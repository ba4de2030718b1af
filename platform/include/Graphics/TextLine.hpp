#pragma once
#include <cstdint>
#include <string>

#include "Graphics/Gfx.hpp"
#include "Graphics/NativeImage.hpp"

namespace NewDisplay
{

// A line of text set in the system's sans-serif face (DejaVu Sans) at a size in
// pixels, its glyphs smoothed and blended in the colour. The line box is as high
// as the face's ascent and descent at that size.
struct TextLineBox
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};

TextLineBox MeasureTextLine(const std::string& utf8, std::int32_t pixelSize);

// Draws the line with its box's top left corner at (left, top); glyphs that would
// reach beyond maxWidth pixels are left out. False when the face cannot be loaded.
bool DrawTextLine(NativeImage& image, const std::string& utf8, std::int32_t left, std::int32_t top, std::int32_t pixelSize,
                  const Gfx::Color& color, std::int32_t maxWidth = INT32_MAX);

}  // namespace NewDisplay
