// Placing orthophoto jobs into the host's project: new sections and their
// reference ids, the pictures of each tile at their place, the layer, the own
// origin, a second apply, a missing image, worksheets and the pictures' BMP data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "ElementServices.hpp"
#include "GX/ImageBase.hpp"
#include "Graphics/NativeImage.hpp"
#include "Graphics/PngWriter.hpp"
#include "ImageFiles.hpp"
#include "JobTestSupport.hpp"
#include "MainObjectFixture.hpp"
#include "ReplacedServices.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "palettes/VaroImportPaletteItems.hpp"
#include "pointclouds/OrthophotoViews.hpp"

namespace
{

constexpr short Palette = VaroImportPalette::DialogId;
constexpr short List = VaroImportItems::JobList;
// Picture boxes come from floating-point arithmetic such as rotations, so coordinates are compared
// within this tolerance.
constexpr double Tolerance = 1e-9;

// A vertical tile on the plan line y from x0 to x1, between heights z0 and z1.
struct Upright
{
    // y defaults to 0, so a tile lies on the plan line y = 0 unless given.
    double x0, x1, z0, z1, y = 0.0;
};

// A flat tile from (x0, y0) to (x1, y1).
struct Flat
{
    double x0, y0, x1, y1;
};

// The host refusing the picture tool's defaults the first time it is asked.
HostServiceSignature::HostGetElementDefaults hostDefaults = nullptr;
// A global flag, so each test that uses it resets it first. After the first refusal, every later
// request is passed through.
bool pictureDefaultsRefused = false;
// Refuses only the first picture-defaults request; other element types and later requests go to
// the service saved in hostDefaults, which must be set before the host calls this.
GSErrCode FirstPictureDefaultsRefused(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    if (element->header.typeID == API_PictureID && !pictureDefaultsRefused)
    {
        pictureDefaultsRefused = true;
        return APIERR_GENERAL;
    }
    return hostDefaults(token, element, memo);
}

// The host refusing to make any worksheet current.
HostServiceSignature::HostDatabaseRequest hostDatabaseRequest = nullptr;
// Refuses the request with this code only for worksheet databases; every other request goes to the
// saved hostDatabaseRequest.
GSErrCode WorksheetsRefused(HostToken token, std::int32_t code, void* par1, void* par2)
{
    if (code == FourCC("CDAT") && static_cast<const API_DatabaseInfo*>(par1)->typeID == ACDatabaseID::Worksheet)
        return APIERR_BADID;
    return hostDatabaseRequest(token, code, par1, par2);
}

// The host refusing to bring one view's window to the front.
HostServiceSignature::HostAutomationRequest hostAutomationRequest = nullptr;
API_Guid refusedWindow = APINULLGuid;
GSErrCode WindowRefused(HostToken token, std::int32_t code, void* par1, void* par2)
{
    // Only the view whose database id equals refusedWindow is refused; other windows go to the
    // saved service.
    if (code == FourCC("CHWD") && static_cast<const API_WindowInfo*>(par1)->databaseUnId == refusedWindow) return APIERR_BADID;
    return hostAutomationRequest(token, code, par1, par2);
}

class PlacementTest : public MainObjectFixture
{
protected:
    void SetUp() override
    {
        MainObjectFixture::SetUp();
        // measuringState is shared across tests, and the floor-plan test turns it by 90°, so SetUp
        // and TearDown both zero it.
        measuringState.stationAngle = 0.0;
    }
    void TearDown() override
    {
        measuringState.stationAngle = 0.0;
        MainObjectFixture::TearDown();
    }

    VaroImportPalette& Import() { return Main().importPalette; }

    // Writes a 4 x 4 opaque red PNG into the temporary folder and returns its path.
    std::string Image(const std::string& name)
    {
        const std::string path = folder_.path() + "/" + name + ".png";
        NewDisplay::NativeImage image(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) image.BlendPixel(x, y, Gfx::Color {200, 40, 40, 255});
        std::string error;
        EXPECT_TRUE(NewDisplay::WritePngFile(image, path, &error)) << error;
        return path;
    }

    // Each call writes a fresh image, t1, t2 and so on, so every tile has its own file. The
    // corners are (x0, z0), (x1, z0), (x0, z1) and (x1, z1) on the plane y.
    OrtophotoDataPart Tile(const Upright& t)
    {
        return MakeTile(Image("t" + std::to_string(++images_)).c_str(), {t.x0, t.y, t.z0}, {t.x1, t.y, t.z0}, {t.x0, t.y, t.z1},
                        {t.x1, t.y, t.z1});
    }

