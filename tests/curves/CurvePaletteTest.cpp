/*
 * Drives Curve3DPalette inside the simulated host of CurveFixture. Tests choose tools through
 * Host() and press the main palette's options through SetItem or DG::ChangeItem. Points arrive
 * either directly through AddMeasuredPoint or through the main palette's dispatcher by Shoot. The
 * CurvePalette fixture adds helpers that read the open dialog's items by id, and ViewInFront adds
 * a section or elevation element and makes it the current database, so measured points land in the
 * view's coordinates. Results are read back from the dialog, the palettes' members and the
 * elements Stored in the model; the last test loads the dialog and its prompts from each
 * language's resources.
 */
#include <string>
#include <vector>

#include "CurveFixture.hpp"
#include "DG/DG.hpp"
#include "LanguageFile.hpp"
#include "RS/ResourceModule.hpp"
#include "ReplacedServices.hpp"
#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "profiles/SectionPalette.hpp"
#include "profiles/SectionPaletteItems.hpp"

// The embedded resource bytes and their length, which the last test registers as the German
// module.
extern const std::uint8_t SurvantoResources[];
extern const std::size_t SurvantoResourcesSize;

// The curve palette open in the simulated host: its items and prompts, the points
// it takes, the views it projects them into, and what "Erstellen" makes.

using namespace CurvePaletteItems;

namespace
{

// Every item query below goes to this one dialog id, which both the rail's and the profile's curve
// palette use.
constexpr short Palette = Curve3DPalette::DialogId;
// The five corners of a 2 by 2 square at z 0, with the first repeated. Tests take a prefix of it
// as the curve.
const std::vector<API_Coord3D> square {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};

// Fixture whose helpers read the curve dialog through Palette and press items on the main palette.
// Curves() and Main() share the host's state across these calls.
class CurvePalette : public CurveFixture
{
protected:
    // The tool as the host chooses it, and the main palette open with the
    // option that opens this palette.
    void UseTool(API_ElemTypeID tool, std::int16_t option)
    {
        Host().SelectTool(tool);
        // Toggling an open main palette would close it, so the toggle runs only while it is
        // closed.
        if (Main().GetOpenMode() == CDialogBase::Closed) Main().ToggleMainPalette();
        // Gives the option item the value 1.0, which presses it.
        SetItem(option, 1.0);
    }
    void OpenCurvePalette()
    {
        // The palette is given the current resource module before it opens. A nonzero result from
        // OpenPalette aborts the test.
        Curves().SetResourceModules(CurrentResourceModule());
        ASSERT_EQ(Curves().OpenPalette(0), 0);
    }
    // Reads the prompt item's text as UTF-8, so it can be compared with literal strings.
    std::string Prompt() const { return DG::GetItemText(Palette, CurvePaletteItems::PromptItem).ToUtf8(); }
    static bool Enabled(short item) { return DG::IsItemEnabled(Palette, item); }
    static bool Shown(short item) { return DG::IsItemVisible(Palette, item); }
    static double Value(short item) { return DG::GetItemValue(Palette, item); }

    // A measured point through the dispatcher, as the exchange file brings it.
    void Shoot(const API_Coord3D& p)
    {
        // The dispatcher reads the point from the shared measuringState during OnMeasuredPoint, so
        // all three coordinates are written before the call.
        measuringState.measuredX = p.x;
        measuringState.measuredY = p.y;
        measuringState.measuredZ = p.z;
        Main().OnMeasuredPoint(10);
    }
    void StartMode(std::int16_t mode)
    {
        // The dispatcher routes points by measuringMode, so the mode is set together with the
        // first point step before the option item is pressed.
        Main().measuringMode = mode;
        Main().pointStep = 1;
        SetItem(mode, 1.0);
    }
};

}  // namespace

TEST_F(CurvePalette, OpensForTheSlabClosedIn2DWithItsMethods)
{
    UseTool(API_SlabID, MainPaletteItems::SecondOptionItem);
    // A method set before opening shows that opening clears it.
    Curves().curveMode = TwoPointMethodItem;
    OpenCurvePalette();
    EXPECT_EQ(Curves().curveMode, 0) << "every opening starts without a method";
    EXPECT_EQ(Curves().toolType, API_SlabID);
    EXPECT_EQ(Curves().curveDimension, CurvePaletteItems::Dimension2DItem);
    EXPECT_TRUE(Curves().planeDefined);
    EXPECT_EQ(Value(Dimension2DItem), 1.0);
    EXPECT_EQ(Value(ClosedItem), 1.0) << "closed";
    EXPECT_EQ(Value(OpenItem), 0.0);
    // A slab is forced closed, so the open item is neither pressed nor enabled.
    EXPECT_FALSE(Enabled(OpenItem));
    EXPECT_EQ(Curves().polygonClosure, CurvePaletteItems::ClosedItem);
    for (const short item : {EndPointMethodItem, TwoPointMethodItem, SplineMethodItem, CeilingMethodItem})
        EXPECT_TRUE(Shown(item) && Enabled(item)) << item;
    // The slab in 2D already has its plane, so the plane method stays hidden.
    EXPECT_FALSE(Shown(PlaneMethodItem)) << "no plane to measure";
    EXPECT_FALSE(Shown(FirstStepItem));
    EXPECT_EQ(Prompt(), "2D Kurvenmethode auswählen");
}

