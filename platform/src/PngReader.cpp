#include <png.h>

#include <cstring>

#include "ImageCodecs.hpp"
#include "OpaqueBmpLayout.hpp"

// libpng's simplified interface keeps its errors inside the png_image, so no jump
// crosses our frames; checksum errors in the image data are errors. The read
// writes every pixel or fails, and a failed read gives no picture.

namespace
{

// The image's header read; false, the image freed, when it cannot be.
bool Begin(png_image& image, std::FILE* file)
{
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_stdio(&image, file) != 0) return true;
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
    const OpaqueBmpLayout layout(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
    const bool read = FitsPixelBound(image.width, image.height) && layout.Start(data) &&
                      png_image_finish_read(&image, nullptr, data.data() + OpaqueBmpLayout::HeaderBytes,
                                            -static_cast<png_int_32>(layout.RowBytes()), nullptr) != 0;
    png_image_free(&image);
    return read;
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
    png_image image;
    if (!Begin(image, file)) return false;
    const bool read = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0 ? FinishIntoBmp(image, data) : FinishThroughPixMap(image, data);
    if (!read) data = std::vector<std::uint8_t>();
    return read;
}
