/*
 * Drives the wall-changing measuring actions against a simulated host and checks the walls and
 * openings they leave behind. The fixture makes walls and openings through the host's own undoable
 * creation, selects walls and feeds in measured points. It then calls the thickness, trapezoid or
 * polygon-point action according to the mode. RefuseCreation installs a copy of the host's service
 * table whose creation service refuses one element type, so a test can see a failed replacement
 * taken back as a whole. Rebuild performs the replacement sequence itself, so the frames that
 * openings take in a new outline can be checked apart from any measuring.
 */
#include <cmath>
#include <string>
#include <vector>

#include "AttributeServices.hpp"
#include "ClosedOutline.hpp"
#include "ElementServices.hpp"
#include "Host.hpp"
#include "InterfaceServices.hpp"
#include "LibraryServices.hpp"
#include "MorphBodies.hpp"
#include "ServiceTable.hpp"
#include "WallFixture.hpp"
#include "creation/WallOpenings.hpp"
#include "measuring/MainPaletteItems.hpp"

// Selected walls changed by measured points: a thickness, a trapezoid and a
// point of the outline; a wall that is replaced keeps its windows and doors.

namespace
{

constexpr double Tol = 1e-9;

// Defaults make a straight, upright, unflipped wall from (0,0) to (4,0), 0.3 thick, with reference
// line code 0. A non-empty outline makes AddWall turn it polygonal.
struct WallShape
{
    API_Coord begin {0, 0}, end {4, 0};
    double thickness = 0.3;
    std::int32_t referenceLine = 0;
    bool flipped = false;
    double arcAngle = 0.0;
    double slantAngle = Pi / 2;
    std::vector<API_Coord> outline {};  // a polygonal wall's corners
};

// Prints each point as "(x, y)", one space apart, starting from index 1, so element 0 of the list
// never shows while the closing repeat of the first point does. %.4g keeps at most four
// significant digits: 0.15 prints as "0.15" and 4.0 as "4".
std::string OutlineText(const std::vector<API_Coord>& coords)
{
    std::string text;
    char point[64];
    for (std::size_t i = 1; i < coords.size(); ++i)
    {
        // Adding 0.0 turns a negative zero into positive zero, so a corner at -0.0 prints as "0"
        // rather than "-0".
        std::snprintf(point, sizeof point, "%s(%.4g, %.4g)", text.empty() ? "" : " ", coords[i].x + 0.0, coords[i].y + 0.0);
        text += point;
    }
    return text;
}

// The host's creation refused for one element type, served as it is for the others.
HostServiceSignature::HostCreateElement realCreate = nullptr;
API_ElemTypeID refusedType = 0;
// Never reaches the host for the refused type. It is a free function reading namespace state
// because a service table slot holds a plain function and no fixture object.
GSErrCode CreateRefusedForOneType(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    return element->header.typeID == refusedType ? APIERR_REFUSEDCMD : realCreate(token, element, memo);
}

}  // namespace

class WallChangeTest : public WallFixture
{
protected:
    // Starts from the host's wall defaults and sets only the geometry. thickness1 equals
    // thickness, so the wall is never a trapezoid. The guid returned is the one the host writes
    // into the record while creating it.
    API_Guid AddWall(const WallShape& shape)
    {
        auto wall = ClearedRecord<API_Element>();
        wall.header.typeID = API_WallID;
        EXPECT_EQ(HostGetElementDefaults(&wall, nullptr), NoError);
        wall.wall.begC = shape.begin;
        wall.wall.endC = shape.end;
        wall.wall.thickness = wall.wall.thickness1 = shape.thickness;
        wall.wall.referenceLineCode = shape.referenceLine;
        wall.wall.flipped = shape.flipped;
        wall.wall.arcAngle = shape.arcAngle;
        wall.wall.slantAngle = shape.slantAngle;
        API_ElementMemo memo;
        if (!shape.outline.empty()) MakePolygonalWall(wall, memo, shape.outline);
        EXPECT_EQ(Undoable([&] { return HostCreateElement(&wall, &memo); }), NoError);
        return wall.header.guid;
    }

