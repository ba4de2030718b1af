// What the simulated host gives the orthophoto placement: view databases of five
// kinds, sections and elevations made with their marker, windows, pictures with
// their data, layers by name, point input, progress, storeys and the toolbox.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GX/ImageBase.hpp"
#include "HostApiTestSupport.hpp"
#include "PictureElements.hpp"
#include "ProjectFile.hpp"

namespace
{

// Pi / 2 is the picture turn the fact prints as 1.5708; Pi / 6 is the plan rotation read back from
// the view transformation.
constexpr double Pi = 3.14159265358979323846;

using Bytes = std::vector<std::uint8_t>;

// A BMP file of width x 1 pixels, one colour (blue, green, red) per pixel.
Bytes BmpRow(const std::vector<std::array<std::uint8_t, 3>>& pixels)
{
    // Each pixel takes four bytes of the pixmap, so pixel i starts at byte 4 * i.
    GSPixMapHandle pixMap = GXCreateGSPixMap(static_cast<std::int32_t>(pixels.size()), 1, 72, 72);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        std::uint8_t* p = GXGetGSPixMapBaseAddr(pixMap) + 4 * i;
        // Bytes 0 to 2 take blue, green, red as given, so {0, 0, 255} is red; byte 3 is always
        // 255.
        p[0] = pixels[i][0], p[1] = pixels[i][1], p[2] = pixels[i][2], p[3] = 255;
    }
    Bytes data;
    // Only the BMP file bytes outlive the call; the pixmap is freed before returning.
    GX::ImageBase::ConvertFromPixMap(pixMap, FTM::FileTypeManager::Bmp, data);
    GXDeleteGSPixMap(pixMap);
    return data;
}

// Helpers that make cut planes and pictures through the host calls and ask the database requests,
// handing back the host's error code for the tests to compare.
class HostViewDatabases : public HostApiTest
{
protected:
    // A section or elevation 4 m long along y 0, seen from y 1, with a marker of the given
    // sub-type and the given limits; sub-type 0 or a lower limit above the upper one is expected
    // to be refused with APIERR_BADPARS.
    GSErrCode MakeCutPlane(API_ElemTypeID type, const char* name, std::uint32_t subType, API_Guid* made = nullptr,
                           double lower = 0, double upper = 3)
    {
        auto element = ClearedRecord<API_Element>();
        element.header.typeID = type;
        auto marker = ClearedRecord<API_SubElement>();
        marker.subElem = ClearedRecord<API_Element>();
        marker.subType = subType;
        EXPECT_EQ(HostGetElementDefaultsWithSubElements(&element, nullptr, 1, &marker), NoError);
        std::snprintf(element.cutPlane.name, sizeof element.cutPlane.name, "%s", name);
        element.cutPlane.lowerLimit = lower;
        element.cutPlane.upperLimit = upper;
        API_ElementMemo memo;
        memo.sectionMainCoords = {{0, 0}, {4, 0}};
        memo.sectionDistCoords = {{0, 1}, {4, 1}};
        memo.sectionDepthCoords = {{0, 1}, {4, 1}};
        // The defaults call got the marker by pointer, so its sub-type is set again before the
        // creation asks for it.
        marker.subType = subType;
        const GSErrCode result = Undoable([&] { return HostCreateElementWithSubElements(&element, &memo, 1, &marker); });
        // made gets whatever guid the host left in the record, also when the creation was refused.
        if (made != nullptr) *made = element.header.guid;
        return result;
    }

    // The four-letter code picks the list HostDatabaseRequest fills: GSDI for sections, GEDI for
    // elevations, GWDI for worksheets in these tests.
    std::vector<API_Guid> List(const char (&code)[5])
    {
        std::vector<API_Guid> list;
        EXPECT_EQ(HostDatabaseRequest(FourCC(code), &list, nullptr), NoError);
        return list;
    }

