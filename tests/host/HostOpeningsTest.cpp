// Windows and doors in the simulated host: owned by their wall, boxed in it,
// moved along it, moving and going with it; the parameter lists of their parts
// and their parameter scripts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ClosedOutline.hpp"
#include "ElementServices.hpp"
#include "GS/BM.hpp"
#include "HostApiTestSupport.hpp"

namespace
{

// A non-empty outline makes CreateWall build a polygonal wall, which takes its begin and end from
// the outline's first edge.
struct WallShape
{
    API_Coord begin, end;
    std::int32_t referenceLine = 0;
    bool flipped = false;
    std::vector<API_Coord> outline {};  // a polygonal wall's corners
};

class HostOpenings : public HostApiTest
{
protected:
    // Puts storey 1 at level 3.0, so a window on it lies 3.0 higher: z 1.2..2.5 becomes 4.2..5.5.
    void SetUp() override { Model().content.storeyLevels[1] = 3.0; }

    // Creates a wall from the shape's defaults and settings in its own undoable command and
    // returns its guid. The memo is filled only for a polygonal shape.
    API_Guid CreateWall(const WallShape& shape, std::int16_t storey = 0)
    {
        auto wall = ClearedRecord<API_Element>();
        wall.header.typeID = API_WallID;
        EXPECT_EQ(HostGetElementDefaults(&wall, nullptr), NoError);
        wall.header.floorInd = storey;
        wall.wall.begC = shape.begin;
        wall.wall.endC = shape.end;
        wall.wall.referenceLineCode = shape.referenceLine;
        wall.wall.flipped = shape.flipped;
        // The 0.2 offset is why a window with sill 1.0 and height 1.3 boxes at z 1.2..2.5.
        wall.wall.bottomOffset = 0.2;
        API_ElementMemo memo;
        if (!shape.outline.empty()) MakePolygonalWall(wall, memo, shape.outline);
        EXPECT_EQ(Undoable([&] { return HostCreateElement(&wall, &memo); }), NoError);
        return wall.header.guid;
    }

    // A window 1.2 wide and 1.3 high, 1.0 above the wall's base, 1.5 along the
    // wall or, in a polygonal wall, starting at (1.5, 0) and running along y.
    GSErrCode CreateWindow(const API_Guid& owner, API_Guid& made)
    {
        auto window = ClearedRecord<API_Element>();
        window.header.typeID = API_WindowID;
        EXPECT_EQ(HostGetElementDefaults(&window, nullptr), NoError);
        window.window.owner = owner;
        window.window.width = 1.2;
        window.window.height = 1.3;
        window.window.sillHeight = 1.0;
        window.window.position = 1.5;
        window.window.startPoint = {1.5, 0.0};
        window.window.direction = {0.0, 1.0};
        // made is set even when creation fails, and the result is returned, so tests can check
        // refusals.
        const GSErrCode result = Undoable([&] { return HostCreateElement(&window, nullptr); });
        made = window.header.guid;
        return result;
    }

    API_Guid Window(const API_Guid& owner)
    {
        API_Guid made {};
        EXPECT_EQ(CreateWindow(owner, made), NoError);
        return made;
    }

    // Asks the host for the element's 3D box through the CABO database request. If that fails, the
    // cleared box comes back.
    API_Box3D Box(const API_Guid& guid)
    {
        API_Elem_Head head;
        head.guid = guid;
        auto box = ClearedRecord<API_Box3D>();
        EXPECT_EQ(HostDatabaseRequest(FourCC("CABO"), &head, &box), NoError);
        return box;
    }

    // Builds a transformation of the given kind, with the displacement, the rise, a fixed sine 1
    // and cosine 0, and axis (0, 1). It hands this to the host as a user's edit, not as an add-on
    // call.
    GSErrCode UserEdit(const API_Guid& guid, std::int32_t kind, API_Coord displacement, double rise = 0.0)
    {
        auto t = ClearedRecord<API_ActTranPars>();
        t.typeID = kind;
        t.displacement = displacement;
        t.displacementZ = rise;
        t.cosAngle = 0.0;
        t.sinAngle = 1.0;
        t.axisVector = {0.0, 1.0};
        return SimHost::UserEditElement(host.host(), guid, t);
    }

    // %.4g keeps the expected strings short. A window 1.2 wide centred at 1.5 prints as "x
    // 0.9..2.1", and zero prints as "0".
    static std::string BoxText(const API_Box3D& b)
    {
        char text[160];
        std::snprintf(text, sizeof text, "x %.4g..%.4g y %.4g..%.4g z %.4g..%.4g", b.xMin, b.xMax, b.yMin, b.yMax, b.zMin,
                      b.zMax);
        return text;
    }
};

const WallShape Straight {{0, 0}, {4, 0}};
// Begin and end are given as (9, 9), yet the wall takes (0, 0) to (4, 0) from the outline's first
// edge. The outline is 0.3 thick in y.
const WallShape Polygonal {{9, 9}, {9, 9}, 0, false, {{0, 0}, {4, 0}, {4, 0.3}, {0, 0.3}}};

}  // namespace