    // A window (or door) 1.0 wide at its position along a straight wall, or at
    // its start point in a polygonal one.
    API_Guid AddOpening(const API_Guid& wall, API_ElemTypeID type, double position, bool referenceSide = false,
                        API_Coord start = {}, API_Coord direction = {0, 1})
    {
        auto opening = ClearedRecord<API_Element>();
        opening.header.typeID = type;
        EXPECT_EQ(HostGetElementDefaults(&opening, nullptr), NoError);
        opening.window.owner = wall;
        opening.window.width = 1.0;
        opening.window.height = 1.2;
        opening.window.position = position;
        opening.window.referenceSide = referenceSide;
        opening.window.startPoint = start;
        opening.window.direction = direction;
        API_ElementMemo memo;
        // One real parameter "A", valued position + 0.5, gives the memo something a rebuild must
        // carry over; one test expects exactly this parameter afterwards.
        auto parameter = ClearedRecord<API_AddParType>();
        parameter.typeID = APIParT_Real;
        std::snprintf(parameter.name, sizeof parameter.name, "A");
        parameter.value = position + 0.5;
        memo.params.push_back(parameter);
        EXPECT_EQ(Undoable([&] { return HostCreateElement(&opening, &memo); }), NoError);
        return opening.header.guid;
    }

    GSErrCode Undoable(const std::function<GSErrCode()>& body) { return HostCallUndoableCommand(GS::UniString(), body); }

    void Select(const std::vector<API_Guid>& guids)
    {
        Model().selection.clear();
        for (const API_Guid& guid : guids)
        {
            auto neig = ClearedRecord<API_Neig>();
            neig.neigID = APINeig_Wall;
            neig.guid = guid;
            Model().selection.push_back(neig);
        }
    }

    // Keeps the last wall in the element list, while the expectation reports any count other than
    // one.
    const SimHost::StoredElement& OnlyWall()
    {
        const SimHost::StoredElement* found = nullptr;
        for (const SimHost::StoredElement& e : Model().content.elements)
            if (e.record.header.typeID == API_WallID) found = &e;
        EXPECT_EQ(Walls().size(), 1u);
        return *found;
    }

    std::vector<API_WindowType> Openings(API_ElemTypeID type)
    {
        std::vector<API_WindowType> openings;
        for (const API_Element& e : ElementsOfType(type)) openings.push_back(e.window);
        return openings;
    }

    // Sets the mode and the measured points, then calls the action for modes 23 (wall thickness),
    // 24 (trapezoid wall) and 47 (point added to a polygon wall). Any other mode only leaves the
    // state set.
    void Measure(std::int16_t mode, const std::vector<API_Coord3D>& points)
    {
        Main().measuringMode = mode;
        SetPoints(points);
        if (mode == 23) Main().SetWallThickness();
        if (mode == 24) Main().SetTrapezoidWallThickness();
        if (mode == 47) Main().AddPointToPolygonWall();
    }

    // From now on the host refuses to create elements of that type (0: none).
    void RefuseCreation(API_ElemTypeID type)
    {
        // Once realCreate is saved the filter is already installed, so later calls only change the
        // refused type.
        refusedType = type;
        if (realCreate != nullptr) return;
        SimHost::FillFrameServices(table_);
        SimHost::FillElementServices(table_);
        SimHost::FillMorphBodyServices(table_);
        SimHost::FillModuleDataServices(table_);
        SimHost::FillPaletteServices(table_);
        SimHost::FillAttributeServices(table_);
        SimHost::FillLibraryServices(table_);
        SimHost::FillInterfaceServices(table_);
        // The real service is read out before its slot is overwritten on the next line; read
        // afterwards, it would be the filter, which would then call itself.
        realCreate = reinterpret_cast<HostServiceSignature::HostCreateElement>(
            table_[static_cast<std::size_t>(HostSlot::HostCreateElement)]);
        SIMHOST_SET_SERVICE(table_, HostCreateElement, CreateRefusedForOneType);
        AddOnInterface::SetServiceTable(&table_);
    }

    // realCreate and refusedType outlive the fixture object. Without this reset, the next test's
    // RefuseCreation would return early, never install its own table, and could keep refusing a
    // type.
    void TearDown() override
    {
        realCreate = nullptr;
        refusedType = 0;
        WallFixture::TearDown();
    }