    // Cleared first so no field of an earlier answer remains; an id that is no database of that
    // kind gives APIERR_BADID, as for a section's id asked as an elevation.
    GSErrCode Info(std::int32_t type, const API_Guid& unId, API_DatabaseInfo& info)
    {
        info = ClearedRecord<API_DatabaseInfo>();
        info.typeID = type;
        info.databaseUnId = unId;
        return HostDatabaseRequest(FourCC("GDBI"), &info, nullptr);
    }

    // Ids of deleted or never-made views are refused with APIERR_BADID.
    GSErrCode Current(std::int32_t type, const API_Guid& unId)
    {
        auto database = ClearedRecord<API_DatabaseInfo>();
        database.typeID = type;
        database.databaseUnId = unId;
        return HostDatabaseRequest(FourCC("CDAT"), &database, nullptr);
    }

    // A picture with the tool's defaults, both boxes set to box, turned by angle in radians, data
    // as its file bytes; non-BMP data, a box without width or a NaN angle are expected to be
    // refused.
    GSErrCode Picture(const API_Box& box, double angle, const Bytes& data, API_Guid* made = nullptr)
    {
        auto element = ClearedRecord<API_Element>();
        element.header.typeID = API_PictureID;
        EXPECT_EQ(HostGetElementDefaults(&element, nullptr), NoError);
        element.picture.destBox = box;
        element.picture.origBox = box;
        element.picture.rotAngle = angle;
        API_ElementMemo memo;
        memo.pictureData = data;
        const GSErrCode result = Undoable([&] { return HostCreateElement(&element, &memo); });
        if (made != nullptr) *made = element.header.guid;
        return result;
    }
};

TEST_F(HostViewDatabases, SectionsAndElevationsMakeTheirViewsAndTakeThemAlong)
{
    API_Guid section {}, elevation {};
    // One of each with its marker; each of the five view lists then holds only its own kind.
    ASSERT_EQ(MakeCutPlane(API_CutPlaneID, "Schnitt A", APISubElement_MainMarker, &section), NoError);
    ASSERT_EQ(MakeCutPlane(API_ElevationID, "Ansicht Nord", APISubElement_MainMarker, &elevation), NoError);
    const std::vector<API_Guid> sections = List("GSDI");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(List("GEDI").size(), 1u);
    EXPECT_TRUE(List("GIED").empty() && List("GLDI").empty() && List("GWDI").empty());

    auto info = ClearedRecord<API_DatabaseInfo>();
    ASSERT_EQ(Info(APIWind_SectionID, sections[0], info), NoError);
    EXPECT_EQ(info.name.ToUtf8(), "Schnitt A");
    // MakeCutPlane never sets the reference, so S-01 comes from the section tool's defaults.
    EXPECT_EQ(info.ref.ToUtf8(), "S-01");
    EXPECT_EQ(info.elementGuid, section);
    EXPECT_EQ(Info(APIWind_ElevationID, sections[0], info), APIERR_BADID) << "a section's view is no elevation's";

    // With the section view current, the picture is placed in it: GCDB names the section database
    // as its container and the host counts it under element 1's section.
    ASSERT_EQ(Current(APIWind_SectionID, sections[0]), NoError);
    API_Guid picture {};
    ASSERT_EQ(Picture({0, 0, 1, 1}, 0, BmpRow({{0, 0, 255}}), &picture), NoError);
    auto containing = ClearedRecord<API_DatabaseInfo>();
    ASSERT_EQ(HostDatabaseRequest(FourCC("GCDB"), &picture, &containing), NoError);
    EXPECT_EQ(containing.typeID, APIWind_SectionID);
    EXPECT_EQ(containing.databaseUnId, sections[0]);
    EXPECT_EQ(host->Fact("pictures"), "section of element 1: 1");

    // With the floor plan current again, deleting the section element takes its view, its info and
    // its picture with it, and the view can no longer be made current.
    ASSERT_EQ(Current(APIWind_FloorPlanID, APINULLGuid), NoError);
    API_Elem_Head head {};
    head.guid = section;
    ASSERT_EQ(Undoable([&] { return HostDeleteElements(&head, 1); }), NoError);
    EXPECT_TRUE(List("GSDI").empty());
    EXPECT_EQ(Info(APIWind_SectionID, sections[0], info), APIERR_BADID);
    EXPECT_EQ(Model().Find(picture), nullptr) << "the picture goes with its view";
    EXPECT_EQ(Current(APIWind_SectionID, sections[0]), APIERR_BADID);

    // One undo of the deletion brings back the same view id and the picture.
    ASSERT_TRUE(Model().Undo());
    EXPECT_EQ(List("GSDI"), sections);
    EXPECT_NE(Model().Find(picture), nullptr);
}