    // A flat tile at height 0 with corners (x0, y0), (x1, y0), (x0, y1) and (x1, y1).
    OrtophotoDataPart Tile(const Flat& t)
    {
        return MakeTile(Image("t" + std::to_string(++images_)).c_str(), {t.x0, t.y0, 0}, {t.x1, t.y0, 0}, {t.x0, t.y1, 0},
                        {t.x1, t.y1, 0});
    }

    // Adds a job that takes part (execute is true) with one tile and image per shape. It returns a
    // reference into the palette's job list, which a later AddJob may move, so the reference
    // should be used before the next job is added.
    template <typename TileShape>
    OrtophotoData& AddJob(const char* name, const ACDatabaseID& target, std::initializer_list<TileShape> tiles)
    {
        OrtophotoData job;
        job.jobName = GS::UniString(name);
        job.execute = true;
        job.target = target;
        for (const TileShape& tile : tiles) job.tiles.Add(Tile(tile));
        Import().importData.jobs.Add(job);
        return Import().importData.jobs[Import().importData.jobs.GetSize() - 1];
    }

    // A target with a null guid on storey 0, carrying only the view type and name; the tests
    // expect the apply to create such a view.
    static ACDatabaseID NewView(std::int32_t type, const char* name) { return {type, APINULLGuid, 0, GS::UniString(name)}; }

    std::vector<SimHost::StoredElement> ElementsOf(API_ElemTypeID type)
    {
        std::vector<SimHost::StoredElement> found;
        for (const SimHost::StoredElement& e : Model().content.elements)
            if (e.record.header.typeID == type) found.push_back(e);
        return found;
    }

    // The tool's default reference id, which an apply counts on after it takes it for a new view.
    std::string ToolReferenceId(API_ElemTypeID type) { return Model().DefaultsFor(type, 0).record.cutPlane.referenceId; }

    static void ExpectBox(const API_Box& box, double x0, double y0, double x1, double y1)
    {
        EXPECT_NEAR(box.xMin, x0, Tolerance);
        EXPECT_NEAR(box.yMin, y0, Tolerance);
        EXPECT_NEAR(box.xMax, x1, Tolerance);
        EXPECT_NEAR(box.yMax, y1, Tolerance);
    }

    // A section that exists before the apply; its view's identity.
    API_Guid ExistingSection(const char* name)
    {
        API_Guid element = APINULLGuid;
        EXPECT_EQ(HostCallUndoableCommand(GS::UniString(),
                                          [&] {
                                              element = CreateSectionView(GS::UniString(name), 0, -5, 10, -5, true, 0, 3);
                                              return NoError;
                                          }),
                  NoError);
        return Model().Find(element)->record.cutPlane.viewDatabase;
    }

    TempFolder folder_;
    int images_ = 0;
};

// Tiles x 1 to 3 and 3 to 4, both 0 to 2 high, give a section from x 1 to 4 with limits 0 and 2.
// The section takes the tool's S-01, and the tool moves on to S-02. In the section view, each
// picture's box uses the position along the cut as x and the height as y.
TEST_F(PlacementTest, ATwoTileJobGetsANewSectionAlongItsTiles)
{
    const OrtophotoData& job =
        AddJob("Fassade", NewView(ACDatabaseID::Section, "Fassade"), {Upright {1, 3, 0, 2}, Upright {3, 4, 0, 2}});
    const std::size_t stepsBefore = Model().undoSteps.size();
    Import().Apply(VaroImportPalette::AllJobs);

    const auto sections = ElementsOf(API_CutPlaneID);
    ASSERT_EQ(sections.size(), 1u);
    const API_CutPlaneType& cut = sections[0].record.cutPlane;
    EXPECT_STREQ(cut.name, "Fassade");
    EXPECT_STREQ(cut.referenceId, "S-01");
    EXPECT_EQ(cut.lowerLimit, 0.0);
    EXPECT_EQ(cut.upperLimit, 2.0);
    ASSERT_EQ(sections[0].memo.sectionMainCoords.size(), 2u);
    EXPECT_NEAR(sections[0].memo.sectionMainCoords[0].x, 1.0, Tolerance);
    EXPECT_NEAR(sections[0].memo.sectionMainCoords[1].x, 4.0, Tolerance);
    EXPECT_NEAR(sections[0].memo.sectionDistCoords[0].y, 1.0, Tolerance) << "the view looks from the left";
    EXPECT_EQ(ToolReferenceId(API_CutPlaneID), "S-02");

    EXPECT_EQ(job.target.databaseGuid, cut.viewDatabase);
    const auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(job.placedPictures.GetSize(), 2u);
    for (const SimHost::StoredElement& picture : pictures)
    {
        ASSERT_TRUE(picture.view.has_value());
        EXPECT_EQ(picture.view->databaseUnId, cut.viewDatabase);
        EXPECT_EQ(Model().content.layers.at(picture.record.header.layer).name, "Fassade");
    }
    ExpectBox(pictures[0].record.picture.destBox, 1, 0, 3, 2);
    ExpectBox(pictures[1].record.picture.destBox, 3, 0, 4, 2);
    // The apply is expected to record exactly two undo steps and to restore the floor plan as the
    // current and front view.
    EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 2) << "two undoable commands";
    EXPECT_EQ(GetOwnChangeCounter(), 0);
    EXPECT_EQ(Model().currentDatabase.typeID, APIWind_FloorPlanID) << "the floor plan is current again";
    EXPECT_EQ(Model().frontWindow, APIWind_FloorPlanID) << "and in front again";
    EXPECT_EQ(Host().Fact("progress"), "\"Survanto Add-On\" \"Bilder aktualisieren.\" 2/2 closed");
}