    // The wall replaced, in one command, by a polygonal wall with that outline,
    // as the tools that change walls replace it.
    void Rebuild(API_Element wall, const std::vector<API_Coord>& outline)
    {
        API_ElementMemo memo;
        ASSERT_EQ(Undoable([&] {
                      WallOpeningList openings;
                      EXPECT_EQ(CollectWallOpenings(wall, openings), NoError);

                      EXPECT_EQ(HostDeleteElements(&wall.header, 1), NoError);
                      API_Element rebuilt = wall;
                      rebuilt.header.guid = APINULLGuid;
                      MakePolygonalWall(rebuilt, memo, outline);
                      EXPECT_EQ(HostCreateElement(&rebuilt, &memo), NoError);
                      // The openings, collected while the old wall still existed, are bound
                      // through this guid, so it must name the new wall before they are recreated.
                      // Deletion, creation and recreation all run inside one undoable command.
                      wall.header.guid = rebuilt.header.guid;
                      return RecreateWallOpenings(wall, openings);
                  }),
                  NoError);
    }

private:
    HostServiceTable table_ {};
};

TEST_F(WallChangeTest, ThicknessReachesTheMeasuredPointFromTheReferenceLine)
{
    struct Case
    {
        const char* name;
        WallShape wall;
        API_Coord3D point;
        double thickness;
        std::int32_t referenceLine;
    };
    // r and R put the point on the 45° ray at radii 4.8 and 5.2. That places it 0.2 inside and 0.2
    // outside the radius-5 arc about the origin through (5,0) and (0,5).
    const double r = 4.8 / std::sqrt(2.0), R = 5.2 / std::sqrt(2.0);
    const WallShape curved {{5, 0}, {0, 5}, 0.3, 0, false, Pi / 2};
    // The expected thickness is the point's distance from the wall's line: 0.3 from y = 0, or 0.2
    // from the arc. A point left of the direction, or inside a counter-clockwise arc, gives
    // reference line code 2; the other side gives 0.
    const Case cases[] = {
        {"point left of a straight wall", {}, {1, 0.3, 0}, 0.3, 2},
        {"point right of a straight wall", {}, {1, -0.3, 0}, 0.3, 0},
        {"inside a counter-clockwise curved wall", curved, {r, r, 0}, 0.2, 2},
        {"outside a counter-clockwise curved wall", curved, {R, R, 0}, 0.2, 0},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        const API_Guid wall = AddWall(c.wall);
        // geometryKind is set to 1 directly in the model so the case can show that the action
        // resets it to 0.
        Model().Find(wall)->record.wall.geometryKind = 1;
        Select({wall});
        // The baseline is taken after setup: the change itself must add exactly one undo step and
        // leave the mode and point step at 0.
        const std::size_t steps = Model().undoSteps.size();
        Measure(23, {c.point});
        const API_WallType& changed = OnlyWall().record.wall;
        EXPECT_NEAR(changed.thickness, c.thickness, 1e-9) << c.name;
        EXPECT_EQ(changed.referenceLineCode, c.referenceLine) << c.name;
        EXPECT_EQ(changed.geometryKind, 0) << c.name;
        EXPECT_EQ(Model().undoSteps.size(), steps + 1) << c.name;
        EXPECT_EQ(Main().measuringMode, 0) << c.name;
        EXPECT_EQ(Main().pointStep, 0) << c.name;
    }
}

TEST_F(WallChangeTest, ThicknessChangesEverySelectedUprightWallTheUserMayEdit)
{
    const API_Guid first = AddWall({});
    WallShape sloping;
    sloping.slantAngle = 1.2;
    const API_Guid leaning = AddWall(sloping);
    const API_Guid locked = AddWall({});
    Model().Find(locked)->record.header.lockId = 1;
    WallShape other;
    other.begin = {0, 2};
    other.end = {4, 2};
    const API_Guid second = AddWall(other);
    Select({first, leaning, locked, second});
    // (1, 1) is 1.0 left of the first wall's line y = 0 and 1.0 right of the second's line y = 2,
    // both running in +x, so the second gets code 0. The wall with slant 1.2 instead of Pi/2 and
    // the locked wall both keep 0.3.
    Measure(23, {{1, 1, 0}});
    EXPECT_NEAR(Model().Find(first)->record.wall.thickness, 1.0, Tol);
    EXPECT_NEAR(Model().Find(second)->record.wall.thickness, 1.0, Tol);
    EXPECT_EQ(Model().Find(second)->record.wall.referenceLineCode, 0);
    EXPECT_NEAR(Model().Find(leaning)->record.wall.thickness, 0.3, Tol) << "a sloping wall stays";
    EXPECT_NEAR(Model().Find(locked)->record.wall.thickness, 0.3, Tol) << "a locked wall stays";
}

