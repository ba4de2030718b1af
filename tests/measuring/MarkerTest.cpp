/*
 * Tests for placing survey markers through the fixture's simulated host: each test sets tool, mode
 * and station state on Main() or Model(), calls a placement or update method, then inspects the
 * stored elements, their parameters, undo steps and host facts. Measured-point markers are checked
 * for layer, pen, position, storey and the layer check dialog. Station markers are checked for the
 * active flag, id counting, snapping and restoring after a reset. Fixture state such as elements
 * and station settings carries over between rows of a table, so several loops count elements
 * before and after each placement.
 */
#include <algorithm>
#include <string>

#include "MarkerFixture.hpp"
#include "creation/LayerChangerDlg.hpp"
#include "frame/MenuIds.hpp"
#include "framework/OwnChangeCounter.hpp"
#include "measuring/MainPaletteItems.hpp"

namespace
{

// Dialog id passed to DG::ChangeItem to act as if the user changed an item on the main palette.
constexpr short Palette = Survanto::MainPaletteDialogId;

// One row of the placement table; rows whose layer is 0 expect no marker at all.
struct PlacementCase
{
    const char* label;
    std::int32_t tool;
    // Value put into Main().measuringMode before placing; the rows labelled as picked use 49 and
    // expect the picked-point pen.
    std::int16_t mode;
    std::int16_t layer;  // 0: no marker
    std::int16_t pen;
};

// Each tool's markers take its element kind's layer and pen; picked points keep
// the layer and take the picked-point pen.
const PlacementCase placementCases[] = {
    {"wall", API_WallID, 14, 11, 21},
    {"column", API_ColumnID, 14, 12, 22},
    {"beam", API_BeamID, 14, 13, 23},
    {"slab", API_SlabID, 14, 14, 24},
    {"roof", API_RoofID, 14, 15, 25},
    {"morph", API_MorphID, 14, 16, 26},
    {"window", API_WindowID, 14, 17, 27},
    {"door", API_DoorID, 14, 17, 27},
    {"line", API_LineID, 14, 18, 28},
    {"fill", API_HatchID, 15, 19, 29},
    {"object", API_ObjectID, 14, 20, 30},
    {"shell", API_ShellID, 14, 20, 30},
    {"no tool", 0, 5, 20, 30},
    {"mesh on the free area", API_MeshID, 14, MarkerFixture::FreeAreaLayer, MarkerFixture::FreeAreaPen},
    {"picked with the wall tool", API_WallID, 49, 11, MarkerFixture::PickedPointPen},
    {"picked with the mesh tool", API_MeshID, 49, 20, MarkerFixture::PickedPointPen},
    {"picked with the circle tool", API_CircleID, 49, 20, MarkerFixture::PickedPointPen},
    {"circle tool", API_CircleID, 14, 0, 0},
    {"camera tool", API_CameraID, 5, 0, 0},
};

// Empty subclass, so the tests below get their own fixture name while using all of MarkerFixture's
// helpers.
class Markers : public MarkerFixture
{};

}  // namespace

