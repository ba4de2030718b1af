// A point list exported by a user who names the file as the system allows: a name of
// the longest length, or a link to the file that is to be updated.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DG/DG.hpp"
#include "MarkerFixture.hpp"
#include "TempFolder.hpp"

namespace
{

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Repeated(const std::string& part, std::size_t count)
{
    std::string whole;
    for (std::size_t i = 0; i < count; ++i) whole += part;
    return whole;
}

// The byte-order mark and the one marker at (1, 2) measured 0.5 above the ground floor.
const std::string Exported = "\xEF\xBB\xBF"
                             "1.0000 2.0000 0.5000\r\n";

class ExportTarget : public MarkerFixture
{
protected:
    void SetUp() override
    {
        MarkerFixture::SetUp();
        Model().content.storeyLevels = {{0, 0.0}};
        Model().DefaultsFor(API_ObjectID, 0).record.header.floorInd = 0;
        MeasurePoint(1, 2, 0.5);
        Main().currentTool = API_WallID;
        Main().measuringMode = 14;
        Main().PlaceMeasuredPointMarker();
        ASSERT_EQ(PointMarkers().size(), 1u);
    }

    void ExportTo(const std::string& path)
    {
        DG::QueueFileAnswer(IO::Location(path));
        Main().ExportPointList();
    }

    TempFolder folder_;
};

// 255 bytes: the most a name may have, in Latin letters or in 83 letters of 3 bytes each;
// an earlier export under the name is replaced.
TEST_F(ExportTarget, AListUnderTheLongestNameIsWritten)
{
    for (const std::string& name : {std::string(251, 'p') + ".xyz", Repeated("\u6E2C\u91CF\u70B9", 27) + "\u6E2C\u91CF_1.xyz"})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), 255u);
        const std::string path = folder_.path() + "/" + name;
        ExportTo(path);
        EXPECT_EQ(ReadBytes(path), Exported);
        std::ofstream(path, std::ios::trunc) << "an earlier export";
        ExportTo(path);
        EXPECT_EQ(ReadBytes(path), Exported);
        fs::remove(path);
        EXPECT_TRUE(fs::is_empty(folder_.path())) << "nothing left beside the list";
    }
}

// The user keeps the list in a shared folder and exports through a link to it: the
// shared list gets the points, the link stays.
TEST_F(ExportTarget, AListBehindALinkIsUpdatedAndTheLinkStays)
{
    fs::create_directory(folder_.path() + "/shared");
    fs::create_directory(folder_.path() + "/site");
    const std::string shared = folder_.path() + "/shared/points.xyz";
    const std::string link = folder_.path() + "/site/points.xyz";
    std::ofstream(shared) << "an earlier export";
    fs::create_symlink("../shared/points.xyz", link);
    ExportTo(link);
    EXPECT_EQ(ReadBytes(shared), Exported);
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "../shared/points.xyz");
}

}  // namespace