// The measured line runs from 0.15 at the wall's begin to 0.55 at its end, on the
// side opposite to where the unflipped outside reference line has the body.
TEST_F(WallChangeTest, ATrapezoidMakesAPolygonalWallThatKeepsItsWindow)
{
    const API_Guid wall = AddWall({});
    AddOpening(wall, API_WindowID, 1.0);
    Select({wall});
    const std::size_t steps = Model().undoSteps.size();
    // The trapezoid palette item is set before measuring and is expected back at 0.0 afterwards.
    Main().SetMainPaletteItemValue(MainPaletteItems::TrapezoidWallItem, 1.0);
    // The line through (0.5, 0.2) and (3.5, 0.5) has slope 0.1. It stands 0.15 from the wall's
    // line at x = 0 and 0.55 at x = 4, which are the two thicknesses checked below.
    Measure(24, {{0.5, 0.2, 0}, {3.5, 0.5, 0}});

    const SimHost::StoredElement& rebuilt = OnlyWall();
    EXPECT_NE(rebuilt.record.header.guid, wall);
    EXPECT_EQ(rebuilt.record.wall.geometryKind, 2);
    EXPECT_TRUE(rebuilt.record.wall.flipped);
    EXPECT_NEAR(rebuilt.record.wall.thickness, 0.15, Tol);
    EXPECT_NEAR(rebuilt.record.wall.thickness1, 0.55, Tol);
    EXPECT_EQ(OutlineText(rebuilt.memo.coords), "(0, 0.15) (4, 0.55) (4, 0) (0, 0) (0, 0.15)");
    EXPECT_EQ(rebuilt.record.wall.poly.nCoords, 5);
    EXPECT_EQ(rebuilt.record.wall.poly.nSubPolys, 1);
    EXPECT_EQ(rebuilt.record.wall.poly.nArcs, 0);

    // The window stood at (1, 0); in the frame of the first edge, whose angle is
    // atan(0.1), it starts there and runs across the old wall's line.
    const std::vector<API_WindowType> windows = Openings(API_WindowID);
    ASSERT_EQ(windows.size(), 1u);
    // With the edge's start (0, 0.15) as origin, the old point (1, 0) becomes (1, -0.15). Turned
    // by -a it gives (cos a - 0.15 sin a, -sin a - 0.15 cos a), and the direction (0, 1) gives
    // (sin a, cos a).
    const double a = std::atan(0.1);
    EXPECT_EQ(windows[0].owner, rebuilt.record.header.guid);
    EXPECT_NEAR(windows[0].startPoint.x, std::cos(a) - 0.15 * std::sin(a), Tol);
    EXPECT_NEAR(windows[0].startPoint.y, -std::sin(a) - 0.15 * std::cos(a), Tol);
    EXPECT_NEAR(windows[0].direction.x, std::sin(a), Tol);
    EXPECT_NEAR(windows[0].direction.y, std::cos(a), Tol);
    EXPECT_EQ(Model().undoSteps.size(), steps + 1) << "one step";
    EXPECT_EQ(Main().MainPaletteItemValue(MainPaletteItems::TrapezoidWallItem), 0.0);
    EXPECT_EQ(Main().measuringMode, 0);
}

