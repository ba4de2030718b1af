/*
 * Tests drive the E57 open-file panel inside a file dialog, under a fixture that first loads the
 * add-on's own library read-only into a simulated host. Each test sets up host state or public
 * panel fields, then calls Show, which queues the chosen files and a list of user actions and
 * invokes the dialog once, so the actions are replayed during that one showing. Afterwards the
 * test reads item values, texts, enabled states and rectangles back by panel id, or reads the
 * panel's public fields. The same panel object serves every Show call in a test unless the test
 * rebuilds it. A last fixture checks the folder that the import command preselects.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DG/DG.hpp"
#include "LibraryServices.hpp"
#include "MainObjectFixture.hpp"
#include "MarkerSupport.hpp"
#include "pointclouds/E57OpenFilePanel.hpp"
#include "pointclouds/E57OpenFilePanelItems.hpp"

namespace fs = std::filesystem;
using namespace E57OpenFilePanelItems;

namespace
{

// Every item query addresses the panel by this id, the same one the panel is constructed with in
// SetUp.
constexpr short Panel = E57OpenFilePanel::PanelId;

// Builds one replayed user action. The value matters only for kinds that carry a number; Text and
// Resize actions get their extra fields (text, dx, dy) set by the caller afterwards.
DG::PanelAction Action(DG::PanelAction::Kind kind, short item, double value = 0.0)
{
    DG::PanelAction action;
    action.kind = kind;
    action.item = item;
    action.value = value;
    return action;
}

class E57Panel : public MainObjectFixture
{
protected:
    void SetUp() override
    {
        MainObjectFixture::SetUp();
        std::string error;
        // The add-on's own library, read-only as the installation has it.
        ASSERT_TRUE(SimHost::LoadLibraryFolder(Host(), OwnLibraryFolder(), error, true)) << error;
        // A multi-file dialog lets one Show pass several files, as the name test needs.
        dialog_ = std::make_unique<DG::FileDialog>(DG::FileDialog::OpenMultiFile);
        panel_ = std::make_unique<E57OpenFilePanel>(*dialog_, Panel);
    }
    void TearDown() override
    {
        // The panel was built on *dialog_, so it is released first, and the host fixture is torn
        // down last, after both.
        panel_.reset();
        dialog_.reset();
        MainObjectFixture::TearDown();
    }

    // Shows the dialog with the panel; the user chooses the files, acts and cancels.
    void Show(const std::vector<std::string>& files, const std::vector<DG::PanelAction>& actions = {})
    {
        std::vector<IO::Location> chosen;
        // Each chosen name is joined onto the temporary folder; an empty list makes the dialog
        // return no files.
        for (const std::string& file : files) chosen.emplace_back(folder_.path() + "/" + file);
        DG::QueueOpenAnswer(false, chosen);
        // Actions are queued in the given order and replayed while Invoke shows the dialog.
        for (const DG::PanelAction& action : actions) DG::AddPanelAction(action);
        dialog_->Invoke();
    }

    // Creates a folder under the temporary folder and loads it as a host library. readOnly marks
    // it like an installed library. EXPECT rather than ASSERT means a failed load is reported, but
    // the path is still returned.
    std::string Library(const std::string& name, bool readOnly = false)
    {
        const std::string path = folder_.path() + "/" + name;
        fs::create_directories(path);
        std::string error;
        EXPECT_TRUE(SimHost::LoadLibraryFolder(Host(), path, error, readOnly)) << error;
        return path;
    }

    // Popup entries are counted from 1. Each entry becomes "text=data", so one comparison checks
    // both the shown label and the value stored behind it, e.g. "1 EG=0" shows the number 1 but
    // stores storey index 0.
    std::vector<std::string> Entries(short item)
    {
        std::vector<std::string> entries;
        for (short e = 1; e <= DG::PopupGetItemCount(Panel, item); ++e)
            entries.push_back(DG::PopupGetItemText(Panel, item, e).ToUtf8() + "=" +
                              std::to_string(DG::PopupGetItemData(Panel, item, e)));
        return entries;
    }

    TempFolder folder_;
    std::unique_ptr<DG::FileDialog> dialog_;
    std::unique_ptr<E57OpenFilePanel> panel_;
};

// Each distance's minimum sits 0.1 above the distance before it: Distance75 at 6 gives Distance50
// a minimum of 6.1, and Distance50 at 12 gives Distance25 a minimum of 12.1.
TEST_F(E57Panel, StartsWithTheOptionsOfTheTableAndShowsThem)
{
    panel_->targetFolder = IO::Location(std::string("/somewhere/Point Cloud"));
    Show({});
    EXPECT_EQ(DG::GetItemText(Panel, FolderText).ToUtf8(), "/somewhere/Point Cloud");
    EXPECT_EQ(DG::GetItemValue(Panel, LockCheck), 1.0);
    EXPECT_EQ(DG::GetItemValue(Panel, ThinOutCheck), 1.0);
    EXPECT_EQ(DG::GetItemValue(Panel, ByDistanceCheck), 1.0);
    EXPECT_EQ(DG::GetItemValue(Panel, Distance75), 6.0);
    EXPECT_EQ(DG::GetItemValue(Panel, Distance50), 12.0);
    EXPECT_EQ(DG::GetItemValue(Panel, Distance25), 36.0);
    EXPECT_DOUBLE_EQ(DG::GetItemMinDouble(Panel, Distance50), 6.1);
    EXPECT_DOUBLE_EQ(DG::GetItemMinDouble(Panel, Distance25), 12.1);
    EXPECT_TRUE(panel_->originAtProjectOrigin);
    EXPECT_EQ(panel_->storeyIndex, 0);
    EXPECT_EQ(DG::GetDialog(Panel)->title.ToUtf8(), "Template file");
}

// With one file the name is the file's stem and can be edited. With two files the edit is
// disabled, the name follows the first file, and typed text is refused and recorded under the
// item's number.
TEST_F(E57Panel, TheNameFollowsTheSelectionAndCanBeTypedForOneFile)
{
    Show({"Halle.e57"});
    EXPECT_EQ(panel_->partName.ToUtf8(), "Halle");
    EXPECT_TRUE(DG::IsItemEnabled(Panel, NameEdit));
    DG::PanelAction typed = Action(DG::PanelAction::Text, NameEdit);
    typed.text = GS::UniString("Nordhalle");
    Show({"Halle.e57"}, {typed});
    EXPECT_EQ(panel_->partName.ToUtf8(), "Nordhalle");
    Show({"Halle.e57", "Keller.e57"});
    EXPECT_FALSE(DG::IsItemEnabled(Panel, NameEdit));
    EXPECT_EQ(panel_->partName.ToUtf8(), "Halle");
    Show({"Halle.e57", "Keller.e57"}, {typed});
    EXPECT_EQ(DG::RecordedOpenDialogs().back().refused, std::vector<std::string> {"text of item 6"});
}

TEST_F(E57Panel, StoreysAreNumberedAsTheHostNumbersThem)
{
    // Storey index -1 lies below index 0; the popup's data is the index and its label carries the
    // host's number and name.
    Model().content.storeyLevels = {{-1, -3.0}, {0, 0.0}, {1, 3.0}};
    Model().content.storeyNames = {{-1, "UG"}, {0, "EG"}, {1, "OG"}};
    Show({});
    EXPECT_EQ(Entries(StoreyPopUp), (std::vector<std::string> {"-1 UG=-1", "0 EG=0", "1 OG=1"}));
    EXPECT_EQ(DG::GetItemValue(Panel, StoreyPopUp), 0.0);
    // With numbering from one, the labels of indices 0 and 1 become 1 and 2 while -1 keeps its
    // label. Choosing entry 3, "2 OG", therefore stores index 1.
    Model().storeysNumberedFromOne = true;
    Show({}, {Action(DG::PanelAction::Value, StoreyPopUp, 3)});
    EXPECT_EQ(Entries(StoreyPopUp), (std::vector<std::string> {"-1 UG=-1", "1 EG=0", "2 OG=1"}));
    EXPECT_EQ(panel_->storeyIndex, 1);
}

// The usable libraries by their index in the host's list (the embedded library, the
// add-on's own and the templates come first), then the project's own folder;
// choosing an entry makes it the target folder.
TEST_F(E57Panel, TheLibraryMenuOffersTheUsableLibrariesAndTheProjectFolder)
{
    // The read-only Templates library is not offered, and Scans carries its index 3 in the host's
    // list.
    Library("Templates", true);
    const std::string scans = Library("Scans");
    // Once a project file is set, the menu offers the Point Cloud folder beside it, with data -1.
    // Entry 2 resolves to the same path as the library loaded as own.
    Model().projectFile = folder_.path() + "/Projekt.pln";
    const std::string own = Library("Point Cloud");
    Show({}, {Action(DG::PanelAction::Value, LibraryMenu, 1)});
    EXPECT_EQ(Entries(LibraryMenu), (std::vector<std::string> {"Scans=3", "Punktwolke Ordner (neben Einzelplatzdatei)=-1"}));
    EXPECT_EQ(panel_->targetFolder.ToPath(), scans);
    EXPECT_EQ(DG::GetItemText(Panel, FolderText).ToUtf8(), scans);
    Show({}, {Action(DG::PanelAction::Value, LibraryMenu, 2)});
    EXPECT_EQ(panel_->targetFolder.ToPath(), own);
}

TEST_F(E57Panel, TheBrowseButtonChoosesAFolder)
{
    panel_->targetFolder = IO::Location(std::string("/start"));
    // A cancelled folder dialog must leave the target untouched; the second showing answers with a
    // folder.
    DG::QueueFolderCancel();
    Show({}, {Action(DG::PanelAction::Click, BrowseButton)});
    EXPECT_EQ(panel_->targetFolder.ToPath(), "/start");
    DG::QueueFolderAnswer(IO::Location(std::string("/chosen")));
    Show({}, {Action(DG::PanelAction::Click, BrowseButton)});
    EXPECT_EQ(panel_->targetFolder.ToPath(), "/chosen");
    EXPECT_EQ(DG::GetItemText(Panel, FolderText).ToUtf8(), "/chosen");
    // The folder dialog opens at the previous target and is shown without a title.
    EXPECT_EQ(DG::RecordedFolderDialogs().back().start.ToPath(), "/start");
    EXPECT_TRUE(DG::RecordedFolderDialogs().back().title.IsEmpty());
}

TEST_F(E57Panel, ChecksRadiosAndDistancesSetTheOptions)
{
    // Distance75 set to 20 lifts Distance50's minimum to 20.1, while Distance50 itself keeps its
    // 12.
    Show({}, {Action(DG::PanelAction::Click, ByHand), Action(DG::PanelAction::Click, LockCheck),
              Action(DG::PanelAction::Value, Distance75, 20)});
    EXPECT_FALSE(panel_->originAtProjectOrigin);
    EXPECT_FALSE(panel_->lockElements);
    // How an edit treats a value below its minimum is the host's: this one keeps it.
    EXPECT_EQ(panel_->distance75, 20.0);
    EXPECT_DOUBLE_EQ(DG::GetItemMinDouble(Panel, Distance50), 20.1);
    EXPECT_EQ(panel_->distance50, 12.0);
    Show({}, {Action(DG::PanelAction::Click, AtProjectOrigin)});
    EXPECT_TRUE(panel_->originAtProjectOrigin);
}

TEST_F(E57Panel, ThinningItemsFollowTheirChecks)
{
    // Every case starts from a fresh panel whose checks are all on, so each click toggles away
    // from on. ByDistanceCheck is enabled only while thinOut is on, and the distances only while
    // both options are on; e.g. ByDistance then ThinOut leaves both off and everything disabled.
    const struct
    {
        std::vector<short> clicks;
        bool thinOut, byDistance, byDistanceEnabled, distances;
    } cases[] = {
        {{ThinOutCheck}, false, true, false, false},
        {{ThinOutCheck, ThinOutCheck}, true, true, true, true},
        {{ByDistanceCheck}, true, false, true, false},
        {{ByDistanceCheck, ThinOutCheck}, false, false, false, false},
        {{ByDistanceCheck, ThinOutCheck, ThinOutCheck}, true, false, true, false},
    };
    for (const auto& c : cases)
    {
        panel_ = std::make_unique<E57OpenFilePanel>(*dialog_, Panel);
        std::vector<DG::PanelAction> clicks;
        for (const short item : c.clicks) clicks.push_back(Action(DG::PanelAction::Click, item));
        Show({}, clicks);
        EXPECT_EQ(panel_->thinOut, c.thinOut);
        EXPECT_EQ(panel_->thinByDistance, c.byDistance);
        EXPECT_EQ(DG::IsItemEnabled(Panel, ByDistanceCheck), c.byDistanceEnabled);
        for (const short item : {Distance75, Distance50, Distance25})
            EXPECT_EQ(DG::IsItemEnabled(Panel, item), c.distances) << item;
        // Re-enables every item so the next case does not inherit this case's disabled items.
        DG::EnableItem(Panel, DG::AllItems);
    }
}

TEST_F(E57Panel, WideningMovesTheFolderRowAndStretchesTheSeparators)
{
    Show({});
    // Rectangles are taken before the resize so each edge can be compared with its shift.
    const DG::Rect folder = DG::GetItemRect(Panel, FolderText), menu = DG::GetItemRect(Panel, LibraryMenu),
                   browse = DG::GetItemRect(Panel, BrowseButton), first = DG::GetItemRect(Panel, FirstSeparator),
                   last = DG::GetItemRect(Panel, LastSeparator), name = DG::GetItemRect(Panel, NameEdit);
    DG::PanelAction resize = Action(DG::PanelAction::Resize, 0);
    // Growing by 40 wide and 10 high moves the menu and button right by 40, stretches the folder
    // text and both separators by 40, and leaves the name's width and the folder row's height
    // unchanged.
    resize.dx = 40;
    resize.dy = 10;
    Show({}, {resize});
    EXPECT_EQ(DG::GetItemRect(Panel, FolderText).right, folder.right + 40);
    EXPECT_EQ(DG::GetItemRect(Panel, LibraryMenu).left, menu.left + 40);
    EXPECT_EQ(DG::GetItemRect(Panel, BrowseButton).left, browse.left + 40);
    EXPECT_EQ(DG::GetItemRect(Panel, FirstSeparator).right, first.right + 40);
    EXPECT_EQ(DG::GetItemRect(Panel, LastSeparator).right, last.right + 40);
    EXPECT_EQ(DG::GetItemRect(Panel, NameEdit).right, name.right);
    EXPECT_EQ(DG::GetItemRect(Panel, FolderText).top, folder.top);
}

// Where the import puts its parts before the user chooses.
class E57DefaultFolder : public E57Panel
{};

// Three imports, each cancelled with no file. With only the read-only Templates library added, the
// folder is the host's library under its work folder. A writable Scans library then takes over,
// and once a project file exists, the Point Cloud folder beside it wins. The last dialog's title,
// type, preview and filter are checked.
TEST_F(E57DefaultFolder, IsTheHostsLibraryTheProjectsFolderOrTheFirstUsableLibrary)
{
    Library("Templates", true);
    DG::QueueOpenAnswer(false, {});
    Main().ImportE57File();
    EXPECT_EQ(DG::GetItemText(Panel, FolderText).ToUtf8(), Host().WorkFolder() + "/ARCHICAD Library 22");
    const std::string scans = Library("Scans");
    DG::QueueOpenAnswer(false, {});
    Main().ImportE57File();
    EXPECT_EQ(DG::GetItemText(Panel, FolderText).ToUtf8(), scans);
    Model().projectFile = folder_.path() + "/Projekt.pln";
    DG::QueueOpenAnswer(false, {});
    Main().ImportE57File();
    EXPECT_EQ(DG::GetItemText(Panel, FolderText).ToUtf8(), folder_.path() + "/Point Cloud");
    const DG::FileDialogShown& shown = DG::RecordedOpenDialogs().back();
    EXPECT_EQ(shown.title.ToUtf8(), "Importiere e57 Datei");
    EXPECT_EQ(shown.type, DG::FileDialog::OpenMultiFile);
    EXPECT_TRUE(shown.preview);
    EXPECT_EQ(shown.filters.size(), 1u);
    EXPECT_EQ(shown.filters[0].ToUtf8(), "e57 Punktwolke Datei: e57 Punktwolke Datei (*.e57)");
}

}  // namespace
