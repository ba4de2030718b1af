#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "CreationFixture.hpp"
#include "ElementBoxes.hpp"
#include "ShellElements.hpp"
#include "UndoableCommand.hpp"
#include "measuring/MeasuringState.hpp"

// Vaults between two walls: the ruled shell between two measured arches and the
// half-cylinder along a measured axis, and the nearest-point search it snaps with.

namespace
{

constexpr double Tol = 1e-6;

struct WallLine
{
    API_Coord begin, end;
    bool flipped = false;
    std::int32_t referenceLine = 0;
    std::int16_t storey = 0;
    double bottomOffset = 0.0;
    double height = 3.0;
};

// Lower walls near the measured ones: none; on the ground storey beside them and
// nearer to the locating points; on the storey just below, as high as that storey
// so their tops touch the measured walls' feet, on the same lines but longer, and
// later in the host's order, so that they would win a tie; plinths 0.5 m high on
// the measured walls' storey in front of them, nearer to the ruled vault's
// locating points.
enum class WallsBelow
{
    None,
    Beside,
    Underneath,
    Plinths
};

// Where a survey takes place: the project's storeys, the storey whose walls are
// measured, the storey the shell tool works on and the walls of lower storeys.
struct StoreySetting
{
    const char* name;
    std::map<std::int16_t, double> levels;
    std::int16_t wallStorey;
    std::int16_t toolStorey;
    WallsBelow wallsBelow;
    double WallLevel() const { return levels.at(wallStorey); }
    double ToolLevel() const { return levels.at(toolStorey); }
    double LevelBelow() const { return levels.at(static_cast<std::int16_t>(wallStorey - 1)); }
};

const std::map<std::int16_t, double> ThreeStoreys {{0, 0.0}, {1, 3.1}, {2, 6.2}};

const StoreySetting GroundStorey {"ground storey at 0", {{0, 0.0}}, 0, 0, WallsBelow::None};
const StoreySetting UpperStorey {"storey 2 at 6.2", ThreeStoreys, 2, 2, WallsBelow::None};
const StoreySetting UpperStoreyOverStoreyBelow {"storey 2 at 6.2 over walls of storey 1 up to its level", ThreeStoreys, 2, 2,
                                                WallsBelow::Underneath};
const StoreySetting GroundStoreyWithPlinths {"ground storey at 0 with plinths", {{0, 0.0}}, 0, 0, WallsBelow::Plinths};
const StoreySetting ProjectHeight {"ground storey at 400", {{0, 400.0}}, 0, 0, WallsBelow::None};

const std::vector<StoreySetting> StoreySettings {
    GroundStorey,
    UpperStorey,
    {"storey 2 at 6.2, the tool on the ground storey", ThreeStoreys, 2, 0, WallsBelow::None},
    {"storey 2 at 6.2 over walls of the ground storey", ThreeStoreys, 2, 2, WallsBelow::Beside},
    ProjectHeight,
};

// Where the locating points are taken on the walls, in metres above the walls'
// storey level, and how far the walls' foot is raised above that level.
struct Locating
{
    double height = 1.0;
    double footRaise = 0.0;
};

// A locating height on walls 3 m high and whether it finds them, so that the
// vault is made: a wall holding the point's height takes it; a point measured a
// little above the top or below the foot, in no wall, takes the walls standing
// between its storey's level and the point; a wall whose raised foot lies above
// the point stands outside that span. Walls of the storey below, ending at the
// level, never take the point, nor does a nearer wall that stops short of it.
struct LocatingCase
{
    const char* name;
    const StoreySetting& setting;
    Locating locating;
    bool found;
};

const std::vector<LocatingCase> LocatingCases {
    {"3 mm above the walls' top", GroundStorey, {3.003, 0.0}, true},
    {"on the walls' foot", GroundStorey, {0.0, 0.0}, true},
    {"3 mm below the walls' foot", GroundStorey, {-0.003, 0.0}, true},
    {"on walls with their foot raised 0.5 m", GroundStorey, {1.0, 0.5}, true},
    {"below the walls' foot raised 0.5 m", GroundStorey, {0.3, 0.5}, false},
    {"3 mm above the walls' top", UpperStorey, {3.003, 0.0}, true},
    {"1 m up the walls", UpperStoreyOverStoreyBelow, {1.0, 0.0}, true},
    {"3 mm above the walls' top", UpperStoreyOverStoreyBelow, {3.003, 0.0}, true},
    {"1 m up the walls", GroundStoreyWithPlinths, {1.0, 0.0}, true},
    {"3 mm above the walls' top", ProjectHeight, {3.003, 0.0}, true},
    {"3 mm below the walls' foot", ProjectHeight, {-0.003, 0.0}, true},
};

}  // namespace

