/*
 * Drives the measuring dispatcher through every mode and tool combination listed in a table and
 * checks what each sequence of shots leaves behind. It checks the sounds, the final mode and step,
 * the elements created, the curve palette fed, the markers and the prompt. Further checks follow
 * one shot's path: shot codes, silent runs, sound files, dropped non-finite points, opening walls
 * and the hand-back to the tool after an action ends. The checks share the fixture's host model
 * and palette, so each check sets up the modes and tools it needs itself.
 */
#include <cctype>
#include <limits>

#include "DG/DG.hpp"
#include "DispatcherFixture.hpp"
#include "Win/WinStandIns.hpp"
#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "profiles/SectionPalette.hpp"

namespace
{

// Variation passed to StartMode for the photo-object case.
constexpr std::int32_t PhotoSubtype = FourCC("SVPH");

// One row of the mode table: start the mode with the given tool and variation, select the listed
// popup entries, shoot points NthPoint(0..points-1) and compare the results.
struct ModeCase
{
    const char* label;
    std::int16_t mode;
    std::int32_t tool;
    std::int32_t variation;
    std::vector<std::pair<std::int16_t, short>> items;  // push menus of the palette and the entry they show
    int points;
    // One letter per shot, in shot order, as SoundLetters reports them; "n" is the no-command
    // sound.
    std::string sounds;
    // Expected measuringMode after the last shot; 0 means the action ended and left the mode.
    std::int16_t finalMode;
    // Expected pointStep after the last shot. Collecting modes end at 3, and the slab that
    // alternates ends at 5 after four shots ("1212").
    std::int16_t finalStep;
    std::size_t made = 0;  // elements the creators added to the project
    // The curve palette the points went to, with its vertices: "main:2", "profile:2".
    const char* curve = "";
};

// The tables of the measuring modes, tool by tool. A creator makes its element and
// ends the action (step 1 after +1). The hand-back to the tool after an ended action
// switches on the tool's remembered option, none here: objects and lamps placed at
// every point make their first one only.
const ModeCase modeCases[] = {
    {"alignment", 1, 0, 0, {}, 2, "12", 0, 1},
    {"top elevation", 3, 0, 0, {}, 1, "1", 0, 0},
    {"bottom elevation", 4, 0, 0, {}, 1, "1", 0, 0},
    {"distance", 5, 0, 0, {}, 2, "12", 0, 1},
    {"angle", 6, 0, 0, {}, 2, "12", 0, 1},
    {"absolute z", 7, 0, 0, {}, 1, "1", 0, 0},

    {"wall", 14, 1, 0, {}, 2, "12", 14, 1, 1},
    {"column", 14, 2, 0, {}, 3, "112", 14, 1, 1},
    {"beam", 14, 3, 0, {}, 2, "12", 14, 1, 1},
    {"window without a wall", 14, 4, 0, {}, 2, "12", 14, 1},
    {"door without a wall", 14, 5, 0, {}, 3, "112", 14, 1},
    {"object at every point", 14, 6, 0, {}, 2, "11", 14, 1, 1},
    {"photo object without a photo", 14, 6, PhotoSubtype, {}, 2, "12", 14, 1},
    {"lamp at every point", 14, 7, 0, {}, 2, "11", 14, 1, 1},
    {"slab alternates", 14, 8, 0, {}, 4, "1212", 14, 5},
    {"roof without an outline", 14, 9, 0, {}, 3, "112", 14, 1},
    {"mesh collects", 14, 10, 0, {}, 2, "11", 14, 3},
    {"level dimension", 14, 13, 0, {}, 2, "11", 14, 1, 2},
    {"fill collects", 14, 18, 0, {}, 2, "11", 14, 3},
    {"line", 14, 19, 0, {}, 2, "12", 14, 1, 1},
    {"polyline", 14, 20, 0, {}, 2, "11", 14, 3, 1, "main:2"},
    {"circle", 14, 21, 0, {}, 3, "112", 14, 1, 1},
    {"circle tool takes nothing", 14, 22, 0, {}, 1, "1", 14, 1},
    {"spline collects", 14, 23, 0, {}, 2, "11", 14, 3},
    {"hotspot", 14, 24, 0, {}, 2, "11", 14, 1, 2},
    {"extruded shell without walls", 14, 43, 0, {}, 7, "1111112", 14, 1},
    {"morph profile points", 14, 45, 0, {}, 2, "11", 14, 1, 0, "profile:2"},

    {"polygon wall", 15, 1, 0, {}, 4, "1212", 15, 5},
    {"polygon beam", 15, 3, 0, {}, 4, "1212", 15, 5},
    {"round column", 15, 2, 0, {}, 3, "112", 15, 1, 1},
    {"window side points without a wall", 15, 4, 0, {}, 2, "12", 15, 1},
    {"door side points without a wall", 15, 5, 0, {}, 3, "112", 15, 1},
    {"object over 3 points", 15, 6, 0, {}, 3, "112", 15, 1, 1},
    {"lamp over 3 points", 15, 7, 0, {}, 3, "112", 15, 1, 1},
    {"arc", 15, 21, 0, {}, 3, "112", 15, 1, 1},
    {"ruled shell without walls", 15, 43, 0, {}, 8, "11111112", 15, 1},
    {"morph rail points", 15, 45, 0, {}, 2, "11", 15, 3, 0, "main:2"},
    {"slab outline", 15, 8, 0, {}, 2, "11", 15, 3, 1, "main:2"},
    {"fill outline", 15, 18, 0, {}, 1, "1", 15, 2, 0, "main:1"},
    {"roof takes nothing", 15, 9, 0, {}, 1, "1", 15, 1},

    {"curved wall", 16, 1, 0, {}, 3, "112", 16, 1, 1},
    {"inclined column", 16, 2, 0, {}, 5, "11112", 16, 1, 1},
    {"slanted beam", 16, 3, 0, {}, 2, "12", 16, 1, 1},
    {"dome from five points", 16, 43, 0, {}, 5, "11112", 16, 1, 0},
    {"mesh takes nothing", 16, 10, 0, {}, 1, "1", 16, 1},
    {"round wall", 17, 1, 0, {}, 3, "112", 17, 1, 2},
    {"column on an edge", 17, 2, 0, {}, 2, "12", 17, 1, 1},
    {"beam length collects", 17, 3, 0, {}, 2, "11", 17, 3},
    {"dome without a curved wall", 17, 43, 0, {}, 2, "12", 17, 1},
    {"inclined wall", 18, 1, 0, {}, 3, "112", 18, 1, 1},
    {"column from one point", 18, 2, 0, {}, 1, "1", 18, 1, 1},
    {"beam collects", 18, 3, 0, {}, 1, "1", 18, 2},
    {"dome segment", 18, 43, 0, {}, 9, "111111112", 18, 1, 0},
    {"lamp takes nothing", 18, 7, 0, {}, 1, "1", 18, 1},

    {"straight reveal", 22, 4, 0, {{33, 1}}, 1, "1", 0, 1},
    {"slanted reveal", 22, 4, 0, {{33, 2}}, 2, "12", 0, 1},
    {"reveals on both sides without a wall start over", 22, 4, 0, {{33, 3}}, 4, "1212", 22, 1},
    {"wall thickness without a selected wall", 23, 1, 0, {}, 1, "1", 0, 1},
    {"trapezoid wall without a selected wall", 24, 1, 0, {}, 2, "12", 0, 1},
    {"reference height", 40, 0, 0, {}, 1, "1", 0, 0},
    {"free-area height", 41, 10, 0, {}, 1, "1", 0, 0},
    {"column width", 44, 2, 0, {}, 2, "12", 0, 1},
    {"object depth", 45, 6, 0, {}, 2, "12", 0, 1},
    {"lamp rotation", 46, 7, 0, {}, 2, "12", 0, 1},
    {"polygon wall point without a selected wall", 47, 1, 0, {}, 2, "11", 47, 3},
    {"picking takes no points", 49, 0, 0, {}, 1, "n", 49, 1},
    {"radiator niche", 53, 4, 0, {}, 2, "12", 0, 1},
    {"window sill", 56, 4, 0, {}, 2, "12", 0, 1},
    {"morph points", 61, 45, 0, {}, 2, "11", 61, 3},
    {"morph from markers takes no points", 62, 45, 0, {{76, 1}}, 2, "11", 62, 1},
    {"morph from two points", 62, 45, 0, {{76, 2}}, 2, "12", 62, 1},
    {"beam width", 71, 3, 0, {}, 2, "12", 0, 1},
    {"beam height", 72, 3, 0, {}, 3, "112", 0, 1},
    {"morph with side planes", 75, 45, 0, {{76, 1}}, 6, "111112", 75, 1},
    {"morph with side planes and vector", 75, 45, 0, {{76, 2}}, 8, "11111112", 75, 1},
    {"points only collected", 77, 0, 0, {}, 2, "11", 77, 3},
    {"no mode", 0, 0, 0, {}, 1, "n", 0, 1},
    {"unknown mode", 99, 0, 0, {}, 1, "n", 99, 1},
};

// Which curve palette holds vertices, and how many.
std::string FedCurve(Survanto& main)
{
    // Counts the vertices on both palettes: the main curve palette and the one inside the section
    // palette.
    const std::uint32_t onMain = main.curvePalette.curve.points.GetSize();
    const std::uint32_t onProfile = main.sectionPalette.curvePalette.curve.points.GetSize();
    // The main palette is checked first, so if both held vertices only the main one would be
    // reported.
    if (onMain > 0) return "main:" + std::to_string(onMain);
    if (onProfile > 0) return "profile:" + std::to_string(onProfile);
    return "";
}

class MeasuringModes : public DispatcherFixture, public ::testing::WithParamInterface<ModeCase>
{};

}  // namespace