// The lower limit stays at 0 although the tile starts at height 3; the upper limit is the tile's
// top, 6.
TEST_F(PlacementTest, TheSectionsRangeReachesFromZeroToTheHighestTile)
{
    AddJob("Oben", NewView(ACDatabaseID::Section, "Oben"), {Upright {0, 1, 3, 6}});
    Import().Apply(VaroImportPalette::AllJobs);
    const auto sections = ElementsOf(API_CutPlaneID);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].record.cutPlane.lowerLimit, 0.0);
    EXPECT_EQ(sections[0].record.cutPlane.upperLimit, 6.0);
}

TEST_F(PlacementTest, EachNewSectionTakesTheToolsReferenceIdAndCountsItUp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"S-01", "S-02"}, {"S-09", "S-10"}, {"S-99", "S-100"}, {"A", "A1"}, {"007", "008"}};
    for (const auto& [given, next] : cases)
    {
        // Seeds the tool's reference id for this case, so the new section must take it and the
        // tool must hold the next one.
        std::snprintf(Model().DefaultsFor(API_CutPlaneID, 0).record.cutPlane.referenceId, 256, "%s", given);
        // Jobs are cleared for each case, but the sections of earlier cases stay in the model, so
        // the newest section is the last one.
        Import().importData.jobs.Clear();
        AddJob("Wand", NewView(ACDatabaseID::Section, "Wand"), {Upright {0, 1, 0, 1}});
        Import().Apply(VaroImportPalette::AllJobs);
        const auto sections = ElementsOf(API_CutPlaneID);
        ASSERT_FALSE(sections.empty());
        EXPECT_STREQ(sections.back().record.cutPlane.referenceId, given);
        EXPECT_EQ(ToolReferenceId(API_CutPlaneID), next);
    }
}

// The count runs on the digits as text, so a run longer than any integer counts on.
TEST(ReferenceIds, CountOnWithCarryOverAnyNumberOfDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"S-01", "S-02"},  {"S-09", "S-10"},
        {"S-99", "S-100"}, {"A", "A1"},
        {"007", "008"},    {"", "1"},
        {"9", "10"},       {"B2-9", "B2-10"},
        {"X0", "X1"},      {"S-99999999999999999999999", "S-100000000000000000000000"},
    };
    for (const auto& [given, next] : cases) EXPECT_EQ(NextReferenceId(given), next) << given;
}

TEST_F(PlacementTest, AnElevationGoesTheSameWay)
{
    AddJob("Nord", NewView(ACDatabaseID::Elevation, "Nord"), {Upright {0, 2, 0, 3}});
    Import().Apply(VaroImportPalette::AllJobs);
    const auto elevations = ElementsOf(API_ElevationID);
    ASSERT_EQ(elevations.size(), 1u);
    // The elevation takes the elevation tool's id, so the tool moves on to E-02.
    EXPECT_EQ(elevations[0].record.cutPlane.kind, 1);
    EXPECT_EQ(ToolReferenceId(API_ElevationID), "E-02");
    EXPECT_EQ(Host().Fact("pictures"), "elevation of element 1: 1");
}

