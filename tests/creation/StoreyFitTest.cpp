/*
 * Checks how a column created away from the floor plan is moved to the storey that holds its
 * middle, while its absolute bottom stays put. SetUp gives storeys at 0, 3 and 6 m and a one-point
 * column. CreateWithMiddleAt sets the bottom offset so that a 3 m column's middle lands at the
 * wanted height above storey 0, then returns the single column. The last two tests make one host
 * service fail and reload the add-on, to see what is kept.
 */
#include "API/AddOnInterface.hpp"
#include "CreationFixture.hpp"
#include "measuring/MainPaletteItems.hpp"

// The add-on's entry points, handed to LoadStatic after a service has been set to fail.
extern "C" GSErrCode GetExportedFuncAddrs(std::int32_t, API_ExportedFuncs*);
extern "C" GSErrCode SetImportedFuncAddrs(std::int32_t, const HostServiceTable*);

// Columns 3 m high from one point, on storeys at 0, 3 and 6 m; the tool's bottom
// offset puts the column's middle height where each case wants it.

class StoreyFitTest : public CreationFixture
{
protected:
    void SetUp() override
    {
        CreationFixture::SetUp();
        Model().content.storeyLevels = {{0, 0.0}, {1, 3.0}, {2, 6.0}};
        ChooseAnchor(0);
        ChooseOption(MainPaletteItems::FifthOptionItem);
    }

    void InFront(std::int32_t window)
    {
        Model().frontWindow = window;
        Model().currentDatabase = {};
        Model().currentDatabase.typeID = window;
    }

    API_ColumnType CreateWithMiddleAt(double middle)
    {
        Model().content.elements.clear();
        // Puts the bottom half of the 3 m height below the middle, so a middle of 4.0 gives an
        // offset of 2.5.
        ToolDefaults(API_ColumnID).column.bottomOffset = middle - 1.5;
        SetPoints({{1, 1, 0}});
        Main().CreateColumn();
        return OnlyElement(API_ColumnID).column;
    }

    double AbsoluteBottom(const API_ColumnType& column)
    {
        return Model().StoreyLevel(column.head.floorInd) + column.bottomOffset;
    }
};

TEST_F(StoreyFitTest, OutsideTheFloorPlanTheStoreyHoldingTheMiddleIsTaken)
{
    struct Case
    {
        double middle;
        std::int16_t storey;
    };
    // 2.999995, only 5e-6 short of 3, already counts as storey 1, while 2.9999 stays on 0. A
    // middle below the lowest storey stays on 0, and one above the highest goes to 2.
    const Case cases[] = {{3.10, 1}, {-2.0, 0}, {2.999995, 1}, {2.9999, 0}, {3.0, 1}, {100.0, 2}, {5.0, 1}};
    InFront(APIWind_3DModelID);
    for (const Case& c : cases)
    {
        const API_ColumnType column = CreateWithMiddleAt(c.middle);
        EXPECT_EQ(column.head.floorInd, c.storey) << c.middle;
        EXPECT_NEAR(AbsoluteBottom(column), c.middle - 1.5, 1e-9) << c.middle;
        EXPECT_EQ(Model().currentDatabase.typeID, APIWind_3DModelID) << c.middle;
    }
    const API_ColumnType moved = CreateWithMiddleAt(3.10);
    // Storey 1 sits at 3.0 and the bottom at 1.6 absolute, which leaves an offset of −1.4.
    EXPECT_NEAR(moved.bottomOffset, 1.6 - 3.0, 1e-9);
    // Eight columns were made, with one undo step each; the storey change is included in that
    // step.
    EXPECT_EQ(Model().undoSteps.size(), 8u);
}

TEST_F(StoreyFitTest, InTheFloorPlanTheElementStaysAsCreated)
{
    InFront(APIWind_FloorPlanID);
    const API_ColumnType column = CreateWithMiddleAt(7.0);
    EXPECT_EQ(column.head.floorInd, 0);
    // No move happens here, so 7.0 − 1.5 stays as the offset on storey 0.
    EXPECT_NEAR(column.bottomOffset, 5.5, 1e-12);
}

TEST_F(StoreyFitTest, AFloorPlanAlreadyCurrentStaysCurrent)
{
    // The front window decides, not the current database, so the column still moves.
    Model().frontWindow = APIWind_SectionID;
    Model().currentDatabase.typeID = APIWind_FloorPlanID;
    const API_ColumnType column = CreateWithMiddleAt(4.0);
    EXPECT_EQ(column.head.floorInd, 1);
    EXPECT_EQ(Model().currentDatabase.typeID, APIWind_FloorPlanID);
}

TEST_F(StoreyFitTest, NoRaiseWithoutTheStoreyChange)
{
    // Without the element change, the column keeps storey 0 and offset 2.5 but still counts as
    // created.
    Host().FailService(HostSlot::HostChangeElement);
    Host().LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    InFront(APIWind_3DModelID);
    const API_ColumnType column = CreateWithMiddleAt(4.0);
    EXPECT_EQ(column.head.floorInd, 0);
    EXPECT_NEAR(column.bottomOffset, 2.5, 1e-12);
    EXPECT_TRUE(Main().elementCreated);
    EXPECT_EQ(Model().currentDatabase.typeID, APIWind_3DModelID);
}

TEST_F(StoreyFitTest, AStoreyChangeWithoutTheRaiseIsTakenBack)
{
    // Only the storey change is undone, which leaves the absolute bottom at 2.5 on storey 0.
    Host().FailService(HostSlot::HostEditElements);
    Host().LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    InFront(APIWind_3DModelID);
    const API_ColumnType column = CreateWithMiddleAt(4.0);
    EXPECT_EQ(column.head.floorInd, 0);
    EXPECT_NEAR(AbsoluteBottom(column), 2.5, 1e-12);
}