TEST_F(Markers, EachToolsMarkerTakesItsLayerAndPen)
{
    for (const PlacementCase& c : placementCases)
    {
        // Tags any failure inside the loop with the row's label, since all rows share one test.
        SCOPED_TRACE(c.label);
        Main().currentTool = c.tool;
        Main().measuringMode = c.mode;
        MeasurePoint(1.5, 2.5, 0.75);
        // Markers from earlier rows stay in the model, so growth is measured against the count
        // before this row.
        const std::size_t before = PointMarkers().size();
        const std::size_t stepsBefore = Model().undoSteps.size();
        Main().PlaceMeasuredPointMarker();
        // A tool without a marker must leave the element count unchanged; the remaining checks are
        // skipped for that row.
        if (c.layer == 0)
        {
            EXPECT_EQ(PointMarkers().size(), before);
            continue;
        }
        // ASSERT rather than EXPECT, because back() below would be invalid if nothing was added.
        ASSERT_EQ(PointMarkers().size(), before + 1);
        const SimHost::StoredElement& marker = *PointMarkers().back();
        EXPECT_EQ(marker.record.header.layer, c.layer);
        EXPECT_EQ(marker.record.object.pen, c.pen);
        // All three language variants of the hot-point pen parameter must carry the same pen as
        // the object itself.
        for (const char* pen : {"penHotPoint", "penHotPointGER", "penHotPointFRA"})
            EXPECT_EQ(NumberParameter(marker, pen), c.pen);
        EXPECT_EQ(marker.record.object.position.x, 1.5);
        EXPECT_EQ(marker.record.object.position.y, 2.5);
        EXPECT_EQ(marker.record.object.elevation, 0.75);
        EXPECT_EQ(marker.record.object.angle, 0.0);
        // The marker is 0.3 in both plan directions and in height (zzyzx).
        EXPECT_EQ(marker.record.object.sizeA, 0.3);
        EXPECT_EQ(marker.record.object.sizeB, 0.3);
        EXPECT_EQ(NumberParameter(marker, "zzyzx"), 0.3);
        EXPECT_EQ(NumberParameter(marker, "idvisible"), 1.0) << "the reset shows the ids";
        EXPECT_TRUE(marker.observed);
        EXPECT_EQ(Main().lastMeasuredPointMarker, marker.record.header.guid);
        // Each placement adds exactly one undo step, so a single undo removes the marker.
        EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 1);
        // The own-change counter must be back at zero, meaning any counting done during placement
        // is balanced.
        EXPECT_EQ(OwnChangeCounterValue(), 0);
    }
}

TEST_F(Markers, MarkerNamesTheActiveStationOnlyAtAnInstrumentStation)
{
    Main().currentTool = API_WallID;
    Main().activeStationId = "7";
    // With active station "7", mode 1 writes "7" into the marker and mode 2 leaves the text empty.
    for (const std::int16_t stationMode : {1, 2})
    {
        measuringState.stationMode = stationMode;
        Main().PlaceMeasuredPointMarker();
        EXPECT_EQ(TextParameter(*PointMarkers().back(), "strMeasuredfromStdID"), stationMode == 1 ? "7" : "")
            << "station mode " << stationMode;
    }
}

TEST_F(Markers, ElevationCountsFromTheStoreyOfTheObjectTool)
{
    // Worked case: storey 1 starts at 3.0 and the object tool's defaults sit on storey 1, so a
    // point at 4.0 gives floorInd 1 and elevation 4.0 - 3.0 = 1.0, even though the wall tool is
    // current.
    Model().content.storeyLevels[1] = 3.0;
    Model().DefaultsFor(API_ObjectID, 0).record.header.floorInd = 1;
    Main().currentTool = API_WallID;
    MeasurePoint(0, 0, 4.0);
    Main().PlaceMeasuredPointMarker();
    EXPECT_EQ(PointMarkers().back()->record.header.floorInd, 1);
    EXPECT_DOUBLE_EQ(PointMarkers().back()->record.object.elevation, 1.0);
}

// Measured in a section, the marker lands on the storey of its height; the
// section stays the current database.
TEST_F(Markers, InASectionTheMarkerMovesToTheStoreyOfItsHeight)
{
    // Object defaults stay on storey 0 here, so in the floor plan the marker keeps height 4.0 on
    // storey 0.
    Model().content.storeyLevels[1] = 3.0;
    Main().currentTool = API_WallID;
    MeasurePoint(0, 0, 4.0);
    Main().PlaceMeasuredPointMarker();
    EXPECT_EQ(PointMarkers().back()->record.header.floorInd, 0) << "in the floor plan it stays on the current storey";
    EXPECT_DOUBLE_EQ(PointMarkers().back()->record.object.elevation, 4.0);

    // Switching both the front window and the current database to a section makes the height pick
    // the storey: 4.0 lies on storey 1 (from 3.0), leaving elevation 1.0.
    Model().frontWindow = APIWind_SectionID;
    Model().currentDatabase.typeID = APIWind_SectionID;
    Main().PlaceMeasuredPointMarker();
    EXPECT_EQ(PointMarkers().back()->record.header.floorInd, 1);
    EXPECT_DOUBLE_EQ(PointMarkers().back()->record.object.elevation, 1.0);
    EXPECT_EQ(Model().currentDatabase.typeID, APIWind_SectionID);
}

