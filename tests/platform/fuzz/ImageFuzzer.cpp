// libFuzzer target: every image reader (JPEG, PNG, TIFF, TGA, BMP) on the bytes of a
// picture element's data, on the same bytes as a file, as photos are read, and
// converted to BMP data, as orthophoto tiles are read. Beyond not crashing, a
// picture must be read the same all three ways, have a pixel buffer of exactly its
// size and come back unchanged through the BMP writer; a BMP picture must also have
// the size its header gives, come from a file that holds all its rows and hold the
// pixels those rows give. scripts/fuzz-image.sh bounds every allocation and the
// memory in use, so a header that has a reader fill a picture its file cannot hold
// fails the run too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FTM/FileTypeManager.hpp"
#include "GX/ImageBase.hpp"
#include "PixMapData.hpp"

namespace
{

using Bytes = std::vector<std::uint8_t>;

struct PixMapDeleter
{
    void operator()(GSPixMap* pixMap) const { GXDeleteGSPixMap(pixMap); }
};
using Picture = std::unique_ptr<GSPixMap, PixMapDeleter>;

void Require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "image reader: %s\n", what);
    std::abort();
}

std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

Picture FromData(const Bytes& bytes)
{
    GSPixMapHandle pixMap = nullptr;
    const bool read = GX::ImageBase::ReadData(bytes, pixMap, GSPixMapPixelType32);
    Require(read == (pixMap != nullptr), "ReadData's answer and its pixmap disagree");
    return Picture(pixMap);
}

// The bytes as a file in memory, closed with the object.
class MemoryFile
{
public:
    explicit MemoryFile(const Bytes& bytes) : descriptor_(memfd_create("image-fuzz", MFD_CLOEXEC))
    {
        Require(descriptor_ >= 0, "no memory file");
        Require(write(descriptor_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "memory file not written");
    }
    ~MemoryFile() { close(descriptor_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    IO::Location Location() const { return IO::Location("/proc/self/fd/" + std::to_string(descriptor_)); }

private:
    int descriptor_;
};

Picture FromFile(const MemoryFile& file)
{
    GSPixMapHandle pixMap = nullptr;
    const bool read = GX::ImageBase::ReadFile(file.Location(), pixMap, GSPixMapPixelType32);
    Require(read == (pixMap != nullptr), "ReadFile's answer and its pixmap disagree");
    return Picture(pixMap);
}

// The file straight into BMP data must be the picture read and then converted.
void CheckConverted(const MemoryFile& file, const GSPixMap* picture)
{
    Bytes converted;
    const bool read = GX::ImageBase::ReadFileConverted(file.Location(), FTM::FileTypeManager::Bmp, converted);
    Require(read == (picture != nullptr), "a file is converted to BMP data but not read, or read but not converted");
    Require(read || converted.empty(), "a refused conversion left data");
    if (!read) return;
    Bytes written;
    Require(GX::ImageBase::ConvertFromPixMap(const_cast<GSPixMap*>(picture), FTM::FileTypeManager::Bmp, written),
            "a picture read cannot be written");
    Require(converted == written, "the file converted is not the picture read and written");
}

bool Same(const GSPixMap& a, const GSPixMap& b) { return a.width == b.width && a.height == b.height && a.pixels == b.pixels; }

void CheckShape(const GSPixMap& picture)
{
    Require(picture.width > 0 && picture.height > 0, "a picture without pixels");
    Require(picture.pixels.size() == std::uint64_t(picture.width) * std::uint64_t(picture.height) * 4,
            "the pixel buffer is not width x height");
    Require(GXGetGSPixMapBytesPerRow(const_cast<GSPixMap*>(&picture)) == picture.width * 4, "a row is not 4 bytes a pixel");
}

// A BMP header's claims and the rows as the format lays them out, worked out here
// on their own.
void CheckAgainstBmpFile(const Bytes& bytes, const GSPixMap& picture)
{
    Require(bytes.size() >= 54, "a picture from a file shorter than its headers");
    const std::int64_t width = std::int32_t(U32(bytes, 18));
    const std::int64_t storedHeight = std::int32_t(U32(bytes, 22));
    const std::int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    const std::uint16_t bits = U16(bytes, 28);
    const std::uint64_t pixelOffset = U32(bytes, 10);
    Require(picture.width == width && picture.height == height, "the picture's size is not its header's");
    Require(bits == 24 || bits == 32, "a picture of neither 24 nor 32 bits");
    const std::uint64_t rowBytes = (std::uint64_t(width) * bits + 31) / 32 * 4;
    Require(bytes.size() >= pixelOffset + rowBytes * std::uint64_t(height), "a picture from a file that lacks rows");

    const std::size_t bytesPerPixel = bits / 8;
    bool alphaUsed = false;
    for (std::int64_t y = 0; bits == 32 && y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x) alphaUsed |= bytes[pixelOffset + y * rowBytes + x * 4 + 3] != 0;
    for (std::int64_t y = 0; y < height; ++y)
    {
        const std::int64_t fileRow = storedHeight > 0 ? height - 1 - y : y;
        for (std::int64_t x = 0; x < width; ++x)
        {
            const std::uint8_t* in = bytes.data() + pixelOffset + fileRow * rowBytes + x * bytesPerPixel;
            const std::uint8_t* out = picture.Row(std::int32_t(y)) + x * 4;
            const std::uint8_t alpha = bits == 32 && alphaUsed ? in[3] : 0xFF;
            Require(out[0] == in[0] && out[1] == in[1] && out[2] == in[2] && out[3] == alpha, "a pixel is not its file's");
        }
    }
}

// A BMP file whose alpha bytes are all 0 is read as opaque, so a picture wholly
// transparent comes back opaque.
void CheckRoundTrip(const GSPixMap& picture)
{
    Bytes written;
    Require(GX::ImageBase::ConvertFromPixMap(const_cast<GSPixMap*>(&picture), FTM::FileTypeManager::Bmp, written),
            "a picture read cannot be written");
    GSPixMap expected = picture;
    bool transparent = true;
    for (std::size_t i = 3; i < expected.pixels.size(); i += 4) transparent = transparent && expected.pixels[i] == 0;
    for (std::size_t i = 3; transparent && i < expected.pixels.size(); i += 4) expected.pixels[i] = 0xFF;
    const Picture again = FromData(written);
    Require(again != nullptr && Same(*again, expected), "a picture written and read again changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const Bytes bytes(data, data + size);
    const MemoryFile file(bytes);
    const Picture fromData = FromData(bytes);
    const Picture fromFile = FromFile(file);
    Require((fromData == nullptr) == (fromFile == nullptr), "the data and the file are read differently");
    CheckConverted(file, fromData.get());
    if (fromData == nullptr) return 0;
    Require(Same(*fromData, *fromFile), "the data and the file give different pictures");
    CheckShape(*fromData);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') CheckAgainstBmpFile(bytes, *fromData);
    CheckRoundTrip(*fromData);
    return 0;
}
