#include "DecodedBmpLayout.hpp"

#include <new>

#include "ImageCodecs.hpp"

namespace
{

// 72 dots per inch as pixels per metre, rounded.
constexpr std::uint32_t PixelsPerMetre = 2835;
constexpr std::uint32_t InfoHeaderBytes = 40;

void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

DecodedBmpLayout::DecodedBmpLayout(std::int32_t width, std::int32_t height, std::uint16_t bits)
    : width_(width), height_(height), bits_(bits), rowBytes_((std::size_t(width) * bits + 31) / 32 * 4)
{}

bool DecodedBmpLayout::Start(std::vector<std::uint8_t>& data) const
{
    const std::size_t imageBytes = rowBytes_ * std::size_t(height_);
    try
    {
        // Large pages asked for before the first touch, as the BMP writer does; zeroed on the way
        // in, which leaves the padding at 0, while the pages are touched anyway.
        data.clear();
        data.reserve(HeaderBytes + imageBytes);
        PreferLargePages(data.data(), data.capacity());
        data.assign(HeaderBytes + imageBytes, 0);
    }
    catch (const std::bad_alloc&)
    {
        data = std::vector<std::uint8_t>();
        return false;
    }
    std::uint8_t* h = data.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<std::uint32_t>(HeaderBytes + imageBytes));
    Put32(h + 10, HeaderBytes);
    Put32(h + 14, InfoHeaderBytes);
    Put32(h + 18, static_cast<std::uint32_t>(width_));
    Put32(h + 22, static_cast<std::uint32_t>(height_));
    Put16(h + 26, 1);
    Put16(h + 28, bits_);
    Put32(h + 34, static_cast<std::uint32_t>(imageBytes));
    Put32(h + 38, PixelsPerMetre);
    Put32(h + 42, PixelsPerMetre);
    return true;
}