TEST_P(MeasuringModes, AdvanceAsTheTablesSay)
{
    const ModeCase& c = GetParam();
    // The variation is forwarded so that rows such as the photo object can pick a subtype of the
    // tool.
    StartMode(c.mode, c.tool, c.variation);
    // The palette is closed: its push menus keep the entries the user chose last.
    for (const auto& [item, entry] : c.items) DG::PopupSelectItem(Survanto::MainPaletteDialogId, item, entry);
    // Both curve palettes measure polygons with end points, so that a fed point shows as a vertex.
    for (Curve3DPalette* curves : {&Main().curvePalette, &Main().sectionPalette.curvePalette})
    {
        curves->curveMode = CurvePaletteItems::EndPointMethodItem;
        curves->curveStep = CurvePaletteItems::FirstStepItem;
    }

    // The prompt is emptied here so that the non-empty check after the shots proves the shots
    // wrote a prompt.
    DG::SetItemText(Survanto::MainPaletteDialogId, MainPaletteItems::PromptItem, GS::UniString());
    for (int i = 0; i < c.points; ++i) Shoot(NthPoint(i));

    EXPECT_EQ(SoundLetters(), c.sounds);
    EXPECT_EQ(Main().measuringMode, c.finalMode);
    EXPECT_EQ(Main().pointStep, c.finalStep);
    EXPECT_EQ(ElementsMade(), c.made);
    EXPECT_EQ(FedCurve(Main()), c.curve);
    // Every point gets its marker, except while the instrument is being aligned
    // and with the circle tool.
    EXPECT_EQ(MarkersPlaced(), c.mode == 1 || c.tool == API_CircleID ? 0u : static_cast<std::size_t>(c.points));
    EXPECT_FALSE(DG::GetItemText(Survanto::MainPaletteDialogId, MainPaletteItems::PromptItem).ToUtf8().empty())
        << "a prompt follows the points";
    // Only rows that end back at mode 0 from a real mode have a mode button to check.
    if (c.finalMode == 0 && c.mode != 0)
    {
        EXPECT_EQ(Item(c.mode), 0.0) << "the mode button goes off";
    }
}

