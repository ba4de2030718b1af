/*
 * Checks that a level dimension made with the measuring tool stands at the measured height on any
 * storey. For each case the fixture starts a new project, gives the storeys their levels, chooses
 * the tool on one storey and measures one point. It then finds the only level dimension, asks the
 * host for its 3D box and compares box and fact with the point.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "MainObjectFixture.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

// A level dimension measured with its tool stands at the height its text shows,
// whatever the level of the storey it is drawn on.

namespace
{

class LevelDimensionHeight : public MainObjectFixture
{
protected:
    // The level-dimension tool chosen on the storey and one point measured.
    void MeasureOnStorey(std::int16_t storey, const API_Coord3D& point)
    {
        // The storey goes into the tool defaults so the new element is drawn there; host and main
        // object are given the same tool before the point is measured.
        Model().DefaultsFor(API_LevelDimensionID, 0).record.header.floorInd = storey;
        Host().SelectTool(API_LevelDimensionID);
        Main().currentTool = API_LevelDimensionID;
        Main().measuringMode = MainPaletteItems::FirstOptionItem;
        Main().pointStep = 1;
        ChooseOption(MainPaletteItems::FirstOptionItem);
        measuringState.measuredX = point.x;
        measuringState.measuredY = point.y;
        measuringState.measuredZ = point.z;
        // measuringState is filled before OnMeasuredPoint, which is given no coordinates of its
        // own.
        Main().OnMeasuredPoint(10);
    }

    // The element's place as the host tells it, and its number in the project.
    API_Box3D BoxOfOnlyLevelDimension(std::size_t& number)
    {
        auto box = ClearedRecord<API_Box3D>();
        std::size_t found = 0, i = 0;
        for (const SimHost::StoredElement& element : Model().content.elements)
        {
            // i counts from 1 to match the element N facts; number keeps the last level dimension
            // found.
            ++i;
            if (element.record.header.typeID != API_LevelDimensionID) continue;
            ++found;
            number = i;
            API_Elem_Head head = element.record.header;
            EXPECT_EQ(HostDatabaseRequest(FourCC("CABO"), &head, &box), NoError);
        }
        EXPECT_EQ(found, 1u);
        return box;
    }
};

TEST_F(LevelDimensionHeight, ItStandsAtTheMeasuredHeightOnAnyStorey)
{
    struct Case
    {
        const char* name;
        std::map<std::int16_t, double> storeys;
        std::int16_t storey;
        API_Coord3D point;
        const char* description;
    };
    // On storey 2 at level 6.1 a point at 7.35 keeps level 7.35, not 7.35 above the storey, and
    // its notes show three decimals.
    const Case cases[] = {
        {"third storey",
         {{0, 0.0}, {1, 3.0}, {2, 6.1}},
         2,
         {1.5, 2.25, 7.35},
         "level-dimension (1.5,2.25) level 7.35 notes \"7.350\" \"7.350\" storey 2 layer 1"},
        {"ground storey at a project height",
         {{0, 412.35}},
         0,
         {4.0, -2.5, 413.1},
         "level-dimension (4,-2.5) level 413.1 notes \"413.100\" \"413.100\" storey 0 layer 1"},
    };
    for (const Case& c : cases)
    {
        // A new project per case so each finds exactly one level dimension.
        Host().NewProject();
        Model().content.storeyLevels = c.storeys;
        MeasureOnStorey(c.storey, c.point);
        std::size_t number = 0;
        const API_Box3D box = BoxOfOnlyLevelDimension(number);
        // The box shrinks to the measured point itself.
        EXPECT_NEAR(box.zMin, c.point.z, 1e-9) << c.name;
        EXPECT_NEAR(box.zMax, c.point.z, 1e-9) << c.name;
        EXPECT_NEAR(box.xMin, c.point.x, 1e-9) << c.name;
        EXPECT_NEAR(box.xMax, c.point.x, 1e-9) << c.name;
        EXPECT_NEAR(box.yMin, c.point.y, 1e-9) << c.name;
        EXPECT_NEAR(box.yMax, c.point.y, 1e-9) << c.name;
        EXPECT_EQ(Host().Fact("element " + std::to_string(number)), c.description) << c.name;
    }
}

}  // namespace
