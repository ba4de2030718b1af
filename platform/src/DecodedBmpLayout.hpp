#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ImageCodecs.hpp"

// A BMP file of 24 or 32 bits a pixel laid out for a decoder that writes each
// row straight into its place: the header as the BMP writer makes it for a
// pixmap of 72 dpi, the rows bottom-up, each padded to 4 bytes with zeros.
class DecodedBmpLayout
{
public:
    static constexpr std::size_t HeaderBytes = BmpHeaderBytes;

    DecodedBmpLayout(std::int32_t width, std::int32_t height, std::uint16_t bits);

    // Sizes data for the file and writes its header; false, data empty, when
    // the memory cannot be had.
    bool Start(std::vector<std::uint8_t>& data) const;
    // Empties data and gives it room for bytes, backed by large pages and mapped
    // whole before the first write; throws std::bad_alloc.
    static void MakeRoom(std::vector<std::uint8_t>& data, std::size_t bytes);
    std::size_t RowBytes() const { return rowBytes_; }
    // Where the row y, counted from the top, lies in the file.
    std::size_t RowOffset(std::int32_t y) const { return HeaderBytes + std::size_t(height_ - 1 - y) * rowBytes_; }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::uint16_t bits_;
    std::size_t rowBytes_;
};
