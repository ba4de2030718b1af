#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "DecodedBmpLayout.hpp"
#include "ImageCodecs.hpp"

// libjpeg ends the process on an error unless told otherwise: its errors jump
// back into Decode, and a warning (truncated or corrupt data, which libjpeg
// would fill with grey) makes the image unreadable too. All decoder state lives
// in JpegDecoder, in the frame of ReadJpeg or ReadJpegAsBmp, which the jump
// never leaves.

namespace
{

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The rows go into pixMap, or into bmp when it is given.
struct JpegDecoder
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    PixMapPtr pixMap;
    std::vector<std::uint8_t>* bmp;
    std::int32_t fullWidth;
    std::int32_t fullHeight;
};

[[noreturn]] void LeaveDecoder(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void CountWarning(j_common_ptr info, int level)
{
    if (level < 0) ++info->err->num_warnings;
}

void Silent(j_common_ptr) {}

// Past the segment of the marker just read, by the length in front of its data;
// false at the end of the file.
bool SkipSegment(std::FILE* file)
{
    const int high = std::getc(file), low = std::getc(file);
    if (high == EOF || low == EOF) return false;
    const int length = high << 8 | low;
    return length >= 2 && fseeko(file, off_t(length - 2), SEEK_CUR) == 0;
}

// The bytes of entropy-coded data in the file's scans, which alone carry the
// blocks (tables, comments and APPn segments do not), counted from the start
// until they reach enough; the file's position is kept.
std::uint64_t ScanBytes(std::FILE* file, std::uint64_t enough)
{
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 2, SEEK_SET) != 0) return 0;
    std::uint64_t counted = 0;
    bool inScan = false;
    for (int byte = std::getc(file); byte != EOF && counted < enough; byte = std::getc(file))
    {
        if (byte != 0xFF)
        {
            if (inScan) ++counted;
            continue;
        }
        int marker = std::getc(file);
        while (marker == 0xFF) marker = std::getc(file);
        if (marker == 0x00 && inScan) ++counted;
        // A stuffed zero, a restart marker or TEM stands alone; EOI ends the data.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == EOF || marker == 0xD9 || !SkipSegment(file)) break;
        inScan = marker == 0xDA;
    }
    return fseeko(file, here, SEEK_SET) == 0 ? counted : 0;
}

// Each block of 8 x 8 samples of each component takes at least one bit of a
// scan, the Huffman code of its DC difference: a header whose blocks the scans
// cannot hold is refused before libjpeg or the picture asks for their memory.
bool HoldsItsBlocks(const jpeg_decompress_struct& info, std::FILE* file)
{
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += std::uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    const std::uint64_t enough = (blocks + 7) / 8;
    return ScanBytes(file, enough) >= enough;
}

// Data that runs out is a warning, after which libjpeg would make grey rows to
// the end of the picture: the reading stops at it.
bool ReadsOn(const jpeg_decompress_struct& info)
{
    return info.output_scanline < info.output_height && info.err->num_warnings == 0;
}

// Every scan line is written or the picture is given up.
bool ReadIntoPixMap(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    decoder.pixMap = NewUnsetPixMap(static_cast<std::int32_t>(info.output_width), static_cast<std::int32_t>(info.output_height));
    if (decoder.pixMap == nullptr || info.output_components != 4) return false;
    while (ReadsOn(info))
    {
        JSAMPROW row = decoder.pixMap->Row(static_cast<std::int32_t>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    return info.err->num_warnings == 0;
}

// Each scan line straight into its row of the BMP file, bottom-up.
bool ReadIntoBmp(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    const DecodedBmpLayout layout(static_cast<std::int32_t>(info.output_width), static_cast<std::int32_t>(info.output_height),
                                  24);
    if (info.output_components != 3 || !layout.Start(*decoder.bmp)) return false;
    while (ReadsOn(info))
    {
        JSAMPROW row = decoder.bmp->data() + layout.RowOffset(static_cast<std::int32_t>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    return info.err->num_warnings == 0;
}

// Only trivially destructible objects live here between setjmp and a jump.
bool Decode(JpegDecoder& decoder, std::FILE* file, const FitBox& fit)
{
    jpeg_decompress_struct& info = decoder.info;
    if (setjmp(decoder.errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!FitsPixelBound(info.image_width, info.image_height) || !HoldsItsBlocks(info, file)) return false;
    decoder.fullWidth = static_cast<std::int32_t>(info.image_width);
    decoder.fullHeight = static_cast<std::int32_t>(info.image_height);
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(JpegReduction(info.image_width, info.image_height, fit));
    info.out_color_space = decoder.bmp != nullptr ? JCS_EXT_BGR : JCS_EXT_BGRA;
    // A progressive file is read whole here: data that ran out is known before the picture is made.
    jpeg_start_decompress(&info);
    if (info.err->num_warnings != 0) return false;
    if (!(decoder.bmp != nullptr ? ReadIntoBmp(decoder) : ReadIntoPixMap(decoder))) return false;
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

bool Run(JpegDecoder& decoder, std::FILE* file, const FitBox& fit)
{
    decoder.info.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = LeaveDecoder;
    decoder.errors.manager.emit_message = CountWarning;
    decoder.errors.manager.output_message = Silent;
    const bool decoded = Decode(decoder, file, fit);
    jpeg_destroy_decompress(&decoder.info);
    return decoded;
}

}  // namespace

int JpegReduction(std::uint32_t width, std::uint32_t height, const FitBox& fit)
{
    if (fit.width <= 0 || fit.height <= 0 || width == 0 || height == 0) return 1;
    const double scale = std::min(double(fit.width) / width, double(fit.height) / height);
    const double fittedWidth = std::ceil(width * scale - 1e-9), fittedHeight = std::ceil(height * scale - 1e-9);
    for (const std::uint32_t reduction : {8u, 4u, 2u})
        if ((width + reduction - 1) / reduction >= fittedWidth && (height + reduction - 1) / reduction >= fittedHeight)
            return static_cast<int>(reduction);
    return 1;
}

PixMapPtr ReadJpeg(std::FILE* file, const FitBox& fit, std::int32_t& fullWidth, std::int32_t& fullHeight)
{
    JpegDecoder decoder {};
    if (!Run(decoder, file, fit)) return nullptr;
    fullWidth = decoder.fullWidth;
    fullHeight = decoder.fullHeight;
    return std::move(decoder.pixMap);
}

bool ReadJpegAsBmp(std::FILE* file, std::vector<std::uint8_t>& data)
{
    JpegDecoder decoder {};
    decoder.bmp = &data;
    if (Run(decoder, file, FitBox {})) return true;
    data = std::vector<std::uint8_t>();
    return false;
}
