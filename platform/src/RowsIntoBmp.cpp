/*
 * Fills the caller's vector with BMP data row by row, packing rows at 24 bits until Put meets a
 * row that cannot be packed. At that point the data is widened to 32 bits once, and that row and
 * every later one are copied whole. Start must come before the first Put.
 */
#include "RowsIntoBmp.hpp"

#include <cstring>

#include "BmpRows.hpp"

RowsIntoBmp::RowsIntoBmp(std::int32_t width, std::int32_t height, std::vector<std::uint8_t>& data)
    : width_(width), data_(data), packed_(width, height, 24), wide_(width, height, 32)
{}

bool RowsIntoBmp::Start()
{
    opaque_ = true;
    return packed_.Start(data_);
}

bool RowsIntoBmp::Put(std::int32_t y, const std::uint8_t* bgra)
{
    if (opaque_ && PackOpaqueRow(bgra, width_, data_.data() + packed_.RowOffset(y))) return true;
    if (opaque_ && !Widen(y)) return false;
    std::memcpy(data_.data() + wide_.RowOffset(y), bgra, std::size_t(width_) * 4);
    return true;
}

// The rows above were all opaque: each of their pixels gets its alpha of 255 back.
bool RowsIntoBmp::Widen(std::int32_t rowsAbove)
{
    opaque_ = false;
    std::vector<std::uint8_t> wide;
    if (!wide_.Start(wide)) return false;
    for (std::int32_t y = 0; y < rowsAbove; ++y)
    {
        const std::uint8_t* in = data_.data() + packed_.RowOffset(y);
        std::uint8_t* out = wide.data() + wide_.RowOffset(y);
        for (std::int32_t x = 0; x < width_; ++x, in += 3, out += 4)
        {
            std::memcpy(out, in, 3);
            out[3] = 0xFF;
        }
    }
    // The widened data replaces the caller's vector, and the packed bytes are freed with the local
    // vector on return.
    data_.swap(wide);
    return true;
}
