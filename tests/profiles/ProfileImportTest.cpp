/*
 * Tests the palette's import dialog, which lists the profile attributes of the host model's
 * library and lets the user move them into a chosen list that reaches the palette on OK. The
 * fixture fills the model's attributes with square drawings of known side, so the bounds of a
 * listed or imported drawing tell which profile it came from. Import drives the modal dialog by
 * installing an answerer that runs the test's steps inside the dialog and then returns the closing
 * item. The dialog object keeps its chosen names across a cancelled opening, and OK empties them.
 */
#include <functional>
#include <string>
#include <vector>

#include "ProfileLibrary.hpp"
#include "SectionPaletteFixture.hpp"
#include "profiles/SectionACPalette.hpp"
#include "profiles/SectionPaletteItems.hpp"

// Profiles taken over from the host's profile library through the import dialog.

namespace
{

// The import dialog's id for the DG calls that the steps make while the dialog is open.
constexpr short ImportDialog = SectionACPalette::DialogId;

// Adds helpers that fill or empty the model's profile library and that work the import dialog's
// two lists.
class ProfileImportTest : public SectionPaletteTest
{
protected:
    // A profile attribute of one square of the side, with a line across it; no
    // side: a profile whose drawing cannot be read.
    void AddLibraryProfile(const char* name, double side)
    {
        auto& content = Model().content;
        // Takes the lowest profile index not yet used, starting at 1, so the first test's four
        // profiles get indices 1 to 4 in the order they are added.
        std::int16_t index = 1;
        while (content.attributes.count({API_ProfileID, index}) != 0) ++index;
        API_Attribute profile {};
        profile.header.typeID = API_ProfileID;
        profile.header.index = index;
        // snprintf cuts a name longer than the field and always ends it with a NUL.
        std::snprintf(profile.header.name, API_AttrNameLen, "%s", name);
        content.attributes[{API_ProfileID, index}] = profile;
        // A side of 0 or less stores the attribute with no drawing; the first test relies on such
        // an entry ("Leer") being left out of the list.
        if (side <= 0.0) return;
        VectorImage drawing;
        HatchObject hatch;
        // An empty coordinate comes ahead of the five corners, which close back on (0, 0), so the
        // square spans 0 to side on each axis and its bounds' xMax equals side.
        hatch.SetPolygonGeometry({{}, {0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}}, {}, {0, 5});
        drawing.AddHatchRec(Sy_HatchType {}, hatch);
        // A line ending at (side, side) goes into the drawing as well; the first test checks that
        // the import's images drop lines.
        Sy_LinType line;
        line.endC = {side, side};
        drawing.AddLine(line);
        content.profileDrawings[index] = drawing;
    }
    void ClearLibrary()
    {
        // Only profile attributes are removed; attributes of other types stay in the model.
        auto& attributes = Model().content.attributes;
        for (auto it = attributes.begin(); it != attributes.end();)
            it = it->first.first == API_ProfileID ? attributes.erase(it) : ++it;
        Model().content.profileDrawings.clear();
    }

    // Runs the import dialog from the palette's pop-up with the user's steps.
    void Import(std::function<void()> steps, short closing = DG::Accept)
    {
        // steps and closing are captured by copy, so the answerer stays usable after Import
        // returns.
        DG::SetModalAnswerer([steps, closing](DG::Dialog&) {
            steps();
            return closing;
        });
        // Choosing this pop-up entry opens the import dialog modally; the answerer runs inside
        // this call, so the dialog is closed again by the time the call returns.
        DG::ChangeItem(PaletteDialog, SectionPaletteItems::NewProfilePopUp, SectionPaletteItems::ProfileFromLibrary);
    }