// An owner that is null or a column is refused, and only the column counts as an element. A wall
// owner succeeds, which brings the count to three: column, wall and window.
TEST_F(HostOpenings, AnOpeningIsMadeOnlyInAWall)
{
    API_Guid made {};
    EXPECT_EQ(CreateWindow(APINULLGuid, made), APIERR_BADPARS);
    auto column = ClearedRecord<API_Element>();
    column.header.typeID = API_ColumnID;
    EXPECT_EQ(HostGetElementDefaults(&column, nullptr), NoError);
    ASSERT_EQ(Undoable([&] { return HostCreateElement(&column, nullptr); }), NoError);
    EXPECT_EQ(CreateWindow(column.header.guid, made), APIERR_BADPARS) << "a column holds no window";
    EXPECT_EQ(Model().content.elements.size(), 1u);

    EXPECT_EQ(CreateWindow(CreateWall(Straight), made), NoError);
    EXPECT_EQ(Model().content.elements.size(), 3u);
}

TEST_F(HostOpenings, APolygonalWallNeedsItsOutlineAndTakesItsFirstEdge)
{
    auto wall = ClearedRecord<API_Element>();
    wall.header.typeID = API_WallID;
    EXPECT_EQ(HostGetElementDefaults(&wall, nullptr), NoError);
    // geometryKind 2 with an empty memo has no outline to take, so creation is refused.
    wall.wall.geometryKind = 2;
    API_ElementMemo none;
    EXPECT_EQ(Undoable([&] { return HostCreateElement(&wall, &none); }), APIERR_BADPARS);
    const API_Element made = Get(CreateWall(Polygonal));
    EXPECT_EQ(made.wall.begC.x, 0.0);
    EXPECT_EQ(made.wall.endC.x, 4.0);
    EXPECT_EQ(made.wall.endC.y, 0.0);
}

// The wall stands 0.2 above its storey and is 0.3 thick; its body lies right of
// its reference line when that is its outside face, unflipped.
TEST_F(HostOpenings, AnOpeningsBoxLiesInItsWall)
{
    struct Case
    {
        const char* name;
        WallShape wall;
        std::int16_t storey;
        const char* box;
    };
    // Reference line code 2 and flipping each put the body on the positive y side, giving y
    // 0..0.3.
    WallShape inside = Straight;
    inside.referenceLine = 2;
    WallShape flipped = Straight;
    flipped.flipped = true;
    const Case cases[] = {
        {"reference line on the outside face", Straight, 0, "x 0.9..2.1 y -0.3..0 z 1.2..2.5"},
        {"reference line on the inside face", inside, 0, "x 0.9..2.1 y 0..0.3 z 1.2..2.5"},
        {"flipped", flipped, 0, "x 0.9..2.1 y 0..0.3 z 1.2..2.5"},
        {"on the upper storey", Straight, 1, "x 0.9..2.1 y -0.3..0 z 4.2..5.5"},
        {"polygonal: from the start point across to the far face", Polygonal, 0, "x 0.9..2.1 y 0..0.3 z 1.2..2.5"},
    };
    for (const Case& c : cases)
    {
        // Each case makes a fresh wall and window, so every box is read from its own pair.
        const API_Guid window = Window(CreateWall(c.wall, c.storey));
        EXPECT_EQ(BoxText(Box(window)), c.box) << c.name;
    }
}

TEST_F(HostOpenings, AnOpeningAloneMovesAlongItsWallAndChangesItsSill)
{
    for (const WallShape& shape : {Straight, Polygonal})
    {
        const API_Guid window = Window(CreateWall(shape));
        // Only the 0.5 part along the wall applies: x 0.9..2.1 becomes 1.4..2.6, y stays the same,
        // and the 0.1 rise lifts z to 1.3..2.6.
        ASSERT_EQ(UserEdit(window, FourCC("DRAG"), {0.5, 0.7}, 0.1), NoError);
        EXPECT_EQ(BoxText(Box(window)),
                  "x 1.4..2.6 y " + std::string(shape.outline.empty() ? "-0.3..0" : "0..0.3") + " z 1.3..2.6")
            << "along the wall only";
        ASSERT_EQ(UserEdit(window, FourCC("ELEV"), {}, 0.2), NoError);
        // The drag raised the sill from 1.0 to 1.1, and the 0.2 rise here brings it to 1.3.
        EXPECT_NEAR(Get(window).window.sillHeight, 1.3, 1e-12);
        const API_Element before = Get(window);
        EXPECT_EQ(UserEdit(window, FourCC("ROTZ"), {}), APIERR_REFUSEDCMD);
        EXPECT_EQ(UserEdit(window, FourCC("MIRR"), {}), APIERR_REFUSEDCMD);
        const API_Element after = Get(window);
        // Compares the whole stored record byte for byte, so any field a refused rotate or mirror
        // touched would show.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof(API_Element)), 0) << "a refused edit changes nothing";
    }
}