// u 2 to 4 and v 1 to 3 turned by 90°: the corner (u 2, v 1) lies at (-1, 2).
TEST_F(PlacementTest, OnAFloorPlanTheStationAngleAndTheViewsTurnTurnThePictures)
{
    measuringState.stationAngle = Pi / 2;
    Model().planRotation = 30 * Degree;
    AddJob("Boden", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {2, 1, 4, 3}});
    Import().Apply(VaroImportPalette::AllJobs);
    const auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectBox(pictures[0].record.picture.destBox, -1, 2, 1, 4);
    EXPECT_NEAR(pictures[0].record.picture.rotAngle, 120 * Degree, Tolerance);
    EXPECT_FALSE(pictures[0].view.has_value());
}

TEST_F(PlacementTest, PicturesGoOnTheTargetsStoreyAndTheJobsLayer)
{
    // The first job's own layer 7 and target storey 1 are used as given. The second job takes a
    // layer named after itself, with "A.B" stored as "A_B".
    Model().content.storeyLevels[1] = 3.0;
    Model().content.layers[7] = SimHost::LayerEntry {"Fotos", 0};
    OrtophotoData& own = AddJob("Eigen", {ACDatabaseID::FloorPlan, APINULLGuid, 1, {}}, {Flat {0, 0, 1, 1}});
    own.layerFromJobName = false;
    own.layerIndex = 7;
    // Set before the next job is added, which may move the list.
    AddJob("A.B", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}});
    Import().Apply(VaroImportPalette::AllJobs);
    const auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].record.header.floorInd, 1);
    EXPECT_EQ(pictures[0].record.header.layer, 7);
    EXPECT_EQ(Model().content.layers.at(pictures[1].record.header.layer).name, "A_B");
}

// The tiles' lowest corner, (3, 1), is put at (10, 20), so the tile at x 4 to 5 and height 1 to 2
// lands at (11, 20) to (12, 21).
TEST_F(PlacementTest, AnOwnOriginPutsTheLowestTileCornerThere)
{
    const API_Guid view = ExistingSection("Schnitt");
    OrtophotoData& job = AddJob("Wand", {ACDatabaseID::Section, view, 0, {}}, {Upright {4, 5, 1, 2}, Upright {3, 4, 1, 3}});
    job.origin = {10, 20, 0};
    job.hasOrigin = true;
    Import().Apply(VaroImportPalette::AllJobs);
    auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 2u);
    ExpectBox(pictures[0].record.picture.destBox, 11, 20, 12, 21);
    ExpectBox(pictures[1].record.picture.destBox, 10, 20, 11, 22);

    // With hasOrigin off, the stored origin still shifts the raw tile coordinates: (4, 1) lands at
    // (14, 21).
    job.hasOrigin = false;
    Import().Apply(VaroImportPalette::AllJobs);
    pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 2u);
    ExpectBox(pictures[0].record.picture.destBox, 14, 21, 15, 22);
}

// A second apply deletes the first apply's pictures, places new ones on the same layer, and adds
// no new layer.
TEST_F(PlacementTest, ApplyingAgainReplacesThePicturesOnTheSameLayer)
{
    const OrtophotoData& job =
        AddJob("Halle", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}, Flat {1, 0, 2, 1}});
    Import().Apply(VaroImportPalette::AllJobs);
    const API_Guid first = job.placedPictures[0];
    const std::size_t layers = Model().content.layers.size();
    Import().Apply(VaroImportPalette::AllJobs);
    EXPECT_EQ(ElementsOf(API_PictureID).size(), 2u);
    EXPECT_EQ(Model().Find(first), nullptr);
    EXPECT_EQ(Model().content.layers.size(), layers);
    EXPECT_EQ(Host().Fact("progress"), "\"Survanto Add-On\" \"Bilder aktualisieren.\" 4/4 closed");
}

// The tile whose image was removed gets no picture, but it still counts in the progress, 2 of 2.
TEST_F(PlacementTest, ATileWithoutItsImageIsPassedOverAndStillCounted)
{
    OrtophotoData& job = AddJob("Lücke", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}, Flat {1, 0, 2, 1}});
    std::filesystem::remove(job.tiles[0].imagePath.ToUtf8());
    Import().Apply(VaroImportPalette::AllJobs);
    const auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectBox(pictures[0].record.picture.destBox, 1, 0, 2, 1);
    EXPECT_EQ(job.placedPictures.GetSize(), 1u);
    EXPECT_EQ(Host().Fact("progress"), "\"Survanto Add-On\" \"Bilder aktualisieren.\" 2/2 closed");
}