// A layer the user will not replace ends the action; the marker's own layer is
// the one asked about, the morph's too; a layer chosen instead takes the marker.
TEST_F(Markers, ALayerCheckDecidesTheMarkersLayer)
{
    // One layer check scenario: the layer made unusable, whether it is hidden or deleted, the
    // dialog answer, and the expected layer of the marker.
    struct Case
    {
        const char* label;
        std::int32_t tool;
        std::int16_t badLayer;
        bool hide;
        short answer;
        std::int16_t placedOn;  // 0: no marker
    };
    const Case cases[] = {
        {"deleted wall layer, cancelled", API_WallID, 11, false, DG::Cancel, 0},
        {"hidden morph layer, cancelled", API_MorphID, 16, true, DG::Cancel, 0},
        {"deleted wall layer, another chosen", API_WallID, 11, false, DG::Accept, 12},
        {"deleted free-area layer, another chosen", API_MeshID, FreeAreaLayer, false, DG::Accept, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each row starts from an empty model with fresh layers, so a layer deleted or hidden by
        // the previous row does not leak.
        Model().content.elements.clear();
        GiveEachKindItsLayer();
        if (c.hide)
            Model().content.layers[c.badLayer].flags = APILay_Hidden;
        else
            Model().content.layers.erase(c.badLayer);
        AnswerDialogs([&c](DG::Dialog& dialog) {
            // Preselects layer 12 in the layer changer, so accepting moves the marker to layer 12.
            DG::SetItemValue(dialog.resourceId, LayerChangerDlg::LayerChooserItem, 12);
            return c.answer;
        });
        dialogsShown = 0;
        Main().currentTool = c.tool;
        // A cancelled check resets pointStep to 0; an accepted one leaves the 3 set here.
        Main().pointStep = 3;
        Main().PlaceMeasuredPointMarker();
        // Exactly one dialog per placement, whichever answer is given.
        EXPECT_EQ(dialogsShown, 1);
        if (c.placedOn == 0)
        {
            EXPECT_TRUE(PointMarkers().empty());
            EXPECT_EQ(Main().pointStep, 0);
        }
        else
        {
            ASSERT_EQ(PointMarkers().size(), 1u);
            EXPECT_EQ(PointMarkers().back()->record.header.layer, c.placedOn);
            EXPECT_EQ(Main().pointStep, 3);
        }
    }
}

TEST_F(Markers, WithoutTheLibraryNothingIsPlaced)
{
    Model().libraryParts.clear();
    // Station mode 1 is set so that the station placement below also runs; with no library parts
    // neither call may add an element or an undo step.
    measuringState.stationMode = 1;
    Main().currentTool = API_WallID;
    Main().PlaceMeasuredPointMarker();
    Main().PlaceStationMarker(1, 1, 1);
    EXPECT_TRUE(Model().content.elements.empty());
    EXPECT_TRUE(Model().undoSteps.empty());
}

// "Messpunkt setzen": every picked point gets its marker until the input is cancelled.
TEST_F(Markers, PickedPointsEachGetAMarkerUntilCancelled)
{
    Host().SelectTool(API_WallID, 0);
    // Opens item 1 of the main palette menu with the wall tool selected before the pick loop
    // starts.
    Main().HandleMenuCommand(MenuChoice(MainPaletteMenu, 1));
    // Queued input: two picks, an empty answer that acts as the cancel, and a fourth pick that
    // must stay unused.
    Host().inputAnswers_ = {SimHost::InputAnswer::Picked({1, 2, 3}), SimHost::InputAnswer::Picked({4, 5, 6}),
                            SimHost::InputAnswer {}, SimHost::InputAnswer::Picked({7, 8, 9})};
    DG::ChangeItem(Palette, MainPaletteItems::PickPointsItem, 1.0);
    ASSERT_EQ(PointMarkers().size(), 2u);
    EXPECT_EQ(PointMarkers()[0]->record.object.position.x, 1.0);
    EXPECT_EQ(PointMarkers()[1]->record.object.elevation, 6.0);
    EXPECT_EQ(PointMarkers()[1]->record.object.pen, PickedPointPen);
    // measuredY holds the y of the last picked point, 5.0 from the second pick.
    EXPECT_EQ(measuringState.measuredY, 5.0);
    EXPECT_EQ(Host().inputAnswers_.size(), 1u) << "the answer after the cancel waits";
    EXPECT_EQ(Main().measuringMode, MainPaletteItems::PickPointsItem);
}

// Only measured-point markers that are no station points take the switch.
TEST_F(Markers, IdSwitchReachesEveryMeasuredPointMarker)
{
    Main().currentTool = API_WallID;
    for (int i = 0; i < 4; ++i) Main().PlaceMeasuredPointMarker();
    auto& elements = Model().content.elements;
    // Marks marker 2 as a station point, so the switch must skip it.
    std::vector<API_AddParType> params = elements[2].Parameters();
    for (API_AddParType& p : params)
        if (std::string(p.name) == "bIsStandort") p.value = 1.0;
    elements[2].SetParameters(params);
    // Removes the station-point parameter from marker 3 entirely, so it too is left alone.
    std::vector<API_AddParType> lastParams = elements[3].Parameters();
    lastParams.erase(std::remove_if(lastParams.begin(), lastParams.end(),
                                    [](const API_AddParType& p) { return std::string(p.name) == "bIsStandort"; }),
                     lastParams.end());
    elements[3].SetParameters(lastParams);
    const std::size_t stepsBefore = Model().undoSteps.size();

    Main().markerIdsShown = false;
    Main().ApplyMarkerIdVisibility();
    EXPECT_EQ(NumberParameter(elements[0], "idvisible"), 0.0);
    EXPECT_EQ(NumberParameter(elements[1], "idvisible"), 0.0);
    EXPECT_EQ(NumberParameter(elements[2], "idvisible"), 1.0) << "a station point";
    EXPECT_EQ(NumberParameter(elements[3], "idvisible"), 1.0) << "no station-point parameter";
    // The whole switch is one undo step, however many markers it changes.
    EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 1);

    Main().markerIdsShown = true;
    Main().ApplyMarkerIdVisibility();
    EXPECT_EQ(NumberParameter(elements[0], "idvisible"), 1.0);
}

