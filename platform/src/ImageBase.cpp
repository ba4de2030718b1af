/*
 * Opens picture files or in-memory picture data, tells the kind from the first bytes, and hands
 * the open stream to the matching decoder, giving a 32-bit pixmap or the bytes of a BMP file. The
 * GX::ImageBase entry points reset their outputs first and refuse any pixel type but
 * GSPixMapPixelType32 and any file type but BMP for reading or PNG for writing. Reading then runs
 * OpenPicture, KindOf and ReadOfKind in that order. A FilePtr holds each opened stream so it is
 * closed on every return, and a bad_alloc from a decoder becomes a false result.
 */
#include "GX/ImageBase.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "ImageCodecs.hpp"
#include "SafeFiles.hpp"

namespace
{

// The deleter that makes a FilePtr close its stream with fclose when it leaves scope.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// KindOf compares all eight bytes, so a file shorter than eight bytes is never taken for PNG.
const unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The byte-order mark followed by 42 in that order: little-endian for "II", big-endian for "MM".
const unsigned char TiffIntel[4] = {'I', 'I', 42, 0};
const unsigned char TiffMotorola[4] = {'M', 'M', 0, 42};

// A regular file only: a pipe named like a picture would block the reading thread.
FilePtr OpenPicture(const std::string& path)
{
    SafeFiles::Refusal refusal = SafeFiles::Refusal::None;
    const int descriptor = SafeFiles::OpenRegular(path, refusal);
    if (descriptor < 0) return nullptr;
    // fdopen owns the descriptor only when it succeeds, so on failure the descriptor is closed by
    // hand here.
    FilePtr file(::fdopen(descriptor, "rb"));
    if (file == nullptr) ::close(descriptor);
    return file;
}

enum class Kind
{
    Jpeg,
    Png,
    Bmp,
    Tiff,
    Tga,
    None
};

// The file's kind by its first bytes; the file is back at its start after.
Kind KindOf(std::FILE* file)
{
    unsigned char start[8] {};
    const std::size_t read = std::fread(start, 1, sizeof start, file);
    // The seek back comes before any verdict, so every decoder starts at byte 0; if it fails, the
    // result is None rather than a decoder reading from mid-file.
    if (std::fseek(file, 0, SEEK_SET) != 0) return Kind::None;
    if (read >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) return Kind::Jpeg;
    if (read >= 2 && start[0] == 'B' && start[1] == 'M') return Kind::Bmp;
    if (read == sizeof start && std::memcmp(start, PngSignature, sizeof start) == 0) return Kind::Png;
    if (read >= 4 && (std::memcmp(start, TiffIntel, 4) == 0 || std::memcmp(start, TiffMotorola, 4) == 0)) return Kind::Tiff;
    // Any non-empty file that matches no signature is given to the TGA reader, which can still
    // reject it; an empty file gives None.
    return read > 0 ? Kind::Tga : Kind::None;
}

// Only the JPEG reader uses the fit box and reports the full size itself; the others decode at
// full size, so their pixmap's size is the full size. Both outputs stay untouched when decoding
// fails.
PixMapPtr ReadOfKind(Kind kind, std::FILE* file, const FitBox& fit, std::int32_t& fullWidth, std::int32_t& fullHeight)
{
    PixMapPtr pixMap;
    switch (kind)
    {
        case Kind::Jpeg: return ReadJpeg(file, fit, fullWidth, fullHeight);
        case Kind::Png: pixMap = ReadPng(file); break;
        case Kind::Bmp: pixMap = ReadBmp(file); break;
        case Kind::Tiff: pixMap = ReadTiff(file); break;
        case Kind::Tga: pixMap = ReadTga(file); break;
        case Kind::None: break;
    }
    if (pixMap != nullptr)
    {
        fullWidth = pixMap->width;
        fullHeight = pixMap->height;
    }
    return pixMap;
}

// JPEG and PNG files are decoded straight into the BMP data where they can be,
// other kinds through a pixmap.
bool ReadAsBmp(std::FILE* file, std::vector<std::uint8_t>& data)
{
    const Kind kind = KindOf(file);
    if (kind == Kind::Jpeg) return ReadJpegAsBmp(file, data);
    if (kind == Kind::Png) return ReadPngAsBmp(file, data);
    std::int32_t fullWidth = 0, fullHeight = 0;
    const PixMapPtr pixMap = ReadOfKind(kind, file, FitBox {}, fullWidth, fullHeight);
    return pixMap != nullptr && WriteBmp(*pixMap, data);
}

bool Read(std::FILE* file, GSPixMapHandle& pixMap, const FitBox& fit, std::int32_t& fullWidth, std::int32_t& fullHeight)
{
    try
    {
        // release() hands ownership of the pixmap to the caller's raw handle.
        pixMap = ReadOfKind(KindOf(file), file, fit, fullWidth, fullHeight).release();
    }
    catch (const std::bad_alloc&)
    {
        pixMap = nullptr;
    }
    return pixMap != nullptr;
}

}  // namespace