// The trapezoid of the measured line runs from 0.15 thick at the begin to 0.55 at
// the end; the first edge of its outline is the far face from (0, 0.15) to
// (4, 0.55), at the angle a = atan(0.1). At 0.6 the wall is 0.21 thick, at 2.0
// 0.35: an opening on the far side starts on that face, its reveal no deeper.
TEST_F(WallChangeTest, AnOpeningOnATrapezoidsFarSideStartsOnItsFace)
{
    struct Case
    {
        const char* name;
        double position;
        bool referenceSide;
        double revealDepth;
        API_Coord start;
        double keptReveal;
    };
    // r is the length of the edge vector (1, 0.1), so cos a = 1/r and sin a = 0.1/r.
    const double r = std::sqrt(1.01);
    // At 2.0 the far face point (2, 0.35) is (2, 0.2) from the origin (0, 0.15); turned by -a it
    // is ((2 + 0.02)/r, (-0.2 + 0.2)/r) = (2.02/r, 0). At 0.6 the face point (0.6, 0.21) gives
    // 0.606/r, and the near-side point (0.6, 0) gives (0.585/r, -0.21/r). The 0.25 reveal is cut
    // to the 0.21 thickness there.
    const Case cases[] = {
        {"far side, mid-wall", 2.0, true, 0.1, {2.02 / r, 0.0}, 0.1},
        {"far side, the reveal deeper than the wall there", 0.6, true, 0.25, {0.606 / r, 0.0}, 0.21},
        {"near side, the reveal deeper than the wall there", 0.6, false, 0.25, {0.585 / r, -0.21 / r}, 0.21},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        const API_Guid wall = AddWall({});
        const API_Guid window = AddOpening(wall, API_WindowID, c.position, c.referenceSide);
        Model().Find(window)->record.window.revealDepth = c.revealDepth;
        Select({wall});
        Main().SetMainPaletteItemValue(MainPaletteItems::TrapezoidWallItem, 1.0);
        Measure(24, {{0.5, 0.2, 0}, {3.5, 0.5, 0}});
        ASSERT_EQ(OutlineText(OnlyWall().memo.coords), "(0, 0.15) (4, 0.55) (4, 0) (0, 0) (0, 0.15)") << c.name;
        const std::vector<API_WindowType> windows = Openings(API_WindowID);
        ASSERT_EQ(windows.size(), 1u) << c.name;
        // A far-side opening runs back across the wall, so its direction is the near-side (sin a,
        // cos a) negated.
        const double sign = c.referenceSide ? -1.0 : 1.0;
        EXPECT_NEAR(windows[0].startPoint.x, c.start.x, 1e-9) << c.name;
        EXPECT_NEAR(windows[0].startPoint.y, c.start.y, 1e-9) << c.name;
        EXPECT_NEAR(windows[0].direction.x, sign * 0.1 / r, 1e-9) << c.name;
        EXPECT_NEAR(windows[0].direction.y, sign * 1.0 / r, 1e-9) << c.name;
        EXPECT_NEAR(windows[0].revealDepth, c.keptReveal, 1e-9) << c.name;
    }
}

TEST_F(WallChangeTest, TrapezoidsThatChangeNothingOrOnlyTheThickness)
{
    struct Case
    {
        const char* name;
        WallShape wall;
        API_Coord3D p0, p1;
        double thickness;
        std::int32_t kind;
    };
    WallShape polygonal;
    polygonal.outline = {{0, 0}, {4, 0}, {4, -0.3}, {0, -0.3}};
    // Distances 0.3 and 0.305 differ by only 0.005, so the wall stays plain at their mean, 0.3025.
    // A wall that is already polygonal keeps 0.3. Two points at x = 1 form a line square to the
    // wall and change nothing.
    const Case cases[] = {
        {"distances within the tolerance: a plain wall of their mean", {}, {1, 0.3, 0}, {3, 0.305, 0}, 0.3025, 0},
        {"a polygonal wall", polygonal, {1, 0.3, 0}, {3, 0.8, 0}, 0.3, 2},
        {"a measured line square to the wall", {}, {1, 0.2, 0}, {1, 0.6, 0}, 0.3, 0},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        const API_Guid wall = AddWall(c.wall);
        Select({wall});
        const std::string outline = OutlineText(Model().Find(wall)->memo.coords);
        Measure(24, {c.p0, c.p1});
        const SimHost::StoredElement& after = OnlyWall();
        EXPECT_EQ(after.record.header.guid, wall) << c.name;
        EXPECT_NEAR(after.record.wall.thickness, c.thickness, Tol) << c.name;
        EXPECT_EQ(after.record.wall.geometryKind, c.kind) << c.name;
        EXPECT_EQ(OutlineText(after.memo.coords), outline) << c.name;
    }
}