INSTANTIATE_TEST_SUITE_P(Dispatcher, MeasuringModes, ::testing::ValuesIn(modeCases), CaseLabelName());

using MeasuredPointRoad = DispatcherFixture;

TEST_F(MeasuredPointRoad, WithoutARunningActionOnlyTheNoCommandSoundAnswers)
{
    // Step 0 means no action is running, so none of the shots below should advance anything.
    Main().pointStep = 0;
    SetItem(MainPaletteItems::DistanceModeItem, 0.0);
    DG::SetItemText(Survanto::MainPaletteDialogId, MainPaletteItems::PromptItem, "before");
    // Three shots with three different codes yield only the two no-command sounds expected below,
    // so one of the codes answers with no sound at all.
    Shoot(NthPoint(0), 10);
    Shoot(NthPoint(1), 5000);
    Shoot(NthPoint(2), 12);
    EXPECT_EQ(SoundLetters(), "nn");
    EXPECT_EQ(MarkersPlaced(), 0u);
    EXPECT_EQ(DG::GetItemText(Survanto::MainPaletteDialogId, MainPaletteItems::PromptItem).ToUtf8(), "before") << "no prompt";
    EXPECT_EQ(Main().pointStep, 0);
}

TEST_F(MeasuredPointRoad, OtherCodesOnlyClearAStaleListAtTheFirstStep)
{
    StartMode(MainPaletteItems::DistanceModeItem);
    // With code 12 a stale action-point list is cleared only at step 1. At step 2 the single stale
    // point survives. In both cases the step and mode stay put and no sound is made.
    for (const std::int16_t step : {1, 2})
    {
        Main().pointStep = step;
        Main().actionPoints.Clear();
        Main().actionPoints.Add(NthPoint(7));
        Shoot(NthPoint(0), 12);
        EXPECT_EQ(Main().actionPoints.GetSize(), step == 1 ? 0u : 1u) << "step " << step;
        EXPECT_EQ(Main().pointStep, step);
        EXPECT_EQ(Main().measuringMode, MainPaletteItems::DistanceModeItem);
    }
    EXPECT_EQ(SoundLetters(), "");
}

