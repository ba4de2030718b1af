/*
 * Tests ResetMeasuringSession, which starts a project's measuring session afresh. The fixture
 * saves the global measuring state before the base setup and restores it after the base teardown,
 * so changes made by either are undone. It also loads the add-on's own library and clears recorded
 * alerts. The tests put values into the palette and the main object, sometimes save module data,
 * reset, and compare what the reset produced.
 */
#include <gtest/gtest.h>

#include "DG/DG.hpp"
#include "MainObjectFixture.hpp"
#include "MarkerSupport.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "persistence/QuintairData.hpp"

namespace
{

constexpr short Palette = Survanto::MainPaletteDialogId;

// A new project with the add-on's library; the measuring state is left as found.
class ProjectReset : public MainObjectFixture
{
protected:
    void SetUp() override
    {
        before_ = measuringState;
        MainObjectFixture::SetUp();
        LoadOwnLibrary(Host());
        DG::ClearRecordedAlerts();
    }
    void TearDown() override
    {
        MainObjectFixture::TearDown();
        measuringState = before_;
    }

    // Reads a main palette item through the main object, which also works while the palette is
    // closed.
    double Item(short item) { return Main().MainPaletteItemValue(item); }

private:
    MeasuringState before_;
};

}  // namespace

TEST_F(ProjectReset, PaletteStartsAfresh)
{
    // The items are set opposite to what the reset gives: these four return to 0 and the five
    // below return to 1.
    for (const short item : {MainPaletteItems::AlignInstrumentItem, MainPaletteItems::ReferenceHeightIconItem,
                             MainPaletteItems::AutomaticPicturesItem, MainPaletteItems::PhotoPreviewItem})
        Main().SetMainPaletteItemValue(item, 1.0);
    for (const short item : {MainPaletteItems::OpeningSideItem, MainPaletteItems::RevealKindItem, MainPaletteItems::MeshKindItem,
                             MainPaletteItems::AnchorItem, MainPaletteItems::MorphKindItem})
        Main().SetMainPaletteItemValue(item, 0.0);
    Main().photoFolderDialog.picturePreview = true;
    Main().measuringMode = MainPaletteItems::FirstOptionItem;
    Main().activeStationId = "5";
    Main().railReady = Main().profileChosen = Main().instrumentBumped = Main().manualCalibration = true;
    Main().sounds = false;
    Main().profileList.Reset();
    measuringState.referenceHeight = 1.25;
    Main().refreshItems = false;

    Main().ResetMeasuringSession();
    for (const short item : {MainPaletteItems::AlignInstrumentItem, MainPaletteItems::ReferenceHeightIconItem,
                             MainPaletteItems::AutomaticPicturesItem, MainPaletteItems::PhotoPreviewItem})
        EXPECT_EQ(Item(item), 0.0) << item;
    for (const short item : {MainPaletteItems::OpeningSideItem, MainPaletteItems::RevealKindItem, MainPaletteItems::MeshKindItem,
                             MainPaletteItems::AnchorItem, MainPaletteItems::MorphKindItem})
        EXPECT_EQ(Item(item), 1.0) << item;
    EXPECT_FALSE(DG::IsItemEnabled(Palette, MainPaletteItems::FifthOptionItem));
    EXPECT_FALSE(DG::IsItemVisible(Palette, MainPaletteItems::Shot2DItem));
    // The reference height item shows the 1.25 put into the measuring state rather than a reset
    // value.
    EXPECT_EQ(Item(MainPaletteItems::ReferenceHeightItem), 1.25);
    EXPECT_FALSE(Main().photoFolderDialog.picturePreview);
    EXPECT_EQ(Main().measuringMode, 0);
    EXPECT_EQ(Main().activeStationId.ToUtf8(), "0");
    EXPECT_TRUE(Main().profileList.IsEmpty());
    EXPECT_FALSE(Main().railReady || Main().profileChosen || Main().instrumentBumped || Main().manualCalibration);
    EXPECT_TRUE(Main().sounds);
    EXPECT_TRUE(Main().markerIdsShown);
    EXPECT_TRUE(Main().refreshItems) << "the palette is closed: nothing refreshed it yet";
    // With no saved module data, the station mode is 2, its start value.
    EXPECT_EQ(measuringState.stationMode, 2) << "nothing stored with the project";
}

// A stored project is read as a point-cloud station: the second station record
// becomes the live one, with the scan's marker part and pen.
TEST_F(ProjectReset, StoredProjectIsAPointCloudStation)
{
    // Station mode 1 is saved with only the first station in use, yet the reset reads it as mode 2
    // with the second station live. stationX 2.0 comes from that station's x position, along with
    // pen 15 and symbol resource 32502.
    measuringState.stationMode = 1;
    Main().firstStation.inUse = true;
    Main().secondStation.inUse = false;
    measuringState.stationX = 1.0;
    Main().secondStation.position = {2.0, 0, 0};
    ASSERT_TRUE(Main().SaveModuleData());
    Main().ResetMeasuringSession();
    EXPECT_EQ(measuringState.stationMode, 2);
    EXPECT_EQ(Main().stationPen, 15);
    EXPECT_EQ(measuringState.stationSymbolResource, 32502);
    EXPECT_EQ(measuringState.stationX, 2.0);
    EXPECT_TRUE(Main().secondStation.inUse);
}

TEST_F(ProjectReset, TeamworkProjectsRemindOfTheReservationOnce)
{
    // Without a teamwork user the reset shows no alert. With a user set, one reset shows exactly
    // one alert of type -3, with no title, one text and only the second button, OK.
    Main().ResetMeasuringSession();
    EXPECT_TRUE(DG::RecordedAlerts().empty());

    Host().project_.teamwork.SetCurrentUser(2, "anna");
    Main().ResetMeasuringSession();
    ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
    const DG::AlertRecord& alert = DG::RecordedAlerts().front();
    EXPECT_EQ(alert.type, -3);
    EXPECT_TRUE(alert.title.IsEmpty());
    EXPECT_EQ(alert.text1.ToUtf8(),
              "Überzeugen Sie sich bitte, Ihr aktueller Standort und die zugehörigen Standortpunkte sind reserviert.");
    EXPECT_TRUE(alert.text2.IsEmpty());
    EXPECT_TRUE(alert.button1.IsEmpty());
    EXPECT_EQ(alert.button2.ToUtf8(), "OK");
    EXPECT_TRUE(alert.button3.IsEmpty());
}

TEST_F(ProjectReset, AutomaticPicturesFollowTheUsersRecord)
{
    // The current user's record gets automaticPictures and is saved with the module data, so the
    // reset sets the palette item to 1.
    Main().userData.GetCurrentUserData(measuringState, Main()).automaticPictures = true;
    ASSERT_TRUE(Main().SaveModuleData());
    Main().ResetMeasuringSession();
    EXPECT_EQ(Item(MainPaletteItems::AutomaticPicturesItem), 1.0);
}