TEST_F(HostViewDatabases, SectionsAreMadeOnlyWithTheirMarkerInTheFloorPlan)
{
    // Sub-type 0 is refused, and so is a lower limit of 3 above an upper limit of 0.
    EXPECT_EQ(MakeCutPlane(API_CutPlaneID, "ohne", 0), APIERR_BADPARS);
    EXPECT_EQ(MakeCutPlane(API_CutPlaneID, "verkehrt", APISubElement_MainMarker, nullptr, 3, 0), APIERR_BADPARS);
    API_Guid first {};
    ASSERT_EQ(MakeCutPlane(API_CutPlaneID, "eins", APISubElement_MainMarker, &first), NoError);
    // With a section view current instead of the floor plan, a second cut plane is refused with
    // APIERR_REFUSEDCMD and no view is added.
    ASSERT_EQ(Current(APIWind_SectionID, List("GSDI")[0]), NoError);
    EXPECT_EQ(MakeCutPlane(API_CutPlaneID, "zwei", APISubElement_MainMarker), APIERR_REFUSEDCMD);
    EXPECT_EQ(List("GSDI").size(), 1u);

    auto plain = ClearedRecord<API_Element>();
    plain.header.typeID = API_CutPlaneID;
    ASSERT_EQ(HostGetElementDefaults(&plain, nullptr), NoError);
    API_ElementMemo memo;
    // Creation without sub-elements brings no marker and is refused.
    EXPECT_EQ(Undoable([&] { return HostCreateElement(&plain, &memo); }), APIERR_BADPARS) << "not without its marker";
}

// The change of the defaults touches only the fields its mask marks.
TEST_F(HostViewDatabases, ToolDefaultsKeepTheirReferenceId)
{
    auto defaults = ClearedRecord<API_Element>();
    defaults.header.typeID = API_ElevationID;
    ASSERT_EQ(HostGetElementDefaults(&defaults, nullptr), NoError);
    EXPECT_STREQ(defaults.cutPlane.referenceId, "E-01");
    std::snprintf(defaults.cutPlane.referenceId, sizeof defaults.cutPlane.referenceId, "%s", "E-02");
    std::snprintf(defaults.cutPlane.name, sizeof defaults.cutPlane.name, "%s", "nicht");
    auto mask = ClearedRecord<API_Element>();
    // Only the reference id is marked in the mask, so the name nicht never reaches the defaults
    // and the name stays empty.
    Mark(mask.cutPlane.referenceId);
    ASSERT_EQ(HostChangeElementDefaults(&defaults, nullptr, &mask), NoError);
    auto again = ClearedRecord<API_Element>();
    again.header.typeID = API_ElevationID;
    ASSERT_EQ(HostGetElementDefaults(&again, nullptr), NoError);
    EXPECT_STREQ(again.cutPlane.referenceId, "E-02");
    EXPECT_STREQ(again.cutPlane.name, "");
}