// A refused step of the replacement undoes the whole command: the wall and its
// openings stay as they were, none is lost and none doubled.
TEST_F(WallChangeTest, ARefusedReplacementLeavesTheWallAndItsOpenings)
{
    struct Case
    {
        const char* name;
        API_ElemTypeID refused;
        bool heldByAnother;
        std::int16_t mode;
    };
    const Case cases[] = {
        {"new wall refused, trapezoid", API_WallID, false, 24},
        {"new window refused, trapezoid", API_WindowID, false, 24},
        {"new door refused, polygon point", API_DoorID, false, 47},
        {"deletion refused, polygon point", 0, true, 47},
    };
    for (const Case& c : cases)
    {
        Host().NewProject();
        // The filter is installed with nothing refused so the setup creations succeed; the case's
        // type is refused only after the wall and both openings exist.
        RefuseCreation(0);
        const API_Guid wall = AddWall({});
        AddOpening(wall, API_WindowID, 1.0);
        AddOpening(wall, API_DoorID, 2.5);
        Select({wall});
        RefuseCreation(c.refused);
        // Here no creation is refused; instead the wall is held by another teamwork user, which
        // must stop its deletion.
        if (c.heldByAnother)
        {
            Host().project_.teamwork.SetCurrentUser(1, "Anna");
            Host().project_.teamwork.Hold(wall, Host().project_.teamwork.SomeoneElse());
        }
        // The undo-step count must not grow: a refused step takes the whole command back.
        const std::size_t steps = Model().undoSteps.size();
        Measure(c.mode, {{0.5, 0.2, 0}, {3.5, 0.5, 0}});
        EXPECT_EQ(Walls().size(), 1u) << c.name;
        ASSERT_NE(Model().Find(wall), nullptr) << c.name;
        EXPECT_EQ(Model().Find(wall)->record.wall.geometryKind, 0) << c.name;
        EXPECT_EQ(Openings(API_WindowID).size(), 1u) << c.name;
        EXPECT_EQ(Openings(API_DoorID).size(), 1u) << c.name;
        EXPECT_EQ(Model().undoSteps.size(), steps) << c.name;
    }
}

