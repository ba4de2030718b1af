/*
 * Checks GX::ImageBase's readers and BMP converter against files from ImageFiles.hpp and hand-made
 * BMPs. One list of cases, each with a maker, the expected outcome and the expected BGRA pixels,
 * drives three checks: reading a file into a pixmap, reading straight into BMP data, and reading
 * on four threads at once. Further tests convert pixmaps back into BMP data and read that data
 * again, and cover the resolution fields, MIME lookup and the pixmap size bound. Test fixtures
 * write each case to a temporary folder, because ReadFile takes a location.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include <png.h>

#include "FTM/FileTypeManager.hpp"
#include "GX/ImageBase.hpp"
#include "ImageFiles.hpp"
#include "TempFolder.hpp"

namespace
{

// A 3 x 2 picture, 24 bits: top row red, green, blue; bottom row white, black,
// grey. Rows bottom-up, 9 bytes padded to 12.
const Bytes Bmp3x2 = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                // file header
    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // size, width, height, planes,
                                                                   // bits, compression
    24, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0,
    0,                                            // bottom row
    0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0,  // top row
};
// The pixels of Bmp3x2 as a pixmap should hold them: blue, green, red, alpha per pixel, top row
// first, all opaque.
const Bytes Pixels3x2 = {0,    0,    0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0,    0,    0xFF,
                         0xFF, 0xFF, 0xFF, 0xFF, 0, 0,    0, 0xFF, 0x80, 0x80, 0x80, 0xFF};

// The same picture at 32 bits, rows top-down (negative height), with alpha.
Bytes Bmp3x2TopDownWithAlpha()
{
    Bytes bmp(Bmp3x2.begin(), Bmp3x2.begin() + 54);
    bmp[2] = 78;
    // -2 as a little-endian 32-bit height, which marks the rows as top-down.
    bmp[22] = 0xFE, bmp[23] = 0xFF, bmp[24] = 0xFF, bmp[25] = 0xFF;
    bmp[28] = 32;
    // The image size field: 3 x 2 pixels of 4 bytes, with no padding since a row's 12 bytes are
    // already a multiple of 4.
    bmp[34] = 24;
    const Bytes pixels = {0,    0,    0xFF, 0x10, 0, 0xFF, 0, 0x20, 0xFF, 0,    0,    0x30,
                          0xFF, 0xFF, 0xFF, 0xFF, 0, 0,    0, 0,    0x80, 0x80, 0x80, 0x80};
    bmp.insert(bmp.end(), pixels.begin(), pixels.end());
    return bmp;
}

// Blue rises with x and green with y, red stays 128. For example, at width 4 and x = 3, blue is 3
// * 255 / 4 = 191. Alpha is (x + y) * 7 mod 256 when asked for, otherwise 255.
Bytes Gradient(std::int32_t width, std::int32_t height, bool withAlpha)
{
    Bytes bgra;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            bgra.insert(bgra.end(), {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), std::uint8_t(128),
                                     std::uint8_t(withAlpha ? (x + y) * 7 % 256 : 255)});
    return bgra;
}

// Alpha 128 everywhere.
Bytes Half(Bytes bgra)
{
    for (std::size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 128;
    return bgra;
}

Bytes PngWithBadChecksum()
{
    Bytes png = MakePng(4, 3, Gradient(4, 3, true));
    const std::size_t idat = FindPngChunk(png, "IDAT");
    // The 16-bit length read from the last two length bytes is enough for this small chunk; idat +
    // 4 + length is the first checksum byte, so only the checksum is spoiled.
    png[idat + 4 + (png[idat - 2] << 8 | png[idat - 1])] ^= 0x5A;
    return png;
}

Bytes PngClaiming(std::uint32_t width, std::uint32_t height)
{
    Bytes png = MakePng(4, 3, Gradient(4, 3, false));
    const std::size_t ihdr = FindPngChunk(png, "IHDR");
    for (int i = 0; i < 4; ++i)
    {
        // The IHDR data starts just after the type field: width at +4, height at +8, both
        // big-endian.
        png[ihdr + 4 + i] = std::uint8_t(width >> (24 - 8 * i));
        png[ihdr + 8 + i] = std::uint8_t(height >> (24 - 8 * i));
    }
    // Resealing leaves a valid checksum, so only the size claim can make the read fail.
    SealPngChunk(png, ihdr);
    return png;
}

Bytes BmpClaiming(std::int32_t width, std::int32_t height)
{
    Bytes bmp = Bmp3x2;
    for (int i = 0; i < 4; ++i)
    {
        // BMP width at 18 and height at 22, little-endian; the file keeps its 24 bytes of pixels.
        bmp[18 + i] = std::uint8_t(std::uint32_t(width) >> (8 * i));
        bmp[22 + i] = std::uint8_t(std::uint32_t(height) >> (8 * i));
    }
    return bmp;
}

// Unlike the helper in the claims test, this keeps the first keep bytes rather than dropping them
// from the end.
Bytes Truncated(const Bytes& bytes, std::size_t keep) { return Bytes(bytes.begin(), bytes.begin() + keep); }

// Cut halfway through the compressed data, behind the start-of-scan marker.
Bytes TruncatedInScan(const Bytes& jpeg)
{
    std::size_t scan = 2;
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
    // Keeps half of what lies from the start-of-scan marker on, so the headers are whole and the
    // entropy-coded data is cut.
    return Truncated(jpeg, scan + (jpeg.size() - scan) / 2);
}

struct ImageCase
{
    const char* name;
    std::function<Bytes()> file;
    bool readable;
    std::int32_t width, height;
    Bytes pixels;   // expected, when readable
    // JPEG cases need 16 because the encoding loses detail; lossless cases use 0.
    int tolerance;  // largest difference per byte
};

std::vector<ImageCase> Cases()
{
    const Bytes jpegPixels = Gradient(16, 16, false);
    return {
        {"bmp24BottomUp", [] { return Bmp3x2; }, true, 3, 2, Pixels3x2, 0},
        {"bmp32TopDownWithAlpha",
         Bmp3x2TopDownWithAlpha,
         true,
         3,
         2,
         {0, 0, 0xFF, 0x10, 0, 0xFF, 0, 0x20, 0xFF, 0, 0, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80},
         0},
        {"png", [] { return MakePng(4, 3, Gradient(4, 3, true)); }, true, 4, 3, Gradient(4, 3, true), 0},
        {"jpeg", [=] { return MakeJpeg(16, 16, jpegPixels, 95); }, true, 16, 16, jpegPixels, 16},
        {"tiff", [] { return MakeTiff(5, 3, Gradient(5, 3, false)); }, true, 5, 3, Gradient(5, 3, false), 0},
        {"tiffWithAlpha", [] { return MakeTiff(5, 3, Half(Gradient(5, 3, false))); }, true, 5, 3, Half(Gradient(5, 3, false)), 1},
        {"tga", [] { return MakeTga(5, 3, Gradient(5, 3, true)); }, true, 5, 3, Gradient(5, 3, true), 0},
        {"truncatedTiff", [] { return Truncated(MakeTiff(40, 30, Gradient(40, 30, false)), 200); }, false, 0, 0, {}, 0},
        {"truncatedTga", [] { return Truncated(MakeTga(5, 3, Gradient(5, 3, true)), 40); }, false, 0, 0, {}, 0},
        {"truncatedJpeg", [=] { return TruncatedInScan(MakeJpeg(16, 16, jpegPixels, 95)); }, false, 0, 0, {}, 0},
        {"pngWithBadChecksum", PngWithBadChecksum, false, 0, 0, {}, 0},
        {"pngClaiming100000Squared", [] { return PngClaiming(100000, 100000); }, false, 0, 0, {}, 0},
        {"bmpClaiming100000Squared", [] { return BmpClaiming(100000, 100000); }, false, 0, 0, {}, 0},
        {"truncatedBmp", [] { return Truncated(Bmp3x2, 70); }, false, 0, 0, {}, 0},
        {"compressedBmp",
         [] {
             Bytes b = Bmp3x2;
             // Offset 30 is the compression field; any value but 0 there makes the case
             // unreadable.
             b[30] = 1;
             return b;
         },
         false,
         0,
         0,
         {},
         0},
        {"text",
         [] {
             return Bytes {'B', 'i', 'l', 'd'};
         },
         false,
         0,
         0,
         {},
         0},
        {"empty", [] { return Bytes {}; }, false, 0, 0, {}, 0},
    };
}

class ImageModule : public ::testing::TestWithParam<ImageCase>
{
protected:
    TempFolder folder;

    IO::Location Write(const Bytes& bytes)
    {
        // Every case writes to the same name, so each Write replaces the last file.
        const std::string path = folder.path() + "/image";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return IO::Location(path);
    }
};

void ExpectPixels(GSPixMapHandle pixMap, const ImageCase& c)
{
    ASSERT_EQ(GXGetGSPixMapWidth(pixMap), c.width);
    ASSERT_EQ(GXGetGSPixMapHeight(pixMap), c.height);
    // Rows must be packed at 4 bytes per pixel with no padding.
    ASSERT_EQ(GXGetGSPixMapBytesPerRow(pixMap), c.width * 4);
    const std::uint8_t* pixels = GXGetGSPixMapBaseAddr(pixMap);
    int largest = 0;
    // Only the largest difference of any byte is checked against the tolerance, so one bad byte is
    // enough to fail.
    for (std::size_t i = 0; i < c.pixels.size(); ++i) largest = std::max(largest, std::abs(int(pixels[i]) - int(c.pixels[i])));
    EXPECT_LE(largest, c.tolerance);
}

TEST_P(ImageModule, ReadsWhatItCanAndRefusesTheRest)
{
    const ImageCase& c = GetParam();
    // The handle starts as a non-null pointer that is not a pixmap, so the check below proves that
    // a refused read writes nullptr back rather than leaving the value it was given.
    GSPixMapHandle pixMap = reinterpret_cast<GSPixMapHandle>(&folder);
    const bool read = GX::ImageBase::ReadFile(Write(c.file()), pixMap, GSPixMapPixelType32);
    ASSERT_EQ(read, c.readable);
    if (!read)
    {
        EXPECT_EQ(pixMap, nullptr);
        return;
    }
    ExpectPixels(pixMap, c);
    GXDeleteGSPixMap(pixMap);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageModule, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that vary from one component to the next.
template <typename Component>
std::vector<Component> Ramp(std::size_t count, unsigned step)
{
    std::vector<Component> values(count);
    // The values wrap at the component's width: with step 37 the bytes run 11, 48, 85, 122, and so
    // on.
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<Component>(i * step + 11);
    return values;
}

// A PNG file of the given simplified-interface format; colormap for the colour-mapped formats.
Bytes PngOfFormat(std::int32_t width, std::int32_t height, png_uint_32 format, const void* pixels, const void* colormap = nullptr,
                  png_uint_32 colours = 0)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = colours;
    png_alloc_size_t size = 0;
    // Returns an empty file instead of throwing, so a format libpng will not write shows up as an
    // unreadable case.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap)) return {};
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, colormap)) return {};
    png.resize(size);
    return png;
}

// An 8-bit PNG with alpha whose pixel at (x, y) is translucent, the rest opaque.
Bytes PngTranslucentAt(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y)
{
    Bytes bgra = Gradient(width, height, false);
    // The alpha byte of pixel (x, y): at 9 x 4 and (4, 2), index (2 * 9 + 4) * 4 + 3 = 91.
    bgra[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3] = 200;
    return MakePng(width, height, bgra);
}

void AppendTo(png_structp png, png_bytep bytes, png_size_t count)
{
    // The io pointer is the Bytes that png_set_write_fn was given, so every write appends to that
    // vector.
    auto* file = static_cast<Bytes*>(png_get_io_ptr(png));
    file->insert(file->end(), bytes, bytes + count);
}

// 8-bit RGBA written through libpng's rows, with a gamma chunk (none for 0) or interlaced.
Bytes RgbaPng(std::int32_t width, std::int32_t height, const Bytes& bgra, double gamma, bool interlaced)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the structs are freed and an empty file
    // is returned.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, AppendTo, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A gamma of 0 or below writes no gAMA chunk.
    if (gamma > 0.0) png_set_gAMA(png, info, gamma);
    png_write_info(png, info);
    // Called after png_write_info so that the header still says RGBA, while rows given in BGRA
    // order are swapped as they are written.
    png_set_bgr(png);
    std::vector<png_bytep> rows;
    for (std::int32_t y = 0; y < height; ++y)
        rows.push_back(const_cast<png_bytep>(bgra.data() + std::size_t(y) * std::size_t(width) * 4));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

Bytes PaletteWithAlpha(bool translucent)
{
    // Three palette entries of red, green, blue, alpha; only the second entry's alpha changes, 90
    // when translucent.
    const Bytes colours = {10, 20, 30, 255, 200, 100, 50, translucent ? std::uint8_t(90) : std::uint8_t(255), 7, 8, 9, 255};
    const Bytes indices = {0, 1, 2, 1, 0, 2, 2, 1, 0, 0, 1, 2};
    return PngOfFormat(4, 3, PNG_FORMAT_RGBA_COLORMAP, indices.data(), colours.data(), 3);
}

// A grey JPEG, or a progressive colour one.
Bytes JpegOf(std::int32_t width, std::int32_t height, bool grey, bool progressive)
{
    // Grey takes one byte per pixel with step 5; colour takes three, RGB, with step 37.
    const Bytes pixels = Ramp<std::uint8_t>(std::size_t(width) * std::size_t(height) * (grey ? 1 : 3), grey ? 5 : 37);
    return MakeJpegOf(width, height, pixels, grey ? JpegPixels::Grey : JpegPixels::Rgb, 85, progressive);
}

struct BmpDataCase
{
    const char* name;
    std::function<Bytes()> file;
    bool readable;
};

// Google Test prints a parameter through this function, so a case shows as its name rather than as
// raw bytes.
void PrintTo(const BmpDataCase& c, std::ostream* out) { *out << c.name; }

// Every file of the reading cases, and the kinds of JPEG and PNG files whose
// pixels take their own way into BMP data: without alpha, with alpha that leaves
// them opaque or not (in the first row, the last or between), 16 bits, grey,
// colour-mapped, gamma other than sRGB's, interlaced, row widths that need padding.
std::vector<BmpDataCase> BmpDataCases()
{
    std::vector<BmpDataCase> cases;
    // Every reading case is reused with its expected outcome; the pixel expectations are not
    // needed here.
    for (const ImageCase& c : Cases()) cases.push_back({c.name, c.file, c.readable});
    const std::vector<BmpDataCase> more = {
        {"jpeg37x23", [] { return MakeJpeg(37, 23, Gradient(37, 23, false), 90); }, true},
        {"jpegGrey", [] { return JpegOf(21, 9, true, false); }, true},
        {"jpegProgressive", [] { return JpegOf(30, 17, false, true); }, true},
        {"pngRgb", [] { return PngOfFormat(7, 5, PNG_FORMAT_BGR, Ramp<std::uint8_t>(7 * 5 * 3, 37).data()); }, true},
        {"pngGrey", [] { return PngOfFormat(6, 4, PNG_FORMAT_GRAY, Ramp<std::uint8_t>(6 * 4, 9).data()); }, true},
        {"pngLinear16", [] { return PngOfFormat(5, 3, PNG_FORMAT_LINEAR_RGB, Ramp<std::uint16_t>(5 * 3 * 3, 2999).data()); },
         true},
        {"pngLinear16WithAlpha",
         [] { return PngOfFormat(5, 3, PNG_FORMAT_LINEAR_RGB_ALPHA, Ramp<std::uint16_t>(5 * 3 * 4, 2999).data()); }, true},
        {"pngGreyWithAlpha", [] { return PngOfFormat(6, 4, PNG_FORMAT_GA, Ramp<std::uint8_t>(6 * 4 * 2, 23).data()); }, true},
        {"pngPalette",
         [] {
             const Bytes colours = {10, 20, 30, 200, 100, 50, 7, 8, 9};
             const Bytes indices = {0, 1, 2, 1, 0, 2, 2, 1, 0, 0, 1, 2};
             return PngOfFormat(4, 3, PNG_FORMAT_RGB_COLORMAP, indices.data(), colours.data(), 3);
         },
         true},
        {"pngPaletteOpaqueAlpha", [] { return PaletteWithAlpha(false); }, true},
        {"pngPaletteTranslucent", [] { return PaletteWithAlpha(true); }, true},
        {"pngOpaqueAlpha", [] { return MakePng(9, 4, Gradient(9, 4, false)); }, true},
        {"pngTranslucentInTheFirstRow", [] { return PngTranslucentAt(9, 4, 8, 0); }, true},
        {"pngTranslucentInTheLastRow", [] { return PngTranslucentAt(9, 4, 0, 3); }, true},
        {"pngTranslucentBetween", [] { return PngTranslucentAt(9, 4, 4, 2); }, true},
        {"pngGamma1WithAlpha", [] { return RgbaPng(9, 4, Gradient(9, 4, true), 1.0, false); }, true},
        {"pngGamma045WithAlpha", [] { return RgbaPng(9, 4, Gradient(9, 4, true), 0.45455, false); }, true},
        {"pngGamma1Opaque", [] { return RgbaPng(9, 4, Gradient(9, 4, false), 1.0, false); }, true},
        {"pngInterlacedWithAlpha", [] { return RgbaPng(9, 4, Gradient(9, 4, true), 0.0, true); }, true},
        {"truncatedPngRgb",
         [] { return Truncated(PngOfFormat(40, 30, PNG_FORMAT_BGR, Ramp<std::uint8_t>(40 * 30 * 3, 37).data()), 120); }, false},
        {"truncatedPngWithAlpha", [] { return Truncated(MakePng(40, 30, Gradient(40, 30, true)), 120); }, false},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

class ImageModuleBmpData : public ::testing::TestWithParam<BmpDataCase>
{
protected:
    TempFolder folder;
};

// Read straight into BMP data, a file gives the bytes its pixmap converts to,
// or nothing where the two steps would fail.
TEST_P(ImageModuleBmpData, ReadingIntoBmpDataGivesWhatThePixMapConvertsTo)
{
    const BmpDataCase& c = GetParam();
    const Bytes bytes = c.file();
    const std::string path = folder.path() + "/image";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    GSPixMapHandle pixMap = nullptr;
    Bytes converted;
    // The && skips the conversion when the read fails, leaving converted empty.
    const bool read = GX::ImageBase::ReadFile(IO::Location(path), pixMap, GSPixMapPixelType32) &&
                      GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, converted);
    GXDeleteGSPixMap(pixMap);
    ASSERT_EQ(read, c.readable);
    // Seeded with bytes, so a failed direct read must clear them to equal the empty converted
    // data.
    Bytes direct = {1, 2, 3};
    EXPECT_EQ(GX::ImageBase::ReadFileConverted(IO::Location(path), FTM::FileTypeManager::Bmp, direct), read);
    EXPECT_EQ(direct, converted);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageModuleBmpData, ::testing::ValuesIn(BmpDataCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageModuleBmpFiles, OnlyBmpDataAndExistingFilesAreRead)
{
    TempFolder folder;
    const std::string path = folder.path() + "/a.png";
    const Bytes png = MakePng(4, 3, Gradient(4, 3, false));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    Bytes data = {1};
    // A PNG target is refused even for a readable file, and the output is cleared.
    EXPECT_FALSE(GX::ImageBase::ReadFileConverted(IO::Location(path), FTM::FileTypeManager::Png, data));
    EXPECT_TRUE(data.empty());
    data = {1};
    // A missing file is refused and the output cleared too.
    EXPECT_FALSE(GX::ImageBase::ReadFileConverted(IO::Location(folder.path() + "/missing.png"), FTM::FileTypeManager::Bmp, data));
    EXPECT_TRUE(data.empty());
}

// The decoders share nothing: every case read on four threads at once.
TEST(ImageModuleThreads, ReadsOnSeveralThreadsAtOnce)
{
    TempFolder folder;
    const std::vector<ImageCase> cases = Cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Bytes bytes = cases[i].file();
        std::ofstream(folder.path() + "/" + std::to_string(i), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Each thread counts only in its own slot, so the threads never write the same counter.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (std::size_t i = 0; i < cases.size(); ++i)
                {
                    GSPixMapHandle pixMap = nullptr;
                    const bool read = GX::ImageBase::ReadFile(IO::Location(folder.path() + "/" + std::to_string(i)), pixMap,
                                                              GSPixMapPixelType32);
                    // Adds 1 for each read whose outcome differs from what the case expects, over
                    // 5 rounds of every case.
                    wrong[t] += read != cases[i].readable;
                    GXDeleteGSPixMap(pixMap);
                }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(ImageModuleFiles, OnlyThe32BitPixelTypeAndExistingFilesAreRead)
{
    TempFolder folder;
    const std::string path = folder.path() + "/a.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Bmp3x2.data()), std::streamsize(Bmp3x2.size()));
    GSPixMapHandle pixMap = nullptr;
    // A pixel type other than GSPixMapPixelType32 is refused for a readable file.
    EXPECT_FALSE(GX::ImageBase::ReadFile(IO::Location(path), pixMap, 3));
    EXPECT_FALSE(GX::ImageBase::ReadFile(IO::Location(folder.path() + "/missing.bmp"), pixMap, GSPixMapPixelType32));
    // Neither refused call leaves a pixmap behind.
    EXPECT_EQ(pixMap, nullptr);
}

// An opaque pixmap becomes the 24-bit file it came from; one with alpha keeps it
// at 32 bits, rows bottom-up.
TEST(ImageModuleConversion, PixMapsBecomeBmpData)
{
    TempFolder folder;
    const FTM::TypeID bmp = FTM::FileTypeManager::SearchForMime("image/bmp");
    for (const Bytes& file : {Bmp3x2, Bmp3x2TopDownWithAlpha()})
    {
        const std::string path = folder.path() + "/p.bmp";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        GSPixMapHandle pixMap = nullptr;
        ASSERT_TRUE(GX::ImageBase::ReadFile(IO::Location(path), pixMap, GSPixMapPixelType32));
        Bytes data;
        ASSERT_TRUE(GX::ImageBase::ConvertFromPixMap(pixMap, bmp, data));
        Bytes png;
        // Converting a pixmap to PNG is refused.
        EXPECT_FALSE(GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::SearchForMime("image/png"), png));
        GXDeleteGSPixMap(pixMap);
        if (file == Bmp3x2)
        {
            // The opaque 24-bit file comes back byte for byte, padding and resolution included.
            EXPECT_EQ(data, Bmp3x2);
            continue;
        }
        // 54 header bytes and 3 x 2 pixels at 4 bytes each.
        ASSERT_EQ(data.size(), 78u);
        EXPECT_EQ(data[28], 32);
        // A positive height of 2: the data is written bottom-up although the source was top-down.
        EXPECT_EQ(data[22], 2);
        EXPECT_EQ(Bytes(data.begin() + 54, data.begin() + 58), (Bytes {0xFF, 0xFF, 0xFF, 0xFF}));  // bottom left, white
    }
}

// A BMP file's resolution lives in its pixmap and comes back in the data: 3780
// pixels a metre are 96.012 dpi, which give 3780 again.
TEST(ImageModuleConversion, TheResolutionOfABmpFileComesBackInItsData)
{
    Bytes file = Bmp3x2;
    // Offsets 38 and 42 hold the horizontal and vertical pixels per metre; 0x0EC4 little-endian is
    // 3780.
    for (const std::size_t at : {38u, 42u}) file[at] = 0xC4, file[at + 1] = 0x0E;
    GSPixMapHandle pixMap = nullptr;
    ASSERT_TRUE(GX::ImageBase::ReadData(file, pixMap, GSPixMapPixelType32));
    Bytes data;
    ASSERT_TRUE(GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, data));
    GXDeleteGSPixMap(pixMap);
    EXPECT_EQ(data, file);
}

// Rows are packed four or eight pixels at a time; the widths around that come back whole,
// and one translucent pixel keeps all rows at 32 bits, in the bottom row (the
// first written) as in the top row (the last written).
TEST(ImageModuleConversion, EveryRowWidthComesBackFromItsBmpData)
{
    enum Translucent
    {
        None,
        Bottom,
        Top
    };
    for (const std::int32_t width : {1, 4, 5, 7, 8, 9, 11, 16, 19, 33})
    {
        for (const Translucent at : {None, Bottom, Top})
        {
            const bool translucent = at != None;
            GSPixMapHandle pixMap = GXCreateGSPixMap(width, 3, 72, 72);
            std::uint8_t* p = GXGetGSPixMapBaseAddr(pixMap);
            for (std::int32_t i = 0; i < width * 3; ++i, p += 4)
            {
                p[0] = static_cast<std::uint8_t>(i * 7), p[1] = static_cast<std::uint8_t>(i * 13 + 1);
                p[2] = static_cast<std::uint8_t>(255 - i), p[3] = 255;
            }
            // After the loop p is one pixel past the end, so p[-1] is the alpha of the last pixel,
            // which is in the bottom row.
            if (at == Bottom) p[-1] = 128;
            // Byte 3 is the alpha of the first pixel, in the top row.
            if (at == Top) GXGetGSPixMapBaseAddr(pixMap)[3] = 128;
            Bytes data;
            ASSERT_TRUE(GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, data));
            // Offset 28 is the bits per pixel: 32 only when some pixel is translucent.
            EXPECT_EQ(data[28], translucent ? 32 : 24) << width;
            GSPixMapHandle back = nullptr;
            ASSERT_TRUE(GX::ImageBase::ReadData(data, back, GSPixMapPixelType32)) << width;
            // width * 12 covers all three rows at 4 bytes per pixel, so every row is compared.
            const Bytes before(GXGetGSPixMapBaseAddr(pixMap), GXGetGSPixMapBaseAddr(pixMap) + width * 12);
            const Bytes after(GXGetGSPixMapBaseAddr(back), GXGetGSPixMapBaseAddr(back) + width * 12);
            EXPECT_EQ(after, before) << width << (translucent ? " translucent" : " opaque");
            GXDeleteGSPixMap(back);
            GXDeleteGSPixMap(pixMap);
        }
    }
}

TEST(ImageModuleConversion, FileTypesByMime)
{
    EXPECT_EQ(FTM::FileTypeManager::SearchForMime("image/bmp"), FTM::FileTypeManager::Bmp);
    EXPECT_EQ(FTM::FileTypeManager::SearchForMime("image/png"), FTM::FileTypeManager::Png);
    EXPECT_EQ(FTM::FileTypeManager::SearchForMime("image/gif"), FTM::UnknownType);
    EXPECT_EQ(FTM::FileTypeManager::SearchForMime(nullptr), FTM::UnknownType);
}

TEST(ImageModulePixMaps, SizesBeyondTheBoundAreRefused)
{
    // A zero width is refused.
    EXPECT_EQ(GXCreateGSPixMap(0, 5, 72, 72), nullptr);
    // 100000 squared pixels lie beyond the size bound.
    EXPECT_EQ(GXCreateGSPixMap(100000, 100000, 72, 72), nullptr);
    GSPixMapHandle pixMap = GXCreateGSPixMap(5, 4, 72, 72);
    ASSERT_NE(pixMap, nullptr);
    // 5 pixels at 4 bytes each, with no row padding.
    EXPECT_EQ(GXGetGSPixMapBytesPerRow(pixMap), 20);
    GXDeleteGSPixMap(pixMap);
}

}  // namespace