class ShellBetweenWalls : public CreationFixture
{
protected:
    void SetUp() override
    {
        CreationFixture::SetUp();
        measuringState = MeasuringState {};
        Host().SelectTool(API_ShellID, 0);
    }
    void AddWall(const WallLine& line)
    {
        auto wall = ClearedRecord<API_Element>();
        wall.header.typeID = API_WallID;
        ASSERT_EQ(HostGetElementDefaults(&wall, nullptr), NoError);
        wall.header.floorInd = line.storey;
        wall.wall.begC = line.begin;
        wall.wall.endC = line.end;
        wall.wall.flipped = line.flipped;
        wall.wall.referenceLineCode = line.referenceLine;
        wall.wall.thickness = wall.wall.thickness1 = 0.25;
        wall.wall.height = line.height;
        wall.wall.bottomOffset = line.bottomOffset;
        wall.wall.arcAngle = 0.0;
        ASSERT_EQ(InUndoableCommand([&] { return HostCreateElement(&wall, nullptr); }), NoError);
    }
    // An empty project with the setting's storeys, the shell tool on its storey.
    void EnterStoreys(const StoreySetting& setting)
    {
        Model().content.elements.clear();
        Model().content.storeyLevels = setting.levels;
        Model().currentStorey = setting.toolStorey;
        ToolDefaults(API_ShellID).header.floorInd = setting.toolStorey;
    }
    // The shell's extent in absolute heights.
    API_Box3D AbsoluteBox(const SimHost::StoredElement& shell)
    {
        auto box = ClearedRecord<API_Box3D>();
        EXPECT_TRUE(SimHost::ElementBox(shell, Model().StoreyLevel(shell.record.header.floorInd), box));
        return box;
    }
    // A measured wall on the setting's storey, with the locating case's foot.
    WallLine MeasuredWall(API_Coord begin, API_Coord end, const StoreySetting& setting, const Locating& locating)
    {
        return {begin, end, false, 0, setting.wallStorey, locating.footRaise};
    }
    // A wall of the storey just below, up to the level of the setting's storey.
    WallLine WallUnderneath(API_Coord begin, API_Coord end, const StoreySetting& setting)
    {
        const double height = setting.WallLevel() - setting.LevelBelow();
        return {begin, end, false, 0, static_cast<std::int16_t>(setting.wallStorey - 1), 0.0, height};
    }
    // A plinth 0.5 m high on the setting's storey.
    WallLine Plinth(API_Coord begin, API_Coord end, const StoreySetting& setting)
    {
        return {begin, end, false, 0, setting.wallStorey, 0.0, 0.5};
    }
    // The vault of two walls 6 m apart measured on any storey: the locating points at
    // the locating height, the arch springing 2 m above the walls' storey level with
    // its crown 1 m higher. The first locating point lies 0.3 m off the reference
    // line on the face side, so the foot sits on the face 0.25 m out; the second lies
    // on the reference side, so its foot is on the line.
    void MeasureRuledVault(const StoreySetting& setting, const Locating& locating = {})
    {
        EnterStoreys(setting);
        const double z = setting.WallLevel();
        AddWall(MeasuredWall({0, 0}, {4, 0}, setting, locating));
        AddWall(MeasuredWall({0, 6}, {4, 6}, setting, locating));
        if (setting.wallsBelow == WallsBelow::Beside)
        {
            AddWall({{0, -0.4}, {4, -0.4}});
            AddWall({{0, 6.2}, {4, 6.2}});
        }
        if (setting.wallsBelow == WallsBelow::Underneath)
        {
            AddWall(WallUnderneath({-1, 0}, {5, 0}, setting));
            AddWall(WallUnderneath({-1, 6}, {5, 6}, setting));
        }
        if (setting.wallsBelow == WallsBelow::Plinths)
        {
            AddWall(Plinth({-1, -0.4}, {5, -0.4}, setting));
            AddWall(Plinth({-1, 6.2}, {5, 6.2}, setting));
        }
        const double l = z + locating.height;
        SetPoints({{0, -0.3, l},
                   {0, -0.3, z + 2},
                   {1, -0.3, z + 3},
                   {2, -0.3, z + 2},
                   {0, 6.1, l},
                   {0, 6.1, z + 2},
                   {1, 6.1, z + 3},
                   {2, 6.1, z + 2}});
        Main().CreateRuledShellBetweenWalls();
    }
    void ExpectRuledVaultOn(const StoreySetting& setting)
    {
        ExpectActionEmptied();
        const double z = setting.WallLevel();
        const SimHost::StoredElement* shell = Shell();
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->record.header.floorInd, setting.toolStorey);
        const API_RuledShellData& ruled = shell->record.shell.ruled;
        const double planeHeight = setting.WallLevel() - setting.ToolLevel();
        EXPECT_NEAR(ruled.plane1[3], 0.0, Tol);
        EXPECT_NEAR(ruled.plane1[7], -0.25, Tol);
        EXPECT_NEAR(ruled.plane1[11], planeHeight, Tol);
        EXPECT_NEAR(ruled.plane2[3], 0.0, Tol);
        EXPECT_NEAR(ruled.plane2[7], 6.0, Tol);
        EXPECT_NEAR(ruled.plane2[11], planeHeight, Tol);
        ASSERT_EQ(shell->shell.shapes.size(), 2u);
        for (const SimHost::ShellPolygon& shape : shell->shell.shapes)
        {
            EXPECT_NEAR(shape.coords[1].x, 0.0, Tol);
            EXPECT_NEAR(shape.coords[1].y, 2.0, Tol);
            EXPECT_NEAR(shape.coords[2].x, 2.0, Tol);
            EXPECT_NEAR(shape.coords[2].y, 2.0, Tol);
            EXPECT_NEAR(shape.arcs[0].arcAngle, -Pi, Tol);
        }
        const API_Box3D box = AbsoluteBox(*shell);
        EXPECT_NEAR(box.zMin, z + 2.0, Tol);
        EXPECT_NEAR(box.zMax, z + 3.0, Tol);
    }
    // The barrel vault of two walls 4 m apart measured on any storey: the locating
    // points on the reference lines at the locating height, the arch's centre 3 m
    // above the walls' storey level, radius 2, so its crown lies 5 m up; the shell's
    // level and the tool's default level count from the tool's storey.
    void MeasureBarrelVault(const StoreySetting& setting, const Locating& locating = {})
    {
        EnterStoreys(setting);
        const double z = setting.WallLevel();
        AddWall(MeasuredWall({0, 0}, {6, 0}, setting, locating));
        AddWall(MeasuredWall({6, 4}, {0, 4}, setting, locating));
        if (setting.wallsBelow == WallsBelow::Beside)
        {
            AddWall({{0, -0.2}, {8, -0.2}});
            AddWall({{8, 4.2}, {0, 4.2}});
        }
        if (setting.wallsBelow == WallsBelow::Underneath)
        {
            AddWall(WallUnderneath({-1, 0}, {7, 0}, setting));
            AddWall(WallUnderneath({7, 4}, {-1, 4}, setting));
        }
        if (setting.wallsBelow == WallsBelow::Plinths)
        {
            AddWall(Plinth({-1, -0.2}, {7, -0.2}, setting));
            AddWall(Plinth({7, 4.2}, {-1, 4.2}, setting));
        }
        const double l = z + locating.height;
        SetPoints({{1, 0, l}, {5, 4, l}, {1, 2, z}, {5, 2, z}, {2, 0, z + 3}, {3, 2, z + 5}, {4, 4, z + 3}});
        Main().CreateExtrudedShellFittedToWalls();
    }
    void ExpectBarrelVaultOn(const StoreySetting& setting)
    {
        ExpectActionEmptied();
        const double z = setting.WallLevel();
        const SimHost::StoredElement* shell = Shell();
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->record.header.floorInd, setting.toolStorey);
        const API_ShellType& s = shell->record.shell;
        const double crownOnToolStorey = z + 5.0 - setting.ToolLevel();
        EXPECT_NEAR(s.level, crownOnToolStorey, Tol);
        EXPECT_NEAR(s.basePlane[11], crownOnToolStorey, Tol);
        EXPECT_NEAR(ToolDefaults(API_ShellID).shell.level, crownOnToolStorey, Tol);
        EXPECT_NEAR(s.extruded.begC.x, 0.0, Tol);
        EXPECT_NEAR(s.extruded.begC.y, 2.0, Tol);
        EXPECT_NEAR(s.extruded.extrudedDirection.x, 6.0, Tol);
        EXPECT_NEAR(shell->shell.shapes[0].coords[1].x, -2.0, Tol);
        EXPECT_NEAR(shell->shell.shapes[0].coords[2].x, 2.0, Tol);
        const std::vector<API_Coord> outline {{6, 0}, {0, 0}, {0, 4}, {6, 4}, {6, 0}};
        const SimHost::ShellPolygon& contour = shell->shell.contours.at(0);
        ASSERT_EQ(contour.coords.size(), outline.size() + 1);
        for (std::size_t i = 0; i < outline.size(); ++i)
        {
            EXPECT_NEAR(contour.coords[i + 1].x, outline[i].x, Tol) << i;
            EXPECT_NEAR(contour.coords[i + 1].y, outline[i].y, Tol) << i;
        }
        const API_Box3D box = AbsoluteBox(*shell);
        EXPECT_NEAR(box.zMax, z + 5.0, Tol);
        EXPECT_NEAR(box.zMin, z + 3.0, Tol);
    }
    // No shell, no message, and the action ended all the same.
    void ExpectNothingMade()
    {
        EXPECT_EQ(Shell(), nullptr);
        EXPECT_TRUE(DG::RecordedAlerts().empty());
        ExpectActionEmptied();
    }
    const SimHost::StoredElement* Shell()
    {
        for (const SimHost::StoredElement& e : Model().content.elements)
            if (e.record.header.typeID == API_ShellID) return &e;
        return nullptr;
    }
};