// The reset shows the ids first; the project's own switch, loaded after, has the last word.
TEST_F(Markers, AfterAResetTheMarkersShowTheIdsAsTheProjectSays)
{
    Main().currentTool = API_WallID;
    Main().PlaceMeasuredPointMarker();
    Main().markerIdsShown = false;
    Main().ApplyMarkerIdVisibility();
    // Saving must succeed, or the reset below would have no stored switch to load.
    ASSERT_TRUE(Main().SaveModuleData());

    // The reset shows the ids first; the loaded switch (false) then hides them again, so idvisible
    // ends at 0.
    Main().ResetMeasuringSession();
    EXPECT_FALSE(Main().markerIdsShown);
    EXPECT_EQ(NumberParameter(*PointMarkers().back(), "idvisible"), 0.0);
}

// Placing a station makes its marker the only active one, whichever variant the
// others are; in station mode 2 the others go inactive and nothing is placed.
TEST_F(Markers, ANewStationIsTheOnlyActiveOneAcrossBothVariants)
{
    // Two active station markers of different variants, both to be deactivated by a new station.
    PutStationMarker(MarkerPart::InstrumentStation, "1", 0, 0, 1.5, true);
    PutStationMarker(MarkerPart::ScanStation, "S", 9, 9, 1.5, true);
    measuringState.stationMode = 2;
    // In station mode 2 the existing markers go inactive and the element count stays at 2, so no
    // marker is added.
    Main().PlaceStationMarker(4, 4, 1.5);
    EXPECT_EQ(Host().Fact("active-stations"), "none");
    EXPECT_EQ(Model().content.elements.size(), 2u);

    PutStationMarker(MarkerPart::ScanStation, "T", 8, 8, 1.5, true);
    measuringState.stationMode = 1;
    Main().activeStationId = "1";
    // Counting on from active id "1" gives "2", which becomes the only active station.
    Main().PlaceStationMarker(4, 4, 1.5);
    EXPECT_EQ(Host().Fact("active-stations"), "\"2\"");
    ASSERT_EQ(StationMarkers().size(), 2u);
    const SimHost::StoredElement& placed = *StationMarkers().back();
    EXPECT_EQ(Main().stationReferenceElement, placed.record.header.guid);
    EXPECT_EQ(placed.record.header.layer, StationLayer);
    EXPECT_EQ(NumberParameter(placed, "penStandort"), 15.0) << "the reset's pen for station mode 2";
    EXPECT_DOUBLE_EQ(placed.record.object.elevation, 0.0) << "the station point is the marker's top";
    EXPECT_TRUE(placed.observed);
}

