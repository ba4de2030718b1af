/*
 * Table-driven checks of single-shot measurements. Each case starts a mode through the dispatcher
 * fixture, presets any palette fields it names, shoots its points and reads the fields the
 * measurement fills. It then expects the mode to have ended and its button to be off. Separate
 * checks cover the station angle, an angle from two shots at one place, and the reference height.
 * A last check covers a radiator niche whose window-tool defaults the host refuses.
 */
#include <cctype>
#include <cmath>

#include "DispatcherFixture.hpp"
#include "ReplacedServices.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

namespace
{

// One parameterised case. before lists item/value pairs written ahead of the shots, points are
// shot in order, and expected lists item/value pairs that must each match within 1e-9 afterwards.
struct ValueCase
{
    const char* label;
    std::int16_t mode;
    std::vector<std::pair<std::int16_t, double>> before;
    std::vector<API_Coord3D> points;
    std::vector<std::pair<std::int16_t, double>> expected;
};

// Preset into a field that the case expects to keep. Any value the measurement wrote there would
// differ from 7.0.
constexpr double Unchanged = 7.0;

// Single-shot measurements and the palette fields they fill.
const ValueCase valueCases[] = {
    {"distance", 5, {}, {{0, 0, 0}, {3, 4, 12}}, {{11, 5.0}, {8, 13.0}}},
    {"distance straight up", 5, {}, {{2, 2, 1.5}, {2, 2, 4.0}}, {{11, 0.0}, {8, 2.5}}},
    {"angle rising at 45 degrees", 6, {}, {{1, 1, 0}, {2, 1, 1}}, {{9, 45.0}}},
    {"angle falling backwards", 6, {}, {{0, 0, 0}, {-1, 0, 0}}, {{9, 180.0}}},
    {"angle of one place gives no value", 6, {{9, Unchanged}}, {{1, 1, 1}, {1, 1, 1}}, {{9, Unchanged}}},
    {"absolute z keeps the difference", 7, {{10, 1.5}}, {{0, 0, 4.0}}, {{10, 4.0}, {51, 2.5}}},
    {"free-area height", 41, {}, {{5, 5, 2.25}}, {{42, 2.25}}},
    {"window sill", 56, {}, {{0, 0, 1.0}, {0.3, 0.4, 0.97}}, {{58, 0.03}, {57, 0.5}}},
    {"radiator niche", 53, {}, {{0, 0, 0.2}, {0, 0.25, 0.9}}, {{54, 0.25}, {55, 0.2}}},
};

class MeasuredValues : public DispatcherFixture, public ::testing::WithParamInterface<ValueCase>
{};

// The host refusing the window tool's defaults, serving every other tool's.
HostServiceSignature::HostGetElementDefaults hostDefaults = nullptr;
// Stands in for the host's element-defaults service. It fails with APIERR_GENERAL for the window
// type and forwards every other type to the service saved in hostDefaults, so hostDefaults must be
// set before the dispatcher calls it.
GSErrCode WindowDefaultsRefused(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    return element->header.typeID == API_WindowID ? APIERR_GENERAL : hostDefaults(token, element, memo);
}

}  // namespace

// Worked example from the table: the distance case from (0,0,0) to (3,4,12) expects the plan
// distance sqrt(9+16)=5 in item 11 and the spatial distance sqrt(9+16+144)=13 in item 8. The
// absolute-z case presets item 10 to 1.5, shoots z 4.0 and expects 4.0 there and the difference
// 2.5 in item 51.
TEST_P(MeasuredValues, GoIntoTheirPaletteFields)
{
    const ValueCase& c = GetParam();
    StartMode(c.mode);
    for (const auto& [item, value] : c.before) SetItem(item, value);
    for (const auto& point : c.points) Shoot(point);
    for (const auto& [item, value] : c.expected)
    {
        // A NaN would also fail the next check; this one makes the cause explicit in the failure
        // message.
        EXPECT_FALSE(std::isnan(Item(item))) << "item " << item;
        EXPECT_NEAR(Item(item), value, 1e-9) << "item " << item;
    }
    EXPECT_EQ(Main().measuringMode, 0) << "single shots end themselves";
    EXPECT_EQ(Item(c.mode), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Dispatcher, MeasuredValues, ::testing::ValuesIn(valueCases), CaseLabelName());

using MeasuredValueFixture = DispatcherFixture;

TEST_F(MeasuredValueFixture, AngleCountsFromTheStationsDirection)
{
    // The station faces pi/2, and the shots run from (0,0,0) to (0,2,0), which also points along
    // +y. The angle counted from the station's direction is therefore 0.
    measuringState.stationAngle = M_PI / 2.0;
    StartMode(MainPaletteItems::AngleModeItem);
    Shoot({0, 0, 0});
    Shoot({0, 2, 0});
    EXPECT_NEAR(Item(MainPaletteItems::AngleItem), 0.0, 1e-9);
}

TEST_F(MeasuredValueFixture, ADegenerateAngleEndsTheActionWithoutCompleting)
{
    StartMode(MainPaletteItems::AngleModeItem);
    Shoot({1, 1, 1});
    Shoot({1, 1, 1});
    // Both shots sound "1": the second shot at the same place never reaches the second-point
    // sound, and the step falls back to 1 instead of advancing.
    EXPECT_EQ(SoundLetters(), "11");
    EXPECT_EQ(Main().pointStep, 1);
}

TEST_F(MeasuredValueFixture, ReferenceHeightSetsTheStationHeight)
{
    SetItem(MainPaletteItems::ReferenceHeightItem, 10.0);
    // The station height comes out as the field's 10.0 minus the raw z 1.5, giving 8.5. The shot's
    // own z of 99 does not enter.
    measuringState.rawMeasuredZ = 1.5;
    StartMode(MainPaletteItems::ReferenceHeightModeItem);
    Shoot({3, 4, 99});
    EXPECT_DOUBLE_EQ(measuringState.referenceHeight, 10.0);
    EXPECT_DOUBLE_EQ(measuringState.stationZ, 8.5);
    EXPECT_EQ(measuringState.referenceHeightPending, 0);
    EXPECT_EQ(Item(MainPaletteItems::ReferenceHeightModeItem), 0.0);
    EXPECT_EQ(Main().pointStep, 0);
    EXPECT_EQ(Main().measuringMode, 0);
}

// The niche's height counts from the window tool's storey; when the host does not
// tell that storey, the measurement ends without writing a height from a guessed
// one, and its depth stays with it.
TEST_F(MeasuredValueFixture, ARadiatorNicheWithoutTheWindowToolsStoreyWritesNothing)
{
    ReplacedServices replaced(host_->host());
    // REPLACE_HOST_SERVICE hands back the original service, which is stored so that
    // WindowDefaultsRefused can forward every non-window request while replaced is in scope.
    hostDefaults = REPLACE_HOST_SERVICE(replaced, HostGetElementDefaults, WindowDefaultsRefused);
    StartMode(MainPaletteItems::RadiatorNicheItem);
    SetItem(MainPaletteItems::NicheDepthItem, Unchanged);
    SetItem(MainPaletteItems::NicheHeightItem, Unchanged);
    Shoot({0, 0, 0.2});
    Shoot({0, 0.25, 0.9});
    EXPECT_EQ(Item(MainPaletteItems::NicheDepthItem), Unchanged);
    EXPECT_EQ(Item(MainPaletteItems::NicheHeightItem), Unchanged);
    EXPECT_EQ(Main().measuringMode, 0);
    EXPECT_EQ(Item(MainPaletteItems::RadiatorNicheItem), 0.0) << "the mode button goes off";
}