// No picture is made from defaults the host did not give: the tile is passed
// over and the next one placed.
TEST_F(PlacementTest, ATileWhosePictureDefaultsTheHostRefusesIsPassedOverAndStillCounted)
{
    const OrtophotoData& job =
        AddJob("Lücke", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}, Flat {1, 0, 2, 1}});
    ReplacedServices replaced(Host());
    // The flag is global, so it is reset before the replacement service is installed.
    pictureDefaultsRefused = false;
    hostDefaults = REPLACE_HOST_SERVICE(replaced, HostGetElementDefaults, FirstPictureDefaultsRefused);
    Import().Apply(VaroImportPalette::AllJobs);
    EXPECT_TRUE(pictureDefaultsRefused);
    const auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectBox(pictures[0].record.picture.destBox, 1, 0, 2, 1);
    EXPECT_EQ(job.placedPictures.GetSize(), 1u);
    EXPECT_EQ(Host().Fact("progress"), "\"Survanto Add-On\" \"Bilder aktualisieren.\" 2/2 closed");
}

// A worksheet the host will not make current gets no pictures: they would land
// in the floor plan that is current instead.
TEST_F(PlacementTest, AWorksheetTheHostWillNotMakeCurrentGetsNoPictures)
{
    // The worksheet view is still created; only the pictures are withheld.
    const OrtophotoData& job = AddJob("Blatt", NewView(ACDatabaseID::Worksheet, "Blatt"), {Flat {0, 0, 1, 1}});
    ReplacedServices replaced(Host());
    hostDatabaseRequest = REPLACE_HOST_SERVICE(replaced, HostDatabaseRequest, WorksheetsRefused);
    Import().Apply(VaroImportPalette::AllJobs);
    EXPECT_EQ(Host().Fact("views"), "worksheet:\"Blatt\"[Blatt]");
    EXPECT_EQ(Host().Fact("pictures"), "none");
    EXPECT_EQ(job.placedPictures.GetSize(), 0u);
    EXPECT_EQ(Host().Fact("progress"), "\"Survanto Add-On\" \"Bilder aktualisieren.\" 1/1 closed");
}

TEST_F(PlacementTest, OnlyJobsThatTakePartArePlacedAndAFlatJobGetsNoSection)

{
    // A job with execute off is skipped. A job of flat tiles aimed at a new section gets neither a
    // section nor pictures, and its target guid stays null.
    OrtophotoData& resting = AddJob("Aus", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}});
    resting.execute = false;
    const OrtophotoData& flat = AddJob("Flach", NewView(ACDatabaseID::Section, "Flach"), {Flat {0, 0, 1, 1}});
    Import().Apply(VaroImportPalette::AllJobs);
    EXPECT_TRUE(ElementsOf(API_CutPlaneID).empty());
    EXPECT_TRUE(ElementsOf(API_PictureID).empty());
    EXPECT_EQ(flat.target.databaseGuid, APINULLGuid);
}

TEST_F(PlacementTest, ANewWorksheetIsMadeAndShowsThePictures)
{
    // The new worksheet's guid is written back into the job's target, and the floor plan is in
    // front again afterwards.
    const OrtophotoData& job = AddJob("Blatt", NewView(ACDatabaseID::Worksheet, "Blatt"), {Flat {0, 0, 1, 1}});
    Import().Apply(VaroImportPalette::AllJobs);
    EXPECT_EQ(Host().Fact("views"), "worksheet:\"Blatt\"[Blatt]");
    EXPECT_NE(job.target.databaseGuid, APINULLGuid);
    EXPECT_EQ(Host().Fact("pictures"), "worksheet \"Blatt\": 1");
    EXPECT_EQ(Model().frontWindow, APIWind_FloorPlanID);
}

