#pragma once
#include <cstdint>
#include <string>

#include "Graphics/NativeImage.hpp"

namespace SimHost
{

// Figures for the plan picture's scale and coordinates, drawn from a small pixel
// font of its own: digits, ". , - ( ) m" and space; other characters leave a gap.
// Each character is 3 x 5 cells of the given size, with a cell between characters.
constexpr std::int32_t LabelCellsHigh = 5;
std::int32_t LabelWidth(const std::string& text, std::int32_t cell);
void DrawLabel(NewDisplay::NativeImage& image, const std::string& text, std::int32_t left, std::int32_t top, std::int32_t cell,
               const Gfx::Color& color);

}  // namespace SimHost
