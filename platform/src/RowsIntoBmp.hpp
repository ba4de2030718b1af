#pragma once
#include <cstdint>
#include <vector>

#include "DecodedBmpLayout.hpp"

// Rows of blue, green, red, alpha, taken from the top down, into BMP data as the
// BMP writer makes it of the whole picture: packed to 24 bits while every pixel
// so far was opaque; at the first that is not, the rows above are widened to 32
// bits, and every row from there on goes in as it is.
class RowsIntoBmp
{
public:
    RowsIntoBmp(std::int32_t width, std::int32_t height, std::vector<std::uint8_t>& data);

    // Lays out the data at 24 bits; false when the memory cannot be had.
    bool Start();
    // The next row, y counted from the top; false when the memory for 32 bits cannot be had.
    bool Put(std::int32_t y, const std::uint8_t* bgra);

private:
    bool Widen(std::int32_t rowsAbove);

    std::int32_t width_;
    std::vector<std::uint8_t>& data_;
    DecodedBmpLayout packed_;
    DecodedBmpLayout wide_;
    bool opaque_ = true;
};
