// Writes the image fuzzer's seeds into a folder: small pictures of every kind the
// readers take. BMP and PNG as the platform's writers make them (every BMP row
// padding, opaque and with alpha); JPEG (baseline and progressive, grey and colour),
// TIFF (RGBA and Group 4 fax, one fax strip ending before its rows) and TGA
// (uncompressed and run-length encoded) built here.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FTM/FileTypeManager.hpp"
#include "GX/ImageBase.hpp"
#include "ImageFiles.hpp"

namespace
{

struct Picture
{
    std::int32_t width;
    std::int32_t height;
    bool withAlpha;
};

Bytes Pixels(const Picture& picture)
{
    Bytes bgra(std::size_t(picture.width) * std::size_t(picture.height) * 4);
    for (std::size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = i % 4 == 3 ? std::uint8_t(picture.withAlpha ? i * 37 % 256 : 255) : std::uint8_t(i * 11 % 256);
    return bgra;
}

std::string Name(const Picture& picture)
{
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + (picture.withAlpha ? "-alpha" : "");
}

bool Save(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return !bytes.empty() && bool(out.flush());
}

// The picture through the platform's writers: BMP data and a PNG file.
bool WriteByPlatform(const std::string& folder, const Picture& picture)
{
    GSPixMapHandle pixMap = GXCreateGSPixMap(picture.width, picture.height, 96.0, 96.0);
    if (pixMap == nullptr) return false;
    const Bytes bgra = Pixels(picture);
    std::copy(bgra.begin(), bgra.end(), GXGetGSPixMapBaseAddr(pixMap));
    Bytes bmp;
    const bool written =
        GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, bmp) &&
        Save(folder + "/seed-" + Name(picture) + ".bmp", bmp) &&
        GX::ImageBase::WriteFile(IO::Location(folder + "/seed-" + Name(picture) + ".png"), FTM::FileTypeManager::Png, pixMap);
    GXDeleteGSPixMap(pixMap);
    return written;
}

// 4 x 3 pixels of 24 bits, run-length encoded: runs and raw packets, one across a row's end.
Bytes RunLengthTga()
{
    Bytes tga(18, 0);
    tga[2] = 10;
    tga[12] = 4, tga[14] = 3, tga[16] = 24, tga[17] = 0x20;
    const Bytes packets = {0x84, 1, 2, 3, 0x02, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0x83, 5, 6, 7};
    tga.insert(tga.end(), packets.begin(), packets.end());
    return tga;
}

// 16 x 9 pixels of stripes as Group 4 fax, whole and with a strip that gives 3 of
// its 9 rows; and a file of some 700 bytes whose strip of 4600 blank rows claims
// 11585, the pixel bound's side.
bool WriteFax(const std::string& folder)
{
    constexpr std::uint32_t Huge = 11585;
    const Bytes rows = {0xAA, 0xCC, 0xF0, 0x0F, 0x33, 0x55, 0xFF, 0x00, 0x81,
                        0x7E, 0xAA, 0xCC, 0xF0, 0x0F, 0x33, 0x55, 0xFF, 0x00};
    return Save(folder + "/seed-fax.tif", MakeFaxTiff(16, 9, rows)) &&
           Save(folder + "/seed-fax-cut.tif", MakeFaxTiff(16, 9, Bytes(rows.begin(), rows.begin() + 6))) &&
           Save(folder + "/seed-fax-claiming.tif", MakeFaxTiff(Huge, Huge, Bytes(std::size_t(4600) * ((Huge + 7) / 8), 0)));
}

bool WriteBuiltHere(const std::string& folder, const Picture& picture)
{
    const Bytes bgra = Pixels(picture);
    const std::string stem = folder + "/seed-" + Name(picture);
    Bytes grey(std::size_t(picture.width) * std::size_t(picture.height));
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = bgra[i * 4];
    return Save(stem + ".tga", MakeTga(picture.width, picture.height, bgra)) &&
           Save(stem + ".tif", MakeTiff(picture.width, picture.height, bgra)) &&
           Save(stem + ".jpg", MakeJpeg(picture.width, picture.height, bgra, 90)) &&
           Save(stem + "-progressive.jpg", MakeJpegOf(picture.width, picture.height, bgra, JpegPixels::Bgra, 75, true)) &&
           Save(stem + "-grey.jpg", MakeJpegOf(picture.width, picture.height, grey, JpegPixels::Grey, 90, false));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: survanto_image_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const Picture pictures[] = {{1, 1, false},  {2, 3, false}, {3, 2, false}, {5, 4, false},
                                {16, 9, false}, {1, 2, true},  {3, 3, true},  {7, 2, true}};
    bool written = Save(folder + "/seed-run-length.tga", RunLengthTga()) && WriteFax(folder);
    for (const Picture& picture : pictures)
        written = written && WriteByPlatform(folder, picture) && WriteBuiltHere(folder, picture);
    if (!written)
    {
        std::cerr << "survanto_image_fuzz_seeds: cannot write the seeds into " << folder << "\n";
        return 1;
    }
    return 0;
}
