#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ImageCodecs.hpp"

// TGA has no signature: stb_image checks the header's fields and takes the file
// only when they make sense. stb reads zeros past the end of a file, so a header
// may claim any size: before any pixel is made the file must hold every pixel,
// all of them for an uncompressed picture, and for a run-length encoded one
// packets that give the last pixel before the file ends.

namespace
{

constexpr std::size_t HeaderBytes = 18;

// Where the pixels begin and what each takes, as stb reads them (it skips the
// colour map's first index as bytes in front of the map).
struct PixelData
{
    std::uint64_t start;
    std::uint64_t pixelBytes;
    bool runLength;
};

PixelData PixelDataOf(const std::uint8_t* header)
{
    const std::uint64_t mapStart = std::uint64_t(header[3] | header[4] << 8);
    const std::uint64_t mapEntries = std::uint64_t(header[5] | header[6] << 8);
    const std::uint64_t mapBytes = header[1] != 0 ? mapStart + mapEntries * ((header[7] + 7u) / 8u) : 0;
    return {HeaderBytes + header[0] + mapBytes, (header[16] + 7u) / 8u, header[2] >= 8};
}

// Reads a file forwards a block at a time.
class ForwardReader
{
public:
    explicit ForwardReader(std::FILE* file) : file_(file), block_(std::size_t(1) << 16) {}

    // False past the end of the file.
    bool ByteAt(std::uint64_t offset, std::uint8_t& byte)
    {
        if (offset < start_ || offset - start_ >= held_)
        {
            if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
            start_ = offset;
            held_ = std::fread(block_.data(), 1, block_.size(), file_);
            if (held_ == 0) return false;
        }
        byte = block_[offset - start_];
        return true;
    }

private:
    std::FILE* file_;
    std::vector<std::uint8_t> block_;
    std::uint64_t start_ = 0;
    std::size_t held_ = 0;
};

// A packet is a byte that counts its pixels less one, its top bit set for a run
// of one value, then that value or the pixels' own values. A raw packet that
// runs past the last pixel is read only up to it.
bool PacketsGiveEveryPixel(std::FILE* file, const PixelData& data, std::uint64_t pixels, std::uint64_t fileBytes)
{
    ForwardReader reader(file);
    std::uint64_t at = data.start;
    while (pixels > 0)
    {
        std::uint8_t packet = 0;
        if (at >= fileBytes || !reader.ByteAt(at, packet)) return false;
        const std::uint64_t count = std::min<std::uint64_t>(1u + (packet & 0x7Fu), pixels);
        at += 1 + ((packet & 0x80u) != 0 ? 1 : count) * data.pixelBytes;
        pixels -= count;
    }
    return at <= fileBytes;
}

bool HoldsItsPixels(std::FILE* file, std::int32_t width, std::int32_t height)
{
    std::uint8_t header[HeaderBytes];
    const long here = std::ftell(file);
    if (here < 0 || std::fread(header, 1, sizeof header, file) != sizeof header) return false;
    const PixelData data = PixelDataOf(header);
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    const std::uint64_t fileBytes = FileBytes(file);
    const bool holds = data.runLength ? PacketsGiveEveryPixel(file, data, pixels, fileBytes)
                                      : fileBytes >= data.start + pixels * data.pixelBytes;
    return std::fseek(file, here, SEEK_SET) == 0 && holds;
}

struct StbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

PixMapPtr ReadTga(std::FILE* file)
{
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_file(file, &width, &height, &channels) == 0 || width <= 0 || height <= 0 ||
        !FitsPixelBound(std::uint64_t(width), std::uint64_t(height)) || !HoldsItsPixels(file, width, height))
        return nullptr;
    std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_file(file, &width, &height, &channels, 4));
    if (rgba == nullptr) return nullptr;
    PixMapPtr pixMap = NewUnsetPixMap(width, height);
    if (pixMap == nullptr) return nullptr;
    const stbi_uc* in = rgba.get();
    for (std::size_t i = 0; i < pixMap->pixels.size(); i += 4)
    {
        pixMap->pixels[i] = in[i + 2];
        pixMap->pixels[i + 1] = in[i + 1];
        pixMap->pixels[i + 2] = in[i];
        pixMap->pixels[i + 3] = in[i + 3];
    }
    return pixMap;
}