TEST_F(ShellBetweenWalls, RuledShellFootPointOnTheFaceTheLocatingPointSees)
{
    struct Case
    {
        bool flipped;
        std::int32_t code;
        double locatingY;
        double footY;
    };
    const std::vector<Case> cases {
        {false, 0, -0.3, -0.25}, {false, 0, 0.3, 0.0},  {true, 2, -0.3, -0.25},
        {true, 0, 0.3, 0.25},    {false, 2, 0.3, 0.25}, {false, 1, -0.3, 0.0},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        AddWall({{0, 0}, {4, 0}, c.flipped, c.code});
        AddWall({{0, 6}, {4, 6}});
        SetPoints({{0, c.locatingY, 1},
                   {0, c.locatingY, 2},
                   {1, c.locatingY, 3},
                   {2, c.locatingY, 2},
                   {0, 6.1, 1},
                   {0, 6.1, 2},
                   {1, 6.1, 3},
                   {2, 6.1, 2}});
        Main().CreateRuledShellBetweenWalls();
        ExpectActionEmptied();
        const SimHost::StoredElement* shell = Shell();
        ASSERT_NE(shell, nullptr);
        const API_RuledShellData& ruled = shell->record.shell.ruled;
        EXPECT_EQ(shell->record.shell.shellClass, 2);
        EXPECT_NEAR(ruled.plane1[3], 0.0, Tol) << c.code;
        EXPECT_NEAR(ruled.plane1[7], c.footY, Tol) << c.flipped << " " << c.code << " " << c.locatingY;
    }
}