TEST_F(CurvePalette, MethodsAndStepsChangeItemsAndPrompt)
{
    UseTool(API_SlabID, MainPaletteItems::SecondOptionItem);
    OpenCurvePalette();
    DG::ClickItem(Palette, EndPointMethodItem);
    EXPECT_EQ(Curves().curveMode, EndPointMethodItem);
    EXPECT_EQ(Curves().curveStep, FirstStepItem);
    EXPECT_TRUE(Shown(FirstStepItem) && Shown(SecondStepItem) && Shown(ThirdStepItem));
    // The tangential arc needs a previous segment. It is enabled only once two vertices exist,
    // matching the rules' table.
    EXPECT_FALSE(Enabled(SecondStepItem)) << "no tangent yet";
    EXPECT_EQ(Prompt(), "Startpunkt der Geraden messen");

    // On the horizontal plane the height is dropped: (1, 2, 3) is kept as (1, 2, 0).
    Curves().AddMeasuredPoint({1, 2, 3}, nullptr);
    ExpectPoint(Curves().curve.points[0], {1, 2, 0}, "projected onto the horizontal plane");
    Curves().AddMeasuredPoint({4, 2, 0}, nullptr);
    // The points here come straight through AddMeasuredPoint, so UpdateItems runs before the
    // enabled state and the prompt are read.
    Curves().UpdateItems();
    EXPECT_TRUE(Enabled(SecondStepItem));
    EXPECT_EQ(Prompt(), "Endpunkt der Geraden messen");

    // The third step starts the two-point arc, so arcPointCount becomes 1 and the prompt asks for
    // the arc's first point.
    DG::ClickItem(Palette, ThirdStepItem);
    EXPECT_EQ(Curves().arcPointCount, 1);
    EXPECT_EQ(Prompt(), "Ersten Punkt des Kreisbogens messen");
    Curves().AddMeasuredPoint({5, 3, 0}, nullptr);
    EXPECT_EQ(Curves().segmentPoints.GetSize(), 1u);
    // Going back to the straight step drops the pending arc point, while the two vertices already
    // taken stay.
    DG::ClickItem(Palette, FirstStepItem);
    EXPECT_TRUE(Curves().segmentPoints.IsEmpty()) << "a half-measured arc is dropped";
    EXPECT_EQ(Curves().curve.points.GetSize(), 2u) << "the vertices stay";
    EXPECT_EQ(Value(FirstStepItem), 1.0);
    EXPECT_EQ(Value(ThirdStepItem), 0.0);

    // The ceiling method leaves the curve alone until the slab is built. Choosing a curve method
    // again afterwards empties it.
    DG::ClickItem(Palette, CeilingMethodItem);
    EXPECT_EQ(Curves().curve.points.GetSize(), 2u) << "the ceiling keeps the curve until it is built";
    DG::ClickItem(Palette, EndPointMethodItem);
    EXPECT_EQ(Value(EndPointMethodItem), 1.0);
    EXPECT_EQ(Value(CeilingMethodItem), 0.0) << "one method pressed";
    EXPECT_TRUE(Curves().curve.points.IsEmpty());

    // "Abbrechen" makes ClickItem return 2 and clears both the method and the step.
    EXPECT_EQ(DG::ClickItem(Palette, CancelItem), 2) << "Abbrechen";
    EXPECT_EQ(Curves().curveMode, 0);
    EXPECT_EQ(Curves().curveStep, 0);
}

// Changing the step drops the pending points, and the prompt asks for the first again.
TEST_F(CurvePalette, AChangedStepAsksForItsFirstPoint)
{
    UseTool(API_SlabID, MainPaletteItems::SecondOptionItem);
    OpenCurvePalette();
    DG::ClickItem(Palette, TwoPointMethodItem);
    Curves().AddMeasuredPoint({0, 0, 0}, nullptr);
    Curves().UpdateItems();
    EXPECT_EQ(Prompt(), "Zweiten Punkt des Liniensegments messen");
    // One point of the straight segment is pending when the step switches to the arc. That point
    // is dropped, and the prompt asks for the arc segment's first point.
    DG::ClickItem(Palette, SecondStepItem);
    EXPECT_TRUE(Curves().segmentPoints.IsEmpty());
    EXPECT_EQ(Prompt(), "Ersten Punkt des Bogensegments messen");
}

// The main palette's option opens the palette for its tool and shows it pressed
// while it is open; closing it by the close box, "Abbrechen" or "Erstellen"
// releases the option. The wall's option 15 is its poly wall, an ordinary option
// remembered for the tool: it opens nothing.
TEST_F(CurvePalette, TheMainPalettesOptionOpensItAndClosingReleasesIt)
{
    struct Case
    {
        const char* name;
        API_ElemTypeID tool;
        short option;
        short closedBy;  // an item of the palette, or the close box
    };
    const Case cases[] = {
        {"polyline", API_PolyLineID, MainPaletteItems::FirstOptionItem, DG::CloseBox},
        {"fill", API_HatchID, MainPaletteItems::SecondOptionItem, CurvePaletteItems::CancelItem},
        {"slab", API_SlabID, MainPaletteItems::SecondOptionItem, CurvePaletteItems::CreateItem},
        {"morph", API_MorphID, MainPaletteItems::SecondOptionItem, DG::CloseBox},
    };
    // The main palette is opened once; each case then only presses its own option.
    Main().ToggleMainPalette();
    for (const Case& c : cases)
    {
        Host().SelectTool(c.tool);
        // Pressing the option on the main palette opens the curve palette for the tool just
        // selected, and the option's id becomes the measuring mode.
        DG::ChangeItem(Survanto::MainPaletteDialogId, c.option, 1.0);
        ASSERT_TRUE(DG::IsOpen(Palette)) << c.name;
        EXPECT_EQ(Main().MainPaletteItemValue(c.option), 1.0) << c.name;
        EXPECT_EQ(Main().measuringMode, c.option) << c.name;
        EXPECT_EQ(Curves().toolType, c.tool) << c.name;
        EXPECT_TRUE(Enabled(CurvePaletteItems::Dimension2DItem)) << c.name << ": the curve plane is offered";
        // The close box and an item are both used as ways to close, and either one must release
        // the option.
        if (c.closedBy == DG::CloseBox)
            DG::CloseByUser(Palette);
        else
            DG::ClickItem(Palette, c.closedBy);
        EXPECT_FALSE(DG::IsOpen(Palette)) << c.name;
        EXPECT_EQ(Main().MainPaletteItemValue(c.option), 0.0) << c.name;
    }
    Host().SelectTool(API_WallID);
    DG::ChangeItem(Survanto::MainPaletteDialogId, MainPaletteItems::SecondOptionItem, 1.0);
    EXPECT_FALSE(DG::IsOpen(Palette)) << "the poly wall";
    EXPECT_EQ(Main().measuringMode, MainPaletteItems::SecondOptionItem);
    // The wall remembers the option it was given, though no palette opened.
    EXPECT_EQ(Main().SavedToolOptionOf(API_WallID), 2);
}

