#include "DecodedBmpLayout.hpp"

#include <new>

#include "ImageCodecs.hpp"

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
    PutBmpHeader(width_, height_, bits_, imageBytes, 72.0, data.data());
    return true;
}