// Each picture holds its tile's image as a BMP file: 24 bits when every pixel is
// opaque, else 32 bits, rows bottom-up, the header with 72 dpi as 2835 pixels a
// metre. The image is 3 x 2 pixels, so a 24-bit row of 9 bytes is padded to 12.
TEST_F(PlacementTest, EachPictureHoldsItsTilesImageAsBmpData)
{
    using Bytes = std::vector<std::uint8_t>;
    struct Case
    {
        const char* name;
        std::uint8_t topMiddleAlpha;
        Bytes expected;
    };
    // The header bytes are shared by both cases apart from the bit depth passed in.
    const auto header = [](std::uint8_t bits) {
        return Bytes {'B', 'M',  78, 0, 0, 0, 0, 0,  0, 0, 54, 0,    0,    0, 40, 0,    0,    0, 3, 0, 0, 0, 2, 0, 0, 0, 1,
                      0,   bits, 0,  0, 0, 0, 0, 24, 0, 0, 0,  0x13, 0x0B, 0, 0,  0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    };
    const auto join = [](Bytes head, const Bytes& pixels) {
        head.insert(head.end(), pixels.begin(), pixels.end());
        return head;
    };
    // Only the top-middle pixel's alpha differs between the cases: at 255 every pixel is opaque,
    // and at 128 the picture takes 32 bits.
    const Case cases[] = {
        {"opaque", 255,
         join(header(24), {120, 110, 100, 150, 140, 130, 180, 170, 160, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0})},
        {"translucent", 128, join(header(32), {120, 110, 100, 255, 150, 140, 130, 255, 180, 170, 160, 255,
                                               30,  20,  10,  255, 60,  50,  40,  128, 90,  80,  70,  255})},
    };
    for (const Case& c : cases)
    {
        // Jobs are cleared so each case's job is the only one, and its single picture is found
        // through placedPictures.
        Import().importData.jobs.Clear();
        const OrtophotoData& job = AddJob(c.name, {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 3, 2}});
        // Red, green, blue, alpha; rows from the top.
        const Bytes rgba {10,  20,  30,  255, 40,  50,  60, c.topMiddleAlpha, 70, 80, 90, 255, 100, 110, 120, 255, 130,
                          140, 150, 255, 160, 170, 180, 255};
        std::string error;
        // Overwrites the tile's 4 x 4 image with the case's 3 x 2 image before the apply.
        ASSERT_TRUE(NewDisplay::WritePngFile(NewDisplay::NativeImage(3, 2, rgba), job.tiles[0].imagePath.ToUtf8(), &error))
            << error;
        Import().Apply(VaroImportPalette::AllJobs);
        ASSERT_EQ(job.placedPictures.GetSize(), 1u) << c.name;
        const SimHost::StoredElement* picture = Model().Find(job.placedPictures[0]);
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_EQ(picture->memo.pictureData, c.expected) << c.name;
    }
}

// A JPEG tile, and a PNG tile whose alpha turns translucent below its first
// rows, are stored as the BMP data their decoded pixmaps convert to.
TEST_F(PlacementTest, EachPictureHoldsWhatItsTilesPixMapConvertsTo)
{
    // The expected bytes come from the image library's own reading and conversion of the same
    // file, not from a hand-written table. Alpha is 255 in the first 9 rows and 180 below them.
    constexpr std::int32_t Width = 37, Height = 23;
    Bytes bgra;
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = 0; x < Width; ++x)
            bgra.insert(bgra.end(),
                        {std::uint8_t(x * 7), std::uint8_t(y * 11), std::uint8_t(x * y), std::uint8_t(y < 9 ? 255 : 180)});
    struct Case
    {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {{"jpeg", MakeJpeg(Width, Height, bgra, 90)}, {"pngTranslucentBelow", MakePng(Width, Height, bgra)}};
    for (const Case& c : cases)
    {
        Import().importData.jobs.Clear();
        const OrtophotoData& job = AddJob(c.name, {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 3, 2}});
        const std::string path = job.tiles[0].imagePath.ToUtf8();
        // Replaces the tile's image file with the encoded case bytes.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        GSPixMapHandle pixMap = nullptr;
        Bytes expected;
        ASSERT_TRUE(GX::ImageBase::ReadFile(IO::Location(path), pixMap, GSPixMapPixelType32)) << c.name;
        ASSERT_TRUE(GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, expected)) << c.name;
        // The pixmap is needed only to build the expectation, so it is freed before the apply.
        GXDeleteGSPixMap(pixMap);
        Import().Apply(VaroImportPalette::AllJobs);
        ASSERT_EQ(job.placedPictures.GetSize(), 1u) << c.name;
        const SimHost::StoredElement* picture = Model().Find(job.placedPictures[0]);
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_EQ(picture->memo.pictureData, expected) << c.name;
    }
}