    // List view items are numbered from 1, so the loop runs from 1 up to the count.
    static std::vector<std::string> Entries(short list)
    {
        std::vector<std::string> entries;
        for (short i = 1; i <= DG::ListViewGetItemCount(ImportDialog, list); ++i)
            entries.push_back(DG::ListViewGetItemText(ImportDialog, list, i).ToUtf8());
        return entries;
    }
    // Selects an entry of the available list, then moves it over with the Add button.
    static void Choose(short entry)
    {
        DG::ChangeItem(ImportDialog, SectionACPalette::AvailableList, entry);
        DG::ClickItem(ImportDialog, SectionACPalette::AddButton);
    }
    std::vector<std::string> ChosenNames()
    {
        std::vector<std::string> names;
        // Reads the dialog object's own chosen names rather than its list view, so the result
        // still shows once the dialog is closed.
        for (const GS::UniString& name : Profiles().importDialog.chosenNames) names.push_back(name.ToUtf8());
        return names;
    }
};

// Two "Sockel" entries (indices 1 and 3) appear once, the drawingless "Leer" does not appear, and
// the list is sorted by name. Opening the dialog a second time must not repeat the entries.
TEST_F(ProfileImportTest, TheLibraryIsListedOnceByNameAndWithoutUnreadableDrawings)
{
    ClearLibrary();
    AddLibraryProfile("Sockel", 1);
    AddLibraryProfile("Gesims", 2);
    AddLibraryProfile("Sockel", 3);
    AddLibraryProfile("Leer", 0);
    std::vector<std::string> listed;
    Import([&] { listed = Entries(SectionACPalette::AvailableList); }, DG::Cancel);
    EXPECT_EQ(listed, (std::vector<std::string> {"Gesims", "Sockel"}));
    Import([&] { listed = Entries(SectionACPalette::AvailableList); }, DG::Cancel);
    EXPECT_EQ(listed, (std::vector<std::string> {"Gesims", "Sockel"})) << "a second opening lists each once";
    const SectionACPalette& dialog = Profiles().importDialog;
    ASSERT_EQ(dialog.availableImages.GetSize(), 2u);
    Geometry::Box2DData box;
    // The sorted list is Gesims, Sockel, so image 1 is Sockel; an xMax of 1 shows that index 1
    // beat index 3, whose side is 3.
    dialog.availableImages[1].GetBounds(&box);
    EXPECT_EQ(box.xMax, 1.0) << "the lower index wins a name";
    for (ConstVectorImageIterator it(dialog.availableImages[0]); !it.IsEOI(); ++it)
        EXPECT_NE(it.GetItemType(), SyLine) << "lines are dropped";
}

// The available list sorts to Anker, Bogen, Zwilling. Choosing 2 twice adds Bogen once. Choosing 3
// (Zwilling) is refused because its drawing equals Bogen's, which leaves Anker and Bogen chosen.
TEST_F(ProfileImportTest, ChosenProfilesAreUniqueByDrawingAndNameAndReachThePaletteOnOk)
{
    ClearLibrary();
    AddLibraryProfile("Bogen", 1);
    AddLibraryProfile("Anker", 2);
    AddLibraryProfile("Zwilling", 1);  // the same drawing as "Bogen"
    std::vector<std::string> chosen;
    Import(
        [&] {
            Choose(2);
            Choose(2);
            Choose(1);
            Choose(3);
            chosen = Entries(SectionACPalette::ChosenList);
        },
        DG::Cancel);
    EXPECT_EQ(chosen, (std::vector<std::string> {"Anker", "Bogen"}));
    EXPECT_TRUE(Names().empty()) << "cancelled";
    EXPECT_EQ(ChosenNames(), (std::vector<std::string> {"Anker", "Bogen"})) << "kept for the next opening";

    // The palette now holds a measured "Anker" with the default unit outline. The second import
    // removes Anker from the chosen list and adds it again, so the library's Anker is rejected for
    // its name, not for a missing choice.
    Measure("Anker");
    Import([] {
        DG::ChangeItem(ImportDialog, SectionACPalette::ChosenList, 1);
        DG::ClickItem(ImportDialog, SectionACPalette::RemoveButton);
        Choose(1);
    });
    EXPECT_EQ(Names(), (std::vector<std::string> {"Anker", "Bogen"})) << "a name already listed is left out";
    EXPECT_TRUE(ChosenNames().empty()) << "OK empties the chosen list";
    ASSERT_EQ(Profiles().profileImages.GetSize(), 2u);
    Geometry::Box2DData box;
    Profiles().profileImages[0].GetBounds(&box);
    // The measured outline reaches x = 1, while the library's Anker square reaches 2, so this
    // shows the palette kept its own drawing.
    EXPECT_EQ(box.xMax, 1.0) << "the measured Anker keeps its drawing";
}

// An imported profile that sorts first is stored where the palette shows it.
TEST_F(ProfileImportTest, TheProjectStoresImportedProfilesInTheOrderThePaletteShows)
{
    ClearLibrary();
    AddLibraryProfile("Anker", 2);
    Measure("Mauer");
    Import([] { Choose(1); });
    EXPECT_EQ(ListEntries(), (std::vector<std::string> {"Anker", "Mauer"}));
    // Reopens a project built from the current model; running the pending commands lets the
    // palette read the stored profiles back.
    Host().OpenProject("Umbau.pln", SimHost::ProjectModel(Model()));
    Host().RunPendingCommands();
    EXPECT_EQ(Names(), (std::vector<std::string> {"Anker", "Mauer"}));
}

// Before anything is chosen, the chosen preview is transparent at its centre (100, 75). Once a
// profile is chosen and selected, each 200 by 150 preview is painted white at its corner.
TEST_F(ProfileImportTest, BothPreviewsDrawTheirSelectedProfile)
{
    ClearLibrary();
    AddLibraryProfile("Anker", 2);
    const NewDisplay::NativeImage* available = nullptr;
    const NewDisplay::NativeImage* chosenBefore = nullptr;
    bool chosenDrawn = false;
    Import(
        [&] {
            chosenBefore = DG::UpdateUserItem(ImportDialog, SectionACPalette::ChosenPreview);
            // ASSERT inside the lambda only returns from the lambda, so the chosen preview's
            // result is kept in chosenDrawn and checked after the dialog closes.
            ASSERT_NE(chosenBefore, nullptr);
            EXPECT_EQ(chosenBefore->GetPixel(100, 75).alpha, 0) << "nothing chosen";
            Choose(1);
            available = DG::UpdateUserItem(ImportDialog, SectionACPalette::AvailablePreview);
            ASSERT_NE(available, nullptr);
            EXPECT_EQ(available->GetWidth(), 200u);
            EXPECT_EQ(available->GetHeight(), 150u);
            EXPECT_EQ(available->GetPixel(2, 2), Gfx::Color(255, 255, 255));
            DG::ChangeItem(ImportDialog, SectionACPalette::ChosenList, 1);
            chosenDrawn =
                DG::UpdateUserItem(ImportDialog, SectionACPalette::ChosenPreview)->GetPixel(2, 2) == Gfx::Color(255, 255, 255);
        },
        DG::Cancel);
    EXPECT_TRUE(chosenDrawn);
}

}  // namespace
