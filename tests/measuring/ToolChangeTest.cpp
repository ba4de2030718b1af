/*
 * Checks how the main object reacts when the host reports a tool change through OnToolChanged,
 * driven through Main() of the dispatcher fixture. EnabledOptions and OptionValues turn the five
 * option items into strings: one shows which items the palette dialog has enabled, the other which
 * item values are on. The tests cover the enable pattern for each tool, the switching on of the
 * option remembered for a tool, element types outside the option table, and the cases in which a
 * change is ignored.
 */
#include "DG/DG.hpp"
#include "DispatcherFixture.hpp"
#include "curves/Curve3DPalette.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

namespace
{

struct EnableCase
{
    std::int32_t tool;
    std::int32_t variation;
    const char* enabled;  // items 14 to 18, 'x' enabled
};

// Rows share one palette and are applied in order, so each row must set all five items itself. A
// variation can change a tool's pattern: tool 4 enables "xx..." but ".x..." with variation "WAEN".
// Tools -1, 22 and 69 enable nothing.
const EnableCase enableCases[] = {
    {0, 0, "x...."},  {1, 0, "xxxxx"},
    {2, 0, "xxxxx"},  {3, 0, "xxxx."},
    {4, 0, "xx..."},  {4, FourCC("WAEN"), ".x..."},
    {6, 0, "xx..."},  {6, FourCC("SVPH"), "x...."},
    {9, 0, "x...."},  {10, 0, "xxx.."},
    {19, 0, "x...."}, {21, 0, "xx..."},
    {22, 0, "....."}, {43, 0, "xxxxx"},
    {45, 0, "xxx.."}, {69, 0, "....."},
    {-1, 0, "....."},
};

// Reads the enable state from the palette dialog itself, first to fifth item in order.
std::string EnabledOptions()
{
    std::string text;
    for (short item = MainPaletteItems::FirstOptionItem; item <= MainPaletteItems::FifthOptionItem; ++item)
        text += DG::IsItemEnabled(Survanto::MainPaletteDialogId, item) ? 'x' : '.';
    return text;
}

// Reads the values through the main object, not the dialog, so any nonzero value counts as on.
std::string OptionValues(const Survanto& main)
{
    std::string text;
    for (short item = MainPaletteItems::FirstOptionItem; item <= MainPaletteItems::FifthOptionItem; ++item)
        text += main.MainPaletteItemValue(item) != 0.0 ? '1' : '0';
    return text;
}

using ToolChange = DispatcherFixture;

}  // namespace

TEST_F(ToolChange, EnablesTheOptionsTheToolKnows)
{
    for (const auto& c : enableCases)
    {
        Main().OnToolChanged(c.tool, c.variation);
        EXPECT_EQ(EnabledOptions(), c.enabled) << "tool " << c.tool;
        // currentTool takes the new tool even when it enables no option, as with -1 or 69.
        EXPECT_EQ(Main().currentTool, c.tool);
    }
}

TEST_F(ToolChange, SwitchesTheRememberedOptionOnAndTheOthersOff)
{
    // Every item starts on, so the result shows that the change also switches the others off.
    for (short item = MainPaletteItems::FirstOptionItem; item <= MainPaletteItems::FifthOptionItem; ++item) SetItem(item, 1.0);
    // The saved value counts items from 1: a value of 3 for tool 2 gives "00100".
    Main().savedToolOptions[2] = 3;
    Main().OnToolChanged(2, 0);
    EXPECT_EQ(OptionValues(Main()), "00100");

    // A nonzero mode is planted so that the reset to 0 by the tool change can be seen.
    Main().curvePalette.curveMode = 8;
    Main().OnToolChanged(1, 0);
    EXPECT_EQ(OptionValues(Main()), "00000") << "no remembered option";
    EXPECT_EQ(Main().curvePalette.toolType, 1);
    EXPECT_EQ(Main().curvePalette.curveMode, 0) << "the curve palette set up for the tool";
}

TEST_F(ToolChange, ElementTypesOutsideTheOptionTableHaveNoOption)
{
    // With every slot set to 2, an answer of 0 can only come from the range check. Type 68 still
    // gives 2, so the table covers 0 to 68.
    Main().savedToolOptions.fill(2);
    for (const std::int32_t type : {-1, -32768, 69, 70, 1000})
    {
        EXPECT_EQ(Main().SavedToolOptionOf(type), 0) << type;
        Main().OnToolChanged(type, 0);
        EXPECT_EQ(OptionValues(Main()), "00000") << type;
    }
    EXPECT_EQ(Main().SavedToolOptionOf(68), 2);
}

TEST_F(ToolChange, IsIgnoredWhileBusyOrBumpedOnAnInstrumentStation)
{
    struct Case
    {
        bool busy;
        bool bumped;
        std::int16_t stationMode;
        bool applied;
    };
    // Busy blocks the change at any station mode. A bump blocks it only with stationMode 1; with
    // mode 2 it is applied.
    const Case cases[] = {
        {true, false, 2, false},
        {false, true, 1, false},
        {false, true, 2, true},
        {false, false, 1, true},
    };
    for (const auto& c : cases)
    {
        // Reset before each case so that an ignored change leaves 19 and is told apart from an
        // applied 1.
        Main().currentTool = 19;
        Main().busy = c.busy;
        Main().instrumentBumped = c.bumped;
        measuringState.stationMode = c.stationMode;
        Main().curvePalette.curveMode = 8;
        Main().OnToolChanged(1, 0);
        EXPECT_EQ(Main().currentTool, c.applied ? 1 : 19);
        EXPECT_EQ(Main().curvePalette.curveMode, c.applied ? 0 : 8);
    }
    Main().busy = false;
}