// Both curve palettes are one dialog, so only one of them opens at a time: a new
// profile asked for while the rail's palette is open is refused with an alert and
// the rail keeps its curve; the rail asked for while a profile is being measured
// is refused the same way and its option goes off again.
TEST_F(CurvePalette, TheRailsAndTheProfilesCurvePalettesOpenOneAtATime)
{
    const char* const alert = "Survanto - Warnung!: Die Polygonpalette ist schon für eine andere Messung geöffnet. "
                              "Bitte schließen Sie sie zuerst.";
    const short mainPalette = Survanto::MainPaletteDialogId;
    const short profilePalette = 32426;
    // The profile's curve palette lives in the section palette. It is watched through both
    // refusals below.
    const Curve3DPalette& profileCurve = Main().sectionPalette.curvePalette;
    Main().ToggleMainPalette();
    Host().SelectTool(API_MorphID);
    DG::ChangeItem(mainPalette, MainPaletteItems::SecondOptionItem, 1.0);
    ASSERT_TRUE(DG::IsOpen(Palette));
    // A point is put straight into the rail's curve, so its survival after the refusal can be
    // checked.
    Curves().curve.points.Add({1, 2, 3});
    // The first option opens the section palette while the rail's curve palette is still open.
    DG::ChangeItem(mainPalette, MainPaletteItems::FirstOptionItem, 1.0);
    ASSERT_TRUE(DG::IsOpen(profilePalette));
    // Cleared, so the alerts fact holds only the refusal's alert.
    DG::ClearRecordedAlerts();

    DG::ChangeItem(profilePalette, SectionPaletteItems::NewProfilePopUp, SectionPaletteItems::MeasureNewProfile);
    EXPECT_EQ(Host().Fact("alerts"), std::string("[") + alert + "]");
    EXPECT_EQ(profileCurve.GetOpenMode(), CDialogBase::Closed);
    EXPECT_FALSE(profileCurve.sectionMode);
    EXPECT_NE(Curves().GetOpenMode(), CDialogBase::Closed);
    EXPECT_EQ(Curves().curve.points.GetSize(), 1u) << "the rail keeps its point";

    // Closing the rail's palette frees the shared dialog, so the same request now opens the
    // profile's palette, starting with the plane method.
    DG::CloseByUser(Palette);
    DG::ChangeItem(profilePalette, SectionPaletteItems::NewProfilePopUp, SectionPaletteItems::MeasureNewProfile);
    ASSERT_NE(profileCurve.GetOpenMode(), CDialogBase::Closed);
    EXPECT_EQ(profileCurve.curveMode, CurvePaletteItems::PlaneMethodItem) << "the profile's plane first";
    DG::ClearRecordedAlerts();
    // With the profile measuring, the rail's option is refused: it goes off, and measuringMode and
    // pointStep fall back to 0.
    DG::ChangeItem(mainPalette, MainPaletteItems::SecondOptionItem, 1.0);
    EXPECT_EQ(Host().Fact("alerts"), std::string("[") + alert + "]");
    EXPECT_EQ(Curves().GetOpenMode(), CDialogBase::Closed);
    EXPECT_EQ(Main().MainPaletteItemValue(MainPaletteItems::SecondOptionItem), 0.0);
    EXPECT_EQ(Main().measuringMode, 0);
    EXPECT_EQ(Main().pointStep, 0);
    EXPECT_NE(profileCurve.GetOpenMode(), CDialogBase::Closed);
}

// Each method shows its steps with its icons, and the step buttons' tooltips
// tell what the steps mean for it.
TEST_F(CurvePalette, MethodsPutTheirIconsAndTooltipsOnTheSteps)
{
    struct Step
    {
        short item;
        short icon;
        const char* tooltip;
    };
    struct Case
    {
        short method;
        std::vector<Step> steps;
    };
    // The plane method appears twice: first before any plane exists, then at the end with the
    // plane measured, checking only its first step.
    const Case cases[] = {
        {PlaneMethodItem,
         {{FirstStepItem, 32637, "Horizontale Ebene mit einem Punkt messen"},
          {SecondStepItem, 32638, "Allgemeine Ebene mit drei Punkten messen"},
          {ThirdStepItem, 32639, "Vertikale Ebene mit zwei Punkten messen"}}},
        {EndPointMethodItem,
         {{FirstStepItem, 32628, "Gerades Segment"},
          {SecondStepItem, 32629, "Tangentiales Bogensegment"},
          {ThirdStepItem, 32630, "Bogen mit zwei Punkten"}}},
        {TwoPointMethodItem, {{FirstStepItem, 32649, "Gerades Segment"}, {SecondStepItem, 32650, "Bogen mit drei Punkten"}}},
        {SplineMethodItem, {{FirstStepItem, 32648, "Spline"}}},
        {PlaneMethodItem, {{FirstStepItem, 32637, "Horizontale Ebene mit einem Punkt messen"}}},
    };
    Main().ToggleMainPalette();
    Host().SelectTool(API_MorphID);
    DG::ChangeItem(Survanto::MainPaletteDialogId, MainPaletteItems::SecondOptionItem, 1.0);
    // 2D is chosen so that the plane method and the 2D methods are offered.
    DG::ClickItem(Palette, CurvePaletteItems::Dimension2DItem);
    for (const Case& c : cases)
    {
        DG::ClickItem(Palette, c.method);
        ASSERT_EQ(Curves().curveMode, c.method);
        for (const Step& step : c.steps)
        {
            EXPECT_TRUE(Shown(step.item)) << c.method << " " << step.item;
            EXPECT_EQ(DG::GetItemIcon(Palette, step.item), step.icon) << c.method << " " << step.item;
            EXPECT_EQ(DG::GetItemTooltip(Palette, step.item).ToUtf8(), step.tooltip) << c.method << " " << step.item;
        }
        // After the plane method's own case, a one-point horizontal plane through (0, 0, 1) is
        // measured, so the 2D methods in the cases that follow can be chosen.
        if (c.method == PlaneMethodItem)
        {
            DG::ClickItem(Palette, FirstStepItem);
            Curves().AddMeasuredPoint({0, 0, 1}, nullptr);
            ASSERT_TRUE(Curves().planeDefined) << "the 2D methods need the plane";
        }
    }
}