TEST_F(ShellBetweenWalls, RuledShellArchRunsUpThroughItsMiddlePoint)
{
    AddWall({{0, 0}, {4, 0}});
    AddWall({{0, 6}, {4, 6}});
    SetPoints({{0, 0, 0}, {0, 0, 2}, {1, 0, 3}, {2, 0, 2}, {0, 6, 0}, {0, 6, 2}, {1, 6, 3}, {2, 6, 2}});
    Main().CreateRuledShellBetweenWalls();
    const SimHost::StoredElement* shell = Shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(shell->shell.shapes.size(), 2u);
    for (const SimHost::ShellPolygon& shape : shell->shell.shapes)
    {
        EXPECT_NEAR(shape.coords[1].x, 0.0, Tol);
        EXPECT_NEAR(shape.coords[1].y, 2.0, Tol);
        EXPECT_NEAR(shape.coords[2].x, 2.0, Tol);
        EXPECT_NEAR(shape.arcs[0].arcAngle, -Pi, Tol);
    }
    auto box = ClearedRecord<API_Box3D>();
    ASSERT_TRUE(SimHost::ElementBox(*shell, 0.0, box));
    EXPECT_NEAR(box.zMax, 3.0, 1e-9);
    EXPECT_NEAR(box.zMin, 2.0, 1e-9);
}