// A view that vanished makes the job's target the current storey's floor plan,
// its name kept; floor-plan targets are never changed.
TEST_F(PlacementTest, ATargetWhoseSectionWasDeletedBecomesTheCurrentFloorPlan)
{
    // Storey 1 exists and is current, so a target that falls back to the floor plan should land on
    // storey 1.
    Model().content.storeyLevels[1] = 3.0;
    Model().currentStorey = 1;
    const API_Guid view = ExistingSection("Weg");
    AddJob("Weg", {ACDatabaseID::Section, view, 0, GS::UniString("Weg")}, {Upright {0, 1, 0, 1}});
    AddJob("Plan", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}});
    const OrtophotoData& gone = Import().importData.jobs[0];
    const OrtophotoData& plan = Import().importData.jobs[1];
    Import().importData.ValidateTargets();
    EXPECT_EQ(gone.target.databaseGuid, view) << "the section is there";
    // The section from ExistingSection is the model's only element at this point, so elements[0]
    // is it.
    ASSERT_EQ(SimHost::UserDeleteElement(Host(), Model().content.elements[0].record.header.guid), NoError);
    Import().importData.ValidateTargets();
    EXPECT_EQ(gone.target.databaseType, ACDatabaseID::FloorPlan);
    EXPECT_EQ(gone.target.databaseGuid, APINULLGuid);
    EXPECT_EQ(gone.target.storey, 1);
    EXPECT_EQ(gone.target.name, GS::UniString("Weg"));
    EXPECT_EQ(plan.target.storey, 0);
}

// Palette cases that need the add-on's own objects.
class ImportPaletteTest : public PlacementTest
{
protected:
    // Saves the add-on's data, hands over the resource modules, then opens the palette; each step
    // must succeed before the palette cases run.
    void Open()
    {
        ASSERT_TRUE(Main().SaveModuleData());
        Import().SetResourceModules(CurrentResourceModule(), Main().resourceModules[0]);
        ASSERT_EQ(Import().OpenPalette(243), 0);
    }

    // Counts the exact matches of one line in the host's call log.
    int Logged(const std::string& line)
    {
        int count = 0;
        for (const std::string& logged : Host().CallLog()) count += logged == line ? 1 : 0;
        return count;
    }
};

// The stored first width, 60, differs from 50, so every width falls back to its default. The last
// column fills the rest of the 580-wide list: 580 - (50+32+100+100+100+32) = 580 - 414 = 166,
// beginning at 414.
TEST_F(ImportPaletteTest, AStoredFirstColumnOfAnotherWidthResetsAllWidths)
{
    Main().importColumnWidths = {60, 32, 120, 120, 120, 32, 60};
    Open();
    EXPECT_EQ(Main().importColumnWidths, (std::array<std::int16_t, 7> {50, 32, 100, 100, 100, 32, 166}));
    EXPECT_EQ(DG::ListGetTabField(Palette, List, 7).begin, 414);
    EXPECT_EQ(DG::ListGetTabField(Palette, List, 7).end, 580);
    EXPECT_EQ(DG::ListGetTabField(Palette, List, 1).justification, 0x100);
    EXPECT_FALSE(DG::ListGetTabField(Palette, List, 6).separator);
    EXPECT_EQ(DG::ListGetRowHeight(Palette, List), 22);
}

// Widths that fit are laid out as stored, the last column filling the list.
TEST_F(ImportPaletteTest, StoredWidthsThatFitAreKept)
{
    // The first six widths sum to 474, so the last column gets 580 - 474 = 106. After the user
    // grows the list to 680 wide, it gets 206.
    Main().importColumnWidths = {50, 32, 120, 90, 150, 32, 10};
    Open();
    EXPECT_EQ(DG::ListGetTabField(Palette, List, 3).end - DG::ListGetTabField(Palette, List, 3).begin, 120);
    EXPECT_EQ(Main().importColumnWidths[6], 580 - 474);
    DG::GrowByUser(Palette, 700, 400);
    EXPECT_EQ(DG::GetItemWidth(Palette, List), 680);
    EXPECT_EQ(DG::ListGetTabField(Palette, List, 7).end, 680);
    EXPECT_EQ(Main().importColumnWidths[6], 680 - 474);
}

