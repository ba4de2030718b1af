#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "ImageCodecs.hpp"

// libtiff reads through our FILE, so files in memory work as well; its messages
// go nowhere, and an error or a warning in the image data makes it unreadable.

namespace
{

std::FILE* FileOf(thandle_t handle) { return static_cast<std::FILE*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return tmsize_t(std::fread(buffer, 1, std::size_t(size), FileOf(handle)));
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    if (fseeko(FileOf(handle), off_t(offset), whence) != 0) return toff_t(-1);
    return toff_t(ftello(FileOf(handle)));
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return toff_t(FileBytes(FileOf(handle))); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}
int Silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }
int CountWarning(TIFF*, void* warnings, const char*, const char*, va_list)
{
    ++*static_cast<std::uint32_t*>(warnings);
    return 1;
}

struct TiffCloser
{
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The most decoded bytes one byte of a codec's data gives. Uncompressed data is
// the samples themselves; a PackBits run takes 2 bytes for 128; deflate gives at
// most 1032 bytes a byte; an LZW code of 9 bits or more stands for at most as many
// bytes as codes came since the table was cleared (under 2300 bytes a byte); a
// JPEG block of 64 samples of up to 16 bits takes at least one bit; a fax row
// takes at least one bit, a blank one of Group 4 no more. Other codecs (LZMA,
// Zstandard, WebP, ...) pack a plain picture tighter still.
std::uint64_t MostDecodedPerByte(TIFF* tiff, std::uint16_t compression)
{
    switch (compression)
    {
        case COMPRESSION_NONE: return 1;
        case COMPRESSION_PACKBITS: return 64;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: return 1032;
        case COMPRESSION_JPEG: return 1024;
        case COMPRESSION_LZW: return 4096;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4: return 8 * (TIFFIsTiled(tiff) != 0 ? TIFFTileRowSize64(tiff) : TIFFScanlineSize64(tiff));
        default: return std::uint64_t(1) << 15;
    }
}

// The decoded bytes of strip or tile i.
std::uint64_t DecodedBytes(TIFF* tiff, std::uint32_t i, std::uint32_t height, std::uint32_t rowsPerStrip,
                           std::uint32_t stripsPerPlane)
{
    if (TIFFIsTiled(tiff) != 0) return TIFFTileSize64(tiff);
    const std::uint32_t firstRow = i % stripsPerPlane * rowsPerStrip;
    return TIFFVStripSize64(tiff, std::min(rowsPerStrip, height - firstRow));
}

// A header may claim any size: the pixels are made only when every strip or tile
// lies inside the file and their data can give every decoded byte the picture
// claims, within what the codec can pack into a byte.
bool HoldsItsPixels(TIFF* tiff, std::uint32_t height, std::uint64_t fileBytes)
{
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::min(rowsPerStrip, height);
    if (rowsPerStrip == 0) return false;
    const std::uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
    const std::uint32_t pieces = TIFFIsTiled(tiff) != 0 ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t dataBytes = 0, decodedBytes = 0;
    for (std::uint32_t i = 0; i < pieces; ++i)
    {
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, i), count = TIFFGetStrileByteCount(tiff, i);
        if (offset > fileBytes || count > fileBytes - offset) return false;
        dataBytes += count;
        decodedBytes += DecodedBytes(tiff, i, height, rowsPerStrip, stripsPerPlane);
    }
    return pieces > 0 && decodedBytes <= dataBytes * MostDecodedPerByte(tiff, compression);
}

// libtiff fills what a strip's data does not reach with a warning only (a fax
// strip that ends before its rows): a warning while the pixels are decoded
// refuses the picture, as a cut file of any other kind is. Those about the
// directory or the colour map, before, do not.
bool DecodeEveryPixel(TIFF* tiff, std::uint32_t* words, std::uint32_t width, std::uint32_t height, const std::uint32_t* warnings)
{
    char message[1024] = "";
    TIFFRGBAImage image;
    if (TIFFRGBAImageOK(tiff, message) == 0 || TIFFRGBAImageBegin(&image, tiff, 1, message) == 0) return false;
    image.req_orientation = ORIENTATION_TOPLEFT;
    const std::uint32_t before = *warnings;
    const bool decoded = TIFFRGBAImageGet(&image, words, width, height) == 1;
    TIFFRGBAImageEnd(&image);
    return decoded && *warnings == before;
}

}  // namespace

PixMapPtr ReadTiff(std::FILE* file)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Silent, nullptr);
    std::uint32_t warnings = 0;
    TIFFOpenOptionsSetWarningHandlerExtR(options, CountWarning, &warnings);
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("image", "rm", file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc, options));
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) return nullptr;
    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || !FitsPixelBound(width, height) ||
        !HoldsItsPixels(tiff.get(), height, FileBytes(file)))
        return nullptr;
    // libtiff writes every pixel or fails; memory is touched only as strips are decoded.
    PixMapPtr pixMap = NewUnsetPixMap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (pixMap == nullptr) return nullptr;
    // Each pixel comes as one word red | green << 8 | blue << 16 | alpha << 24,
    // which on this little-endian machine are the bytes red, green, blue, alpha.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian words");
    auto* words = reinterpret_cast<std::uint32_t*>(pixMap->pixels.data());
    if (!DecodeEveryPixel(tiff.get(), words, width, height, &warnings)) return nullptr;
    // libtiff gives colours multiplied by alpha; pixmaps keep them apart.
    for (std::size_t i = 0; i < pixMap->pixels.size(); i += 4)
    {
        std::uint8_t* p = &pixMap->pixels[i];
        std::swap(p[0], p[2]);
        if (p[3] != 0 && p[3] != 255)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + p[3] / 2u) / p[3]));
    }
    return pixMap;
}
