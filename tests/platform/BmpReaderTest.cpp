#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GX/ImageBase.hpp"
#include "ImageFiles.hpp"
#include "LargestAllocation.hpp"
#include "TempFolder.hpp"

// The BMP reader against headers that claim more than their files hold, as the
// fuzzing run found them: each is refused without asking for the memory it claims.

namespace
{

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

// A 1 x 1 picture of 24 bits: 54 header bytes and one row of 4 (3 padded to 4).
Bytes OnePixel()
{
    Bytes bmp(58, 0);
    bmp[0] = 'B', bmp[1] = 'M';
    Put32(bmp, 2, 58);
    Put32(bmp, 10, 54);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, 1);
    Put32(bmp, 22, 1);
    bmp[26] = 1;
    bmp[28] = 24;
    bmp[54] = 0x10, bmp[55] = 0x20, bmp[56] = 0x30;
    return bmp;
}

Bytes Claiming(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t pixelOffset = 54)
{
    Bytes bmp = OnePixel();
    Put32(bmp, 18, std::uint32_t(width));
    Put32(bmp, 22, std::uint32_t(height));
    bmp[28] = std::uint8_t(bits);
    Put32(bmp, 10, pixelOffset);
    return bmp;
}

}  // namespace

TEST(BmpReader, AHeaderClaimingMoreRowsThanTheFileHoldsIsRefusedUnallocated)
{
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // 8192 x 8192 pixels would take 256 MiB; 9,568,257 x 2 (the run's find) 73 MiB.
    const Case cases[] = {
        {"bottom-up", Claiming(8192, 8192, 24)},
        {"top-down", Claiming(8192, -8192, 32)},
        {"fuzzing run's find", Claiming(0x920001, 2, 32)},
        {"rows far beyond the end", Claiming(4096, 4096, 24, 1u << 30)},
    };
    TempFolder folder;
    constexpr std::size_t Megabyte = std::size_t(1) << 20;
    for (const Case& c : cases)
    {
        const std::string path = folder.path() + "/claim.bmp";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        GSPixMapHandle fromData = nullptr, fromFile = nullptr;
        LargestAllocation::Start();
        const bool dataRead = GX::ImageBase::ReadData(c.file, fromData, GSPixMapPixelType32);
        const bool fileRead = GX::ImageBase::ReadFile(IO::Location(path), fromFile, GSPixMapPixelType32);
        const std::size_t largest = LargestAllocation::Stop();
        EXPECT_FALSE(dataRead) << c.name;
        EXPECT_FALSE(fileRead) << c.name;
        EXPECT_LT(largest, Megabyte) << c.name;
    }
}

TEST(BmpReader, AFileThatHoldsItsRowsIsRead)
{
    GSPixMapHandle pixMap = nullptr;
    ASSERT_TRUE(GX::ImageBase::ReadData(OnePixel(), pixMap, GSPixMapPixelType32));
    EXPECT_EQ(GXGetGSPixMapWidth(pixMap), 1);
    EXPECT_EQ(GXGetGSPixMapHeight(pixMap), 1);
    const std::uint8_t* pixel = GXGetGSPixMapBaseAddr(pixMap);
    EXPECT_EQ(Bytes(pixel, pixel + 4), (Bytes {0x10, 0x20, 0x30, 0xFF}));
    GXDeleteGSPixMap(pixMap);
}