// Openings in a straight wall rebuilt with an outline from the wall's begin:
// along the wall, or with the first edge turned by 30°.
TEST_F(WallChangeTest, OpeningsTakeTheFrameOfTheNewOutlinesFirstEdge)
{
    struct Case
    {
        const char* name;
        std::vector<API_Coord> outline;
        bool referenceSide;
        API_Coord start, direction;
    };
    // With the first edge from (0, 0) to (2·c30, 1), at 30°, the start (1, 0) turned by -30° is
    // (c30, -0.5), and the direction (0, 1) becomes (0.5, c30). Along the wall the frame equals
    // plan, so (1, 0) stays. On the reference side the start lies on the far face (1, -0.3) and
    // points back, (0, -1).
    const double c30 = std::sqrt(3.0) / 2;
    const Case cases[] = {
        {"along the wall", {{0, 0}, {4, 0}, {4, -0.3}, {0, -0.3}}, false, {1, 0}, {0, 1}},
        {"reference side, across the body", {{0, 0}, {4, 0}, {4, -0.3}, {0, -0.3}}, true, {1, -0.3}, {0, -1}},
        {"first edge at 30°", {{0, 0}, {2 * c30, 1}, {4, 0}, {4, -0.3}, {0, -0.3}}, false, {c30, -0.5}, {0.5, c30}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        const API_Guid wall = AddWall({});
        AddOpening(wall, API_WindowID, 1.0, c.referenceSide);
        auto old = ClearedRecord<API_Element>();
        old.header.guid = wall;
        ASSERT_EQ(HostGetElement(&old), NoError);
        Rebuild(old, c.outline);
        const std::vector<API_WindowType> windows = Openings(API_WindowID);
        ASSERT_EQ(windows.size(), 1u) << c.name;
        EXPECT_NEAR(windows[0].startPoint.x, c.start.x, 1e-6) << c.name;
        EXPECT_NEAR(windows[0].startPoint.y, c.start.y, 1e-6) << c.name;
        EXPECT_NEAR(windows[0].direction.x, c.direction.x, 1e-6) << c.name;
        EXPECT_NEAR(windows[0].direction.y, c.direction.y, 1e-6) << c.name;
    }
}

TEST_F(WallChangeTest, APolygonPointGoesIntoTheWallWhereItStandsAndTheNextIntoTheNewWall)
{
    const API_Guid wall = AddWall({});
    Select({wall});
    Main().measuringMode = MainPaletteItems::PolygonWallItem;
    // The body lies between y = 0 and y = -0.3, and (2, -0.5) is inserted between the corners (4,
    // -0.3) and (0, -0.3) of the face nearest to it.
    Measure(47, {{2, -0.5, 0}});
    const SimHost::StoredElement& first = OnlyWall();
    EXPECT_NE(first.record.header.guid, wall);
    EXPECT_EQ(first.record.wall.geometryKind, 2);
    EXPECT_EQ(OutlineText(first.memo.coords), "(0, 0) (4, 0) (4, -0.3) (2, -0.5) (0, -0.3) (0, 0)");
    ASSERT_EQ(Model().selection.size(), 1u);
    EXPECT_EQ(Model().selection[0].guid, first.record.header.guid) << "the new wall is selected";
    EXPECT_EQ(Main().measuringMode, MainPaletteItems::PolygonWallItem) << "the mode stays on";

    // (4.5, -0.1) is nearest the end edge from (4, 0) to (4, -0.3) and goes between those corners;
    // with the closing repeat, the outline has 7 coordinates.
    Measure(47, {{4.5, -0.1, 0}});
    const SimHost::StoredElement& second = OnlyWall();
    EXPECT_EQ(OutlineText(second.memo.coords), "(0, 0) (4, 0) (4.5, -0.1) (4, -0.3) (2, -0.5) (0, -0.3) (0, 0)");
    EXPECT_EQ(second.record.wall.poly.nCoords, 7);
}

TEST_F(WallChangeTest, APolygonalWallsOpeningsKeepTheirPlaceWindowsFirst)
{
    WallShape polygonal;
    polygonal.outline = {{0, 0}, {4, 0}, {4, 0.3}, {0, 0.3}};
    const API_Guid wall = AddWall(polygonal);
    // The door is made before the window, so a window-first order after the measuring cannot come
    // from setup order.
    AddOpening(wall, API_DoorID, 0.0, false, {2.5, 0}, {0, 1});
    AddOpening(wall, API_WindowID, 0.0, false, {1.5, 0}, {0, 1});
    Select({wall});
    // (2, 0.6) is inserted between (4, 0.3) and (0, 0.3). The first edge from (0, 0) to (4, 0) is
    // untouched, so the start points stay at 1.5 and 2.5.
    Measure(47, {{2, 0.6, 0}});

    const SimHost::StoredElement& rebuilt = OnlyWall();
    EXPECT_EQ(OutlineText(rebuilt.memo.coords), "(0, 0) (4, 0) (4, 0.3) (2, 0.6) (0, 0.3) (0, 0)");
    std::vector<API_Element> openings;
    for (const SimHost::StoredElement& e : Model().content.elements)
        if (e.record.header.typeID == API_WindowID || e.record.header.typeID == API_DoorID) openings.push_back(e.record);
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[0].header.typeID, API_WindowID) << "windows are made first";
    EXPECT_EQ(openings[0].window.startPoint.x, 1.5);
    EXPECT_EQ(openings[1].window.startPoint.x, 2.5);
    for (const API_Element& o : openings)
    {
        EXPECT_EQ(o.window.owner, rebuilt.record.header.guid);
        EXPECT_EQ(o.window.direction.y, 1.0);
    }
    // Each made again with its memo, its parameter script run and redrawn.
    const SimHost::StoredElement* window = Model().Find(openings[0].header.guid);
    ASSERT_EQ(window->Parameters().size(), 1u);
    EXPECT_EQ(window->parameterScriptRuns, 1);
    int redraws = 0;
    // rfind at position 0 only matches at the start, so this counts log lines beginning with the
    // redraw request: two openings, two redraws.
    for (const std::string& line : Host().CallLog()) redraws += line.rfind("HostDatabaseRequest RFSH", 0) == 0 ? 1 : 0;
    EXPECT_EQ(redraws, 2);
}

