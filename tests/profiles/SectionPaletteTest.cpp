/*
 * Tests the profile palette in the simulated host: the name dialog's default name, keeping the
 * current profile through sorting, and turning the curve palette's measured 3D points and arcs
 * into a polygon in the curve plane. It also covers selecting, renaming and deleting profiles in
 * the list, the origin mark, the palette's resizing and the order in which the project stores
 * profiles. SectionPaletteDialog starts every test with three squares of known side, so the
 * current polygon shows which profile is current. Any call that opens the name dialog must be
 * preceded by AnswerName, because that dialog runs modally.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "SectionPaletteFixture.hpp"
#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "profiles/SectionNamePalette.hpp"
#include "profiles/SectionPaletteItems.hpp"

// The profile palette's list and name dialog, and profiles measured with its own
// curve palette, in the simulated host.

namespace
{

using namespace SectionPaletteItems;

TEST_F(SectionPaletteTest, TheNameDialogOffersAndFallsBackToTheDefaultName)
{
    // Each case sets the dialog's mode and starting name, what the answerer types and how it
    // closes, and then the expected result code, the text offered and the final name.
    struct Case
    {
        const char* name;
        std::int16_t mode;
        const char* shown;  // the name given to a rename
        const char* typed;  // null: left as offered
        short closing;
        short result;
        const char* offered;
        const char* named;
    };
    // An emptied rename falls back to "Neues Profil". A cancel returns 2 and keeps the name shown,
    // even though "Fries" was typed.
    const std::vector<Case> cases {
        {"new, left as offered", SectionNamePalette::NewProfile, "", nullptr, DG::Accept, 1, "Neues Profil", "Neues Profil"},
        {"new, typed", SectionNamePalette::NewProfile, "", "Gesims", DG::Accept, 1, "Neues Profil", "Gesims"},
        {"rename, emptied", SectionNamePalette::Rename, "Sockel", "", DG::Accept, 1, "Sockel", "Neues Profil"},
        {"rename, cancelled", SectionNamePalette::Rename, "Sockel", "Fries", DG::Cancel, 2, "Sockel", "Sockel"},
    };
    for (const Case& c : cases)
    {
        SectionNamePalette& dialog = Profiles().nameDialog;
        dialog.nameMode = c.mode;
        dialog.name = GS::UniString(c.shown);
        // The dialog's resource modules are set before each OpenModal.
        dialog.SetResourceModules(CurrentResourceModule());
        // offered is cleared so that each case sees the single text its own dialog offered.
        offered.clear();
        AnswerName(c.typed, c.closing);
        EXPECT_EQ(dialog.OpenModal(), c.result) << c.name;
        ASSERT_EQ(offered.size(), 1u) << c.name;
        EXPECT_EQ(offered[0], c.offered) << c.name;
        EXPECT_EQ(dialog.name.ToUtf8(), c.named) << c.name;
    }
}

// Measuring "a" after "b" sorts it to the top, so the current index (1-based) follows it to 1; "c"
// lands at 3, and the list view selects it too.
TEST_F(SectionPaletteTest, AMeasuredProfileBecomesCurrentAndTheListStaysSorted)
{
    Measure("b");
    Measure("a");
    EXPECT_EQ(Names(), (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(Profiles().currentProfile, 1) << "the new profile, sorted to the top";
    Measure("c");
    EXPECT_EQ(Names(), (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(ListEntries(), Names());
    EXPECT_EQ(Profiles().currentProfile, 3);
    EXPECT_EQ(DG::ListViewGetSelected(PaletteDialog, ProfileListItem), 3);
    EXPECT_EQ(Profiles().profileImages.GetSize(), 3u);
}

// Cancelling the name leaves the list and the current index alone, but the polygon just measured
// stays in currentPolygons.
TEST_F(SectionPaletteTest, ACancelledNameAddsNothingAndKeepsTheCurrentProfile)
{
    Measure("b");
    Measure("a");
    Profiles().currentProfile = 2;
    AnswerName("z", DG::Cancel);
    Profiles().CreateMeasuredProfile();
    EXPECT_EQ(Names(), (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(Profiles().currentProfile, 2);
    EXPECT_EQ(Profiles().currentPolygons.GetSize(), 1u) << "the measured polygon stays";
}

TEST_F(SectionPaletteTest, SortingCarriesTheCurrentProfileAlong)
{
    struct Case
    {
        std::vector<const char*> names;
        std::int16_t current;
        std::int16_t expected;
    };
    // The current index follows its name through the sort: in "b","a","c", current 1 ("b") becomes
    // 2. With "b","a","a", current 2 becomes 1. An index of 0, 4 or -1 names no profile and gives
    // 0.
    const std::vector<Case> cases {
        {{"b", "a", "c"}, 1, 2}, {{"b", "a", "c"}, 2, 1}, {{"b", "a", "c"}, 3, 3}, {{"c", "b", "a"}, 1, 3},
        {{"b", "a", "a"}, 2, 1}, {{"b", "a", "c"}, 0, 0}, {{"b", "a", "c"}, 4, 0}, {{"b", "a", "c"}, -1, 0},
    };
    for (const Case& c : cases)
    {
        Profiles().profileNames.Clear();
        Profiles().profileImages.Clear();
        for (const char* name : c.names)
        {
            Profiles().profileNames.Add(GS::UniString(name));
            Profiles().profileImages.Add(VectorImage());
        }
        // The name held before sorting; left empty when the index is out of range, and then not
        // compared, because expected is 0 in those cases.
        const std::string currentName = c.current >= 1 && c.current <= 3 ? c.names[static_cast<std::size_t>(c.current - 1)] : "";
        Profiles().currentProfile = c.current;
        Profiles().RefreshList();
        EXPECT_EQ(Profiles().currentProfile, c.expected) << c.names[0] << c.current;
        if (c.expected != 0)
        {
            EXPECT_EQ(Names()[static_cast<std::size_t>(c.expected - 1)], currentName);
        }
        EXPECT_EQ(DG::ListViewGetSelected(PaletteDialog, ProfileListItem), c.expected);
    }
}

// The plane's origin is (1, 2, 0) and its first two axes are x and z. The point (3, 2, 4) lies at
// (2, 0, 4) from the origin, so it projects to (2, 4); it is the polygon's coordinate 2, since
// coordinates count from 1.
TEST_F(SectionPaletteTest, AMeasuredPointIsExpressedInTheCurvePlane)
{
    Curve3DPalette& curve = Profiles().curvePalette;
    curve.plane = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 2, 0}};
    curve.curve.points.Clear();
    for (const API_Coord3D& p : std::vector<API_Coord3D> {{1, 2, 0}, {3, 2, 4}, {3, 2, 0}, {1, 2, 0}}) curve.curve.points.Add(p);
    curve.curve.arcs.Clear();
    AnswerName(nullptr);
    Profiles().CreateMeasuredProfile();
    ASSERT_EQ(Profiles().currentPolygons.GetSize(), 1u);
    const SectionPalette::SectionDataType& polygon = Profiles().currentPolygons[0];
    EXPECT_EQ(polygon.coordCount, 4);
    EXPECT_NEAR(polygon.coords[2].x, 2.0, 1e-12);
    EXPECT_NEAR(polygon.coords[2].y, 4.0, 1e-12);
    EXPECT_EQ(polygon.endCount, 1);
    // One contour whose end is the fourth coordinate; with no name typed, the default name is
    // used.
    EXPECT_EQ(polygon.ends[1], 4);
    EXPECT_EQ(polygon.arcCount, 0);
    EXPECT_EQ(Names(), (std::vector<std::string> {"Neues Profil"}));
}

TEST_F(SectionPaletteTest, AnArcKeepsOrTurnsItsAngleByItsDirectionInThePlane)
{
    // π/2.
    const double quarter = 1.5707963267948966;
    struct Case
    {
        const char* name;
        API_Coord3D from, to;
        double angle;
        double hostAngle;
    };
    // In the plan plane with the arc's axis along +z, a counter-clockwise quarter arc from (1,0)
    // to (0,1) given +π/2 is stored as −π/2. A clockwise one given −π/2 is stored as −π/2 too.
    const std::vector<Case> cases {
        {"counter-clockwise", {1, 0, 0}, {0, 1, 0}, quarter, -quarter},
        {"clockwise", {0, 1, 0}, {1, 0, 0}, -quarter, -quarter},
    };
    for (const Case& c : cases)
    {
        Curve3DPalette::arcData arc;
        arc.beginIndex = 2;
        arc.endIndex = 3;
        arc.angle = c.angle;
        arc.centre = {0, 0, 0};
        arc.axis = {0, 0, 1};
        // Curve point indices 2 and 3 count from 0; the polygon's arc indices 3 and 4 count from
        // 1.
        Measure(c.name, {{0, 0, 0}, {0, -1, 0}, c.from, c.to, {0, 0, 0}}, {arc});
        ASSERT_EQ(Profiles().currentPolygons.GetSize(), 1u) << c.name;
        const SectionPalette::SectionDataType& polygon = Profiles().currentPolygons[0];
        ASSERT_EQ(polygon.arcCount, 1) << c.name;
        EXPECT_EQ(polygon.arcs[0].begIndex, 3) << c.name;
        EXPECT_EQ(polygon.arcs[0].endIndex, 4) << c.name;
        EXPECT_NEAR(polygon.arcs[0].arcAngle, c.hostAngle, 1e-12) << c.name;
    }
}

// Two equal axes span no plane, so no polygon or profile is made and the name dialog is never
// opened.
TEST_F(SectionPaletteTest, AxesThatSpanNoSpaceGiveNoProfile)
{
    Curve3DPalette& curve = Profiles().curvePalette;
    curve.plane = {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    curve.curve.points.Clear();
    curve.curve.points.Add({1, 1, 0});
    AnswerName(nullptr);
    Profiles().CreateMeasuredProfile();
    EXPECT_TRUE(Profiles().currentPolygons.IsEmpty());
    EXPECT_TRUE(Profiles().profileNames.IsEmpty());
    EXPECT_TRUE(offered.empty()) << "no name asked for";
}

// Profiles "b", "a", "c" measured as squares of sides 2, 1 and 3, so each
// profile's polygon tells which it is.
class SectionPaletteDialog : public SectionPaletteTest
{
protected:
    // After the three measurements the sorted list is a (side 1), b (side 2), c (side 3). offered
    // is cleared so each test sees only the names it asked for.
    void SetUp() override
    {
        SectionPaletteTest::SetUp();
        MeasureSquare("b", 2);
        MeasureSquare("a", 1);
        MeasureSquare("c", 3);
        offered.clear();
    }
    void MeasureSquare(const char* name, double side)
    {
        // Five points that close back on the origin; the polygon's coordinate 2 is (side, 0).
        Measure(name, {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}, {0, 0, 0}});
    }
    // The side of the square currentPolygons holds; 0 when it is empty.
    double CurrentSide()
    {
        if (Profiles().currentPolygons.IsEmpty()) return 0.0;
        // Coordinates count from 1, so coords[2] is (side, 0), and its x is the square's side.
        return Profiles().currentPolygons[0].coords[2].x;
    }
    // Entry 0 selects nothing.
    void Select(short entry) { DG::ChangeItem(PaletteDialog, ProfileListItem, entry); }
};

// Selecting 2 makes "b" current with side 2. Selecting 0 leaves no current profile and no polygon.
// Closing with "c" selected returns 1 and keeps c's polygon current.
TEST_F(SectionPaletteDialog, ChoosingAProfileInTheListMakesItsPolygonsCurrent)
{
    Select(2);
    EXPECT_EQ(Profiles().currentProfile, 2);
    EXPECT_DOUBLE_EQ(CurrentSide(), 2.0);
    Select(0);
    EXPECT_EQ(Profiles().currentProfile, 0);
    EXPECT_EQ(CurrentSide(), 0.0);
    Select(3);
    EXPECT_EQ(DG::ClickItem(PaletteDialog, CloseButton), 1) << "Schliessen closes";
    EXPECT_DOUBLE_EQ(CurrentSide(), 3.0);
}

// Renaming "a" to "z" sorts it last; it stays current and selected at 3. A cancelled rename to "y"
// changes nothing.
TEST_F(SectionPaletteDialog, ARenamedProfileStaysSelectedWhereItSorts)
{
    Select(1);
    AnswerName("z");
    DG::ClickItem(PaletteDialog, RenameButton);
    EXPECT_EQ(offered, (std::vector<std::string> {"a"}));
    EXPECT_EQ(ListEntries(), (std::vector<std::string> {"b", "c", "z"}));
    EXPECT_EQ(Profiles().currentProfile, 3);
    EXPECT_EQ(DG::ListViewGetSelected(PaletteDialog, ProfileListItem), 3);
    AnswerName("y", DG::Cancel);
    DG::ClickItem(PaletteDialog, RenameButton);
    EXPECT_EQ(Names(), (std::vector<std::string> {"b", "c", "z"}));
}

TEST_F(SectionPaletteDialog, DeletingMakesTheProfileAboveCurrentAndShowsIt)
{
    struct Case
    {
        short selected;
        std::vector<std::string> left;
        std::int16_t current;
        double side;
    };
    // The cases run in turn on one list. Deleting with nothing selected keeps all three. Deleting
    // "c" makes "b" above it current with side 2. Deleting "a", which has nothing above it, leaves
    // no profile current.
    const std::vector<Case> cases {
        {0, {"a", "b", "c"}, 0, 0.0},
        {3, {"a", "b"}, 2, 2.0},
        {1, {"b"}, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        Select(c.selected);
        DG::ClickItem(PaletteDialog, DeleteButton);
        EXPECT_EQ(Names(), c.left) << c.selected;
        EXPECT_EQ(ListEntries(), c.left) << c.selected;
        EXPECT_EQ(Profiles().currentProfile, c.current) << c.selected;
        EXPECT_EQ(Profiles().profileImages.GetSize(), c.left.size()) << c.selected;
        EXPECT_DOUBLE_EQ(CurrentSide(), c.side) << c.selected;
    }
}

// The arrays are cut to two entries behind the list's back, so the selected entry 3 no longer
// exists. Rename then asks for no name, and closing resets the current profile to 0.
TEST_F(SectionPaletteDialog, AListReplacedWhileOpenLeavesNoStaleCurrentProfile)
{
    Select(3);
    Profiles().profileNames.Delete(2);
    Profiles().profileImages.Delete(2);
    AnswerName("x");
    DG::ClickItem(PaletteDialog, RenameButton);
    EXPECT_TRUE(offered.empty()) << "nothing to rename";
    EXPECT_EQ(DG::ClickItem(PaletteDialog, CloseButton), 1);
    EXPECT_EQ(Profiles().currentProfile, 0);
    EXPECT_EQ(CurrentSide(), 0.0);
}

// The pop-up shows "Neues Profil" and holds three entries. Its first entry opens the curve palette
// in section mode with a closed polygon and no plane set yet, while the palette's selection stays
// on 2.
TEST_F(SectionPaletteDialog, NeuesProfilEinmessenOpensTheCurvePaletteForAClosedSection)
{
    EXPECT_EQ(DG::GetItemText(PaletteDialog, NewProfilePopUp).ToUtf8(), "Neues Profil");
    ASSERT_EQ(DG::PopupGetItemCount(PaletteDialog, NewProfilePopUp), 3);
    EXPECT_EQ(DG::PopupGetItemText(PaletteDialog, NewProfilePopUp, 1).ToUtf8(), "Neues Profil einmessen");
    EXPECT_EQ(DG::PopupGetItemText(PaletteDialog, NewProfilePopUp, 3).ToUtf8(), "Profil von ARCHICAD Profilbibliothek laden");
    Select(2);
    DG::ChangeItem(PaletteDialog, NewProfilePopUp, MeasureNewProfile);
    const Curve3DPalette& curve = Profiles().curvePalette;
    EXPECT_TRUE(DG::IsOpen(Curve3DPalette::DialogId));
    EXPECT_TRUE(curve.sectionMode);
    EXPECT_FALSE(curve.planeDefined);
    EXPECT_EQ(curve.polygonClosure, CurvePaletteItems::ClosedItem);
    EXPECT_EQ(Profiles().currentProfile, 2);
    EXPECT_EQ(DG::ListViewGetSelected(PaletteDialog, ProfileListItem), 2);
}

// The test diagonal gives the drawing a width of 2 and a height of 1. The mark is expected as a
// cross of arms ±0.1 (a tenth of the width in all) and a circle of radius 0.05 (a fortieth),
// centred at the origin.
TEST(SectionOriginMark, ATwoByOneMetreDrawingGetsACrossOfATenthAndACircleOfAFortieth)
{
    VectorImage drawing;
    Sy_LinType diagonal;
    diagonal.begC = {-0.5, 0.0};
    diagonal.endC = {1.5, 1.0};
    drawing.AddLine(diagonal);
    SectionPalette::AddOriginMark(drawing);
    std::vector<Sy_LinType> lines;
    std::vector<Sy_ArcType> arcs;
    for (ConstVectorImageIterator it(drawing); !it.IsEOI(); ++it)
    {
        if (it.GetItemType() == SyLine) lines.push_back(it.GetLine());
        if (it.GetItemType() == SyArc) arcs.push_back(it.GetArc());
    }
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(arcs.size(), 1u);
    std::vector<std::vector<double>> cross;
    for (const Sy_LinType& line : lines)
    {
        // Only lines with flag 1 are taken as the cross; the diagonal added above is left out.
        if (line.sy_flags != 1) continue;
        EXPECT_EQ(line.sy_pen.GetIndex(), 1);
        EXPECT_EQ(line.sy_ltype, 1);
        EXPECT_EQ(line.sy_lineProperty, 1);
        cross.push_back({line.begC.x, line.begC.y, line.endC.x, line.endC.y});
    }
    ASSERT_EQ(cross.size(), 2u);
    const std::vector<std::vector<double>> expected {{-0.1, 0.0, 0.1, 0.0}, {0.0, -0.1, 0.0, 0.1}};
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(cross[i][j], expected[i][j], 1e-12) << i << j;
    EXPECT_NEAR(arcs[0].r, 0.05, 1e-12);
    EXPECT_EQ(arcs[0].origC.x, 0.0);
    EXPECT_EQ(arcs[0].origC.y, 0.0);
    EXPECT_EQ(arcs[0].elongation, 1.0);
    // An angle span of 2π, a whole circle.
    EXPECT_NEAR(arcs[0].endAng - arcs[0].begAng, 6.283185307179586, 1e-12) << "a whole circle";
}

TEST_F(SectionPaletteDialog, GrowingThePaletteSharesTheGrowthBetweenListAndPreview)
{
    const DG::Size size = DG::GetClientSize(PaletteDialog);
    // The client area grows by 100 across and 50 down; the expected rects show the list and the
    // preview each 250 wide and the close button moved to (445, 408).
    DG::ResizeByUser(PaletteDialog, static_cast<short>(size.width + 100), static_cast<short>(size.height + 50));
    const DG::Rect list = DG::GetItemRect(PaletteDialog, ProfileListItem);
    const DG::Rect preview = DG::GetItemRect(PaletteDialog, PreviewItem);
    const DG::Rect close = DG::GetItemRect(PaletteDialog, CloseButton);
    EXPECT_EQ(list.right - list.left, 250);
    EXPECT_EQ(list.bottom - list.top, 250);
    EXPECT_EQ(preview.left, 270);
    EXPECT_EQ(preview.right - preview.left, 250);
    EXPECT_EQ(close.left, 445);
    EXPECT_EQ(close.top, 408);
}

}  // namespace

// The project keeps the profiles in the order the palette shows them: a change
// that moves a profile in the sorted list stores the list sorted, as opening the
// project again reads it.
TEST_F(SectionPaletteDialog, TheProjectStoresTheProfilesInTheOrderThePaletteShows)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> shown;
    };
    // Renaming "a" to "z" moves it to the end, and measuring "0" puts it first; each change must
    // be stored in the order shown, as reopening the project reads it back.
    const std::vector<Case> cases {
        {"a renamed to z",
         [this] {
             Select(1);
             AnswerName("z");
             DG::ClickItem(PaletteDialog, RenameButton);
         },
         {"b", "c", "z"}},
        {"0 measured", [this] { MeasureSquare("0", 4); }, {"0", "a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        // Both arrays are emptied and the three squares are measured again, so each case starts
        // from a, b, c.
        Profiles().profileNames.Clear();
        Profiles().profileImages.Clear();
        MeasureSquare("b", 2);
        MeasureSquare("a", 1);
        MeasureSquare("c", 3);
        c.change();
        EXPECT_EQ(ListEntries(), c.shown) << c.name;
        Host().OpenProject("Umbau.pln", SimHost::ProjectModel(Model()));
        Host().RunPendingCommands();
        EXPECT_EQ(Names(), c.shown) << c.name;
    }
}
