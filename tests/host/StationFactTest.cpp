#include <gtest/gtest.h>

#include "MarkerFixture.hpp"

namespace
{

using StationFact = MarkerFixture;

// The station a scenario reads is the active station marker: its id, its place,
// its top as the height, which kind of station and its element number.
TEST_F(StationFact, TellsTheActiveStationMarker)
{
    EXPECT_EQ(Host().Fact("station"), "none");
    PutStationMarker(MarkerPart::ScanStation, "S", 1, 2, 1.5, false);
    EXPECT_EQ(Host().Fact("station"), "none") << "an inactive marker is no station";
    PutStationMarker(MarkerPart::InstrumentStation, "1", 4, 4, 1.5, true);
    EXPECT_EQ(Host().Fact("station"), "\"1\" at (4,4) height 1.5 instrument element 2");

    measuringState.stationMode = 1;
    Main().activeStationId = "1";
    Main().PlaceStationMarker(6, 3, 1.2);
    EXPECT_EQ(Host().Fact("station"), "\"2\" at (6,3) height 1.2 instrument element 3");
}

}  // namespace