// The polygonal wall (0,0) (4,0) (4,0.3) (0,0.3) holds a window at (1.5, 0) and
// a door at (2.5, 0), both across the wall. A point on the first edge makes the
// new first edge run to (2, -0.2): its frame is turned by -atan(0.1), and the
// openings' start points and directions in it follow so that in plan they stay.
// A point on the closing edge leaves the first edge as it was.
TEST_F(WallChangeTest, APolygonalWallsOpeningsStayInPlanWhenItsFirstEdgeChanges)
{
    struct Case
    {
        const char* name;
        API_Coord3D point;
        std::string outline;
        API_Coord windowStart, doorStart, direction;
    };
    // r is |(2, -0.2)| / 2, so the new first edge has cos = 1/r and sin = -0.1/r. Undoing that
    // turn rotates plan values by +atan(0.1): (1.5, 0) becomes (1.5/r, 0.15/r), (2.5, 0) becomes
    // (2.5/r, 0.25/r), and (0, 1) becomes (-0.1/r, 1/r).
    const double r = std::sqrt(1.01);
    const Case cases[] = {
        {"a point on the first edge",
         {2, -0.2, 0},
         "(0, 0) (2, -0.2) (4, 0) (4, 0.3) (0, 0.3) (0, 0)",
         {1.5 / r, 0.15 / r},
         {2.5 / r, 0.25 / r},
         {-0.1 / r, 1.0 / r}},
        {"a point on the closing edge",
         {-0.2, 0.15, 0},
         "(0, 0) (4, 0) (4, 0.3) (0, 0.3) (-0.2, 0.15) (0, 0)",
         {1.5, 0},
         {2.5, 0},
         {0, 1}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        WallShape polygonal;
        polygonal.outline = {{0, 0}, {4, 0}, {4, 0.3}, {0, 0.3}};
        const API_Guid wall = AddWall(polygonal);
        AddOpening(wall, API_WindowID, 0.0, false, {1.5, 0}, {0, 1});
        AddOpening(wall, API_DoorID, 0.0, false, {2.5, 0}, {0, 1});
        Select({wall});
        Measure(47, {c.point});
        ASSERT_EQ(OutlineText(OnlyWall().memo.coords), c.outline) << c.name;
        const std::vector<API_WindowType> windows = Openings(API_WindowID);
        const std::vector<API_WindowType> doors = Openings(API_DoorID);
        ASSERT_EQ(windows.size(), 1u) << c.name;
        ASSERT_EQ(doors.size(), 1u) << c.name;
        for (const auto& [opening, start] : {std::pair {windows[0], c.windowStart}, std::pair {doors[0], c.doorStart}})
        {
            EXPECT_NEAR(opening.startPoint.x, start.x, 1e-9) << c.name;
            EXPECT_NEAR(opening.startPoint.y, start.y, 1e-9) << c.name;
            EXPECT_NEAR(opening.direction.x, c.direction.x, 1e-9) << c.name;
            EXPECT_NEAR(opening.direction.y, c.direction.y, 1e-9) << c.name;
        }
    }
}

TEST_F(WallChangeTest, APolygonPointLeavesWallsItCannotTakeItIn)
{
    struct Case
    {
        const char* name;
        WallShape wall;
        std::vector<API_PolyArc> arcs;
        bool secondContour;
        int selected;
    };
    WallShape curved;
    curved.arcAngle = 0.5;
    WallShape polygonal;
    polygonal.outline = {{0, 0}, {4, 0}, {4, 0.3}, {0, 0.3}};
    // Each case gives the action something it does not take: an arc entry, a second contour, a
    // curved wall, or a second wall made inside the Select call.
    const Case cases[] = {
        {"an outline with an arc", polygonal, {{2, 3, 0.4}}, false, 1},
        {"an outline with a hole", polygonal, {}, true, 1},
        {"a curved wall", curved, {}, false, 1},
        {"two walls selected", {}, {}, false, 2},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        const API_Guid wall = AddWall(c.wall);
        SimHost::StoredElement& stored = *Model().Find(wall);
        stored.memo.parcs = c.arcs;
        if (c.secondContour)
        {
            // Four more coordinates close a small contour inside the outline, and another contour
            // end is appended, giving the outline a hole.
            for (const API_Coord& p : std::vector<API_Coord> {{1, 0.1}, {2, 0.1}, {2, 0.2}, {1, 0.1}})
                stored.memo.coords.push_back(p);
            stored.memo.pends.push_back(9);
        }
        const SimHost::StoredElement before = stored;
        Select(c.selected == 2 ? std::vector<API_Guid> {wall, AddWall({})} : std::vector<API_Guid> {wall});
        Measure(47, {{2, 0.6, 0}});
        const SimHost::StoredElement* after = Model().Find(wall);
        ASSERT_NE(after, nullptr) << c.name;
        // The same printed outline and arc count, together with the guid still being found, show
        // that the wall was neither changed nor replaced.
        EXPECT_EQ(OutlineText(after->memo.coords), OutlineText(before.memo.coords)) << c.name;
        EXPECT_EQ(after->memo.parcs.size(), before.memo.parcs.size()) << c.name;
    }
}