// "Erstellen" and "Abbrechen" keep to the bottom edge of a growing palette; a
// docked palette moves nothing.
TEST_F(CurvePalette, ItsButtonsFollowTheBottomEdgeUnlessDocked)
{
    UseTool(API_SlabID, MainPaletteItems::SecondOptionItem);
    OpenCurvePalette();
    const DG::Size size = DG::GetClientSize(Palette);
    // The user grows the palette by 30 in height. Both buttons' tops go to 206 and Create keeps
    // its left at 105, while the prompt's top stays at 125.
    DG::ResizeByUser(Palette, size.width, static_cast<short>(size.height + 30));
    for (const short item : {CurvePaletteItems::CreateItem, CurvePaletteItems::CancelItem})
        EXPECT_EQ(DG::GetItemRect(Palette, item).top, 206) << item;
    EXPECT_EQ(DG::GetItemRect(Palette, CurvePaletteItems::CreateItem).left, 105);
    EXPECT_EQ(DG::GetItemRect(Palette, CurvePaletteItems::PromptItem).top, 125);

    // Once docked, growing by a further 60 leaves the buttons at 206.
    DG::SetPaletteDocked(Palette, true);
    DG::ResizeByUser(Palette, size.width, static_cast<short>(size.height + 60));
    EXPECT_EQ(DG::GetItemRect(Palette, CurvePaletteItems::CreateItem).top, 206);
}

TEST_F(CurvePalette, AProfilePlaneIsMeasuredFirst)
{
    UseTool(API_MorphID, MainPaletteItems::FirstOptionItem);
    // sectionMode is set before opening so the profile's palette opens with the plane method. Its
    // tool is set directly because no option opens it here.
    Main().sectionPalette.curvePalette.sectionMode = true;
    Curve3DPalette& profile = Main().sectionPalette.curvePalette;
    profile.toolType = API_MorphID;
    profile.SetResourceModules(CurrentResourceModule());
    ASSERT_EQ(profile.OpenPalette(0), 0);
    EXPECT_EQ(profile.curveMode, PlaneMethodItem);
    EXPECT_FALSE(profile.planeDefined);
    EXPECT_EQ(Prompt(), "Zuerst die Ebene der Kurve definieren");
    EXPECT_FALSE(Enabled(EndPointMethodItem)) << "no plane yet";

    // The third step measures a vertical plane from two points, the first being its origin.
    DG::ClickItem(Palette, ThirdStepItem);
    EXPECT_EQ(Prompt(), "Messen Sie den Ursprung der Ebene");
    profile.AddMeasuredPoint({0, 0, 0}, nullptr);
    profile.AddMeasuredPoint({3, 4, 0}, nullptr);
    EXPECT_TRUE(profile.planeDefined);
    // A finished plane clears the step.
    EXPECT_EQ(profile.curveStep, 0);
    // The plan direction (3, 4) / 5 = (0.6, 0.8) turned a quarter to the left gives the normal
    // (-0.8, 0.6, 0).
    ExpectVector(profile.plane.normal, {-0.8, 0.6, 0}, "vertical plane");
    EXPECT_TRUE(Enabled(EndPointMethodItem)) << "the 2D methods once the plane stands";
    EXPECT_FALSE(Enabled(SplineMethodItem)) << "no spline for a profile";

    // Both points lie at plan position (1, 1), so they give no direction. The step stays on the
    // third and the plane points are dropped.
    DG::ClickItem(Palette, ThirdStepItem);
    profile.AddMeasuredPoint({1, 1, 0}, nullptr);
    profile.AddMeasuredPoint({1, 1, 5}, nullptr);
    EXPECT_EQ(profile.curveStep, ThirdStepItem) << "points at one plan position give no plane";
    EXPECT_TRUE(profile.planePoints.IsEmpty());
}

TEST_F(CurvePalette, ASideOfTwoPointsTellsItsCompletion)
{
    // Method and step are set on the members directly with no dialog open, so SetHorizontalPlane
    // supplies the plane.
    Curves().curveMode = TwoPointMethodItem;
    Curves().curveStep = FirstStepItem;
    Curves().SetHorizontalPlane({0, 0, 0});
    std::uint8_t completed = 0;
    Curves().AddMeasuredPoint({0, 0, 0}, &completed);
    EXPECT_EQ(completed, 0);
    // The second point ends the side from (0, 0) to (2, 0), so the completion flag becomes 1.
    Curves().AddMeasuredPoint({2, 0, 0}, &completed);
    EXPECT_EQ(completed, 1);
    completed = 0;
    // This side runs parallel to the first, so it is dropped and the flag stays 0.
    Curves().AddMeasuredPoint({0, 1, 0}, &completed);
    Curves().AddMeasuredPoint({2, 1, 0}, &completed);
    EXPECT_EQ(completed, 0) << "a parallel side is dropped";
    // Only the two-point method writes the flag.
    Curves().curveMode = EndPointMethodItem;
    Curves().AddMeasuredPoint({5, 5, 0}, &completed);
    EXPECT_EQ(completed, 0) << "only method 9 tells";
}

