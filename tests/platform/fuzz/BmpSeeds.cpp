// Writes the BMP fuzzer's seeds into a folder: pictures of every row padding, opaque
// (24 bits a pixel) and with alpha (32 bits), as the platform's writer makes them.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FTM/FileTypeManager.hpp"
#include "GX/ImageBase.hpp"

namespace
{

struct Seed
{
    std::int32_t width;
    std::int32_t height;
    bool withAlpha;
};

// Returns false if any step fails: creating the pixmap, converting it to BMP or writing the file.
bool WriteSeed(const std::string& folder, const Seed& seed)
{
    GSPixMapHandle pixMap = GXCreateGSPixMap(seed.width, seed.height, 96.0, 96.0);
    if (pixMap == nullptr) return false;
    std::uint8_t* pixels = GXGetGSPixMapBaseAddr(pixMap);
    // The pixmap holds 4 bytes for each pixel whether or not the seed has alpha.
    const std::size_t bytes = std::size_t(seed.width) * std::size_t(seed.height) * 4;
    for (std::size_t i = 0; i < bytes; ++i)
        pixels[i] = i % 4 == 3 ? std::uint8_t(seed.withAlpha ? i * 37 % 256 : 255) : std::uint8_t(i * 11 % 256);
    std::vector<std::uint8_t> data;
    const bool converted = GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, data);
    // The pixmap is freed before the conversion result is checked, so it is released on both
    // paths.
    GXDeleteGSPixMap(pixMap);
    if (!converted) return false;
    const std::string name = folder + "/seed-" + std::to_string(seed.width) + "x" + std::to_string(seed.height) +
                             (seed.withAlpha ? "-alpha" : "") + ".bmp";
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // The stream state after flushing is returned, so a failed write counts as failure.
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: survanto_bmp_fuzz_seeds FOLDER\n";
        return 2;
    }
    // At 3 bytes a pixel, widths 1, 2, 3, 5 and 16 give rows of 3, 6, 9, 15 and 48 bytes, which
    // need 1, 2, 3, 1 and 0 bytes of padding to reach a multiple of 4.
    const Seed seeds[] = {{1, 1, false},  {2, 3, false}, {3, 2, false}, {5, 4, false},
                          {16, 9, false}, {1, 2, true},  {3, 3, true},  {7, 2, true}};
    for (const Seed& seed : seeds)
        if (!WriteSeed(argv[1], seed))
        {
            std::cerr << "survanto_bmp_fuzz_seeds: cannot write a seed into " << argv[1] << "\n";
            return 1;
        }
    return 0;
}