TEST_F(ImportPaletteTest, EveryClickOrChangeEndsAnInputAndSavesTheProject)
{
    AddJob("Fassade", {ACDatabaseID::FloorPlan, APINULLGuid, 0, {}}, {Flat {0, 0, 1, 1}}).execute = false;
    Open();
    const int before = Logged("HostInterfaceRequest INCA");
    // A click at x 10 falls in the first column, 50 wide, and sets the tick. The click and the
    // selection change each end an input once.
    DG::ClickListRow(Palette, List, 1, 10);
    EXPECT_EQ(Logged("HostInterfaceRequest INCA"), before + 2) << "the click and the selection's change";
    // Clearing the jobs and loading the saved data again shows that the tick reached the stored
    // project.
    Import().importData.jobs.Clear();
    ASSERT_TRUE(Main().LoadModuleData());
    ASSERT_EQ(Import().importData.jobs.GetSize(), 1u);

    EXPECT_TRUE(Import().importData.jobs[0].execute) << "the tick was saved with the project";
}

// A point is asked for only with the target's window in front: one picked in
// another window would be taken as the target's.
TEST_F(ImportPaletteTest, NoOriginIsAskedForWhileTheHostKeepsTheTargetWindowBehind)
{
    const API_Guid view = ExistingSection("Schnitt");
    AddJob("Wand", {ACDatabaseID::Section, view, 0, {}}, {Upright {3, 4, 1, 2}});
    Open();
    DG::ClickListRow(Palette, List, 1, 200);
    ReplacedServices replaced(Host());
    refusedWindow = view;
    hostAutomationRequest = REPLACE_HOST_SERVICE(replaced, HostAutomationRequest, WindowRefused);

    // One picked point is queued; because the target window is not brought to the front, it must
    // stay unused.
    Host().inputAnswers_.push_back(SimHost::InputAnswer::Picked(API_Coord3D {10, 20, 5}));
    DG::ChangeItem(Palette, VaroImportItems::OriginToggle, 1.0);
    EXPECT_EQ(Host().inputAnswers_.size(), 1u) << "no point was asked for";
    EXPECT_FALSE(Import().importData.jobs[0].hasOrigin);
    EXPECT_EQ(DG::GetItemValue(Palette, VaroImportItems::OriginToggle), 0.0);
    // Drops the unused answer so it cannot serve a later request.
    Host().inputAnswers_.clear();
}

// Toggling the own origin asks for a point in the target view and places the

// job from it; toggling it off places it again from its stored origin.
TEST_F(ImportPaletteTest, TheOriginToggleAsksForAPointAndPlacesTheJob)
{
    const API_Guid view = ExistingSection("Schnitt");
    AddJob("Wand", {ACDatabaseID::Section, view, 0, {}}, {Upright {3, 4, 1, 2}});
    Open();
    DG::ClickListRow(Palette, List, 1, 200);
    // The pick at (10, 20) puts the tile's lowest corner (3, 1) there, so the box is (10, 20) to
    // (11, 21).
    Host().inputAnswers_.push_back(SimHost::InputAnswer::Picked(API_Coord3D {10, 20, 5}));
    DG::ChangeItem(Palette, VaroImportItems::OriginToggle, 1.0);
    const OrtophotoData& job = Import().importData.jobs[0];
    EXPECT_TRUE(job.hasOrigin);
    EXPECT_EQ(job.origin.x, 10.0);
    auto pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectBox(pictures[0].record.picture.destBox, 10, 20, 11, 21);
    EXPECT_EQ(DG::ListGetTabItemIcon(Palette, List, 1, 2).resourceId, 32655);

    // Off again, the raw coordinates are shifted by the stored origin: (3, 1) lands at (13, 21).
    DG::ChangeItem(Palette, VaroImportItems::OriginToggle, 0.0);
    pictures = ElementsOf(API_PictureID);
    ASSERT_EQ(pictures.size(), 1u);
    ExpectBox(pictures[0].record.picture.destBox, 13, 21, 14, 22);

    // No answer is queued this time, so the pick comes back empty and the toggle falls back to 0.
    DG::ChangeItem(Palette, VaroImportItems::OriginToggle, 1.0);
    EXPECT_FALSE(Import().importData.jobs[0].hasOrigin) << "a cancelled pick leaves the origin off";
    EXPECT_EQ(DG::GetItemValue(Palette, VaroImportItems::OriginToggle), 0.0);
}

}  // namespace
