/*
 * Exercises the main measuring palette as the user reaches it: WallFixture's model with the wall
 * tool selected and the palette opened through its menu. Tests change palette items through DG,
 * either as clicks and changes or as bare messages for items the current tool hides. They then
 * read back the add-on's measuring mode, point step, saved tool options, sub-palettes, placed
 * elements and preferences. ModeButtons lists the palette's exclusive mode buttons, and
 * ToolShowing picks a tool under which the palette shows each one. Several tests set Main()'s
 * mode, step or current tool directly before a change, so that the change's effect on them is
 * visible.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "MarkerSupport.hpp"
#include "TestDialogs.hpp"
#include "WallFixture.hpp"
#include "curves/Curve3DPalette.hpp"
#include "frame/MenuIds.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MarkerPart.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "palettes/PhotoPalette.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "persistence/QuintairData.hpp"
#include "profiles/SectionPalette.hpp"

using namespace MainPaletteItems;

namespace
{

constexpr short Palette = Survanto::MainPaletteDialogId;
// Twenty-six buttons. The exclusive-group test asks IsMeasuringModeButton of every item id from -1
// to 82 and expects true for exactly these.
constexpr std::int16_t ModeButtons[] = {
    AlignInstrumentItem, ReferenceHeightModeItem, TopElevationItem,  BottomElevationItem,    DistanceModeItem, AngleModeItem,
    AbsoluteZModeItem,   FirstOptionItem,         SecondOptionItem,  ThirdOptionItem,        FourthOptionItem, FifthOptionItem,
    WallThicknessItem,   TrapezoidWallItem,       RevealItem,        FreeAreaHeightModeItem, WidthModeItem,    DepthModeItem,
    RotationModeItem,    PolygonWallItem,         RadiatorNicheItem, WindowSillItem,         BeamWidthItem,    BeamHeightItem,
    MorphPointsItem,     MorphFromMarkersItem};
// The object subtype under which the photo buttons act; other object subtypes leave them without
// effect.
constexpr std::int32_t PhotoSubtype = FourCC("SVPH");

// Any open mode other than Closed counts as open.
bool IsOpen(const CDialogBase& palette) { return palette.GetOpenMode() != CDialogBase::Closed; }

// A tool whose palette shows the mode button, from the palette's table of what
// each tool shows; the buttons every tool shows are taken with the wall tool.
std::int32_t ToolShowing(std::int16_t button)
{
    // For example DepthModeItem is reached through the column tool and MorphFromMarkersItem
    // through the morph tool.
    switch (button)
    {
        case RevealItem:
        case RadiatorNicheItem:
        case WindowSillItem: return API_WindowID;
        case FreeAreaHeightModeItem: return API_MeshID;
        case WidthModeItem:
        case DepthModeItem:
        case RotationModeItem: return API_ColumnID;
        case BeamWidthItem:
        case BeamHeightItem: return API_BeamID;
        case MorphPointsItem:
        case MorphFromMarkersItem: return API_MorphID;
        default: return API_WallID;
    }
}

}  // namespace

// The palette opened from its menu, as the user has it in front of them.
class MainPaletteTest : public WallFixture
{
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        // The wall tool is chosen before opening, so the palette starts with the wall tool's
        // items.
        Host().SelectTool(API_WallID, 0);
        ChooseMenu(MainPaletteMenu, 1);
        ASSERT_TRUE(DG::IsOpen(Palette));
    }

    void ChooseMenu(std::int16_t menu, std::int32_t item)
    {
        // A cleared record with only the menu resource and item index set, handed straight to the
        // add-on's menu handler.
        auto params = ClearedRecord<API_MenuParams>();
        params.menuResID = menu;
        params.itemIndex = item;
        Main().HandleMenuCommand(params);
    }

    // Only items with a nonzero value count, returned in the order of ModeButtons.
    std::vector<std::int16_t> ButtonsOn()
    {
        std::vector<std::int16_t> on;
        for (const std::int16_t item : ModeButtons)
            if (DG::GetItemValue(Palette, item) != 0.0) on.push_back(item);
        return on;
    }
};

TEST_F(MainPaletteTest, MenuOpensThePaletteAndClosesItAgain)
{
    // Item 2 of the palette's menu and item 1 of the debug palette's menu leave the palette open;
    // item 1 of the palette menu toggles it.
    ChooseMenu(MainPaletteMenu, 2);
    ChooseMenu(DebugPaletteMenu, 1);
    EXPECT_TRUE(DG::IsOpen(Palette));
    ChooseMenu(MainPaletteMenu, 1);
    EXPECT_FALSE(DG::IsOpen(Palette));
    ChooseMenu(MainPaletteMenu, 1);
    EXPECT_TRUE(DG::IsOpen(Palette));
}

// The group as the palette's table gives it, asked of every item; whichever
// buttons were on, the one the user turns on is the only one left on, and the
// angle snap beside the group keeps its value.
TEST_F(MainPaletteTest, ModeButtonsFormOneExclusiveGroup)
{
    // Members and non-members alike are checked against the group table.
    for (std::int16_t item = -1; item <= 82; ++item)
    {
        const bool inGroup = std::find(std::begin(ModeButtons), std::end(ModeButtons), item) != std::end(ModeButtons);
        EXPECT_EQ(Survanto::IsMeasuringModeButton(item), inGroup) << item;
    }
    DG::PopupSelectItem(Palette, MorphKindItem, 2);  // the morph button then starts its mode instead of making a morph at once
    for (const std::int16_t button : ModeButtons)
    {
        // The tool is switched first so that the button is one the palette shows.
        Host().SelectTool(ToolShowing(button), 0);
        // Only a solid mesh measures its reference height.
        if (button == FreeAreaHeightModeItem) DG::ChangeItem(Palette, MeshKindItem, 2);
        for (const std::int16_t item : ModeButtons) SetItem(item, 1.0);
        SetItem(AngleSnapItem, 1.0);
        DG::ChangeItem(Palette, button, 1.0);
        EXPECT_EQ(ButtonsOn(), std::vector<std::int16_t> {button}) << button;
        EXPECT_EQ(DG::GetItemValue(Palette, AngleSnapItem), 1.0) << button;
    }
}

TEST_F(MainPaletteTest, ModeButtonStartsItsModeAndDropsThePoints)
{
    SetPoints({{1, 1, 0}, {2, 2, 0}});
    // Turning the distance mode on sets step 1 and drops the two points set before.
    DG::ChangeItem(Palette, DistanceModeItem, 1.0);
    EXPECT_EQ(Main().measuringMode, DistanceModeItem);
    EXPECT_EQ(Main().pointStep, 1);
    EXPECT_EQ(Main().actionPoints.GetSize(), 0u);

    // Turning the same button off leaves mode and step as they were.
    DG::ChangeItem(Palette, DistanceModeItem, 0.0);
    EXPECT_EQ(Main().measuringMode, DistanceModeItem);
    EXPECT_EQ(Main().pointStep, 1);

    DG::ChangeItem(Palette, ReferenceHeightModeItem, 1.0);
    EXPECT_EQ(Main().measuringMode, ReferenceHeightModeItem);
    // The reference-height mode enables its value field.
    EXPECT_TRUE(DG::IsItemEnabled(Palette, ReferenceHeightItem));
}

TEST_F(MainPaletteTest, OptionButtonIsRememberedForTheTool)
{
    DG::ChangeItem(Palette, ThirdOptionItem, 1.0);
    EXPECT_EQ(Main().measuringMode, ThirdOptionItem);
    EXPECT_EQ(Main().pointStep, 1);
    // toolOptions counts from 0 and the saved option from 1: the third option is index 2 and saved
    // as 3.
    EXPECT_EQ(Main().toolOptions[2], 1);
    EXPECT_EQ(Main().SavedToolOptionOf(API_WallID), 3);

    DG::ChangeItem(Palette, ThirdOptionItem, 0.0);
    // Unlike the distance mode, turning an option off clears mode and step to 0 and forgets the
    // saved option.
    EXPECT_EQ(Main().measuringMode, 0);
    EXPECT_EQ(Main().pointStep, 0);
    EXPECT_EQ(Main().toolOptions[2], 0);
    EXPECT_EQ(Main().SavedToolOptionOf(API_WallID), 0);

    // With currentTool set directly, the fifth option is stored for the column while the wall's
    // stays 0.
    Main().currentTool = API_ColumnID;
    DG::ChangeItem(Palette, FifthOptionItem, 1.0);
    EXPECT_EQ(Main().SavedToolOptionOf(API_ColumnID), 5);
    EXPECT_EQ(Main().SavedToolOptionOf(API_WallID), 0);
}

// These tools take the button's points into a sub-palette: the mode starts, but
// no option is chosen or remembered for the tool.
TEST_F(MainPaletteTest, OptionButtonOfASubPaletteToolStartsItsPoints)
{
    struct Case
    {
        std::int32_t tool;
        std::int16_t item;
        double valueAfter;
    };
    const Case cases[] = {{API_MorphID, FirstOptionItem, 0.0},
                          {API_PolyLineID, FirstOptionItem, 1.0},
                          {API_MorphID, SecondOptionItem, 1.0},
                          {API_HatchID, SecondOptionItem, 1.0},
                          {API_SlabID, SecondOptionItem, 1.0}};
    for (const Case& c : cases)
    {
        // Each case starts from a running distance mode at step 3, so the reset to step 1 is
        // visible.
        DG::ChangeItem(Palette, DistanceModeItem, 1.0);
        Main().pointStep = 3;
        Main().currentTool = c.tool;
        DG::ChangeItem(Palette, c.item, 1.0);
        // Only the morph tool's first option uses the section palette; every other case opens the
        // curve palette.
        const CDialogBase& subPalette = c.tool == API_MorphID && c.item == FirstOptionItem
                                            ? static_cast<const CDialogBase&>(Main().sectionPalette)
                                            : Main().curvePalette;
        EXPECT_TRUE(IsOpen(subPalette)) << c.tool;
        EXPECT_EQ(Main().measuringMode, c.item) << c.tool;
        EXPECT_EQ(Main().pointStep, 1) << c.tool;
        // Afterwards the button is 0 for the morph's first option and 1 for the others.
        EXPECT_EQ(DG::GetItemValue(Palette, c.item), c.valueAfter) << c.tool << " mirrors the open palette";
        EXPECT_EQ(Main().SavedToolOptionOf(c.tool), 0) << c.tool;

        // A second change while the sub-palette is open registers no new host palette.
        const std::size_t registered = Host().palettes_.size();
        DG::ChangeItem(Palette, c.item, 1.0);
        EXPECT_EQ(Host().palettes_.size(), registered) << c.tool << ": a second change opens nothing";
        EXPECT_EQ(Host().palettes_.back().flags, 407);
        // Both sub-palettes are closed, the button is turned off and the wall tool comes back, so
        // the next case starts with none open.
        Main().sectionPalette.Close();
        Main().curvePalette.Close();
        DG::ChangeItem(Palette, c.item, 0.0);
        Main().currentTool = API_WallID;
    }
}

TEST_F(MainPaletteTest, PolygonButtonsServeTheToolsThatCollectAPolygon)
{
    DG::ChangeItem(Palette, SecondOptionItem, 1.0);
    // Under the wall tool's second option the finish buttons stay disabled until points are
    // measured.
    EXPECT_FALSE(DG::IsItemEnabled(Palette, FinishOpenPolygonItem)) << "not before the polygon has its points";
    const API_Coord3D points[] = {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 4, 0}, {4, 5, 0}, {0, 5, 0}};
    for (const API_Coord3D& p : points)
    {
        measuringState.measuredX = p.x;
        measuringState.measuredY = p.y;
        measuringState.measuredZ = p.z;
        // Each call hands the point just written into measuringState to the running mode.
        Main().OnMeasuredPoint(10);
    }
    // After six points both finish buttons are enabled.
    EXPECT_TRUE(DG::IsItemEnabled(Palette, FinishOpenPolygonItem));
    EXPECT_TRUE(DG::IsItemEnabled(Palette, FinishClosedPolygonItem));

    // While a polygon is being finished its points stay.
    SetPoints({{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 4, 0}});
    // With the closed-polygon finish pressed, switching to the first option keeps the four points
    // but disables both finish buttons.
    SetItem(FinishClosedPolygonItem, 1.0);
    DG::ChangeItem(Palette, FirstOptionItem, 1.0);
    EXPECT_EQ(Main().actionPoints.GetSize(), 4u);
    EXPECT_FALSE(DG::IsItemEnabled(Palette, FinishOpenPolygonItem));
    EXPECT_FALSE(DG::IsItemEnabled(Palette, FinishClosedPolygonItem));
}

TEST_F(MainPaletteTest, NothingIsHandledWhileBusyOrForAnotherDialog)
{
    // While busy, a change is ignored and the mode stays 0.
    Main().busy = true;
    DG::ChangeItem(Palette, DistanceModeItem, 1.0);
    EXPECT_EQ(Main().measuringMode, 0);
    Main().busy = false;

    // A change message carrying another dialog's id is ignored as well.
    Main().DialogCallback(DG::MsgChange, 32425, DistanceModeItem, 0);
    EXPECT_EQ(Main().measuringMode, 0);
}

// Before a mode button changes, the station gets its marker unless it has one.
TEST_F(MainPaletteTest, AModeButtonPlacesTheStationMarkerOnce)
{
    LoadOwnLibrary(Host());
    // The marker is expected at these station coordinates.
    measuringState.stationMode = 1;
    measuringState.stationX = 2.0;
    measuringState.stationY = 3.0;
    measuringState.stationZ = 1.5;
    const auto stationMarkers = [this] { return PlacedObjectsOf(Model(), MarkerPart::InstrumentStation); };
    DG::ChangeItem(Palette, DistanceModeItem, 1.0);
    ASSERT_EQ(stationMarkers().size(), 1u);
    EXPECT_EQ(stationMarkers().front()->record.object.position.x, 2.0);
    EXPECT_EQ(stationMarkers().front()->record.object.position.y, 3.0);
    // The placed marker's guid becomes the station's reference element.
    EXPECT_EQ(Main().stationReferenceElement, stationMarkers().front()->record.header.guid);
    DG::ChangeItem(Palette, AngleModeItem, 1.0);
    EXPECT_EQ(stationMarkers().size(), 1u) << "the station has its marker";
}

// "Shot 2D" and "Shot 3D" feed picked points to the running mode until the input
// is cancelled; in the floor plan the height is the palette's. "Shot 2D" lies
// hidden, out of the user's reach: it is asked by its click message.
TEST_F(MainPaletteTest, ShotButtonsFeedPickedPointsToTheRunningMode)
{
    for (const short item : {Shot2DItem, Shot3DItem})
    {
        SCOPED_TRACE(item);
        Model().content.elements.clear();
        DG::ChangeItem(Palette, FirstOptionItem, 1.0);
        SetItem(ShotHeightItem, 1.25);
        // Two picks at height 7, then an empty answer that cancels the input after one wall.
        Host().inputAnswers_ = {SimHost::InputAnswer::Picked({0, 0, 7}), SimHost::InputAnswer::Picked({4, 0, 7}), {}};
        if (item == Shot2DItem)
            DG::SendDialogMessage(Palette, DG::MsgClick, item, 0);
        else
            DG::ClickItem(Palette, item);
        ASSERT_EQ(Walls().size(), 1u);
        EXPECT_EQ(Walls()[0].begC.x, 0.0);
        EXPECT_EQ(Walls()[0].endC.x, 4.0);
        // The picked z of 7 is replaced by the palette's shot height 1.25.
        EXPECT_EQ(measuringState.measuredZ, 1.25);
        EXPECT_EQ(Main().MainPaletteItemValue(ShotHeightItem), 1.25);
        // All three answers are consumed.
        EXPECT_TRUE(Host().inputAnswers_.empty());
    }
}

// The measured points of a wall mode end in walls, one after the other.
TEST_F(MainPaletteTest, WallModeBuildsWallAfterWall)
{
    DG::ChangeItem(Palette, FirstOptionItem, 1.0);
    // The second and third points coincide: points one and two make the first wall, three and four
    // the second, which starts at (4, 0) and ends at y 3.
    const API_Coord3D points[] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    for (const API_Coord3D& p : points)
    {
        measuringState.measuredX = p.x;
        measuringState.measuredY = p.y;
        measuringState.measuredZ = p.z;
        Main().OnMeasuredPoint(10);
    }
    ASSERT_EQ(Walls().size(), 2u);
    EXPECT_EQ(Walls()[1].begC.x, 4.0);
    EXPECT_EQ(Walls()[1].endC.y, 3.0);
    EXPECT_EQ(Main().measuringMode, FirstOptionItem);
    // After each wall the mode stays and the step returns to 1, ready for the next pair.
    EXPECT_EQ(Main().pointStep, 1);
}

// Items that run a command of the add-on, and what remains of the change. The
// morph tool keeps its third option hidden: that one is asked by its message.
TEST_F(MainPaletteTest, ItemsRunTheirCommands)
{
    // Marks a mode or step the case leaves unchecked.
    constexpr int Unchanged = -1;
    struct Case
    {
        const char* label;
        std::int32_t tool;
        short item;
        int mode;
        int step;
        double valueAfter;
    };
    const Case cases[] = {
        {"pick measured points", API_WallID, PickPointsItem, PickPointsItem, 1, 1.0},
        {"mesh from activated points, none selected", API_MeshID, SecondOptionItem, Unchanged, Unchanged, 0.0},
        {"mesh with a boundary, none selected", API_MeshID, ThirdOptionItem, Unchanged, Unchanged, 0.0},
        {"morph along the rail without a rail", API_MorphID, ThirdOptionItem, Unchanged, 0, 0.0},
        {"beams between two lines, none selected", API_BeamID, FourthOptionItem, Unchanged, Unchanged, 0.0},
        {"morph from selected markers, none selected", API_MorphID, MorphFromMarkersItem, MorphFromMarkersItem, 0, 0.0},
        {"radiator niche", API_WindowID, RadiatorNicheItem, RadiatorNicheItem, 1, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Host().SelectTool(c.tool, 0);
        // Each case starts with morph kind 1 and a distance mode at step 2, so a command that
        // leaves mode or step alone shows them unchanged.
        DG::PopupSelectItem(Palette, MorphKindItem, 1);
        Main().measuringMode = DistanceModeItem;
        Main().pointStep = 2;
        if (c.tool == API_MorphID && c.item == ThirdOptionItem)
            SendChangeMessage(Palette, c.item, 1.0);
        else
            DG::ChangeItem(Palette, c.item, 1.0);
        // With no selection or rail, no case builds any element.
        EXPECT_EQ(Host().Fact("elements"), "none") << "nothing to build from";
        if (c.mode != Unchanged)
        {
            EXPECT_EQ(Main().measuringMode, c.mode);
        }
        if (c.step != Unchanged)
        {
            EXPECT_EQ(Main().pointStep, c.step);
        }
        // The commands that need a selection leave their button off; pick points and the niche
        // stay on.
        EXPECT_EQ(DG::GetItemValue(Palette, c.item), c.valueAfter);
    }
}

// A push menu keeps the entry chosen and stays pressed; the palette follows it.
TEST_F(MainPaletteTest, PushMenusStayPressedWithTheirEntry)
{
    Host().SelectTool(API_WindowID, 0);
    // Choosing entry 3 keeps it selected, sets the push menu's value to 1 and changes the reveal
    // button's icon.
    DG::ChangeItem(Palette, RevealKindItem, 3);
    EXPECT_EQ(DG::PopupGetSelected(Palette, RevealKindItem), 3);
    EXPECT_EQ(DG::GetItemValue(Palette, RevealKindItem), 1.0);
    EXPECT_EQ(DG::GetItemIcon(Palette, RevealItem), 32666) << "both reveals measured from inside";
    // Opening side 2 leaves a single reveal kind in the menu.
    DG::ChangeItem(Palette, OpeningSideItem, 2);
    EXPECT_EQ(DG::GetItemValue(Palette, OpeningSideItem), 1.0);
    EXPECT_EQ(DG::PopupGetItemCount(Palette, RevealKindItem), 1) << "from outside only one reveal kind";

    Host().SelectTool(API_MeshID, 0);
    // Mesh kind 2 enables the reference-height mode and its field; kind 1 disables the mode again.
    DG::ChangeItem(Palette, MeshKindItem, 2);
    EXPECT_EQ(DG::GetItemValue(Palette, MeshKindItem), 1.0);
    EXPECT_TRUE(DG::IsItemEnabled(Palette, FreeAreaHeightModeItem)) << "a solid mesh measures its reference height";
    EXPECT_TRUE(DG::IsItemEnabled(Palette, FreeAreaHeightItem));
    DG::ChangeItem(Palette, MeshKindItem, 1);
    EXPECT_FALSE(DG::IsItemEnabled(Palette, FreeAreaHeightModeItem));

    Host().SelectTool(API_MorphID, 0);
    DG::ChangeItem(Palette, MorphKindItem, 2);
    EXPECT_EQ(DG::PopupGetSelected(Palette, MorphKindItem), 2);
    EXPECT_EQ(DG::GetItemValue(Palette, MorphKindItem), 1.0);
}

// The orthophoto import and the photo palettes open and close from their buttons,
// which show whether they are open; the photo palettes only for the photo object.
// Other tools hide the photo buttons: their messages still open nothing.
TEST_F(MainPaletteTest, SubPalettesToggleAndTheirButtonsMirrorThem)
{
    DG::ChangeItem(Palette, OrthophotoImportItem, 1.0);
    EXPECT_TRUE(IsOpen(Main().importPalette));
    EXPECT_EQ(Host().palettes_.back().flags, 243);
    DG::ChangeItem(Palette, OrthophotoImportItem, 0.0);
    EXPECT_FALSE(IsOpen(Main().importPalette));
    EXPECT_EQ(DG::GetItemValue(Palette, OrthophotoImportItem), 0.0);

    // Under the wall tool a bare change message opens nothing, and the button keeps the 1.0 sent.
    SendChangeMessage(Palette, PhotoFolderItem, 1.0);
    EXPECT_FALSE(IsOpen(Main().photoFolderDialog)) << "not with the wall tool";
    EXPECT_EQ(DG::GetItemValue(Palette, PhotoFolderItem), 1.0);

    Host().SelectTool(API_ObjectID, 0);
    // Under the object tool without the photo subtype the folder palette stays closed and the
    // button is reset to 0.
    SendChangeMessage(Palette, PhotoFolderItem, 1.0);
    EXPECT_FALSE(IsOpen(Main().photoFolderDialog)) << "only for the photo object";
    EXPECT_EQ(DG::GetItemValue(Palette, PhotoFolderItem), 0.0);

    Host().SelectTool(API_ObjectID, PhotoSubtype);
    DG::ChangeItem(Palette, PhotoFolderItem, 1.0);
    EXPECT_TRUE(IsOpen(Main().photoFolderDialog));
    EXPECT_EQ(Host().palettes_.back().flags, 211);
    EXPECT_EQ(DG::GetItemValue(Palette, PhotoFolderItem), 1.0);
    // Opening the folder palette also opens its preview, and the preview button shows it.
    EXPECT_TRUE(IsOpen(Main().photoFolderDialog.photoPalette)) << "the folder palette shows its preview";
    EXPECT_EQ(DG::GetItemValue(Palette, PhotoPreviewItem), 1.0);
    DG::ChangeItem(Palette, PhotoPreviewItem, 0.0);
    EXPECT_FALSE(IsOpen(Main().photoFolderDialog.photoPalette));
    // A location set before reopening is loaded; the name item shows the file name without folder
    // or extension.
    Main().photoFolderDialog.photoPalette.photoLocation = IO::Location(std::string("/site/Hof.jpg"));
    DG::ChangeItem(Palette, PhotoPreviewItem, 1.0);
    EXPECT_TRUE(IsOpen(Main().photoFolderDialog.photoPalette));
    EXPECT_EQ(DG::GetItemText(PhotoPalette::DialogId, PhotoPalette::NameItem).ToUtf8(), "Hof") << "the preview loads its photo";
    EXPECT_EQ(DG::GetItemValue(Palette, PhotoPreviewItem), 1.0);

    // Passing true turns the folder button off even though the folder palette is still open here.
    Main().SyncPhotoFolderButton(true);
    EXPECT_EQ(DG::GetItemValue(Palette, PhotoFolderItem), 0.0) << "the photo folder palette is closing";
}

// The automatic choice of pictures is the current user's, kept with the project.
// Other objects hide the button: its message still changes nothing.
TEST_F(MainPaletteTest, AutomaticPicturesAreTheCurrentUsersChoice)
{
    // The choice is read afresh on each call, so it sees changes made through the palette.
    auto choice = [this] { return Main().userData.GetCurrentUserData(measuringState, Main()).automaticPictures; };
    Host().SelectTool(API_ObjectID, 0);
    SendChangeMessage(Palette, AutomaticPicturesItem, 1.0);
    // A message under the plain object tool leaves the choice false.
    EXPECT_FALSE(choice()) << "only for the photo object";

    Host().SelectTool(API_ObjectID, PhotoSubtype);
    DG::ChangeItem(Palette, AutomaticPicturesItem, 1.0);
    EXPECT_TRUE(choice());
    DG::ChangeItem(Palette, AutomaticPicturesItem, 0.0);
    EXPECT_FALSE(choice());
}

// Opening starts a fresh measuring session and remembers that the palette is open;
// the close box forgets it, a close by the add-on or the host does not.
TEST_F(MainPaletteTest, TheCloseBoxDecidesWhetherThePaletteReopens)
{
    // The two depth labels use a different font from the option buttons.
    EXPECT_EQ(DG::GetItemFont(Palette, RevealDepthLabelItem), 8);
    EXPECT_EQ(DG::GetItemFont(Palette, MorphDepthLabelItem), 8);
    EXPECT_EQ(DG::GetItemFont(Palette, FirstOptionItem), 0);

    // A close by the add-on keeps the palette recorded as open, so restoring reopens it.
    Main().Close();
    Main().RestoreOpenState(503);
    EXPECT_TRUE(DG::IsOpen(Palette));

    // Preferences are cleared so that the following load shows only what the close box saved.
    Host().preferences_.reset();
    // The close box returns -1 and records the palette as closed; restoring afterwards leaves it
    // shut.
    EXPECT_EQ(DG::CloseByUser(Palette), -1);
    EXPECT_FALSE(DG::IsOpen(Palette));
    ASSERT_TRUE(Main().LoadPreferences()) << "the close box saved the preferences";
    Main().RestoreOpenState(503);
    EXPECT_FALSE(DG::IsOpen(Palette));

    Host().preferences_.reset();
    // The align button set here must be off again once the menu reopens the palette.
    SetItem(AlignInstrumentItem, 1.0);
    ChooseMenu(MainPaletteMenu, 1);
    EXPECT_EQ(DG::GetItemValue(Palette, AlignInstrumentItem), 0.0) << "a fresh measuring session";
    Main().Close();
    ASSERT_TRUE(Main().LoadPreferences()) << "opening saved the preferences";
    Main().RestoreOpenState(503);
    EXPECT_TRUE(DG::IsOpen(Palette));
}

TEST_F(MainPaletteTest, ResetClearsTheValueFields)
{
    // Sixteen fields are filled with 2.5 before the reset; all but FreeAreaHeightItem are then
    // expected at 0.
    for (short item : {AbsoluteZModeItem, SpatialDistanceItem, AngleItem, AbsoluteZItem, PlanDistanceItem, ReferenceHeightItem,
                       RevealDepthItem, RevealWidthItem, SecondRevealDepthItem, SecondRevealWidthItem, FreeAreaHeightItem,
                       HeightDifferenceItem, NicheDepthItem, NicheHeightItem, SillDepthItem, SillThicknessItem})
        SetItem(item, 2.5);
    DG::ClickItem(Palette, ResetValuesItem);
    for (short item : {AbsoluteZModeItem, SpatialDistanceItem, AngleItem, AbsoluteZItem, PlanDistanceItem, ReferenceHeightItem,
                       RevealDepthItem, RevealWidthItem, SecondRevealDepthItem, SecondRevealWidthItem, HeightDifferenceItem,
                       NicheDepthItem, NicheHeightItem, SillDepthItem, SillThicknessItem})
        EXPECT_EQ(DG::GetItemValue(Palette, item), 0.0) << item;
    EXPECT_EQ(DG::GetItemValue(Palette, FreeAreaHeightItem), 2.5) << "the free-area height stays";
}