TEST_F(HostViewDatabases, WorksheetsAndWindows)
{
    auto sheet = ClearedRecord<API_DatabaseInfo>();
    sheet.typeID = APIWind_WorksheetID;
    sheet.name = GS::UniString("Blatt");
    sheet.ref = GS::UniString("Blatt");
    // NDAT writes the new worksheet's id back into sheet; a record of the section kind is refused.
    ASSERT_EQ(HostDatabaseRequest(FourCC("NDAT"), &sheet, nullptr), NoError);
    EXPECT_EQ(List("GWDI"), std::vector<API_Guid> {sheet.databaseUnId});
    auto wrongKind = ClearedRecord<API_DatabaseInfo>();
    wrongKind.typeID = APIWind_SectionID;
    EXPECT_EQ(HostDatabaseRequest(FourCC("NDAT"), &wrongKind, nullptr), APIERR_BADPARS);

    auto window = ClearedRecord<API_WindowInfo>();
    window.typeID = APIWind_WorksheetID;
    window.databaseUnId = sheet.databaseUnId;
    // After CHWD both the front window (GWIN) and the current database (GDAT) are this worksheet.
    ASSERT_EQ(HostAutomationRequest(FourCC("CHWD"), &window, nullptr), NoError);
    auto front = ClearedRecord<API_DatabaseInfo>();
    auto current = ClearedRecord<API_DatabaseInfo>();
    ASSERT_EQ(HostDatabaseRequest(FourCC("GWIN"), &front, nullptr), NoError);
    ASSERT_EQ(HostDatabaseRequest(FourCC("GDAT"), &current, nullptr), NoError);
    EXPECT_EQ(front.typeID, APIWind_WorksheetID);
    EXPECT_EQ(front.databaseUnId, sheet.databaseUnId);
    EXPECT_EQ(current.databaseUnId, sheet.databaseUnId);
    EXPECT_EQ(current.name.ToUtf8(), "Blatt");
    EXPECT_EQ(host->Fact("front-view"), "worksheet \"Blatt\"");

    // A fresh guid names no database, so both changes are refused and the front window stays on
    // the worksheet.
    window.databaseUnId = Model().NewGuid();
    EXPECT_EQ(HostAutomationRequest(FourCC("CHWD"), &window, nullptr), APIERR_BADID);
    EXPECT_EQ(Current(APIWind_WorksheetID, window.databaseUnId), APIERR_BADID);
    EXPECT_EQ(host->Fact("front-view"), "worksheet \"Blatt\"") << "a refused change keeps the window";
}

TEST_F(HostViewDatabases, PicturesNeedBmpDataAndRectanglesWithASize)
{
    const Bytes red = BmpRow({{0, 0, 255}});
    // Sixty zero bytes are no BMP file, x 0 to 0 has no width and a NaN angle has no direction.
    EXPECT_EQ(Picture({0, 0, 1, 1}, 0, Bytes(60, 0)), APIERR_BADPARS);
    EXPECT_EQ(Picture({0, 0, 0, 1}, 0, red), APIERR_BADPARS);
    EXPECT_EQ(Picture({0, 0, 1, 1}, std::nan(""), red), APIERR_BADPARS);
    API_Guid made {};
    ASSERT_EQ(Picture({-1, 2, 1, 4}, Pi / 2, red, &made), NoError);
    // The box is kept as given, the data read as a 1x1 BMP, storey 0 and layer 1 taken from the
    // defaults.
    EXPECT_EQ(host->Fact("element 1"), "picture (-1,2)-(1,4) angle 1.5708 bmp 1x1 storey 0 layer 1");
    EXPECT_EQ(host->Fact("pictures"), "floorplan storey 0: 1");
}