TEST_F(CurvePalette, ErstellenClosesTheMeasuredSlabAndMakesIt)
{
    UseTool(API_SlabID, MainPaletteItems::SecondOptionItem);
    OpenCurvePalette();
    // StartMode lets Shoot's points reach this palette through the dispatcher.
    StartMode(MainPaletteItems::SecondOptionItem);
    DG::ClickItem(Palette, EndPointMethodItem);
    // A straight segment from (0, 0) to (4, 0), a tangential arc to (5, 1), then a two-point arc
    // from (6, 3) and (4, 5).
    Shoot({0, 0, 0});
    Shoot({4, 0, 0});
    DG::ClickItem(Palette, SecondStepItem);
    Shoot({5, 1, 0});
    DG::ClickItem(Palette, ThirdStepItem);
    Shoot({6, 3, 0});
    Shoot({4, 5, 0});
    // While measuring, one display polyline on layer 1 carries the two arcs.
    auto display = Stored(API_PolyLineID);
    ASSERT_EQ(display.size(), 1u) << "one display polyline";
    EXPECT_EQ(display[0]->memo.parcs.size(), 2u);
    EXPECT_EQ(display[0]->record.header.layer, 1);

    // "Erstellen" makes ClickItem return 1 and replaces the display with the slab.
    EXPECT_EQ(DG::ClickItem(Palette, CreateItem), 1);
    EXPECT_TRUE(Stored(API_PolyLineID).empty()) << "the display is gone";
    const auto slabs = Stored(API_SlabID);
    ASSERT_EQ(slabs.size(), 1u);
    const API_ElementMemo& memo = slabs[0]->memo;
    ASSERT_EQ(memo.coords.size(), 6u) << "five vertices, the first repeated";
    // The last coordinate returns to the start at (0, 0). pends {0, 5} ends the single contour at
    // index 5.
    EXPECT_NEAR(memo.coords[5].x, 0.0, 1e-12);
    EXPECT_NEAR(memo.coords[5].y, 0.0, 1e-12);
    // Three arcs: the two measured ones plus the closing one.
    EXPECT_EQ(memo.parcs.size(), 3u) << "the closing segment is a tangential arc";
    EXPECT_EQ(memo.pends, (std::vector<std::int32_t> {0, 5}));
    EXPECT_TRUE(Curves().curve.points.IsEmpty());
    EXPECT_TRUE(Curves().shownPolylines.IsEmpty()) << "the slab stays in the project";
    // Making the slab sets the mode back to 0 and the point step back to 1, and releases the
    // option.
    EXPECT_EQ(Main().measuringMode, 0);
    EXPECT_EQ(Main().pointStep, 1);
    EXPECT_EQ(Main().MainPaletteItemValue(MainPaletteItems::SecondOptionItem), 0.0);
}

