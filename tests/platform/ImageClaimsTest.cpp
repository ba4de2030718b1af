#include <gtest/gtest.h>

#include <fstream>

#include "FTM/FileTypeManager.hpp"
#include "GX/ImageBase.hpp"
#include "ImageFiles.hpp"
#include "LargestAllocation.hpp"
#include "TempFolder.hpp"
#include "photos/PhotoImages.hpp"

// Image files whose headers claim more pixels than their data can give: each
// reader refuses them before it asks for the picture's memory, and still reads
// files that hold every pixel they claim. Padding that carries no pixels does
// not count, and a TIFF strip whose data ends before its rows is refused.

namespace
{

constexpr std::size_t Megabyte = std::size_t(1) << 20;
// 11585 x 11585 pixels, just below the bound of 2^27: 512 MiB as a pixmap.
constexpr std::uint32_t Huge = 11585;

void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// An 18-byte TGA header: true colour, top-down, no colour map.
Bytes TgaHeader(std::uint8_t type, std::uint32_t width, std::uint32_t height, std::uint8_t bits)
{
    Bytes tga(18, 0);
    tga[2] = type;
    PutLe(tga, 12, width, 2);
    PutLe(tga, 14, height, 2);
    tga[16] = bits;
    tga[17] = bits == 32 ? 0x28 : 0x20;
    return tga;
}

Bytes Append(Bytes bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Bytes Truncated(const Bytes& bytes, std::size_t drop) { return Bytes(bytes.begin(), bytes.end() - std::ptrdiff_t(drop)); }

// 3 x 2 pixels of 24 bits, run-length encoded: a run of 2, a raw packet of 3, a run of 1.
const Bytes RunLengthPackets = {0x81, 1, 2, 3, 0x02, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0x80, 5, 6, 7};
const Bytes RunLengthPixels = {1, 2, 3, 255, 1, 2, 3, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 5, 6, 7, 255};

// The 23 bytes: a header claiming 11585 x 11585 and one run of 128 pixels.
Bytes TgaClaimingHuge() { return Append(TgaHeader(10, Huge, Huge, 32), {0xFF, 1, 2, 3, 4}); }

// A grey TIFF of 8 bits a sample in one strip, its data behind the directory.
Bytes TiffStrip(std::uint32_t width, std::uint32_t height, std::uint16_t compression, const Bytes& data,
                std::uint32_t claimedBytes)
{
    struct Entry
    {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    constexpr std::uint16_t Short = 3, Long = 4;
    constexpr std::uint32_t DataAt = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {{256, Long, width},        {257, Long, height}, {258, Short, 8},
                             {259, Short, compression}, {262, Short, 1},     {273, Long, DataAt},
                             {277, Short, 1},           {278, Long, height}, {279, Long, claimedBytes}};
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 9, 0};
    for (const Entry& e : entries)
    {
        const std::size_t at = tiff.size();
        tiff.resize(at + 12, 0);
        PutLe(tiff, at, e.tag, 2);
        PutLe(tiff, at + 2, e.type, 2);
        PutLe(tiff, at + 4, 1, 4);
        PutLe(tiff, at + 8, e.value, e.type == Short ? 2 : 4);
    }
    tiff.resize(tiff.size() + 4, 0);
    return Append(tiff, data);
}

class ImageClaims : public ::testing::Test
{
protected:
    TempFolder folder;

    IO::Location Write(const Bytes& bytes)
    {
        const std::string path = folder.path() + "/claim";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return IO::Location(path);
    }
};

struct Claim
{
    const char* name;
    Bytes file;
};

// A baseline or progressive JPEG of 16 x 16 whose frame header claims 11585 x 11585.
Bytes JpegClaimingHuge(bool progressive)
{
    Bytes jpeg = MakeJpegOf(16, 16, Bytes(16 * 16, 0x80), JpegPixels::Grey, 90, progressive);
    const std::uint8_t frame = progressive ? 0xC2 : 0xC0;
    for (std::size_t at = 2; at + 8 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == frame)
        {
            jpeg[at + 5] = Huge >> 8, jpeg[at + 6] = Huge & 0xFF;
            jpeg[at + 7] = Huge >> 8, jpeg[at + 8] = Huge & 0xFF;
            break;
        }
    return jpeg;
}

// The JPEG with segments of the marker, each of 65533 zero bytes, right after its start.
Bytes PaddedJpeg(const Bytes& jpeg, std::uint8_t marker, int segments)
{
    Bytes padded(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < segments; ++i)
    {
        padded.insert(padded.end(), {0xFF, marker, 0xFF, 0xFF});
        padded.resize(padded.size() + 65533, 0);
    }
    return Append(padded, Bytes(jpeg.begin() + 2, jpeg.end()));
}

// The PNG with a chunk inserted in front of the chunk whose type field lies at offset.
Bytes WithPngChunk(const Bytes& png, std::size_t typeOffset, const char* type, std::uint32_t length)
{
    Bytes chunk(12 + std::size_t(length), 0);
    for (int i = 0; i < 4; ++i) chunk[i] = std::uint8_t(length >> (24 - 8 * i)), chunk[4 + i] = std::uint8_t(type[i]);
    SealPngChunk(chunk, 4);
    Bytes with(png.begin(), png.begin() + std::ptrdiff_t(typeOffset - 4));
    with = Append(with, chunk);
    return Append(with, Bytes(png.begin() + std::ptrdiff_t(typeOffset - 4), png.end()));
}

}  // namespace

TEST_F(ImageClaims, PicturesTheirFilesCannotHoldAreRefusedBeforeTheirMemoryIsAskedFor)
{
    const Bytes jpeg = MakeJpeg(16, 16, Bytes(16 * 16 * 4, 0x80), 90);
    Bytes jpegClaiming = jpeg;
    for (std::size_t at = 2; at + 8 < jpegClaiming.size(); ++at)
        if (jpegClaiming[at] == 0xFF && jpegClaiming[at + 1] == 0xC0)
        {
            jpegClaiming[at + 5] = Huge >> 8, jpegClaiming[at + 6] = Huge & 0xFF;
            jpegClaiming[at + 7] = Huge >> 8, jpegClaiming[at + 8] = Huge & 0xFF;
            break;
        }
    // Grey 1024 x 1024 noise, progressive, cut halfway through the scans that follow its DC scan.
    Bytes noise(1024 * 1024);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 2654435761u >> 13);
    const Bytes progressive = MakeJpegOf(1024, 1024, noise, JpegPixels::Grey, 90, true);
    Bytes pngClaiming = MakePng(4, 3, Bytes(4 * 3 * 4, 0xFF));
    const std::size_t ihdr = FindPngChunk(pngClaiming, "IHDR");
    for (int i = 0; i < 2; ++i)
    {
        pngClaiming[ihdr + 6 + i] = std::uint8_t(Huge >> (8 - 8 * i));
        pngClaiming[ihdr + 10 + i] = std::uint8_t(Huge >> (8 - 8 * i));
    }
    SealPngChunk(pngClaiming, ihdr);
    // 11585 rows of a filter byte and 1449 bytes, deflated at most 1032 to 1, take
    // 16277 bytes of image data: a private chunk of 20000 bytes makes up the rest.
    const Bytes pngPadded = WithPngChunk(pngClaiming, FindPngChunk(pngClaiming, "IDAT"), "prVt", 20000);
    // Its end an image data chunk that claims 2^31 - 1 bytes and holds 16.
    const Bytes pngLastDataPastTheEnd = Append(
        Truncated(pngPadded, 12), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A blank row of Group 4 fax takes one bit: 11585 rows take 1449 bytes, 4600 take 575.
    const Bytes faxClaiming = MakeFaxTiff(Huge, Huge, Bytes(std::size_t(4600) * ((Huge + 7) / 8), 0));
    const Bytes strip(16, 0);
    const Claim claims[] = {
        {"23-byte run-length TGA", TgaClaimingHuge()},
        {"uncompressed TGA", Append(TgaHeader(2, Huge, Huge, 24), Bytes(100, 7))},
        {"TIFF of 138 bytes, uncompressed", TiffStrip(Huge, Huge, 1, strip, 16)},
        {"TIFF, PackBits", TiffStrip(Huge, Huge, 32773, strip, 16)},
        {"TIFF, LZW", TiffStrip(Huge, Huge, 5, strip, 16)},
        {"TIFF, deflate", TiffStrip(Huge, Huge, 8, strip, 16)},
        {"TIFF, Zstandard", TiffStrip(Huge, Huge, 50000, strip, 16)},
        {"TIFF strip past the end", TiffStrip(4096, 4096, 1, strip, 4096 * 4096)},
        {"TIFF, Group 4 fax of 4600 of its rows", faxClaiming},
        {"JPEG", jpegClaiming},
        // 1449 x 1449 blocks take 262 KB at a bit each; 5 segments of 64 KB outweigh them.
        {"JPEG padded with comments", PaddedJpeg(JpegClaimingHuge(false), 0xFE, 5)},
        {"progressive JPEG padded with APP segments", PaddedJpeg(JpegClaimingHuge(true), 0xEF, 5)},
        {"progressive JPEG cut in its later scans", Truncated(progressive, progressive.size() / 2)},
        {"PNG", pngClaiming},
        {"PNG padded with a private chunk", pngPadded},
        {"PNG whose last image data runs past the end", pngLastDataPastTheEnd},
    };
    for (const Claim& c : claims)
    {
        const IO::Location file = Write(c.file);
        GSPixMapHandle fromFile = nullptr, fromData = nullptr;
        std::vector<std::uint8_t> bmp;
        LargestAllocation::Start();
        // As photos, picture elements and orthophoto tiles are read.
        const bool fileRead = GX::ImageBase::ReadFile(file, fromFile, GSPixMapPixelType32);
        const bool dataRead = GX::ImageBase::ReadData(c.file, fromData, GSPixMapPixelType32);
        const bool converted = GX::ImageBase::ReadFileConverted(file, FTM::FileTypeManager::Bmp, bmp);
        const std::size_t largest = LargestAllocation::Stop();
        EXPECT_FALSE(fileRead) << c.name;
        EXPECT_FALSE(dataRead) << c.name;
        EXPECT_FALSE(converted) << c.name;
        GXDeleteGSPixMap(fromFile);
        GXDeleteGSPixMap(fromData);
        EXPECT_LT(largest, Megabyte) << c.name;
    }
}

TEST_F(ImageClaims, APhotoThatClaimsAHugePictureGivesNoThumbnail)
{
    const IO::Location photo = Write(TgaClaimingHuge());
    LargestAllocation::Start();
    const bool thumbnailEmpty = MakeThumbnail(photo, 64, 48, 0).IsEmpty();
    const bool photoUnread = ReadPhoto(photo) == nullptr;
    const std::size_t largest = LargestAllocation::Stop();
    EXPECT_TRUE(thumbnailEmpty);
    EXPECT_TRUE(photoUnread);
    EXPECT_LT(largest, Megabyte);
}

TEST_F(ImageClaims, ARunLengthTgaIsReadOnlyWhenItsPacketsReachTheLastPixel)
{
    const Bytes whole = Append(TgaHeader(10, 3, 2, 24), RunLengthPackets);
    // 2 x 1 pixels from a raw packet of 3: the third pixel is never read.
    const Bytes rawPastTheEnd = Append(TgaHeader(10, 2, 1, 24), {0x02, 1, 2, 3, 4, 5, 6});
    struct Case
    {
        const char* name;
        Bytes file;
        Bytes pixels;  // empty when refused
    };
    const Case cases[] = {
        {"whole", whole, RunLengthPixels},
        {"last value cut short", Truncated(whole, 1), {}},
        {"last packet missing", Truncated(whole, 4), {}},
        {"raw packet past the last pixel", rawPastTheEnd, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"raw packet cut before the last pixel", Truncated(rawPastTheEnd, 1), {}},
    };
    for (const Case& c : cases)
    {
        GSPixMapHandle pixMap = nullptr;
        const bool read = GX::ImageBase::ReadFile(Write(c.file), pixMap, GSPixMapPixelType32);
        ASSERT_EQ(read, !c.pixels.empty()) << c.name;
        if (!read) continue;
        const std::uint8_t* pixels = GXGetGSPixMapBaseAddr(pixMap);
        EXPECT_EQ(Bytes(pixels, pixels + c.pixels.size()), c.pixels) << c.name;
        GXDeleteGSPixMap(pixMap);
    }
}

TEST_F(ImageClaims, AnUncompressedTiffThatHoldsItsStripIsRead)
{
    GSPixMapHandle pixMap = nullptr;
    ASSERT_TRUE(GX::ImageBase::ReadData(TiffStrip(2, 2, 1, {10, 20, 30, 40}, 4), pixMap, GSPixMapPixelType32));
    ASSERT_EQ(GXGetGSPixMapWidth(pixMap), 2);
    ASSERT_EQ(GXGetGSPixMapHeight(pixMap), 2);
    const std::uint8_t* pixels = GXGetGSPixMapBaseAddr(pixMap);
    EXPECT_EQ(Bytes(pixels, pixels + 16), (Bytes {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}));
    GXDeleteGSPixMap(pixMap);
}

TEST_F(ImageClaims, ATiffStripThatEndsBeforeItsRowsIsRefused)
{
    // 64 x 64 pixels of stripes, every other row shifted: each row has many changes.
    constexpr std::uint32_t Side = 64, RowBytes = Side / 8;
    Bytes rows(Side * RowBytes);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i / RowBytes % 2 == 0 ? 0xAA : 0xCC;
    Bytes rowPixels(std::size_t(Side) * Side * 4);
    for (std::size_t p = 0; p < std::size_t(Side) * Side; ++p)
    {
        const std::uint8_t grey = (rows[p / 8] >> (7 - p % 8) & 1) != 0 ? 255 : 0;
        rowPixels[4 * p] = rowPixels[4 * p + 1] = rowPixels[4 * p + 2] = grey;
        rowPixels[4 * p + 3] = 255;
    }
    // A flat grey of 128 has no AC and a DC of 0, so it comes back exactly.
    const Bytes flat = MakeJpegOf(int(Side), int(Side), Bytes(Side * Side, 128), JpegPixels::Grey, 90, false);
    Bytes flatPixels(std::size_t(Side) * Side * 4, 128);
    for (std::size_t p = 3; p < flatPixels.size(); p += 4) flatPixels[p] = 255;
    Bytes noise(Side * Side);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 2654435761u >> 13);
    const Bytes noisy = MakeJpegOf(int(Side), int(Side), noise, JpegPixels::Grey, 90, false);
    const Bytes noisyCut = Truncated(noisy, noisy.size() / 2);
    struct Case
    {
        const char* name;
        Bytes file;
        Bytes pixels;  // empty when refused
    };
    const Case cases[] = {
        {"fax, every row", MakeFaxTiff(Side, Side, rows), rowPixels},
        {"fax, 16 of its rows", MakeFaxTiff(Side, Side, Bytes(rows.begin(), rows.begin() + 16 * RowBytes)), {}},
        {"JPEG, whole", TiffStrip(Side, Side, 7, flat, std::uint32_t(flat.size())), flatPixels},
        {"JPEG, cut in its scan", TiffStrip(Side, Side, 7, noisyCut, std::uint32_t(noisyCut.size())), {}},
    };
    for (const Case& c : cases)
    {
        GSPixMapHandle pixMap = nullptr;
        const bool read = GX::ImageBase::ReadData(c.file, pixMap, GSPixMapPixelType32);
        EXPECT_EQ(read, !c.pixels.empty()) << c.name;
        if (read && !c.pixels.empty())
        {
            const std::uint8_t* pixels = GXGetGSPixMapBaseAddr(pixMap);
            EXPECT_EQ(Bytes(pixels, pixels + c.pixels.size()), c.pixels) << c.name;
        }
        GXDeleteGSPixMap(pixMap);
    }
}
