#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/NativeImage.hpp"
#include "Graphics/TextLine.hpp"

// Captions and figures in the host's pictures are set in a real face: glyphs of
// ink inside the line's box, another text other pixels, nothing past the width
// the caption may take.

namespace
{

constexpr std::int32_t Width = 120, Height = 24, Size = 14;

// Which pixels of a white picture a line of black text at (2, 2) darkens.
std::vector<bool> Inked(const std::string& text, std::int32_t maxWidth = INT32_MAX)
{
    NewDisplay::NativeImage image(Width, Height);
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = 0; x < Width; ++x) image.BlendPixel(x, y, {255, 255, 255});
    EXPECT_TRUE(NewDisplay::DrawTextLine(image, text, 2, 2, Size, {0, 0, 0}, maxWidth));
    std::vector<bool> inked;
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = 0; x < Width; ++x) inked.push_back(image.GetPixel(x, y).red < 128);
    return inked;
}

std::size_t CountInColumns(const std::vector<bool>& inked, std::int32_t from, std::int32_t to)
{
    std::size_t count = 0;
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = from; x < to; ++x) count += inked[static_cast<std::size_t>(y * Width + x)] ? 1 : 0;
    return count;
}

TEST(TextLine, DrawsGlyphsInsideItsBox)
{
    const NewDisplay::TextLineBox box = NewDisplay::MeasureTextLine("Hof.png", Size);
    // DejaVu Sans at 14 pixels: a line about 17 high, seven glyphs of 4 to 9 pixels.
    EXPECT_GE(box.height, Size);
    EXPECT_LE(box.height, Size + 5);
    EXPECT_GE(box.width, 7 * 4);
    EXPECT_LE(box.width, 7 * 9);
    const std::vector<bool> inked = Inked("Hof.png");
    EXPECT_GT(CountInColumns(inked, 2, 2 + box.width), 30u);
    EXPECT_EQ(CountInColumns(inked, 2 + box.width + 1, Width), 0u) << "ink beyond the line's box";
    EXPECT_EQ(CountInColumns(Inked(" "), 0, Width), 0u) << "a space leaves no ink";
}

TEST(TextLine, OtherTextsInkOtherPixels)
{
    const std::string texts[] = {"Hof.png", "Treppe.png", "Eingang.png", "1.50 m"};
    for (const std::string& a : texts)
        for (const std::string& b : texts)
        {
            if (a == b) continue;
            EXPECT_NE(Inked(a), Inked(b)) << a << " and " << b;
        }
}

TEST(TextLine, StopsBeforeTheWidthItMayTake)
{
    const std::int32_t room = NewDisplay::MeasureTextLine("Tre", Size).width;
    const std::vector<bool> cut = Inked("Treppe.png", room);
    EXPECT_EQ(cut, Inked("Tre")) << "whole glyphs up to the width, none beyond";
}

}  // namespace