TEST_F(ShellBetweenWalls, RuledShellStandsOnTheStoreyOfItsWalls)
{
    for (const StoreySetting& setting : StoreySettings)
    {
        SCOPED_TRACE(setting.name);
        MeasureRuledVault(setting);
        ExpectRuledVaultOn(setting);
    }
}

TEST_F(ShellBetweenWalls, RuledShellFindsItsWallsFromTheLocatingHeight)
{
    for (const LocatingCase& c : LocatingCases)
    {
        SCOPED_TRACE(std::string(c.setting.name) + ", " + c.name);
        DG::ClearRecordedAlerts();
        MeasureRuledVault(c.setting, c.locating);
        if (c.found)
            ExpectRuledVaultOn(c.setting);
        else
            ExpectNothingMade();
    }
}

TEST_F(ShellBetweenWalls, RuledShellWithoutItsSecondWallMakesNothing)
{
    AddWall({{0, 0}, {4, 0}});
    SetPoints({{0, 0, 0}, {0, 0, 2}, {1, 0, 3}, {2, 0, 2}, {-3, 6, 0}, {-3, 6, 2}, {-2, 6, 3}, {-1, 6, 2}});
    Main().CreateRuledShellBetweenWalls();
    EXPECT_EQ(Shell(), nullptr);
    ExpectActionEmptied();
}

TEST_F(ShellBetweenWalls, ExtrudedShellSpansTheOutlineAndKeepsItsCrownAsDefault)
{
    AddWall({{0, 0}, {6, 0}});
    AddWall({{6, 4}, {0, 4}});
    SetPoints({{1, 0, 1}, {5, 4, 1}, {1, 2, 0}, {5, 2, 0}, {2, 0, 3}, {3, 2, 5}, {4, 4, 3}});
    Main().CreateExtrudedShellFittedToWalls();
    ExpectActionEmptied();
    const SimHost::StoredElement* shell = Shell();
    ASSERT_NE(shell, nullptr);
    const API_ShellType& s = shell->record.shell;
    EXPECT_EQ(s.shellClass, 0);
    EXPECT_NEAR(s.level, 5.0, Tol);
    EXPECT_NEAR(s.basePlane[11], 5.0, Tol);
    EXPECT_NEAR(s.extruded.begC.x, 0.0, Tol);
    EXPECT_NEAR(s.extruded.begC.y, 2.0, Tol);
    EXPECT_NEAR(s.extruded.extrudedDirection.x, 6.0, Tol);
    EXPECT_NEAR(s.extruded.extrudedDirection.y, 0.0, Tol);
    EXPECT_NEAR(shell->shell.shapes[0].coords[1].x, -2.0, Tol);
    EXPECT_NEAR(shell->shell.shapes[0].coords[2].x, 2.0, Tol);
    const std::vector<API_Coord> outline {{6, 0}, {0, 0}, {0, 4}, {6, 4}, {6, 0}};
    const SimHost::ShellPolygon& contour = shell->shell.contours.at(0);
    ASSERT_EQ(contour.coords.size(), outline.size() + 1);
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        EXPECT_NEAR(contour.coords[i + 1].x, outline[i].x, Tol) << i;
        EXPECT_NEAR(contour.coords[i + 1].y, outline[i].y, Tol) << i;
    }
    EXPECT_NEAR(ToolDefaults(API_ShellID).shell.level, 5.0, Tol);
    auto box = ClearedRecord<API_Box3D>();
    ASSERT_TRUE(SimHost::ElementBox(*shell, 0.0, box));
    EXPECT_NEAR(box.zMax, 5.0, 1e-9);
    EXPECT_NEAR(box.xMin, 0.0, 1e-9);
    EXPECT_NEAR(box.xMax, 6.0, 1e-9);
}