TEST_F(CurvePalette, ThreeCeilingPointsMakeTheSlabAndClose)
{
    UseTool(API_SlabID, MainPaletteItems::SecondOptionItem);
    OpenCurvePalette();
    DG::ClickItem(Palette, CeilingMethodItem);
    // The first two points share plan position (0, 0) and so give no direction. No slab is made,
    // the points are dropped, and the palette stays open.
    Curves().AddMeasuredPoint({0, 0, 3}, nullptr);
    Curves().AddMeasuredPoint({0, 0, 2.9}, nullptr);
    Curves().AddMeasuredPoint({2, 2, 3}, nullptr);
    EXPECT_TRUE(Stored(API_SlabID).empty()) << "no direction in plan";
    EXPECT_TRUE(Curves().ceilingPoints.IsEmpty());
    EXPECT_NE(Curves().GetOpenMode(), CDialogBase::Closed);

    // The edge from (0, 0) to (4, 0) runs along x, and the third point lies 3 off that edge in
    // plan. That gives the corners (0, 0), (4, 0), (4, 3) and (0, 3), closed back to (0, 0),
    // whatever the points' heights.
    Curves().AddMeasuredPoint({0, 0, 3}, nullptr);
    Curves().AddMeasuredPoint({4, 0, 3}, nullptr);
    Curves().AddMeasuredPoint({1, 3, 2.8}, nullptr);
    const auto slabs = Stored(API_SlabID);
    ASSERT_EQ(slabs.size(), 1u);
    const std::vector<API_Coord> expected {{0, 0}, {0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    ASSERT_EQ(slabs[0]->memo.coords.size(), expected.size());
    // The comparison starts at index 1, so coords[0] is not compared.
    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        EXPECT_NEAR(slabs[0]->memo.coords[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(slabs[0]->memo.coords[i].y, expected[i].y, 1e-12) << i;
    }
    EXPECT_EQ(Curves().GetOpenMode(), CDialogBase::Closed);
    EXPECT_TRUE(Curves().ceilingPoints.IsEmpty());
}

TEST_F(CurvePalette, ErstellenHandsTheCurveToTheCurrentToolsCreator)
{
    struct Case
    {
        const char* name;
        API_ElemTypeID tool;
        std::size_t vertices;
        API_ElemTypeID made;
        std::size_t count;
        std::int16_t released;
    };
    const Case cases[] = {
        {"walls", API_WallID, 5, API_WallID, 4, MainPaletteItems::SecondOptionItem},
        {"walls of an empty curve", API_WallID, 0, API_WallID, 0, MainPaletteItems::SecondOptionItem},
        {"slab", API_SlabID, 5, API_SlabID, 1, MainPaletteItems::SecondOptionItem},
        {"fill", API_HatchID, 5, API_HatchID, 1, MainPaletteItems::SecondOptionItem},
        {"polyline", API_PolyLineID, 5, API_PolyLineID, 1, MainPaletteItems::FirstOptionItem},
        {"morph along the rail", API_MorphID, 5, API_MorphID, 1, MainPaletteItems::SecondOptionItem},
        {"morph without a rail", API_MorphID, 1, API_MorphID, 0, MainPaletteItems::SecondOptionItem},
        {"another tool", API_ColumnID, 5, API_ColumnID, 0, 0},
    };
    // The morph sweeps the current profile, a small triangle, along the curve.
    SectionPalette::SectionDataType profile;
    // After a blank first entry, the coordinates list the triangle (0, 0), (0.2, 0), (0, 0.2) and
    // return to (0, 0). The ends 0 and 4 bound that one contour.
    for (const API_Coord c : {API_Coord {}, API_Coord {0, 0}, API_Coord {0.2, 0}, API_Coord {0, 0.2}, API_Coord {0, 0}})
        profile.coords.Add(c);
    profile.ends.Add(0);
    profile.ends.Add(4);
    profile.coordCount = 4;
    profile.endCount = 1;
    Main().sectionPalette.currentPolygons.Add(profile);
    for (const Case& c : cases)
    {
        // Each case starts from an empty model, so Stored counts only what this case makes.
        Model().content.elements.clear();
        Main().currentTool = c.tool;
        // Both options are pressed, so the checks show which one CreateElements releases. For the
        // column, neither is released.
        SetItem(MainPaletteItems::FirstOptionItem, 1.0);
        SetItem(MainPaletteItems::SecondOptionItem, 1.0);
        // With five points the square is closed and gives 4 walls, one per side. An empty curve
        // gives none, and a morph with one vertex has no rail to sweep along.
        SetCurve(std::vector<API_Coord3D>(square.begin(), square.begin() + static_cast<std::ptrdiff_t>(c.vertices)));
        Main().measuringMode = MainPaletteItems::SecondOptionItem;
        // pointStep 3 makes the reset to 1 visible.
        Main().pointStep = 3;
        // CreateElements returns 1 in every case, even when nothing is made.
        EXPECT_EQ(Curves().CreateElements(), 1) << c.name;
        EXPECT_EQ(Stored(c.made).size(), c.count) << c.name;
        EXPECT_EQ(Main().MainPaletteItemValue(MainPaletteItems::FirstOptionItem),
                  c.released == MainPaletteItems::FirstOptionItem ? 0.0 : 1.0)
            << c.name;
        EXPECT_EQ(Main().MainPaletteItemValue(MainPaletteItems::SecondOptionItem),
                  c.released == MainPaletteItems::SecondOptionItem ? 0.0 : 1.0)
            << c.name;
        EXPECT_TRUE(Curves().curve.points.IsEmpty()) << c.name;
        EXPECT_TRUE(Curves().shownPolylines.IsEmpty()) << c.name;
        EXPECT_EQ(Main().measuringMode, 0) << c.name;
        EXPECT_EQ(Main().pointStep, 1) << c.name;
    }
}

TEST_F(CurvePalette, AProfileCurveGoesToTheSectionPalette)
{
    Main().currentTool = API_MorphID;
    Curve3DPalette& profile = Main().sectionPalette.curvePalette;
    profile.sectionMode = true;
    // The plane's axes are the model axes at the origin.
    profile.plane = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    profile.curve.points.Add({0, 0, 0});
    profile.curve.points.Add({1, 2, 0});
    SetItem(MainPaletteItems::SecondOptionItem, 1.0);
    // Accepts the modal dialog that CreateElements opens. The answerer is removed afterwards so
    // later dialogs are not answered.
    DG::SetModalAnswerer([](DG::Dialog&) { return DG::Accept; });
    profile.CreateElements();
    DG::SetModalAnswerer(nullptr);
    ASSERT_EQ(Main().sectionPalette.profileNames.GetSize(), 1u);
    ASSERT_EQ(Main().sectionPalette.currentPolygons.GetSize(), 1u);
    EXPECT_EQ(Main().sectionPalette.currentPolygons[0].coordCount, 2) << "with the palette's curve";
    // A profile releases no main palette option.
    EXPECT_EQ(Main().MainPaletteItemValue(MainPaletteItems::SecondOptionItem), 1.0) << "no main palette option to release";
    EXPECT_TRUE(profile.curve.points.IsEmpty());
}

TEST_F(CurvePalette, TheDispatcherFeedsThePaletteOfItsModeAndTool)
{
    // A polyline on the first option feeds Curves(), and its display polyline is stored.
    UseTool(API_PolyLineID, MainPaletteItems::FirstOptionItem);
    Curves().curveMode = EndPointMethodItem;
    Curves().curveStep = FirstStepItem;
    StartMode(MainPaletteItems::FirstOptionItem);
    Shoot({0, 0, 0});
    Shoot({3, 0, 0});
    EXPECT_EQ(Curves().curve.points.GetSize(), 2u);
    EXPECT_EQ(Stored(API_PolyLineID).size(), 1u) << "the polyline is shown on the tool's layer";

    // Cleared, so the display count covers only the fill's polyline.
    Model().content.elements.clear();
    UseTool(API_HatchID, MainPaletteItems::SecondOptionItem);
    Curves().curveMode = EndPointMethodItem;
    Curves().curveStep = FirstStepItem;
    StartMode(MainPaletteItems::SecondOptionItem);
    Shoot({0, 0, 0});
    Shoot({3, 0, 0});
    Shoot({3, 3, 0});
    const auto display = Stored(API_PolyLineID);
    ASSERT_EQ(display.size(), 1u);
    EXPECT_EQ(display[0]->memo.coords.size(), 4u);

    // A morph on the first option sends its points to the section palette's curve palette.
    UseTool(API_MorphID, MainPaletteItems::FirstOptionItem);
    Curve3DPalette& profile = Main().sectionPalette.curvePalette;
    profile.curveMode = EndPointMethodItem;
    profile.curveStep = FirstStepItem;
    StartMode(MainPaletteItems::FirstOptionItem);
    Shoot({1, 1, 1});
    EXPECT_EQ(profile.curve.points.GetSize(), 1u) << "profile points go to the section palette's curve";

    // A wall on the second option collects its points in Main().actionPoints, and the curve stays
    // empty.
    UseTool(API_WallID, MainPaletteItems::SecondOptionItem);
    Curves().curveMode = EndPointMethodItem;
    Curves().curveStep = FirstStepItem;
    StartMode(MainPaletteItems::SecondOptionItem);
    Shoot({0, 0, 0});
    Shoot({2, 0, 0});
    EXPECT_TRUE(Curves().curve.points.IsEmpty()) << "the wall row collects for the polygon finish";
    EXPECT_EQ(Main().actionPoints.GetSize(), 2u);
}

namespace
{

// A section, elevation or interior elevation in front, its element in the project.
class ViewInFront : public CurvePalette
{
protected:
    // Stores a view element of the given type with a new guid, its main and distance coordinates,
    // and one segment record per count. It then puts the view's window in front and makes the view
    // the current database at shownSegment.
    void ShowView(std::int32_t window, API_ElemTypeID type, std::vector<API_Coord> main, std::vector<API_Coord> distance,
                  std::vector<std::int32_t> segments, std::int32_t shownSegment)
    {
        SimHost::StoredElement view;
        view.record.header.typeID = type;
        view.record.header.guid = Model().NewGuid();
        view.record.cutPlane.segmentCount = static_cast<std::int32_t>(segments.size());
        view.memo.sectionMainCoords = std::move(main);
        view.memo.sectionDistCoords = std::move(distance);
        for (const std::int32_t count : segments) view.memo.sectionSegments.push_back({count});
        Model().content.elements.push_back(view);
        Model().frontWindow = window;
        // The record is cleared before it is filled, so no field carries over from an earlier
        // case.
        Model().currentDatabase = ClearedRecord<API_DatabaseInfo>();
        Model().currentDatabase.typeID = window;
        Model().currentDatabase.elementGuid = view.record.header.guid;
        Model().currentDatabase.segmentNumber = shownSegment;
    }
    API_Coord3D Measure(const API_Coord3D& point)
    {
        // Each measurement starts from an empty curve with the end-point method in 3D, so only the
        // view's transformation changes the point.
        Curves().curve = Curve3DPalette::CurveData {};
        Curves().curveMode = EndPointMethodItem;
        Curves().curveStep = FirstStepItem;
        Curves().curveDimension = CurvePaletteItems::Dimension3DItem;
        const API_DatabaseInfo before = Model().currentDatabase;
        Curves().AddMeasuredPoint(point, nullptr);
        // After reading the view, the palette must leave the view's database current again.
        EXPECT_EQ(Model().currentDatabase.typeID, before.typeID) << "the view's database is current again";
        EXPECT_EQ(Model().currentDatabase.elementGuid, before.elementGuid);
        // (-99, -99, -99) marks a point that was not taken.
        return Curves().curve.points.IsEmpty() ? API_Coord3D {-99, -99, -99} : Curves().curve.points[0];
    }
};

}  // namespace

TEST_F(ViewInFront, PointsLandInTheViewsOwnCoordinates)
{
    struct Case
    {
        const char* name;
        std::int32_t window;
        API_Coord distanceEnd;
        API_Coord3D point, expected;
    };
    // The line runs from (-5, 2) to (5, 2); the origin's foot is (0, 2).
    const Case cases[] = {
        {"section looking left, foot ahead", APIWind_SectionID, {0, 10}, {2.5, 7, 3}, {2.5, 3, 0}},
        {"section looking right, foot ahead", APIWind_SectionID, {0, -10}, {2.5, 7, 3}, {-2.5, 3, 0}},
        {"elevation looking left, foot behind", APIWind_ElevationID, {0, 10}, {-4, -1, 1}, {-4, 1, 0}},
        {"elevation looking right, foot behind", APIWind_ElevationID, {0, -10}, {-4, -1, 1}, {4, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        // A section uses a cut plane element and an elevation uses an elevation element. The
        // distance line's far end decides which side the view looks to. In the results, x is the
        // distance along the line from the origin's foot, y is the height and z is 0, and looking
        // right mirrors x.
        ShowView(c.window, c.window == APIWind_SectionID ? API_CutPlaneID : API_ElevationID, {{-5, 2}, {5, 2}},
                 {{-5, 2}, c.distanceEnd}, {2}, 0);
        ExpectPoint(Measure(c.point), c.expected, c.name);
    }
}

TEST_F(ViewInFront, AnInteriorElevationUsesTheLineOfItsShownSegment)
{
    // Three segments of two coordinates each: (0, 0) to (10, 0), (10, 0) to (10, 10), and (10, 10)
    // to (0, 10).
    const std::vector<API_Coord> room {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}};
    ShowView(APIWind_InteriorElevationID, API_InteriorElevationID, room, {{0, 0}, {5, 5}}, {2, 2, 2}, 2);
    ExpectPoint(Measure({3, 4, 2}), {-3, 2, 0}, "along the third segment, from (10, 10) to (0, 10)");

    // A segment whose line lies beyond the main line's coordinates leaves the point as measured.
    Model().content.elements.clear();
    // Four segment records but only three coordinate pairs, with the fourth shown.
    ShowView(APIWind_InteriorElevationID, API_InteriorElevationID, room, {{0, 0}, {5, 5}}, {2, 2, 2, 2}, 3);
    ExpectPoint(Measure({3, 4, 2}), {3, 4, 2}, "past the memo");
}

TEST_F(ViewInFront, OtherWindowsAndViewsWithoutElementLeaveThePoint)
{
    ShowView(APIWind_SectionID, API_CutPlaneID, {{-5, 2}, {5, 2}}, {{-5, 2}, {0, 10}}, {2}, 0);
    // With the 3D window in front, the point is kept as measured.
    Model().frontWindow = APIWind_3DModelID;
    ExpectPoint(Measure({2.5, 7, 3}), {2.5, 7, 3}, "3D window");
    Model().frontWindow = APIWind_SectionID;
    // A null guid means the view has no element.
    Model().currentDatabase.elementGuid = APINULLGuid;
    ExpectPoint(Measure({2.5, 7, 3}), {2.5, 7, 3}, "no element");
}

namespace
{

// The host refusing one of the reads that tell where a point lies in the view.
std::int32_t refusedRequest = 0;
// The original service, kept so that every request except the refused one is passed on to it.
HostServiceSignature::HostDatabaseRequest hostDatabaseRequest = nullptr;
GSErrCode DatabaseRequestRefusingOne(HostToken token, std::int32_t code, void* par1, void* par2)
{
    // Only the request code held in refusedRequest fails.
    return code == refusedRequest ? APIERR_GENERAL : hostDatabaseRequest(token, code, par1, par2);
}
GSErrCode MemoRefused(HostToken, const API_Guid*, API_ElementMemo*, std::uint64_t) { return APIERR_GENERAL; }
GSErrCode ElementRefused(HostToken, API_Element*) { return APIERR_GENERAL; }

}  // namespace

// Where the host cannot tell the view in front or hand out its element, the
// point's place in the view is unknown: it is not taken, rather than taken as a
// model point among the view's own coordinates.
TEST_F(ViewInFront, APointIsNotTakenWhenTheViewCannotBeRead)
{
    enum Refusal
    {
        None,
        FrontWindow,
        Database,
        Memo,
        Element
    };
    struct Case
    {
        const char* name;
        Refusal refusal;
        bool taken;
    };
    const Case cases[] = {
        {"every read answered", None, true},           {"front window refused", FrontWindow, false},
        {"current database refused", Database, false}, {"view's memo refused", Memo, false},
        {"view's element refused", Element, false},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        ShowView(APIWind_SectionID, API_CutPlaneID, {{-5, 2}, {5, 2}}, {{-5, 2}, {0, 10}}, {2}, 0);
        ReplacedServices replaced(Host());
        // GWIN is refused for the front-window case and GDAT for the current-database case; the
        // other cases set 0.
        refusedRequest = c.refusal == FrontWindow ? FourCC("GWIN") : c.refusal == Database ? FourCC("GDAT") : 0;
        // The wrapper is installed in every case and the original service is stored for it.
        hostDatabaseRequest = REPLACE_HOST_SERVICE(replaced, HostDatabaseRequest, DatabaseRequestRefusingOne);
        // The memo and element cases replace their own services, which always fail.
        if (c.refusal == Memo) REPLACE_HOST_SERVICE(replaced, HostGetElementMemo, MemoRefused);
        if (c.refusal == Element) REPLACE_HOST_SERVICE(replaced, HostGetElement, ElementRefused);
        const API_Coord3D taken = Measure({2.5, 7, 3});
        // Looking left, the foot (2.5, 2) lies 2.5 m ahead of the origin's foot (0, 2), 3 m up.
        ExpectPoint(taken, c.taken ? API_Coord3D {2.5, 3, 0} : API_Coord3D {-99, -99, -99}, c.name);
    }
}

TEST(CurvePaletteTexts, EveryLanguageHasTheDialogAndItsPrompts)
{
    // The German module comes from the embedded bytes, while English and French come from their
    // language files.
    const RS::ResModule german = RS::RegisterEmbeddedModule(SurvantoResources, SurvantoResourcesSize);
    const LanguageFile english {"SurvantoInt.lng"};
    const LanguageFile french {"SurvantoFra.lng"};
    EXPECT_EQ(RS::GetIndString(Curve3DPalette::PromptListId, 15, german).ToUtf8(), "Ersten Punkt des Liniensegmenst messen");
    EXPECT_EQ(RS::GetIndString(Curve3DPalette::PromptListId, 21, german).ToUtf8(), "Startpunkt der Geraden messen");
    DG::ForgetAllDialogs();
    const std::vector<DG::Item> items = DG::GetDialog(Palette, german)->items;
    EXPECT_EQ(DG::GetDialog(Palette)->title.ToUtf8(), "Polygonpalette");
    // The German dialog's 19 items are the reference for the other languages.
    ASSERT_EQ(items.size(), 19u);
    for (const RS::ResModule module : {german, english.module(), french.module()})
    {
        // Each module must hold 21 prompts, none of them empty.
        EXPECT_EQ(RS::GetModule(module)->GetStringCount(Curve3DPalette::PromptListId), 21u) << module;
        for (std::int16_t i = 1; i <= 21; ++i) EXPECT_FALSE(RS::GetIndString(Curve3DPalette::PromptListId, i, module).IsEmpty());
        // Dialogs are forgotten before each lookup, so the dialog is read from the module given.
        DG::ForgetAllDialogs();
        const DG::Dialog* dialog = DG::GetDialog(Palette, module);
        ASSERT_NE(dialog, nullptr) << module;
        ASSERT_EQ(dialog->items.size(), items.size()) << module;
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            // Only id, type and group are compared, since the item texts differ by language.
            EXPECT_EQ(dialog->items[i].id, items[i].id);
            EXPECT_EQ(dialog->items[i].type, items[i].type);
            EXPECT_EQ(dialog->items[i].group, items[i].group);
        }
    }
    DG::ForgetAllDialogs();
    RS::CloseResourceModule(german);
}
