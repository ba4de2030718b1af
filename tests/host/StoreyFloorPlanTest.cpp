#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ElementBoxes.hpp"
#include "HostApiTestSupport.hpp"
#include "Scenario.hpp"
#include "ScenarioFixture.hpp"

// The floor plan shows one storey: the user goes to it, and what is measured
// there goes on it; the add-on going to a storey brings the tools along as well.

namespace
{

class StoreyFloorPlan : public ScenarioFixture
{
protected:
    std::string Fact(const std::string& name) { return scenario_.GetHost()->Fact(name); }

    // The storey and the height of the foot of the only wall on the given storey's floor plan.
    void ExpectWall(std::int16_t storey, double foot)
    {
        int walls = 0;
        for (const SimHost::StoredElement& element : Model().content.elements)
        {
            if (element.record.header.typeID != API_WallID || element.record.header.floorInd != storey) continue;
            ++walls;
            API_Box3D box {};
            ASSERT_TRUE(SimHost::ElementBox(element, Model().StoreyLevel(storey), box));
            EXPECT_NEAR(box.zMin, foot, 1e-9);
        }
        EXPECT_EQ(walls, 1) << "storey " << storey;
    }
};

// Two points from PointCab, seen from a station inside the room: one wall.
std::string WallMeasured(const std::string& name, double z)
{
    const std::string height = std::to_string(z);
    return "annotation {" + name + "-1} 0 0 " + height + " 0 2 2 " + height + " 0\nwait-newp\n" + "annotation {" + name +
           "-2} 4 0 " + height + " 0 2 2 " + height + " 0\nwait-newp\n";
}

// Storeys at 0 and 3 m. On the upper storey's floor plan a wall measured at 3 m
// stands on that storey from its level, its two point markers with it; back on
// the ground floor the next wall is the ground floor's.
TEST_F(StoreyFloorPlan, WhatIsMeasuredInAStoreysFloorPlanGoesOnThatStorey)
{
    ASSERT_TRUE(Run("tool 1\nstart\nnew-project\nload-library\nadd-storey 1 3 Obergeschoss\nfront-window 3d\n"
                    "expect storey = 0 \"Erdgeschoss\"\n"
                    "go-to-storey 1\nexpect storey = 1 \"Obergeschoss\"\nexpect front-window = floorplan\n"
                    "expect database = floorplan\n"
                    "menu 32500\nclick 32450 14\n" +
                    WallMeasured("up", 3) + "expect elements on storey 1 = wall:1 object:2\n" +
                    "expect elements on storey 0 = none\n"))
        << out_.str();
    ExpectWall(1, 3.0);

    ASSERT_TRUE(Run("go-to-storey 0\n" + WallMeasured("down", 0) + "expect elements on storey 0 = wall:1 object:2\n" +
                    "expect elements on storey 1 = wall:1 object:2\n"))
        << out_.str();
    ExpectWall(0, 0.0);
}

// Only a storey the project has can be gone to; the current one stays.
TEST_F(StoreyFloorPlan, AStoreyTheProjectLacksIsRefused)
{
    ASSERT_TRUE(Run("start\nnew-project\nadd-storey 1 3\ngo-to-storey 1\n")) << out_.str();
    for (const char* line : {"go-to-storey 2\n", "go-to-storey 65537\n", "go-to-storey\n", "go-to-storey upper\n"})
    {
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Fact("storey"), "1") << line;
    }
}

using StoreyRequest = HostApiTest;

// The add-on going to a storey ('CSTO') shows that storey: every tool's defaults,
// touched before or not, put new elements on it.
TEST_F(StoreyRequest, GoingToAStoreyTakesTheToolsAlong)
{
    Model().content.storeyLevels[1] = 3.0;
    auto beam = ClearedRecord<API_Element>();
    beam.header.typeID = API_BeamID;
    ASSERT_EQ(HostGetElementDefaults(&beam, nullptr), NoError);
    ASSERT_EQ(beam.header.floorInd, 0);

    auto go = ClearedRecord<API_StoryCmdType>();
    go.action = APIStory_GoTo;
    go.index = 1;
    ASSERT_EQ(HostEnvironmentRequest(FourCC("CSTO"), &go, nullptr), NoError);
    for (const API_ElemTypeID type : {API_BeamID, API_WallID, API_ColumnID, API_ObjectID, API_SlabID, API_RoofID})
    {
        auto defaults = ClearedRecord<API_Element>();
        defaults.header.typeID = type;
        ASSERT_EQ(HostGetElementDefaults(&defaults, nullptr), NoError);
        EXPECT_EQ(defaults.header.floorInd, 1) << "type " << type;
    }
    auto storeys = ClearedRecord<API_StoryInfo>();
    ASSERT_EQ(HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr), NoError);
    EXPECT_EQ(storeys.actStory, 1);
}

}  // namespace
