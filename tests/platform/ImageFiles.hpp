#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Image files made in the tests: pixels are blue, green, red, alpha, top row first.
Bytes MakePng(std::int32_t width, std::int32_t height, const Bytes& bgra);
Bytes MakeJpeg(std::int32_t width, std::int32_t height, const Bytes& bgra, int quality);
// Pixels of one of three layouts, top row first; progressive or baseline.
enum class JpegPixels
{
    Grey,
    Rgb,
    Bgra
};
Bytes MakeJpegOf(std::int32_t width, std::int32_t height, const Bytes& pixels, JpegPixels layout, int quality, bool progressive);
// 8-bit RGBA strips through libtiff.
Bytes MakeTiff(std::int32_t width, std::int32_t height, const Bytes& bgra);
// Rows of 1 bit a pixel, packed from the top bit, a set bit white, in one CCITT
// Group 4 strip that claims all height rows however many rows are given.
Bytes MakeFaxTiff(std::uint32_t width, std::uint32_t height, const Bytes& packedRows);
// Uncompressed 32-bit true colour, rows top-down.
Bytes MakeTga(std::int32_t width, std::int32_t height, const Bytes& bgra);

// The offset of a PNG chunk's type field, or 0 when the file has no such chunk.
std::size_t FindPngChunk(const Bytes& png, const char* type);
// Recomputes the checksum of the chunk whose type field lies at offset.
void SealPngChunk(Bytes& png, std::size_t typeOffset);
