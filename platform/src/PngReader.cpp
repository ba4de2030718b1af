#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "DecodedBmpLayout.hpp"
#include "ImageCodecs.hpp"
#include "RowsIntoBmp.hpp"

// libpng's simplified interface keeps its errors inside the png_image, so no jump
// crosses our frames; checksum errors in the image data are errors. The read
// writes every pixel or fails, and a failed read gives no picture. Files of 8-bit
// RGBA, the usual kind with alpha, are read into BMP data a row at a time
// instead, set up as the simplified interface sets up BGRA, so that their
// pixels come out the same.

namespace
{

std::uint64_t BigEndian32(const std::uint8_t* p)
{
    return std::uint64_t(p[0]) << 24 | std::uint64_t(p[1]) << 16 | std::uint64_t(p[2]) << 8 | p[3];
}

// The bytes of the image data chunks, which alone carry the pixels, counted from
// the file's start until they reach enough; a chunk counts only what the file
// holds of it. The file's position is kept.
std::uint64_t ImageDataBytes(std::FILE* file, std::uint64_t enough)
{
    const std::uint64_t fileBytes = FileBytes(file);
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 8, SEEK_SET) != 0) return 0;
    std::uint64_t counted = 0, at = 8;
    std::uint8_t chunk[8];
    while (counted < enough && std::fread(chunk, 1, sizeof chunk, file) == sizeof chunk && std::memcmp(chunk + 4, "IEND", 4) != 0)
    {
        const std::uint64_t length = BigEndian32(chunk);
        at += sizeof chunk;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) counted += std::min(length, fileBytes - at);
        at += length + 4;
        if (at >= fileBytes || fseeko(file, off_t(at), SEEK_SET) != 0) break;
    }
    return fseeko(file, here, SEEK_SET) == 0 ? counted : 0;
}

// Each row takes a filter byte and at least a bit a pixel, and deflate makes at
// most 1032 bytes of one: a header whose rows the image data cannot hold is
// refused before the picture's memory is asked for.
bool HoldsItsRows(std::FILE* file, std::uint64_t width, std::uint64_t height)
{
    const std::uint64_t enough = (height * (1 + (width + 7) / 8) + 1031) / 1032;
    return ImageDataBytes(file, enough) >= enough;
}

// The image's header read; false, the image freed, when it cannot be or claims
// more rows than the image data holds.
bool Begin(png_image& image, std::FILE* file)
{
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_stdio(&image, file) != 0 && HoldsItsRows(file, image.width, image.height)) return true;
    png_image_free(&image);
    return false;
}

PixMapPtr FinishIntoPixMap(png_image& image)
{
    image.format = PNG_FORMAT_BGRA;
    PixMapPtr pixMap = FitsPixelBound(image.width, image.height)
                           ? NewUnsetPixMap(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height))
                           : nullptr;
    if (pixMap == nullptr)
    {
        png_image_free(&image);
        return nullptr;
    }
    const bool read = png_image_finish_read(&image, nullptr, pixMap->pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read ? std::move(pixMap) : nullptr;
}

// A negative stride has libpng write the rows bottom-up, as BMP keeps them.
bool FinishIntoBmp(png_image& image, std::vector<std::uint8_t>& data)
{
    image.format = PNG_FORMAT_BGR;
    const DecodedBmpLayout layout(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), 24);
    const bool read = FitsPixelBound(image.width, image.height) && layout.Start(data) &&
                      png_image_finish_read(&image, nullptr, data.data() + DecodedBmpLayout::HeaderBytes,
                                            -static_cast<png_int_32>(layout.RowBytes()), nullptr) != 0;
    png_image_free(&image);
    return read;
}

enum class RowReading
{
    Read,
    OtherKind,
    Failed
};

[[noreturn]] void LeaveRows(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

bool SizeRow(std::vector<std::uint8_t>& row, std::size_t bytes)
{
    try
    {
        row.resize(bytes);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// libpng reports errors through a long jump back here; nothing with a destructor
// lives between this frame and libpng's.
RowReading ReadRgbaRows(png_structp png, png_infop info, std::FILE* file, std::vector<std::uint8_t>& row,
                        std::vector<std::uint8_t>& data)
{
    if (setjmp(png_jmpbuf(png)) != 0) return RowReading::Failed;
    png_init_io(png, file);
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE) return RowReading::OtherKind;
    if (!FitsPixelBound(width, height) || !HoldsItsRows(file, width, height)) return RowReading::Failed;
    png_set_expand(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = std::size_t(width) * 4;
    RowsIntoBmp rows(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), data);
    if (png_get_rowbytes(png, info) != rowBytes || !SizeRow(row, rowBytes) || !rows.Start()) return RowReading::Failed;
    for (png_uint_32 y = 0; y < height; ++y)
    {
        png_read_row(png, row.data(), nullptr);
        if (!rows.Put(static_cast<std::int32_t>(y), row.data())) return RowReading::Failed;
    }
    return RowReading::Read;
}

RowReading ReadRgbaRows(std::FILE* file, std::vector<std::uint8_t>& data)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveRows, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> row;
    const RowReading reading = info != nullptr ? ReadRgbaRows(png, info, file, row, data) : RowReading::Failed;
    png_destroy_read_struct(&png, &info, nullptr);
    return reading;
}

// Alpha may leave the picture opaque or not: the whole pixmap tells which BMP it makes.
bool FinishThroughPixMap(png_image& image, std::vector<std::uint8_t>& data)
{
    const PixMapPtr pixMap = FinishIntoPixMap(image);
    return pixMap != nullptr && WriteBmp(*pixMap, data);
}

}  // namespace

PixMapPtr ReadPng(std::FILE* file)
{
    png_image image;
    return Begin(image, file) ? FinishIntoPixMap(image) : nullptr;
}

bool ReadPngAsBmp(std::FILE* file, std::vector<std::uint8_t>& data)
{
    const RowReading reading = ReadRgbaRows(file, data);
    if (reading == RowReading::Read) return true;
    png_image image;
    const bool read =
        reading == RowReading::OtherKind && std::fseek(file, 0, SEEK_SET) == 0 && Begin(image, file) &&
        ((image.format & PNG_FORMAT_FLAG_ALPHA) == 0 ? FinishIntoBmp(image, data) : FinishThroughPixMap(image, data));
    if (!read) data = std::vector<std::uint8_t>();
    return read;
}