PixMapPtr NewPixMap(std::int32_t width, std::int32_t height, double dpi)
{
    return PixMapPtr(GXCreateGSPixMap(width, height, dpi, dpi));
}

// Both sides must be positive, and neither side nor the area may pass GSPixMapMaxPixels; for
// example, 1 x GSPixMapMaxPixels passes, while 2 x GSPixMapMaxPixels fails on the area.
bool FitsPixelBound(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= std::uint64_t(GSPixMapMaxPixels) && height <= std::uint64_t(GSPixMapMaxPixels) &&
           width * height <= std::uint64_t(GSPixMapMaxPixels);
}

std::uint64_t FileBytes(std::FILE* file)
{
    // The size is found by seeking to the end and then back to the saved position; 0 also covers
    // an empty file and any failed tell or seek.
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(file);
    return fseeko(file, here, SEEK_SET) == 0 && size > 0 ? std::uint64_t(size) : 0;
}

namespace GX
{

bool ImageBase::ReadFile(const IO::Location& location, GSPixMapHandle& pixMap, std::int32_t pixelType)
{
    std::int32_t fullWidth = 0, fullHeight = 0;
    // A 0 x 0 fit box means the picture is decoded at full size.
    return ReadFile(location, pixMap, pixelType, 0, 0, fullWidth, fullHeight);
}

bool ImageBase::ReadFile(const IO::Location& location, GSPixMapHandle& pixMap, std::int32_t pixelType, std::int32_t fitWidth,
                         std::int32_t fitHeight, std::int32_t& fullWidth, std::int32_t& fullHeight)
{
    // The outputs are reset first, so any failure leaves a null handle and a size of 0 x 0.
    pixMap = nullptr;
    fullWidth = fullHeight = 0;
    if (pixelType != GSPixMapPixelType32) return false;
    const FilePtr file = OpenPicture(location.ToPath());
    return file != nullptr && Read(file.get(), pixMap, FitBox {fitWidth, fitHeight}, fullWidth, fullHeight);
}

bool ImageBase::ReadData(const std::vector<std::uint8_t>& data, GSPixMapHandle& pixMap, std::int32_t pixelType)
{
    pixMap = nullptr;
    if (pixelType != GSPixMapPixelType32 || data.empty()) return false;
    // fmemopen takes a non-const buffer, but the "rb" mode only reads it; empty data has already
    // been refused.
    FilePtr file(fmemopen(const_cast<std::uint8_t*>(data.data()), data.size(), "rb"));
    std::int32_t fullWidth = 0, fullHeight = 0;
    return file != nullptr && Read(file.get(), pixMap, FitBox {}, fullWidth, fullHeight);
}

bool ImageBase::ConvertFromPixMap(GSPixMapHandle pixMap, FTM::TypeID fileType, std::vector<std::uint8_t>& data)
{
    data.clear();
    // BMP is the only conversion target.
    if (pixMap == nullptr || fileType != FTM::FileTypeManager::Bmp) return false;
    return WriteBmp(*pixMap, data);
}

bool ImageBase::ReadFileConverted(const IO::Location& location, FTM::TypeID fileType, std::vector<std::uint8_t>& data)
{
    data.clear();
    if (fileType != FTM::FileTypeManager::Bmp) return false;
    const FilePtr file = OpenPicture(location.ToPath());
    if (file == nullptr) return false;
    try
    {
        if (ReadAsBmp(file.get(), data)) return true;
    }
    catch (const std::bad_alloc&)
    {}
    // A fresh vector replaces a partly filled one, so its memory is released on failure as well.
    data = std::vector<std::uint8_t>();
    return false;
}

bool ImageBase::WriteFile(const IO::Location& location, FTM::TypeID fileType, GSPixMapHandle pixMap)
{
    // PNG is the only kind written.
    return pixMap != nullptr && fileType == FTM::FileTypeManager::Png && WritePng(*pixMap, location.ToPath());
}

}  // namespace GX