TEST_F(MeasuredPointRoad, ExchangeFilePointsCountLikeMeasuredOnes)
{
    StartMode(MainPaletteItems::DistanceModeItem);
    // Code 5000 is handled like a measured shot: (0,0,0) to (3,4,0) fills the plan distance with
    // 5, sounds "12" and places two markers.
    Shoot({0, 0, 0}, 5000);
    Shoot({3, 4, 0}, 5000);
    EXPECT_DOUBLE_EQ(Item(MainPaletteItems::PlanDistanceItem), 5.0);
    EXPECT_EQ(SoundLetters(), "12");
    EXPECT_EQ(MarkersPlaced(), 2u);
}

TEST_F(MeasuredPointRoad, AngleSnapSoundReplacesTheOthersButNotNoCommand)
{
    // With angle snap on, picking still answers with "n", but the slab's first option (tool 8),
    // which sounds "12" without the snap, now sounds "ww".
    SetItem(MainPaletteItems::AngleSnapItem, 1.0);
    StartMode(MainPaletteItems::PickPointsItem);
    Shoot(NthPoint(2));
    EXPECT_EQ(SoundLetters(), "n");
    StartMode(MainPaletteItems::FirstOptionItem, 8);
    Shoot(NthPoint(0));
    Shoot(NthPoint(1));
    EXPECT_EQ(SoundLetters(), "ww");
}

TEST_F(MeasuredPointRoad, SoundsOffKeepsSilent)
{
    Main().sounds = false;
    StartMode(MainPaletteItems::DistanceModeItem);
    Shoot({0, 0, 0});
    Shoot({3, 4, 0});
    EXPECT_DOUBLE_EQ(Item(MainPaletteItems::PlanDistanceItem), 5.0);
    // Mode 0 and then an explicit step 0 both reach paths that would otherwise sound "n"; with
    // sounds off they must record nothing either.
    StartMode(0);
    Shoot(NthPoint(2));
    Main().pointStep = 0;
    Shoot(NthPoint(3));
    EXPECT_TRUE(Win::RecordedSounds().empty());
}

TEST_F(MeasuredPointRoad, SoundsComeFromTheFolderBesideTheAddOn)
{
    StartMode(MainPaletteItems::FirstOptionItem, 8);
    Shoot(NthPoint(0));
    Shoot(NthPoint(1));
    // The expected folder is a "sounds" sibling of the add-on's own location, holding one wav per
    // sound letter.
    IO::Location folder = HostGetOwnLocation();
    folder.DeleteLastLocalName();
    folder.AppendToLocal("sounds");
    ASSERT_EQ(Win::RecordedSounds().size(), 2u);
    EXPECT_EQ(Win::RecordedSounds()[0].path, folder.ToPath() + "/measurement_1.wav");
    EXPECT_EQ(Win::RecordedSounds()[1].path, folder.ToPath() + "/measurement_2.wav");
}

TEST_F(MeasuredPointRoad, APointWithoutAPlaceIsDropped)
{
    StartMode(MainPaletteItems::FirstOptionItem, 1);
    Shoot(NthPoint(0));
    // Each of the four shots has NaN or infinity in x or z and is dropped with a no-command sound.
    // The one good point stays the only action point, the step stays 2 and one marker is placed,
    // giving "1nnnn".
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        Shoot({bad, 1.0, 1.0});
        Shoot({1.0, 1.0, bad});
    }
    EXPECT_EQ(Main().actionPoints.GetSize(), 1u);
    EXPECT_EQ(Main().pointStep, 2);
    EXPECT_EQ(MarkersPlaced(), 1u);
    EXPECT_EQ(SoundLetters(), "1nnnn");
}

TEST_F(MeasuredPointRoad, EveryOpeningStartsOnAUsableWall)
{
    StartMode(MainPaletteItems::FirstOptionItem, 4);
    // The flag is cleared before the first shot; the opening's first point must set it back.
    Main().openingWallUsable = false;
    Shoot(NthPoint(0));
    EXPECT_TRUE(Main().openingWallUsable) << "each opening starts usable";
    EXPECT_EQ(Main().pointStep, 2);
}