// Station ids count on from the active one: "1" first; in a teamwork project
// the user's name follows; a stored id of any length counts on too.
TEST_F(Markers, StationIdsCountOnFromTheActiveOne)
{
    measuringState.stationMode = 1;
    const struct
    {
        const char* active;
        bool teamwork;
        std::string expected;
    } cases[] = {
        {"0", false, "1"}, {"9", false, "10"},    {"Az bert", false, "Ba"},
        {"", false, "2"},  {"0", true, "1 anna"}, {"1 anna", true, "2 anna"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.active);
        // The teamwork user set here stays for the later rows and for the long-id check after the
        // loop.
        if (c.teamwork) Host().project_.teamwork.SetCurrentUser(3, "anna");
        Main().activeStationId = c.active;
        Main().PlaceStationMarker(1, 1, 1.5);
        EXPECT_EQ(Main().activeStationId.ToUtf8(), c.expected);
        EXPECT_EQ(TextParameter(*StationMarkers().back(), "strStandortID"), c.expected);
    }
    // Three hundred nines carry into a new leading digit: "1" followed by 300 zeros, and the
    // teamwork user's name is still appended.
    Main().activeStationId = std::string(300, '9');
    Main().PlaceStationMarker(1, 1, 1.5);
    EXPECT_EQ(TextParameter(*StationMarkers().back(), "strStandortID"), "1" + std::string(300, '0') + " anna");
}

// A station point within 0.01 of a marker takes the marker's place, and the
// marker becomes the active one in front of the others.
TEST_F(Markers, AStationPointNearAMarkerSnapsOntoIt)
{
    // With the location offset, the marker at (1, 2) sits at (101, 202) in the coordinates passed
    // to UpdateStationMarkers.
    Model().content.locationOffset = {100, 200};
    measuringState.stationSymbolResource = 32501;
    // Marker "1" starts inactive while "2" and "S" are active; a snap must make "1" the only
    // active one.
    PutStationMarker(MarkerPart::InstrumentStation, "1", 1.0, 2.0, 1.5, false);
    PutStationMarker(MarkerPart::InstrumentStation, "2", 5.0, 5.0, 1.5, true);
    PutStationMarker(MarkerPart::ScanStation, "S", 8.0, 8.0, 1.5, true);
    const struct
    {
        const char* label;
        double x, y, z;
        bool snaps;
    } cases[] = {
        {"within in every direction", 101.009, 201.991, 1.509, true},
        {"0.01 away in x", 101.01, 202.0, 1.5, false},
        {"0.01 away in height", 101.0, 202.0, 1.49, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        double x = c.x, y = c.y, z = c.z;
        EXPECT_EQ(Main().UpdateStationMarkers(&x, &y, &z), NoError);
        // Without a snap no station is active, even after an earlier row made "1" active.
        EXPECT_EQ(Host().Fact("active-stations"), c.snaps ? "\"1\"" : "none");
        EXPECT_DOUBLE_EQ(x, c.snaps ? 101.0 : c.x);
        EXPECT_DOUBLE_EQ(y, c.snaps ? 202.0 : c.y);
        EXPECT_DOUBLE_EQ(z, c.snaps ? 1.5 : c.z);
        if (c.snaps)
        {
            // The snapped marker is drawn in front of the others; the scan station keeps draw
            // index 0.
            EXPECT_GT(Model().content.elements[0].record.header.drawIndex, 0) << "in front";
            EXPECT_EQ(Model().content.elements[2].record.header.drawIndex, 0);
        }
    }
}

// A reset reads the station from the project: its marker is the active one again.
TEST_F(Markers, AResetActivatesTheMarkerAtTheStoredStation)
{
    // S sits exactly at the stored station but is inactive, while T is active; the reset must make
    // only S active.
    PutStationMarker(MarkerPart::ScanStation, "S", 2.0, 3.0, 1.5, false);
    PutStationMarker(MarkerPart::ScanStation, "T", 6.0, 3.0, 1.5, true);
    measuringState.stationX = 2.0;
    measuringState.stationY = 3.0;
    measuringState.stationZ = 1.5;
    ASSERT_TRUE(Main().SaveModuleData());
    Main().ResetMeasuringSession();
    EXPECT_EQ(Host().Fact("active-stations"), "\"S\"");
}