TEST_F(ShellBetweenWalls, ExtrudedShellStandsOnTheStoreyOfItsWalls)
{
    for (const StoreySetting& setting : StoreySettings)
    {
        SCOPED_TRACE(setting.name);
        MeasureBarrelVault(setting);
        ExpectBarrelVaultOn(setting);
    }
}

TEST_F(ShellBetweenWalls, ExtrudedShellFindsItsWallsFromTheLocatingHeight)
{
    for (const LocatingCase& c : LocatingCases)
    {
        SCOPED_TRACE(std::string(c.setting.name) + ", " + c.name);
        DG::ClearRecordedAlerts();
        MeasureBarrelVault(c.setting, c.locating);
        if (c.found)
            ExpectBarrelVaultOn(c.setting);
        else
            ExpectNothingMade();
    }
}

TEST_F(ShellBetweenWalls, ExtrudedShellCompletesTwoWallsMeetingInACorner)
{
    for (const bool turned : {false, true})
    {
        Model().content.elements.clear();
        AddWall(turned ? WallLine {{6, 0}, {0, 0}} : WallLine {{0, 0}, {6, 0}});
        AddWall(turned ? WallLine {{0, 4}, {0, 0}} : WallLine {{0, 0}, {0, 4}});
        SetPoints({{3, 0, 1}, {0, 2, 1}, {1, 2, 0}, {5, 2, 0}, {2, 0, 3}, {3, 2, 5}, {4, 4, 3}});
        Main().CreateExtrudedShellFittedToWalls();
        const SimHost::StoredElement* shell = Shell();
        ASSERT_NE(shell, nullptr) << turned;
        const std::vector<API_Coord> outline {{6, 0}, {0, 0}, {0, 4}, {6, 4}, {6, 0}};
        const SimHost::ShellPolygon& contour = shell->shell.contours.at(0);
        ASSERT_EQ(contour.coords.size(), outline.size() + 1);
        for (std::size_t i = 0; i < outline.size(); ++i)
        {
            EXPECT_NEAR(contour.coords[i + 1].x, outline[i].x, Tol) << turned << i;
            EXPECT_NEAR(contour.coords[i + 1].y, outline[i].y, Tol) << turned << i;
        }
    }
}

TEST_F(ShellBetweenWalls, ExtrudedShellWithoutWallsStillEmptiesTheAction)
{
    SetPoints({{1, 0, 1}, {5, 4, 1}, {1, 2, 0}, {5, 2, 0}, {2, 0, 3}, {3, 2, 5}, {4, 4, 3}});
    Main().CreateExtrudedShellFittedToWalls();
    EXPECT_EQ(Shell(), nullptr);
    ExpectActionEmptied();
}

TEST(NearestPointIndex, EarlierOfEqualDistancesAndTheExcludedIndex)
{
    TypVektor<API_Coord> points;
    for (const API_Coord& p : {API_Coord {0, 0}, API_Coord {1, 0}, API_Coord {1, 0}}) points.Add(p);
    struct Case
    {
        API_Coord point;
        std::int32_t excluded, expected;
    };
    for (const Case& c : {Case {{0.9, 0}, -1, 1}, Case {{0.9, 0}, 1, 2}, Case {{-1, 0}, -1, 0}, Case {{-1, 0}, 0, 1}})
        EXPECT_EQ(Survanto::NearestPointIndex(c.point, points, c.excluded), c.expected) << c.point.x << " " << c.excluded;
}