// A picture of two pixels, red then blue, over (0, 0)-(2, 1) turned by 90° stands
// at x -1 to 0 with red from y 0 to 1 and blue from 1 to 2.
TEST_F(HostViewDatabases, AViewIsWrittenAsPngWithItsPicturesTurned)
{
    ASSERT_EQ(Picture({0, 0, 2, 1}, Pi / 2, BmpRow({{0, 0, 255}, {255, 0, 0}})), NoError);
    TempFolder folder;
    const std::string path = folder.path() + "/view.png";
    std::string error;
    // At 10 pixels per metre the turned picture, x -1 to 0 and y 0 to 2, is 10 by 20 pixels; rows
    // run from the top, so row 3 lies near y 1.65 (blue) and row 16 near y 0.35 (red).
    ASSERT_TRUE(SimHost::WriteViewPng(Model(), {}, 10.0, path, error)) << error;
    GSPixMapHandle png = nullptr;
    ASSERT_TRUE(GX::ImageBase::ReadFile(IO::Location(path), png, GSPixMapPixelType32));
    EXPECT_EQ(GXGetGSPixMapWidth(png), 10);
    EXPECT_EQ(GXGetGSPixMapHeight(png), 20);
    const auto pixel = [&](int x, int y) {
        // Rows of 10 pixels, four bytes each; bytes 2, 1, 0 are returned so the array reads red,
        // green, blue.
        const std::uint8_t* p = GXGetGSPixMapBaseAddr(png) + (std::size_t(y) * 10 + std::size_t(x)) * 4;
        return std::array<int, 3> {p[2], p[1], p[0]};
    };
    EXPECT_EQ(pixel(5, 3), (std::array<int, 3> {0, 0, 255})) << "blue above";
    EXPECT_EQ(pixel(5, 16), (std::array<int, 3> {255, 0, 0})) << "red below";
    GXDeleteGSPixMap(png);

    SimHost::ViewChoice storeyOne;
    storeyOne.storey = 1;
    // Storey 1 holds no pictures, so nothing is written.
    EXPECT_FALSE(SimHost::WriteViewPng(Model(), storeyOne, 10.0, path, error));
    EXPECT_EQ(error, "no pictures in that view");
}

TEST_F(HostViewDatabases, ViewsAndPicturesSurviveTheProjectFile)
{
    ASSERT_EQ(MakeCutPlane(API_CutPlaneID, "Schnitt A", APISubElement_MainMarker), NoError);
    ASSERT_EQ(Current(APIWind_SectionID, List("GSDI")[0]), NoError);
    const Bytes red = BmpRow({{0, 0, 255}});
    ASSERT_EQ(Picture({0, 0, 1, 1}, 0, red), NoError);
    TempFolder folder;
    std::string error;
    // Saved as JSON and read into a separate model, so each check compares the read copy with the
    // live one.
    ASSERT_TRUE(SimHost::SaveProjectFile(Model(), folder.path() + "/p.json", error)) << error;
    SimHost::ProjectModel read;
    ASSERT_TRUE(SimHost::ReadProjectFile(folder.path() + "/p.json", read, error)) << error;
    ASSERT_EQ(read.content.views.size(), 1u);
    EXPECT_EQ(read.content.views[0].name, "Schnitt A");
    EXPECT_EQ(read.content.views[0].unId, Model().content.views[0].unId);
    // Element 0 is the cut plane and element 1 the picture, whose bytes and link to the section
    // view come back unchanged.
    ASSERT_EQ(read.content.elements.size(), 2u);
    EXPECT_EQ(read.content.elements[1].memo.pictureData, red);
    ASSERT_TRUE(read.content.elements[1].view.has_value());
    EXPECT_EQ(read.content.elements[1].view->databaseUnId, Model().content.views[0].unId);
}

class HostInputAndLayers : public HostApiTest
{};

TEST_F(HostInputAndLayers, LayersAreFoundByNameAndMadeOnce)
{
    API_Attribute layer;
    std::memset(&layer, 0, sizeof layer);
    layer.header.typeID = API_LayerID;
    std::strcpy(layer.header.name, "A_B");
    // Before it is made, searching the name answers APIERR_DELETED.
    EXPECT_EQ(HostSearchAttribute(&layer.header), APIERR_DELETED);
    ASSERT_EQ(HostCreateAttribute(&layer), NoError);
    // Index 1 is taken by the default layer, as the layers fact shows, so the new one gets 2.
    EXPECT_EQ(layer.header.index, 2);
    EXPECT_EQ(HostCreateAttribute(&layer), APIERR_BADPARS) << "the name is taken";
    // The index is reset so the 2 read back below comes from the name search.
    layer.header.index = 0;
    ASSERT_EQ(HostSearchAttribute(&layer.header), NoError);
    EXPECT_EQ(layer.header.index, 2);
    EXPECT_EQ(host->Fact("layers"), "1:Archicad-Ebene 2:A_B");
}

