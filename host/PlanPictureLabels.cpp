/*
 * Draws short numeric labels in a blocky font of three by LabelCellsHigh cells onto an image, each
 * cell a square of cell pixels. GlyphOf maps a character to its pattern. LabelWidth measures the
 * width DrawLabel will cover, so a caller can place a label before drawing it.
 */
#include "PlanPictureLabels.hpp"

#include <array>

namespace SimHost
{

namespace
{

// Each character also takes one blank cell after it as a gap.
constexpr std::int32_t CellsWide = 3;

// Five rows of three cells, '#' drawn.
using Glyph = std::array<const char*, LabelCellsHigh>;

Glyph GlyphOf(char c)
{
    switch (c)
    {
        case '0': return {"###", "#.#", "#.#", "#.#", "###"};
        case '1': return {".#.", "##.", ".#.", ".#.", "###"};
        case '2': return {"###", "..#", "###", "#..", "###"};
        case '3': return {"###", "..#", ".##", "..#", "###"};
        case '4': return {"#.#", "#.#", "###", "..#", "..#"};
        case '5': return {"###", "#..", "###", "..#", "###"};
        case '6': return {"###", "#..", "###", "#.#", "###"};
        case '7': return {"###", "..#", ".#.", ".#.", ".#."};
        case '8': return {"###", "#.#", "###", "#.#", "###"};
        case '9': return {"###", "#.#", "###", "..#", "###"};
        case '.': return {"...", "...", "...", "...", ".#."};
        case ',': return {"...", "...", "...", ".#.", "#.."};
        case '-': return {"...", "...", "###", "...", "..."};
        case '(': return {"..#", ".#.", ".#.", ".#.", "..#"};
        case ')': return {"#..", ".#.", ".#.", ".#.", "#.."};
        case 'm': return {"...", "...", "###", "###", "#.#"};
        // Any other character is drawn blank but still takes up a full slot.
        default: return {"...", "...", "...", "...", "..."};
    }
}

}  // namespace

std::int32_t LabelWidth(const std::string& text, std::int32_t cell)
{
    const auto characters = static_cast<std::int32_t>(text.size());
    // The last gap is not counted: "12.5" gives 4 × 4 − 1 = 15 cells, or 30 pixels at a cell size
    // of 2; empty text gives 0.
    return characters == 0 ? 0 : (characters * (CellsWide + 1) - 1) * cell;
}

void DrawLabel(NewDisplay::NativeImage& image, const std::string& text, std::int32_t left, std::int32_t top, std::int32_t cell,
               const Gfx::Color& color)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const Glyph glyph = GlyphOf(text[i]);
        // Characters step by four cells, matching LabelWidth.
        const std::int32_t x0 = left + static_cast<std::int32_t>(i) * (CellsWide + 1) * cell;
        for (std::int32_t row = 0; row < LabelCellsHigh; ++row)
            for (std::int32_t column = 0; column < CellsWide; ++column)
            {
                if (glyph[static_cast<std::size_t>(row)][column] != '#') continue;
                for (std::int32_t y = 0; y < cell; ++y)
                    for (std::int32_t x = 0; x < cell; ++x) image.BlendPixel(x0 + column * cell + x, top + row * cell + y, color);
            }
    }
}

}  // namespace SimHost
