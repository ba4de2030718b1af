/*
 * Checks how the main palette follows the host's tool, the measuring mode and the collected
 * points. PaletteRefresh opens the palette in a fresh project with a reset measuring state. It
 * then lets each check select host tools and read back item visibility, icons, tooltips, popup
 * entries, enabled states and the prompt from the palette's string list. Table-driven checks cover
 * each tool's visible items and the prompt for each tool, mode and step. Single checks cover
 * polygon buttons, anchors, a bumped instrument, reveals, and refreshes that must change nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "DispatcherFixture.hpp"
#include "MainObjectFixture.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/MenuIds.hpp"
#include "frame/StringLists.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

using namespace MainPaletteItems;

namespace
{

// Dialog id of the main palette, used by every DG query below.
constexpr short Palette = Survanto::MainPaletteDialogId;
// Variation that selects the photo object within the object tool.
constexpr std::int32_t PhotoSubtype = FourCC("SVPH");
// Window variation whose palette shows only the three items common to all tools.
constexpr std::int32_t WindowWithoutOptions = FourCC("WAEN");

// Converts the palette's text to UTF-8 so comparisons can use plain string literals.
std::string Text(const GS::UniString& text) { return text.ToUtf8(); }

// The main palette open in a fresh project, the tool chosen in the host's toolbox.
class PaletteRefresh : public MainObjectFixture
{
protected:
    // Each check gets a fresh measuring state with station mode 2, then the palette is opened
    // through its menu entry (item 1). The assertion stops the check if the palette did not open.
    void SetUp() override
    {
        MainObjectFixture::SetUp();
        measuringState = MeasuringState {};
        measuringState.stationMode = 2;
        auto menu = ClearedRecord<API_MenuParams>();
        menu.menuResID = MainPaletteMenu;
        menu.itemIndex = 1;
        Main().HandleMenuCommand(menu);
        ASSERT_TRUE(DG::IsOpen(Palette));
    }

    // Selecting in the host's toolbox is what the palette reacts to; nothing here calls the
    // palette directly.
    void UseTool(std::int32_t tool, std::int32_t variation = 0) { Host().SelectTool(tool, variation); }

    // The items that follow the tool and are shown, in item order.
    static std::vector<short> ShownToolItems()
    {
        std::vector<short> shown;
        // Item ids 14 to 82 are scanned. Only the ranges that follow the tool count (14-24, 33-39,
        // 41-47, 52-62 and 68 up), so the fixed items between them never enter the comparison.
        for (short item = 14; item <= 82; ++item)
        {
            const bool followsTool = item <= 24 || (item >= 33 && item <= 39) || (item >= 41 && item <= 47) ||
                                     (item >= 52 && item <= 62) || item >= 68;
            if (followsTool && DG::IsItemVisible(Palette, item)) shown.push_back(item);
        }
        return shown;
    }

    // Reads the expected text straight from the prompt string list of the add-on's resource
    // module, by 1-based index.
    static std::string Prompt(std::int16_t index)
    {
        return Text(RS::GetIndString(PromptStringListId, index, HostGetOwnResourceModule()));
    }
    static std::string ShownPrompt() { return Text(DG::GetItemText(Palette, PromptItem)); }
    static std::string Tooltip(short item) { return Text(DG::GetItemTooltip(Palette, item)); }

    // Collects the icon of each popup entry, from entry 1 to the current count, so entry lists can
    // be compared as icon lists.
    static std::vector<short> Entries(short item)
    {
        std::vector<short> icons;
        for (short entry = 1; entry <= DG::PopupGetItemCount(Palette, item); ++entry)
            icons.push_back(DG::PopupGetItemIcon(Palette, item, entry));
        return icons;
    }
};

// Expected view after selecting one tool: the visible tool items in item order, then item/icon
// pairs and item/tooltip pairs.
struct ViewCase
{
    const char* label;
    std::int32_t tool;
    std::int32_t variation;
    std::vector<short> shown;
    std::vector<std::pair<short, short>> icons;
    std::vector<std::pair<short, const char*>> tooltips;
};

const ViewCase viewCases[] = {
    {"wall",
     1,
     0,
     {14, 15, 16, 17, 18, 19, 20, 23, 24, 47, 80, 81, 82},
     {{FirstOptionItem, 32537}, {FourthOptionItem, 32618}, {FifthOptionItem, 32503}},
     {{FirstOptionItem, "Einzelne Wand"}, {FifthOptionItem, "Wand geneigt"}}},
    {"column",
     2,
     0,
     {14, 15, 16, 17, 18, 44, 45, 46, 52, 80, 81, 82},
     {{FirstOptionItem, 32540}, {FifthOptionItem, 32570}},
     {{FirstOptionItem, "Rechteckstütze platzieren"},
      {FifthOptionItem, "Stütze mit 1 Punkt platzieren"},
      {WidthModeItem, "Stützenbreite einmessen"}}},
    {"beam",
     3,
     0,
     {14, 15, 16, 17, 19, 20, 52, 71, 72, 80, 81, 82},
     {{FirstOptionItem, 32555}, {FourthOptionItem, 32558}},
     {{FirstOptionItem, "Einfacher Unterzug"}, {ThirdOptionItem, "Schräger Unterzug"}}},
    {"window",
     4,
     0,
     {14, 15, 21, 22, 33, 34, 38, 53, 54, 55, 56, 57, 58, 59, 60, 80, 81, 82},
     {{FirstOptionItem, 32544}, {RevealItem, 32590}},
     {{FirstOptionItem, "Diagonal Punkte"},
      {SecondOptionItem, "Seitenpunkte"},
      {OpeningSideItem, "Fenstermessung Innen / Außen"}}},
    {"window without options",
     4,
     WindowWithoutOptions,
     {80, 81, 82},
     {{FirstOptionItem, 32550}},
     {{FirstOptionItem, "Messung starten"}}},
    {"door",
     5,
     0,
     {14, 15, 21, 22, 33, 34, 38, 80, 81, 82},
     {{FirstOptionItem, 32553}, {RevealItem, 32606}},
     {{OpeningSideItem, "Türmessung Innen / Außen"}}},
    {"object",
     6,
     0,
     {14, 15, 44, 45, 46, 52, 80, 81, 82},
     {{FirstOptionItem, 32582}, {SecondOptionItem, 32583}},
     {{FirstOptionItem, "Objekt mit Einfügepunkt"}, {WidthModeItem, "Objektbreite einmessen"}}},
    {"photo object",
     6,
     PhotoSubtype,
     {14, 68, 69, 70, 80, 81, 82},
     {{FirstOptionItem, 32550}},
     {{FirstOptionItem, "Objekt mit Einfügepunkt"}}},
    {"lamp",
     7,
     0,
     {14, 15, 44, 45, 46, 52, 80, 81, 82},
     {{FirstOptionItem, 32582}, {FinishOpenPolygonItem, 32535}},
     {{FirstOptionItem, "Messung starten"}, {SecondOptionItem, "Polygonpalette"}}},
    {"slab",
     8,
     0,
     {14, 15, 19, 20, 80, 81, 82},
     {{FinishOpenPolygonItem, 32616}, {SecondOptionItem, 32664}},
     {{SecondOptionItem, "Polygonpalette"}}},
    {"roof", 9, 0, {14, 80, 81, 82}, {{FirstOptionItem, 32584}}, {{FirstOptionItem, "Dach über 3 Punkte einmessen"}}},
    {"mesh",
     10,
     0,
     {14, 15, 16, 20, 41, 42, 43, 79, 80, 81, 82},
     {{SecondOptionItem, 32510}, {ThirdOptionItem, 32511}},
     {{SecondOptionItem, "Freifläche aus aktivierten Messpunkten erzeugen"}}},
    {"fill",
     18,
     0,
     {14, 15, 19, 20, 80, 81, 82},
     {{FinishOpenPolygonItem, 32601}, {FinishClosedPolygonItem, 32615}},
     {{FirstOptionItem, "Messung starten"}}},
    {"line",
     19,
     0,
     {14, 80, 81, 82},
     {{FirstOptionItem, 32550}, {FinishOpenPolygonItem, 32535}},
     {{FirstOptionItem, "Messung starten"}}},
    {"polyline", 20, 0, {14, 80, 81, 82}, {{FirstOptionItem, 32633}}, {{FirstOptionItem, "Polygonpalette"}}},
    {"arc",
     21,
     0,
     {14, 15, 80, 81, 82},
     {{FirstOptionItem, 32603}, {SecondOptionItem, 32602}},
     {{FirstOptionItem, "Kreis"}, {SecondOptionItem, "Bogen"}}},
    {"spline",
     23,
     0,
     {14, 19, 20, 80, 81, 82},
     {{FinishOpenPolygonItem, 32599}, {FinishClosedPolygonItem, 32600}},
     {{FirstOptionItem, "Messung starten"}}},
    {"shell",
     43,
     0,
     {14, 15, 16, 17, 18, 80, 81, 82},
     {{FirstOptionItem, 32619}, {FifthOptionItem, 32622}},
     {{ThirdOptionItem, "Kuppel mit 5 Punkten"}, {FifthOptionItem, "Kuppel-Segment"}}},
    {"morph",
     45,
     0,
     {14, 15, 61, 62, 73, 74, 75, 76, 78, 80, 81, 82},
     {{FirstOptionItem, 32624}, {ThirdOptionItem, 32626}},
     {{FirstOptionItem, "Querschnitt Palette"}, {ThirdOptionItem, "Morph erstellen"}}},
};

// Parameterised over viewCases, using the palette fixture.
class ToolViews : public PaletteRefresh, public ::testing::WithParamInterface<ViewCase>
{};

}  // namespace

// A change of tool shows the tool's items with its icons and tooltips; the
// reveal's second fields wait for a reveal kind that needs them.
TEST_P(ToolViews, ShowTheToolsItemsIconsAndTooltips)
{
    const ViewCase& c = GetParam();
    // The wall is selected first, so every case starts from the same palette state before its own
    // tool is chosen.
    UseTool(1);
    UseTool(c.tool, c.variation);
    EXPECT_EQ(ShownToolItems(), c.shown);
    for (const auto& [item, icon] : c.icons) EXPECT_EQ(DG::GetItemIcon(Palette, item), icon) << item;
    for (const auto& [item, tooltip] : c.tooltips) EXPECT_EQ(Tooltip(item), tooltip) << item;
}

INSTANTIATE_TEST_SUITE_P(MainPalette, ToolViews, ::testing::ValuesIn(viewCases), CaseLabelName());

namespace
{

// One prompt case: the tool, the mode buttons switched on, the popup entries chosen, and the mode
// and step. prompt is the expected index into the prompt string list.
struct PromptCase
{
    const char* label;
    std::int32_t tool;
    std::int32_t variation;
    std::int16_t mode;
    std::vector<short> on;
    std::vector<std::pair<short, short>> entries;
    std::int16_t step;
    std::int16_t prompt;
};

const PromptCase promptCases[] = {
    {"nothing chosen", 0, 0, 0, {}, {}, 0, 4},
    {"absolute z", 0, 0, AbsoluteZModeItem, {AbsoluteZModeItem}, {}, 1, 33},
    {"distance, second point", 0, 0, DistanceModeItem, {DistanceModeItem}, {}, 2, 18},
    {"angle, first point", 0, 0, AngleModeItem, {AngleModeItem}, {}, 1, 19},
    {"single measurement without mode", 0, 0, 0, {AbsoluteZModeItem}, {}, 1, 4},
    {"alignment, second point", 0, 0, AlignInstrumentItem, {AlignInstrumentItem}, {}, 2, 56},
    {"reference height", 0, 0, ReferenceHeightModeItem, {ReferenceHeightModeItem}, {}, 1, 67},
    {"picking points", 0, 0, PickPointsItem, {PickPointsItem}, {}, 1, 115},
    {"wall start", 1, 0, FirstOptionItem, {FirstOptionItem}, {}, 1, 7},
    {"poly wall goes on", 1, 0, SecondOptionItem, {SecondOptionItem}, {}, 5, 22},
    {"curved wall middle", 1, 0, ThirdOptionItem, {ThirdOptionItem}, {}, 2, 61},
    {"inclined wall face", 1, 0, FifthOptionItem, {FifthOptionItem}, {}, 3, 60},
    {"polygon wall", 1, 0, PolygonWallItem, {PolygonWallItem}, {}, 4, 87},
    {"column width", 2, 0, FirstOptionItem, {FirstOptionItem}, {}, 1, 30},
    {"column angle", 2, 0, RotationModeItem, {RotationModeItem}, {}, 1, 151},
    {"poly beam fourth", 3, 0, SecondOptionItem, {SecondOptionItem}, {}, 4, 51},
    {"straight reveal", 4, 0, RevealItem, {RevealItem}, {{RevealKindItem, 1}}, 2, 59},
    {"splayed reveal", 4, 0, RevealItem, {RevealItem}, {{RevealKindItem, 2}}, 2, 63},
    {"door swing", 5, 0, FirstOptionItem, {FirstOptionItem}, {}, 3, 81},
    {"object insertion point", 6, 0, FirstOptionItem, {FirstOptionItem}, {}, 1, 80},
    {"object over three points, later", 6, 0, SecondOptionItem, {SecondOptionItem}, {}, 5, 79},
    {"photo camera direction", 6, PhotoSubtype, FirstOptionItem, {FirstOptionItem}, {}, 2, 117},
    {"slab goes on", 8, 0, FirstOptionItem, {FirstOptionItem}, {}, 4, 23},
    {"roof plane", 9, 0, FirstOptionItem, {FirstOptionItem}, {}, 3, 82},
    {"roof outline", 9, 0, FirstOptionItem, {FirstOptionItem}, {}, 4, 83},
    {"mesh goes on", 10, 0, FirstOptionItem, {FirstOptionItem}, {}, 7, 66},
    {"shell dome whatever the morph items",
     43,
     0,
     ThirdOptionItem,
     {ThirdOptionItem, MorphFromMarkersItem, MorphSidePlanesItem},
     {{MorphKindItem, 2}},
     3,
     97},
    {"ruled shell second wall", 43, 0, SecondOptionItem, {SecondOptionItem}, {}, 6, 107},
    {"morph vector", 45, 0, MorphFromMarkersItem, {MorphFromMarkersItem}, {{MorphKindItem, 2}}, 1, 128},
    {"morph side planes", 45, 0, MorphSidePlanesItem, {MorphSidePlanesItem}, {{MorphKindItem, 2}}, 3, 132},
    {"morph side planes then vector", 45, 0, MorphSidePlanesItem, {MorphSidePlanesItem}, {{MorphKindItem, 2}}, 7, 128},
    {"morph points with the profile palette",
     45,
     0,
     MorphFromMarkersItem,
     {MorphFromMarkersItem, FirstOptionItem},
     {{MorphKindItem, 2}},
     1,
     4},
};

class Prompts : public PaletteRefresh, public ::testing::WithParamInterface<PromptCase>
{};

}  // namespace

TEST_P(Prompts, FollowTheToolModeAndStep)
{
    const PromptCase& c = GetParam();
    UseTool(c.tool, c.variation);
    // Every mode button is switched off first, so only the ones listed in c.on are on. For
    // example, "single measurement without mode" turns absolute z on with mode 0 and still expects
    // the generic prompt 4.
    for (short item : {AlignInstrumentItem, DistanceModeItem, AngleModeItem, AbsoluteZModeItem, FirstOptionItem, SecondOptionItem,
                       ThirdOptionItem, FourthOptionItem, FifthOptionItem, ReferenceHeightModeItem, PickPointsItem,
                       MorphFromMarkersItem, MorphSidePlanesItem})
        SetItem(item, 0.0);
    for (const short item : c.on) SetItem(item, 1.0);
    for (const auto& [item, entry] : c.entries) DG::PopupSelectItem(Palette, item, entry);
    Main().measuringMode = c.mode;
    Main().pointStep = c.step;
    // The prompt is built directly from the mode and step written above, without any shot.
    Main().ShowMeasuringPrompt();
    EXPECT_EQ(ShownPrompt(), Prompt(c.prompt));
    EXPECT_FALSE(ShownPrompt().empty());
    // The reference-height field is enabled exactly when the mode is the reference-height mode.
    EXPECT_EQ(DG::IsItemEnabled(Palette, ReferenceHeightItem), c.mode == ReferenceHeightModeItem)
        << "the reference height field belongs to its mode";
}

INSTANTIATE_TEST_SUITE_P(MainPalette, Prompts, ::testing::ValuesIn(promptCases), CaseLabelName());

// For the wall's first option, step 1 prompts for the start point and step 2 for the end point.
// With mode 0 the end-point prompt stays as long as the option button is on. Once it is off, the
// generic choose-a-function prompt appears.
TEST_F(PaletteRefresh, PromptsReadAsTheUserSeesThem)
{
    UseTool(1);
    SetItem(FirstOptionItem, 1.0);
    Main().measuringMode = FirstOptionItem;
    Main().pointStep = 1;
    Main().ShowMeasuringPrompt();
    EXPECT_EQ(ShownPrompt(), "Wand-Startpunkt messen");
    Main().pointStep = 2;
    Main().ShowMeasuringPrompt();
    EXPECT_EQ(ShownPrompt(), "Wand-Endpunkt messen");
    Main().measuringMode = 0;
    Main().ShowMeasuringPrompt();
    EXPECT_EQ(ShownPrompt(), "Wand-Endpunkt messen") << "the tool's rule still applies to its option";
    SetItem(FirstOptionItem, 0.0);
    Main().ShowMeasuringPrompt();
    EXPECT_EQ(ShownPrompt(), "Survanto Funktion wählen");
}

// Finishing waits for enough points: the wall for four, other tools for three;
// closing for six; connecting the morph's points for three.
TEST_F(PaletteRefresh, PolygonButtonsWaitForEnoughPoints)
{
    // enabled has one character per button, in the order finish open, finish closed, connect; 'x'
    // means enabled and '.' disabled.
    struct Case
    {
        std::int32_t tool;
        short option;
        std::size_t points;
        const char* enabled;  // finish open, finish closed, connect
    };
    // For the wall's second option, 3 points give "...", 4 give "x.." and 6 give "xx.". The wall's
    // first option stays "..." even with 8 points. The morph's points need 3 before connect is
    // enabled.
    const Case cases[] = {
        {1, SecondOptionItem, 3, "..."}, {1, SecondOptionItem, 4, "x.."}, {1, SecondOptionItem, 6, "xx."},
        {1, FirstOptionItem, 8, "..."},  {3, SecondOptionItem, 3, "x.."}, {8, FirstOptionItem, 3, "x.."},
        {8, FirstOptionItem, 5, "x.."},  {18, FirstOptionItem, 6, "xx."}, {23, FirstOptionItem, 3, "x.."},
        {10, FirstOptionItem, 2, "..."}, {45, MorphPointsItem, 2, "..."}, {45, MorphPointsItem, 3, "..x"},
        {7, FirstOptionItem, 6, "..."},
    };
    for (const Case& c : cases)
    {
        UseTool(c.tool);
        for (short item : {FirstOptionItem, SecondOptionItem, MorphPointsItem}) SetItem(item, item == c.option ? 1.0 : 0.0);
        // All points are identical, so only their count decides the buttons.
        SetPoints(std::vector<API_Coord3D>(c.points, API_Coord3D {1, 2, 0}));
        Main().UpdateMainPalette();
        std::string enabled;
        for (short item : {FinishOpenPolygonItem, FinishClosedPolygonItem, ConnectItem})
            enabled += DG::IsItemEnabled(Palette, item) ? 'x' : '.';
        EXPECT_EQ(enabled, c.enabled) << "tool " << c.tool << " with " << c.points << " points";
    }
}

// Outside the sloping beam the beam offers the anchors on its edges; a chosen
// anchor that is no longer offered falls back to the first.
TEST_F(PaletteRefresh, TheAnchorMenuOffersTheToolsAnchors)
{
    // The column offers all eight anchor icons.
    const std::vector<short> all {32570, 32571, 32572, 32573, 32574, 32575, 32576, 32577};
    UseTool(2);
    EXPECT_EQ(Entries(AnchorItem), all);
    // Entry 5 of the column's list is 32574. The beam's four-entry list still holds it, so the
    // selection carries over to that icon.
    DG::PopupSelectItem(Palette, AnchorItem, 5);
    UseTool(3);
    EXPECT_EQ(Entries(AnchorItem), (std::vector<short> {32571, 32573, 32574, 32576}));
    EXPECT_EQ(DG::PopupGetItemIcon(Palette, AnchorItem, DG::PopupGetSelected(Palette, AnchorItem)), 32574) << "kept";

    Main().measuringMode = SlopingBeamItem;
    Main().UpdateAnchorPopup();
    EXPECT_EQ(Entries(AnchorItem), all);
    // The sloping beam offers all eight anchors again. Entry 3 is 32572, which the simple beam
    // does not offer, so the selection falls back to entry 1.
    DG::PopupSelectItem(Palette, AnchorItem, 3);
    Main().measuringMode = SimpleBeamItem;
    Main().UpdateAnchorPopup();
    EXPECT_EQ(DG::PopupGetSelected(Palette, AnchorItem), 1) << "32572 is not offered";

    UseTool(2);
    // Entry 7 of the column's list is 32576, and the column's fifth option then shows that icon.
    DG::PopupSelectItem(Palette, AnchorItem, 7);
    Main().UpdateMainPalette();
    EXPECT_EQ(DG::GetItemIcon(Palette, FifthOptionItem), 32576) << "the column's one-point option shows the anchor";
}

// After a bump on an instrument station only the settings, the angle snap, the
// prompt and the picked points stay in reach.
TEST_F(PaletteRefresh, ABumpedInstrumentLocksThePalette)
{
    UseTool(1);
    // With the instrument bumped and station mode 1, only the settings, the angle snap, the
    // prompt, the shot-height label and the two shot buttons stay enabled among items 1 to 82.
    Main().instrumentBumped = true;
    measuringState.stationMode = 1;
    Main().UpdateMainPalette();
    std::vector<short> enabled;
    for (short item = 1; item <= 82; ++item)
        if (DG::IsItemEnabled(Palette, item)) enabled.push_back(item);
    EXPECT_EQ(enabled,
              (std::vector<short> {SettingsItem, AngleSnapItem, PromptItem, ShotHeightLabelItem, Shot3DItem, Shot2DItem}));

    // With station mode 2 and refreshItems set, the refresh enables the listed items again and
    // clears refreshItems.
    measuringState.stationMode = 2;
    Main().refreshItems = true;
    Main().UpdateMainPalette();
    for (short item : {AlignInstrumentItem, FirstOptionItem, ReferenceHeightModeItem, ResetValuesItem, OrthophotoImportItem})
        EXPECT_TRUE(DG::IsItemEnabled(Palette, item)) << item;
    EXPECT_FALSE(Main().refreshItems);
}

TEST_F(PaletteRefresh, RevealItemsFollowTheOpeningSideAndKind)
{
    // The window offers three reveal kinds. Choosing the third sets the reveal icon and the
    // left-depth tooltip, and shows the second reveal fields and the width label.
    UseTool(4);
    EXPECT_EQ(Entries(RevealKindItem), (std::vector<short> {32595, 32596, 32667}));
    DG::PopupSelectItem(Palette, RevealKindItem, 3);
    Main().UpdateMainPalette();
    EXPECT_EQ(DG::GetItemIcon(Palette, RevealItem), 32666);
    EXPECT_EQ(Tooltip(RevealDepthItem), "Leibungstiefe links");
    for (short item : {RevealWidthItem, SecondRevealDepthItem, SecondRevealWidthItem, RevealWidthLabelItem})
        EXPECT_TRUE(DG::IsItemVisible(Palette, item)) << item;

    // Opening side 2 leaves one reveal kind, empties the depth tooltip, and hides the niche and
    // second-reveal fields.
    DG::PopupSelectItem(Palette, OpeningSideItem, 2);
    Main().UpdateMainPalette();
    EXPECT_EQ(DG::PopupGetItemCount(Palette, RevealKindItem), 1);
    EXPECT_EQ(DG::GetItemIcon(Palette, RevealItem), 32591);
    EXPECT_EQ(Tooltip(RevealDepthItem), "");
    for (short item : {RadiatorNicheItem, NicheDepthItem, NicheHeightItem, SecondRevealDepthItem, SecondRevealWidthItem})
        EXPECT_FALSE(DG::IsItemVisible(Palette, item)) << item;
    EXPECT_EQ(DG::GetItemIcon(Palette, WindowSillItem), 32673);

    // For the door, both opening sides and its own three reveal-kind icons are offered.
    UseTool(5);
    DG::PopupSelectItem(Palette, OpeningSideItem, 1);
    Main().UpdateMainPalette();
    EXPECT_EQ(Entries(OpeningSideItem), (std::vector<short> {32604, 32605}));
    EXPECT_EQ(Entries(RevealKindItem), (std::vector<short> {32609, 32610, 32667}));
}

TEST_F(PaletteRefresh, NothingChangesWhileClosedOrForAnotherTool)
{
    UseTool(1);
    SetItem(SecondOptionItem, 1.0);
    SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // The palette's tool is set to the beam while the host still has the wall, so the refresh must
    // not show the beam width.
    Main().currentTool = 3;
    Main().UpdateMainPalette();
    EXPECT_FALSE(DG::IsItemVisible(Palette, BeamWidthItem)) << "the host's tool is still the wall";

    Main().currentTool = 1;
    // The palette is closed before the refresh. Four points with the wall's second option would
    // enable finish open ("x..") in the polygon-button check, yet here it stays disabled.
    Main().Close();
    Main().UpdateMainPalette();
    EXPECT_FALSE(DG::IsItemEnabled(Palette, FinishOpenPolygonItem));
}