TEST_F(HostInputAndLayers, PointInputProgressStoreysToolboxAndViewTurn)
{
    // Answers are used in order: a picked point, then an empty answer that cancels; once the queue
    // is empty further requests cancel too.
    host->inputAnswers_.push_back(SimHost::InputAnswer::Picked(API_Coord3D {1, 2, 3}));
    host->inputAnswers_.push_back(SimHost::InputAnswer {});
    auto input = ClearedRecord<API_GetPointType>();
    ASSERT_EQ(HostInterfaceRequest(FourCC("IPOI"), &input, nullptr), NoError);
    EXPECT_EQ(input.pos.y, 2.0);
    EXPECT_EQ(HostInterfaceRequest(FourCC("IPOI"), &input, nullptr), APIERR_CANCEL);
    EXPECT_EQ(HostInterfaceRequest(FourCC("IPOI"), &input, nullptr), APIERR_CANCEL) << "no answer cancels";

    GS::UniString title("Survanto Add-On"), phase("Bilder");
    std::int16_t phases = 1;
    std::int32_t maximum = 3, step = 1;
    ASSERT_EQ(HostInterfaceRequest(FourCC("IPWD"), &title, &phases), NoError);
    ASSERT_EQ(HostInterfaceRequest(FourCC("SPRP"), &phase, &maximum), NoError);
    // Two steps of 1 against a maximum of 3 leave the progress at 2/3 when CPWD closes it.
    ASSERT_EQ(HostInterfaceRequest(FourCC("IPRV"), &step, nullptr), NoError);
    ASSERT_EQ(HostInterfaceRequest(FourCC("IPRV"), &step, nullptr), NoError);
    ASSERT_EQ(HostInterfaceRequest(FourCC("CPWD"), nullptr, nullptr), NoError);
    EXPECT_EQ(host->Fact("progress"), "\"Survanto Add-On\" \"Bilder\" 2/3 closed");

    // A level is given to storey 1 so it exists; storey 5 has none and is refused with
    // APIERR_BADINDEX.
    Model().content.storeyLevels[1] = 3.0;
    auto go = ClearedRecord<API_StoryCmdType>();
    go.index = 1;
    ASSERT_EQ(HostEnvironmentRequest(FourCC("CSTO"), &go, nullptr), NoError);
    EXPECT_EQ(Model().currentStorey, 1);
    go.index = 5;
    EXPECT_EQ(HostEnvironmentRequest(FourCC("CSTO"), &go, nullptr), APIERR_BADINDEX);

    auto fill = ClearedRecord<API_ToolBoxItem>();
    fill.typeID = API_HatchID;
    // STBX sets the current tool to fill and GTBX reads it back.
    ASSERT_EQ(HostEnvironmentRequest(FourCC("STBX"), &fill, nullptr), NoError);
    auto current = ClearedRecord<API_ToolBoxItem>();
    ASSERT_EQ(HostEnvironmentRequest(FourCC("GTBX"), &current, nullptr), NoError);
    EXPECT_EQ(current.typeID, API_HatchID);

    Model().planRotation = Pi / 6;
    auto tranmat = ClearedRecord<API_Tranmat>();
    ASSERT_EQ(HostDatabaseRequest(FourCC("GZOM"), nullptr, &tranmat), NoError);
    // tmx[0] and tmx[4] hold the cosine and sine of the plan rotation, so their atan2 is the Pi /
    // 6 set above.
    EXPECT_NEAR(std::atan2(tranmat.tmx[4], tranmat.tmx[0]), Pi / 6, 1e-12);
}

}  // namespace
