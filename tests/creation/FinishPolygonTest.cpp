#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "TestDialogs.hpp"
#include "WallFixture.hpp"
#include "frame/MenuIds.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

using namespace MainPaletteItems;

namespace
{

constexpr short Palette = Survanto::MainPaletteDialogId;

// A room measured as pairs of points on its four faces, ending on the first face's
// line: closed, the walls meet in the corners (0,0), (5,0), (5,4) and (0,4).
const std::vector<API_Coord3D> RoomByEdgePoints {{1, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 3, 0},
                                                 {4, 4, 0}, {1, 4, 0}, {0, 3, 0}, {0, 1, 0}};

}  // namespace

// The palette open with the tool chosen in the host's toolbox.
class FinishPolygonTest : public WallFixture
{
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        auto menu = ClearedRecord<API_MenuParams>();
        menu.menuResID = MainPaletteMenu;
        menu.itemIndex = 1;
        Main().HandleMenuCommand(menu);
        ASSERT_TRUE(DG::IsOpen(Palette));
    }
};

// Each tool's creator takes the points; the polygon buttons go off and the points
// are dropped whatever it made of them, and the next point starts a new polygon.
// The column and the lamp show no polygon buttons: what the palette does with one
// all the same is asked of it by the button's message.
TEST_F(FinishPolygonTest, TheToolsCreatorTakesTheCollectedPoints)
{
    struct Case
    {
        const char* label;
        std::int32_t tool;
        std::int16_t option;
        short button;
        const char* made;  // the host's elements
        bool shown;        // whether the tool shows the button
    };
    const Case cases[] = {
        {"closed room of walls", API_WallID, SecondOptionItem, FinishClosedPolygonItem, "wall:4", true},
        {"open wall chain", API_WallID, SecondOptionItem, FinishOpenPolygonItem, "wall:4", true},
        {"column", API_ColumnID, FirstOptionItem, FinishOpenPolygonItem, "column:1", false},
        {"beam", API_BeamID, SecondOptionItem, FinishClosedPolygonItem, "beam:4", true},
        {"slab", API_SlabID, FirstOptionItem, FinishClosedPolygonItem, "slab:1", true},
        {"mesh", API_MeshID, FirstOptionItem, FinishClosedPolygonItem, "mesh:1", true},
        {"fill", API_HatchID, FirstOptionItem, FinishOpenPolygonItem, "fill:1", true},
        {"spline", API_SplineID, FirstOptionItem, FinishOpenPolygonItem, "spline:1", true},
        {"morph", API_MorphID, MorphPointsItem, ConnectItem, "morph:1", true},
        {"a lamp only resets", API_LampID, FirstOptionItem, FinishClosedPolygonItem, "none", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Model().content.elements.clear();
        Host().SelectTool(c.tool, 0);
        for (short item : {FirstOptionItem, SecondOptionItem, MorphPointsItem}) SetItem(item, item == c.option ? 1.0 : 0.0);
        SetPoints(RoomByEdgePoints);
        // As after the last measured point: the palette offers the buttons the points allow.
        Main().UpdateMainPalette();

        if (c.shown)
            DG::ChangeItem(Palette, c.button, 1.0);
        else
            SendChangeMessage(Palette, c.button, 1.0);

        EXPECT_EQ(Host().Fact("elements"), c.made);
        for (short button : {FinishOpenPolygonItem, FinishClosedPolygonItem, ConnectItem})
            EXPECT_EQ(DG::GetItemValue(Palette, button), 0.0) << button;
        EXPECT_EQ(Main().actionPoints.GetSize(), 0u);
        EXPECT_EQ(Main().meshPoints[0].GetSize(), 0u);
        EXPECT_EQ(Main().pointStep, 1);
        EXPECT_EQ(Main().polygonFinish, c.button != 19);
    }
}

TEST_F(FinishPolygonTest, TheClosedRoomMeetsInItsCorners)
{
    Host().SelectTool(API_WallID, 0);
    DG::ChangeItem(Palette, SecondOptionItem, 1.0);
    for (const API_Coord3D& p : RoomByEdgePoints)
    {
        measuringState.measuredX = p.x;
        measuringState.measuredY = p.y;
        measuringState.measuredZ = p.z;
        Main().OnMeasuredPoint(10);
    }
    EXPECT_TRUE(Walls().empty()) << "the chain only collects";
    ASSERT_TRUE(DG::IsItemEnabled(Palette, FinishClosedPolygonItem));
    DG::ChangeItem(Palette, FinishClosedPolygonItem, 1.0);

    const std::vector<API_WallType> walls = Walls();
    ASSERT_EQ(walls.size(), 4u);
    const API_Coord corners[] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(walls[i].begC.x, corners[i].x, 1e-9) << i;
        EXPECT_NEAR(walls[i].begC.y, corners[i].y, 1e-9) << i;
        EXPECT_NEAR(walls[i].endC.x, corners[(i + 1) % 4].x, 1e-9) << i;
        EXPECT_NEAR(walls[i].endC.y, corners[(i + 1) % 4].y, 1e-9) << i;
    }
    EXPECT_EQ(DG::GetItemText(Palette, PromptItem).ToUtf8(), "Wand-Startpunkt messen");
}