TEST_F(HostOpenings, OpeningsMoveWithTheirWallAndGoWithIt)
{
    const API_Guid wall = CreateWall(Straight);
    const API_Guid window = Window(wall);
    // Dragging the wall by (1, 2) carries the window: x 0.9..2.1 becomes 1.9..3.1, and y -0.3..0
    // becomes 1.7..2.
    ASSERT_EQ(UserEdit(wall, FourCC("DRAG"), {1.0, 2.0}), NoError);
    EXPECT_EQ(BoxText(Box(window)), "x 1.9..3.1 y 1.7..2 z 1.2..2.5");

    // Selected together, the opening goes with its wall once.
    API_Neig both[2];
    for (API_Neig& neig : both) neig = ClearedRecord<API_Neig>();
    both[0].neigID = 1;
    both[0].guid = wall;
    both[1].neigID = 9;
    both[1].guid = window;
    auto drag = ClearedRecord<API_EditPars>();
    drag.typeID = FourCC("DRAG");
    drag.withDelete = true;
    drag.endC = {-1.0, -2.0, 0.0};
    ASSERT_EQ(Undoable([&] { return HostEditElements(both, 2, &drag); }), NoError);
    // The window is back at its first box, so it moved by (-1, -2) once. Moving twice would give x
    // -0.1..1.1.
    EXPECT_EQ(BoxText(Box(window)), "x 0.9..2.1 y -0.3..0 z 1.2..2.5");

    const std::size_t steps = Model().undoSteps.size();
    ASSERT_EQ(SimHost::UserDeleteElement(host.host(), wall), NoError);
    EXPECT_TRUE(Model().content.elements.empty()) << "the window went with its wall";
    ASSERT_TRUE(Model().Undo());
    // Undoing the delete removes its step, so the count matches the one before deletion and the
    // window is back with its wall as owner.
    EXPECT_EQ(Model().undoSteps.size(), steps);
    ASSERT_NE(Model().Find(window), nullptr);
    EXPECT_EQ(Model().Find(window)->record.window.owner, wall);
}

TEST_F(HostOpenings, PartsTellTheirValueListsAndRunTheirScripts)
{
    SimHost::LibraryPartEntry part {"{11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-AAAAAAAAAAAA}", 40};
    part.params = {Parameter("A", 1.0), Parameter("gs_reveal_type_new", 0.0)};
    part.valueLists["gs_reveal_type_new"] = {GS::UniString("Keine"), GS::UniString("Gerade")};
    // Part index 3 is filled, so index 4 has no part and is refused with APIERR_BADINDEX.
    Model().libraryParts[3] = part;

    std::int32_t index = 4;
    EXPECT_EQ(HostUtilityRequest(FourCC("OPAR"), &index, nullptr), APIERR_BADINDEX);
    auto values = ClearedRecord<API_GetParamValuesType>();
    std::strcpy(values.name, "gs_reveal_type_new");
    EXPECT_NE(HostUtilityRequest(FourCC("GPVL"), &values, nullptr), NoError) << "no list is open";
    index = 3;
    ASSERT_EQ(HostUtilityRequest(FourCC("OPAR"), &index, nullptr), NoError);
    ASSERT_EQ(HostUtilityRequest(FourCC("GPVL"), &values, nullptr), NoError);
    ASSERT_EQ(values.nValues, 2);
    // The strings come back as UTF-16, one after another, each ending in a null: (5 + 1 + 6 + 1) ×
    // 2 = 26 bytes.
    ASSERT_EQ(BMGetHandleSize(values.uniStringValues), static_cast<GSSize>(sizeof(u"Keine\0Gerade")));
    EXPECT_EQ(std::memcmp(*values.uniStringValues, u"Keine\0Gerade", sizeof(u"Keine\0Gerade")), 0);
    EXPECT_EQ(BMGetHandleSize(values.realValues), static_cast<GSSize>(2 * sizeof(double)));
    // The caller owns both returned handles and must free them.
    BMKillHandle(&values.uniStringValues);
    BMKillHandle(&values.realValues);
    auto unknown = ClearedRecord<API_GetParamValuesType>();
    std::strcpy(unknown.name, "gs_nothing");
    EXPECT_EQ(HostUtilityRequest(FourCC("GPVL"), &unknown, nullptr), APIERR_BADPARS);
    EXPECT_EQ(HostUtilityRequest(FourCC("CPAR"), nullptr, nullptr), NoError);
    // CPAR closes the open list, so a second CPAR has nothing to close and fails.
    EXPECT_NE(HostUtilityRequest(FourCC("CPAR"), nullptr, nullptr), NoError) << "closed already";

    const API_Guid window = Window(CreateWall(Straight));
    API_Elem_Head head;
    head.guid = window;
    ASSERT_EQ(HostUtilityRequest(FourCC("RPAS"), &head, nullptr), NoError);
    EXPECT_EQ(Model().Find(window)->parameterScriptRuns, 1);
    // The wall was created before the window, so it is the first element.
    head.guid = Model().content.elements.front().record.header.guid;
    EXPECT_EQ(HostUtilityRequest(FourCC("RPAS"), &head, nullptr), APIERR_BADPARS) << "a wall has no script";
}
