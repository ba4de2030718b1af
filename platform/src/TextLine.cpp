/*
 * Measures and draws one line of UTF-8 text using a single FreeType face loaded on first use from
 * SURVANTO_TEXT_FONT. Both entry points hold the face's lock for the whole call and go through
 * SetLine, which decodes code points, renders each glyph and passes its bitmap to a callback.
 * Measuring discards the bitmap; drawing blends it into the image with the colour's alpha scaled
 * by coverage.
 */
#include "Graphics/TextLine.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <vector>

namespace NewDisplay
{

namespace
{

struct LibraryRelease
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceRelease
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The face is loaded once and shared; FreeType faces are not safe to use from two
// threads at once, so every use holds the lock.
struct SharedFace
{
    std::unique_ptr<FT_LibraryRec_, LibraryRelease> library;
    // Declared after library, so it is destroyed first, before the library that created it.
    std::unique_ptr<FT_FaceRec_, FaceRelease> face;
    std::mutex lock;

    SharedFace()
    {
        FT_Library newLibrary = nullptr;
        // On failure the library or face stays empty: MeasureTextLine then returns a default box
        // and DrawTextLine returns false.
        if (FT_Init_FreeType(&newLibrary) != 0) return;
        library.reset(newLibrary);
        FT_Face newFace = nullptr;
        if (FT_New_Face(library.get(), SURVANTO_TEXT_FONT, 0, &newFace) == 0) face.reset(newFace);
    }
};

SharedFace& Shared()
{
    static SharedFace shared;
    return shared;
}

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<char32_t> CodePoints(const std::string& utf8)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The lead byte supplies the top bits and each continuation byte six more. For C3 A9, C3
        // >> 5 is 6, so the length is two and 0x03 << 6 | 0x29 gives U+00E9.
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1FU : length == 3 ? lead & 0x0FU : lead & 0x07U;
        bool whole = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            whole = (next & 0xC0U) == 0x80U;
            point = (point << 6) | (next & 0x3FU);
        }
        points.push_back(whole ? point : U'\uFFFD');
        // A broken sequence advances only one byte, so the bytes after its lead are read again as
        // starts.
        i += whole ? length : 1;
    }
    return points;
}

// Converts 26.6 fixed point to whole pixels, rounding halves up: 96 (1.5 px) gives 2 and 95 gives
// 1.
std::int32_t Pixels(FT_Pos units) { return static_cast<std::int32_t>((units + 32) >> 6); }

void Blit(NativeImage& image, const FT_Bitmap& bitmap, std::int32_t left, std::int32_t top, const Gfx::Color& color)
{
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            const unsigned coverage = bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + column];
            if (coverage == 0) continue;
            Gfx::Color ink = color;
            // The alpha is rounded: coverage 128 at alpha 255 gives 128.
            ink.alpha = static_cast<std::uint8_t>((coverage * color.alpha + 127) / 255);
            image.BlendPixel(left + static_cast<std::int32_t>(column), top + static_cast<std::int32_t>(row), ink);
        }
}

// Sets the line glyph by glyph: each glyph's bitmap and pen position go to draw,
// when given; the pen's end is the line's width.
template <typename Draw>
TextLineBox SetLine(FT_Face face, const std::string& utf8, std::int32_t pixelSize, std::int32_t maxWidth, Draw draw)
{
    TextLineBox box;
    if (face == nullptr || pixelSize <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return box;
    const std::int32_t ascent = Pixels(face->size->metrics.ascender);
    box.height = ascent - Pixels(face->size->metrics.descender);
    for (const char32_t point : CodePoints(utf8))
    {
        // A glyph that fails to load is skipped and adds no width.
        if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const std::int32_t advance = Pixels(glyph->advance.x);
        // Stops before the first glyph that would carry the width past maxWidth: advances of 8, 8
        // and 8 with maxWidth 20 give width 16.
        if (box.width + advance > maxWidth) break;
        // y turns the bitmap's top, measured above the baseline, into a distance down from the
        // line's top.
        draw(glyph->bitmap, box.width + glyph->bitmap_left, ascent - glyph->bitmap_top);
        box.width += advance;
    }
    return box;
}

}  // namespace

TextLineBox MeasureTextLine(const std::string& utf8, std::int32_t pixelSize)
{
    SharedFace& shared = Shared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    return SetLine(shared.face.get(), utf8, pixelSize, INT32_MAX, [](const FT_Bitmap&, std::int32_t, std::int32_t) {});
}

bool DrawTextLine(NativeImage& image, const std::string& utf8, std::int32_t left, std::int32_t top, std::int32_t pixelSize,
                  const Gfx::Color& color, std::int32_t maxWidth)
{
    SharedFace& shared = Shared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (!shared.face) return false;
    SetLine(shared.face.get(), utf8, pixelSize, maxWidth,
            [&](const FT_Bitmap& bitmap, std::int32_t x, std::int32_t y) { Blit(image, bitmap, left + x, top + y, color); });
    // Returns true whenever the face is loaded, even if no glyph was drawn.
    return true;
}

}  // namespace NewDisplay
