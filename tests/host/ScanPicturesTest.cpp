#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "GX/ImageBase.hpp"
#include "GX/PixMap.hpp"
#include "IO/Location.hpp"
#include "InProcessHost.hpp"
#include "Scenario.hpp"

// The demo's two posed scans stand in two rooms joined by a door: each scan from
// above, and the 3D window from each scanner, shows something of its own.

namespace
{

// Which pixels of the picture show a point: those not of the dark grey ground,
// row by row; empty when it cannot be read. Colours apart, so that two scans told
// apart only by their colours count as alike.
std::vector<bool> LitPixels(const std::string& file)
{
    GSPixMapHandle picture = nullptr;
    if (!GX::ImageBase::ReadFile(IO::Location(file), picture, GSPixMapPixelType32)) return {};
    std::vector<bool> lit;
    for (std::int32_t row = 0; row < GXGetGSPixMapHeight(picture); ++row)
        for (std::int32_t column = 0; column < GXGetGSPixMapWidth(picture); ++column)
        {
            const std::uint8_t* p = GXGetGSPixMapBaseAddr(picture) + row * GXGetGSPixMapBytesPerRow(picture) + column * 4;
            lit.push_back(p[0] != 32 || p[1] != 32 || p[2] != 32);
        }
    GXDeleteGSPixMap(picture);
    return lit;
}

class ScanPicturesTest : public ::testing::Test
{
protected:
    SimHost::Host::Options WithAddOn() const
    {
        SimHost::Host::Options options;
        options.addOnPath = SURVANTO_APX_PATH;
        options.workFolder = folder_.path() + "/work";
        return options;
    }
    std::string Picture(const std::string& name) const { return folder_.path() + "/work/" + name; }

    TempFolder folder_;
    std::ostringstream out_;
    SimHost::Scenario scenario_ {WithAddOn(), out_};
};

// The user imports the two scans, draws each from above, then opens the first
// scanner's view from the navigator and walks to the other scanner.
TEST_F(ScanPicturesTest, EachScanAndEachScannersViewDiffer)
{
    const std::string source = SURVANTO_SOURCE_DIR;
    ASSERT_TRUE(scenario_.RunText("start\nnew-project\nname-storey 0 EG\ncopy-in " + source +
                                  "/tests/pointclouds/template templates\nload-library read-only templates\ncopy-in " + source +
                                  "/scenarios/data/two-posed-scans.e57 scans/two.e57\nsave-project Projekt.json\n"
                                  "menu 32500\nanswer-open scans/two.e57\nclick 32450 82\n"
                                  "cloud-png scan-0.png 256 two_ 0\ncloud-png scan-1.png 256 two_ 1\n"
                                  "menu 32520\ntree-expand 32446 2 Geschosse\ntree-expand 32446 2 0. EG\n"
                                  "tree-select 32446 2 two_ 0\ndouble-click 32446 2\npng-3d first.png 160 120\n"
                                  "tree-select 32446 2 two_ 1\ndouble-click 32446 2\npng-3d other.png 160 120\n"))
        << out_.str();
    const std::vector<bool> scan0 = LitPixels(Picture("scan-0.png")), scan1 = LitPixels(Picture("scan-1.png"));
    const std::vector<bool> first = LitPixels(Picture("first.png")), other = LitPixels(Picture("other.png"));
    ASSERT_FALSE(scan0.empty() || scan1.empty() || first.empty() || other.empty());
    EXPECT_NE(scan0, scan1) << "the two scans look alike from above";
    EXPECT_NE(first, other) << "the other scanner sees what the first one saw";
}

}  // namespace