namespace
{

// The middle (1.5, 1.125) of the first two points lies on this wall, whose
// height holds the lower of them.
API_Guid AddWallUnderTheFirstPoints(SimHost::ProjectModel& model)
{
    // Takes the host's wall defaults and places the wall from x 0 to 4 along y 1.125, so the
    // opening shots land on it.
    SimHost::StoredElement wall;
    wall.record = model.DefaultsFor(API_WallID, 0).record;
    wall.record.header.guid = model.NewGuid();
    wall.record.wall.begC = {0.0, 1.125};
    wall.record.wall.endC = {4.0, 1.125};
    model.content.elements.push_back(wall);
    return wall.record.header.guid;
}

// Returns copies of all stored records of the given type in storage order.
std::vector<API_Element> OpeningsOf(const SimHost::ProjectModel& model, API_ElemTypeID type)
{
    std::vector<API_Element> found;
    for (const SimHost::StoredElement& e : model.content.elements)
        if (e.record.header.typeID == type) found.push_back(e.record);
    return found;
}

}  // namespace

TEST_F(MeasuredPointRoad, OpeningsMeasuredOnAWallAreMadeInIt)
{
    DG::ClearRecordedAlerts();
    const API_Guid wall = AddWallUnderTheFirstPoints(host_->host().model_);
    // A window takes two shots and a door three. After each one the mode stays on the first option
    // and the step returns to 1 for the next opening.
    for (const auto& [tool, points] : {std::pair {API_WindowID, 2}, std::pair {API_DoorID, 3}})
    {
        StartMode(MainPaletteItems::FirstOptionItem, tool);
        for (int i = 0; i < points; ++i) Shoot(NthPoint(i));
        const std::vector<API_Element> made = OpeningsOf(host_->host().model_, tool);
        ASSERT_EQ(made.size(), 1u) << tool;
        // The created opening is owned by the wall added above, identified by its guid.
        EXPECT_EQ(made[0].window.owner, wall);
        EXPECT_EQ(Main().measuringMode, MainPaletteItems::FirstOptionItem);
        EXPECT_EQ(Main().pointStep, 1) << "the next opening starts";
    }
    // No alert was raised while the openings were placed on the wall.
    EXPECT_TRUE(DG::RecordedAlerts().empty());
}

TEST_F(MeasuredPointRoad, AnOpeningWithoutAUsableWallOnlyEndsTheAction)
{
    AddWallUnderTheFirstPoints(host_->host().model_);
    StartMode(MainPaletteItems::FirstOptionItem, 5);
    Shoot(NthPoint(0));
    // Cleared after the first shot, so the door's remaining shots find no usable wall. The action
    // ends with no door, "111" instead of "112", step 1, and the flag set again for the next
    // opening.
    Main().openingWallUsable = false;
    Shoot(NthPoint(1));
    Shoot(NthPoint(2));
    EXPECT_TRUE(OpeningsOf(host_->host().model_, API_DoorID).empty());
    EXPECT_TRUE(Main().openingWallUsable);
    EXPECT_EQ(Main().pointStep, 1);
    EXPECT_EQ(SoundLetters(), "111");
}

// The tool's set-up starts the curve palette afresh: no method, no curve.
TEST_F(MeasuredPointRoad, AnEndedActionHandsBackToTheTool)
{
    Curve3DPalette& curves = Main().curvePalette;
    // Distance mode running with the lamp tool (7). curveMode is set to 8 so that a reset shows up
    // when the action ends.
    StartMode(MainPaletteItems::DistanceModeItem, 7);
    curves.curveMode = 8;
    Shoot(NthPoint(0));
    EXPECT_EQ(curves.curveMode, 8) << "still measuring";
    Shoot(NthPoint(1));
    // The action ended after the second shot. The hand-back ran the tool's set-up, which zeroed
    // the curve method and set the palette's tool type to 7.
    EXPECT_EQ(curves.curveMode, 0);
    EXPECT_EQ(curves.toolType, 7);

    // Profile points of the morph keep the section palette's figure running.
    StartMode(MainPaletteItems::FirstOptionItem, 45);
    curves.curveMode = 8;
    Shoot(NthPoint(2));
    // A single profile point for the morph (tool 45) leaves the main curve palette's method
    // untouched.
    EXPECT_EQ(curves.curveMode, 8);
}
