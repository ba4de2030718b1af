#include "DecodedBmpLayout.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "ImageCodecs.hpp"

namespace
{

// Maps every page of a block that is about to be written whole in one call. The
// pages of a picture the host keeps are always fresh ones, and taking them a
// fault at a time costs far more, on a virtual machine most of all. A kernel
// without the call refuses it, and the pages are mapped as they are written.
void MapAhead(void* block, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t end = (begin + bytes) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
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
        // The host keeps a plain byte vector, which grows only by setting its bytes: zeros into
        // pages mapped already cost less than decoding elsewhere and copying the rows over. They
        // leave the padding at 0.
        MakeRoom(data, HeaderBytes + imageBytes);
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

void DecodedBmpLayout::MakeRoom(std::vector<std::uint8_t>& data, std::size_t bytes)
{
    data.clear();
    data.reserve(bytes);
    PreferLargePages(data.data(), data.capacity());
    MapAhead(data.data(), data.capacity());
}
