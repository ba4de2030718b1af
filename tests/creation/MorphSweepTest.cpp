/*
 * Tests that sweeping a measured profile along a measured 3D rail builds one morph. Each test
 * loads the section palette with contours and the curve palette with rail points, then runs the
 * button's three steps in order: profile, rail, creation. It then checks the morph body the
 * simulated host stores, along with its undo step, body builders and running action. The first
 * test checks the rail's start frame on its own, without a sweep. The last, parameterised test
 * measures a profile through the palettes and checks that it keeps its orientation after the
 * palette is closed or the project is reopened.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "CaseName.hpp"
#include "CreationFixture.hpp"
#include "DG/DG.hpp"
#include "ProjectFile.hpp"
#include "TestDialogs.hpp"
#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "frame/MenuIds.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "profiles/SectionNamePalette.hpp"
#include "profiles/SectionPalette.hpp"
#include "profiles/SectionPaletteItems.hpp"

// The morph swept along the rail: the start frame, the rings with their side
// faces and caps, and the morph the host then holds.

namespace
{

using Vector = Geometry::Vector3<double>;
using Contour = std::vector<API_Coord>;

// Closed contour: the fifth point repeats the first, so the square has four edges.
const Contour UnitSquare {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};

// Packs the contours into one section polygon with a leading placeholder coord at index 0. For
// example, a single unit square gives coords of size 6, ends {0, 5}, coordCount 5 and endCount 1.
SectionPalette::SectionDataType ProfilePolygon(const std::vector<Contour>& contours)
{
    SectionPalette::SectionDataType polygon;
    // The placeholder keeps contour coords 1-based, and ends[0] = 0 marks where the first contour
    // begins.
    polygon.coords.Add(API_Coord {});
    polygon.ends.Add(0);
    for (const Contour& contour : contours)
    {
        for (const API_Coord& c : contour) polygon.coords.Add(c);
        // Each end is the index of its contour's last coord, the repeated closing point.
        polygon.ends.Add(static_cast<std::int32_t>(polygon.coords.GetSize()) - 1);
    }
    // The count leaves out the placeholder.
    polygon.coordCount = static_cast<std::int32_t>(polygon.coords.GetSize()) - 1;
    polygon.endCount = static_cast<std::int32_t>(contours.size());
    return polygon;
}

// Places the points evenly from angle 0 and then repeats the first point. Circle(399, 0.5)
// therefore holds 400 coords and 399 edges.
Contour Circle(std::size_t points, double radius)
{
    Contour circle;
    for (std::size_t i = 0; i < points; ++i)
    {
        const double a = 2 * Pi * double(i) / double(points);
        circle.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    circle.push_back(circle.front());
    return circle;
}

// Plain dot product across the host's coord type and the geometry vector type.
double Dot(const API_Coord3D& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

class MorphSweep : public CreationFixture
{
protected:
    void SetUp() override
    {
        CreationFixture::SetUp();
        // Every sweep in this suite runs with the morph tool current.
        Host().SelectTool(API_MorphID, 0);
    }
    // Replaces the measured curve and drops any arcs. The closure defaults to 5 for open rails,
    // and the closed-rail test passes 6.
    void SetRail(const std::vector<API_Coord3D>& points, std::int16_t closure = 5)
    {
        Curve3DPalette& palette = Main().curvePalette;
        palette.curve.points.Clear();
        palette.curve.arcs.Clear();
        for (const API_Coord3D& p : points) palette.curve.points.Add(p);
        palette.polygonClosure = closure;
    }
    void SetProfile(const std::vector<Contour>& contours)
    {
        Main().sectionPalette.currentPolygons.Clear();
        Main().sectionPalette.currentPolygons.Add(ProfilePolygon(contours));
    }
    // The morph button's three steps, with the running action as the measuring left it.
    void Sweep()
    {
        // Two points as a measurement leaves them, so each creation step finds the running action
        // in that state.
        SetPoints({{0, 0, 0}, {1, 0, 0}});
        // The order matters: the profile and the rail are built from the palettes first, and the
        // creation step then sweeps them.
        Main().BuildMorphProfile();
        Main().BuildMorphRail();
        Main().CreateMorphAlongRail();
    }
    // Returns the first stored morph, or nullptr when the sweep made none.
    const SimHost::StoredElement* Morph()
    {
        for (const SimHost::StoredElement& e : Model().content.elements)
            if (e.record.header.typeID == API_MorphID) return &e;
        return nullptr;
    }
    // The vertices the body's strip of that number (0: first) brought, ring A then ring B.
    std::vector<API_Coord3D> StripVertices(const API_MorphBody& body, std::size_t firstVertex, std::size_t count)
    {
        // No range check: firstVertex + count must not exceed the body's vertex count.
        return std::vector<API_Coord3D>(body.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex),
                                        body.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex + count));
    }
    // A good sweep leaves exactly one undo step, no open body builder and an emptied action.
    void ExpectSweptOnce(const char* name)
    {
        EXPECT_EQ(Model().undoSteps.size(), 1u) << name;
        EXPECT_TRUE(Host().bodyBuilders_.empty()) << name << ": the body builder is given back";
        ExpectActionEmptied(name);
    }
};

// Builds a one-entry rail at (2, 3, 4) and reads its start frame as a 3x4 row-major matrix.
// Columns 0 and 1 hold where the profile's u and v axes go, and column 3 holds the origin.
TEST_F(MorphSweep, TheStartFramePlacesTheProfileNormalToTheRail)
{
    struct Case
    {
        const char* name;
        Vector direction;
        bool palettePlane;
        // Whether GetRailStartFrame reports that the frame came from planes; only the level rail
        // without a palette plane expects true.
        bool fromPlanes;
        Vector u, v;  // where the profile's unit points (1, 0) and (0, 1) go from the start
    };
    const Case cases[] = {
        {"along the profile normal: the axis frame", {0, 0, 1}, false, false, {-1, 0, 0}, {0, -1, 0}},
        {"against the profile normal", {0, 0, -1}, false, false, {-1, 0, 0}, {0, 1, 0}},
        {"level along x", {1, 0, 0}, false, true, {0, -1, 0}, {0, 0, 1}},
        {"along the normal of a palette plane facing x", {1, 0, 0}, true, false, {0, -1, 0}, {0, 0, -1}},
        {"nearly along the profile normal", {0, 1e-7, 1}, false, false, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        Main().morphRail.Clear();
        Survanto::MorphRailCrvDataType entry;
        entry.point = {2, 3, 4};
        entry.direction = c.direction.UnitVector();
        Main().morphRail.Add(entry);
        Main().curvePalette.planeDefined = c.palettePlane;
        // The palette plane is the same in every case and only counts when planeDefined is set;
        // with it, the x-facing rail gets v = (0, 0, -1) rather than (0, 0, 1).
        Main().curvePalette.plane = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
        std::array<double, 12> frame {};
        EXPECT_EQ(Main().GetRailStartFrame(frame), c.fromPlanes) << c.name;
        // Whatever the axes, the origin is always the rail's first point.
        EXPECT_EQ(std::vector<double>({frame[3], frame[7], frame[11]}), std::vector<double>({2, 3, 4})) << c.name;
        // The u axis is read from elements 0, 4 and 8 and the v axis from 1, 5 and 9, so both are
        // columns.
        const Vector u {frame[0], frame[4], frame[8]}, v {frame[1], frame[5], frame[9]};
        for (const auto& [axis, expected, label] : {std::tuple {u, c.u, "u"}, std::tuple {v, c.v, "v"}})
        {
            EXPECT_NEAR(axis.x, expected.x, 1e-6) << c.name << " " << label;
            EXPECT_NEAR(axis.y, expected.y, 1e-6) << c.name << " " << label;
            EXPECT_NEAR(axis.z, expected.z, 1e-6) << c.name << " " << label;
        }
    }

    Main().morphRail.Clear();
    // Filled with 7s to show that a failed call writes nothing into the frame.
    std::array<double, 12> untouched {};
    untouched.fill(7.0);
    EXPECT_FALSE(Main().GetRailStartFrame(untouched));
    EXPECT_EQ(untouched[0], 7.0) << "no rail, no frame";
}

// An open rail with n points gives n - 1 strips of two 5-point rings plus two 5-point caps. For
// example, the L has 2 * 10 + 10 = 30 vertices and 2 * 4 + 2 = 10 polygons.
TEST_F(MorphSweep, AnOpenRailGivesStripsAndTwoCaps)
{
    struct Case
    {
        const char* name;
        std::vector<API_Coord3D> rail;
        std::size_t vertices;
        std::size_t edges;
        std::size_t quads;
    };
    // A strip has 5 joining edges and 4 along each ring; a cap 4 (its closing point none).
    const Case cases[] = {
        {"upright", {{0, 0, 0}, {0, 0, 3}}, 20, 4 + 13 + 4, 4},
        {"an L in plan", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, 30, 4 + 2 * 13 + 4, 8},
    };
    for (const Case& c : cases)
    {
        // Clearing both lists lets Morph() and ExpectSweptOnce see only this case's result.
        Model().content.elements.clear();
        Model().undoSteps.clear();
        SetProfile({UnitSquare});
        SetRail(c.rail);
        Sweep();
        const SimHost::StoredElement* morph = Morph();
        ASSERT_NE(morph, nullptr) << c.name;
        const API_MorphBody& body = morph->memo.morphBody;
        EXPECT_EQ(body.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(body.polygons.size(), c.quads + 2) << c.name << ": the side faces and two caps";
        for (const API_MorphPolygon& polygon : body.polygons) EXPECT_EQ(polygon.edges.size(), 4u) << c.name;
        EXPECT_EQ(body.edges.size(), c.edges) << c.name;
        // The morph carries a single overridden material entry with attribute index 2.
        ASSERT_EQ(morph->memo.morphMaterialMapTable.size(), 1u);
        EXPECT_EQ(morph->memo.morphMaterialMapTable[0].attributeIndex, 2);
        EXPECT_TRUE(morph->memo.morphMaterialMapTable[0].overridden);
        // A sweep does not raise the flag that point-based creation sets.
        EXPECT_FALSE(Main().elementCreated) << c.name;
        ExpectSweptOnce(c.name);
    }

    // The upright square lands at (-u, -v, 0); along the L it keeps its heights,
    // meets the mitre x + y = 4 at the corner and y = 4 at the end.
    SetRail({{0, 0, 0}, {0, 0, 3}});
    // Only the elements are cleared here, so this sweep is checked by its vertices alone.
    Model().content.elements.clear();
    Sweep();
    // Vertex 2 carries profile point (1, 1). The axis frame maps it to 1 * (-1, 0, 0) + 1 * (0,
    // -1, 0) = (-1, -1, 0).
    const API_Coord3D& corner = Morph()->memo.morphBody.vertices[2];
    EXPECT_EQ(std::vector<double>({corner.x, corner.y, corner.z}), std::vector<double>({-1, -1, 0}));

    SetRail({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    Model().content.elements.clear();
    Sweep();
    const API_MorphBody& body = Morph()->memo.morphBody;
    // On a level rail along x the profile's y goes to z, so the square's y values 0, 0, 1, 1, 0
    // become the ring heights.
    const std::vector<double> heights {0, 0, 1, 1, 0};
    for (std::size_t i = 0; i < 5; ++i)
    {
        // Index 10 + i reaches a ring at the corner and 25 + i the last ring. At the corner, the x
        // + y = 4 plane bisects the turn at (4, 0).
        const API_Coord3D& mitre = body.vertices[5 + 5 + i];
        const API_Coord3D& end = body.vertices[25 + i];
        EXPECT_NEAR(mitre.x + mitre.y, 4.0, 1e-9) << i;
        EXPECT_NEAR(end.y, 4.0, 1e-9) << i;
        EXPECT_NEAR(mitre.z, heights[i], 1e-9) << i;
        EXPECT_NEAR(end.z, heights[i], 1e-9) << i;
    }
}

// Four rail segments of the closed square give 4 strips * 2 rings * 4 points = 32 vertices. A
// three-edge triangle gives 3 side faces per strip, so 12 faces in all and no caps.
TEST_F(MorphSweep, AClosedRailHasNoCapsAndReturnsToItsFirstRing)
{
    SetProfile({{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0}}});
    // Closure 6 marks the rail as closed; the fifth point repeats the first.
    SetRail({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}, {0, 0, 1}}, 6);
    Sweep();
    const SimHost::StoredElement* morph = Morph();
    ASSERT_NE(morph, nullptr);
    const API_MorphBody& body = morph->memo.morphBody;
    EXPECT_EQ(body.vertices.size(), 4u * 8u) << "four strips of two rings";
    EXPECT_EQ(body.polygons.size(), 4u * 3u) << "side faces only";
    // The start point and direction are read back from the built rail. A closed sweep must end in
    // the plane through that point, normal to that direction.
    const Vector start = Main().morphRail[0].point, normal = Main().morphRail[0].direction;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const API_Coord3D& first = body.vertices[i];
        // The last four vertices are the final ring, compared point by point with the first four.
        const API_Coord3D& last = body.vertices[body.vertices.size() - 4 + i];
        EXPECT_NEAR(Dot(last, normal) - (start.x * normal.x + start.y * normal.y + start.z * normal.z), 0.0, 1e-9) << i;
        EXPECT_NEAR(last.x, first.x, 1e-9) << i;
        EXPECT_NEAR(last.y, first.y, 1e-9) << i;
        EXPECT_NEAR(last.z, first.z, 1e-9) << i;
    }
    ExpectSweptOnce("closed");
}

TEST_F(MorphSweep, CapsHoldEveryContourAndAnyNumberOfEdges)
{
    // A 3 x 3 outline with a 1 x 1 hole: two four-edge contours give 8 side faces, and each cap
    // joins them with a 0 separator.
    SetProfile({{{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}}});
    SetRail({{0, 0, 0}, {0, 0, 2}});
    Sweep();
    ASSERT_NE(Morph(), nullptr);
    const std::vector<std::int32_t>& cap = Morph()->memo.morphBody.polygons.front().edges;
    ASSERT_EQ(cap.size(), 9u);
    EXPECT_EQ(cap[4], 0) << "the outline's four edges, a separator, the hole's four";
    EXPECT_EQ(Morph()->memo.morphBody.polygons.size(), 8u + 2u);

    Model().content.elements.clear();
    // A large contour checks that caps are not held to a fixed edge count.
    SetProfile({Circle(399, 0.5)});
    Sweep();
    ASSERT_NE(Morph(), nullptr) << "400 profile points";
    EXPECT_EQ(Morph()->memo.morphBody.polygons.front().edges.size(), 399u);
    EXPECT_EQ(Morph()->memo.morphBody.polygons.size(), 399u + 2u);

    Model().content.elements.clear();
    // A contour that runs out and back still sweeps into 2 side faces.
    SetProfile({{{0, 0}, {1, 0}, {0, 0}}});
    Sweep();
    ASSERT_NE(Morph(), nullptr);
    EXPECT_EQ(Morph()->memo.morphBody.polygons.size(), 2u) << "a contour of two edges gets side faces but no caps";
}

// Each case leaves no morph, yet still gives back the body builder and empties the action.
TEST_F(MorphSweep, WithoutASweepableRailOrProfileNoMorph)
{
    struct Case
    {
        const char* name;
        std::vector<Contour> profile;
        std::vector<API_Coord3D> rail;
    };
    const Case cases[] = {
        {"one rail point", {UnitSquare}, {{0, 0, 0}}},
        {"one rail point measured twice", {UnitSquare}, {{0, 0, 0}, {0, 0, 0}}},
        {"a rail turning back", {UnitSquare}, {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}}},
        {"the resting single point profile: edges only", {}, {{0, 0, 0}, {4, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        Model().undoSteps.clear();
        // Cleared before each case, so the empty-profile case sweeps with no section polygon at
        // all.
        Main().sectionPalette.currentPolygons.Clear();
        if (!c.profile.empty()) SetProfile(c.profile);
        SetRail(c.rail);
        Sweep();
        EXPECT_EQ(Morph(), nullptr) << c.name;
        EXPECT_TRUE(Host().bodyBuilders_.empty()) << c.name;
        ExpectActionEmptied(c.name);
    }
}

TEST_F(MorphSweep, TheMorphStandsAtItsHeightsAboveItsHomeStorey)
{
    // Storey 1 is at level 3, and new morphs are put on it through the tool defaults.
    Model().content.storeyLevels[1] = 3.0;
    Model().DefaultsFor(API_MorphID, 0).record.header.floorInd = 1;
    SetProfile({UnitSquare});
    SetRail({{0, 0, 3.5}, {4, 0, 3.5}});
    Sweep();
    const SimHost::StoredElement* morph = Morph();
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->record.header.floorInd, 1);
    // Element 11 is the z translation and holds -3.0, minus the home storey's level.
    EXPECT_EQ(morph->record.morph.transformation[11], -3.0);
    API_Elem_Head header = morph->record.header;
    auto box = ClearedRecord<API_Box3D>();
    // The host's box request reports absolute heights: the rail at 3.5 plus the unit square's
    // height of 1 gives 3.5 to 4.5.
    ASSERT_EQ(HostDatabaseRequest(FourCC("CABO"), &header, &box), NoError);
    EXPECT_NEAR(box.zMin, 3.5, 1e-9);
    EXPECT_NEAR(box.zMax, 4.5, 1e-9);
}

// The morph tool keeps its third option hidden, so no user presses it; the
// palette still sweeps when the button's message comes.
TEST_F(MorphSweep, TheMorphButtonSweepsTheCurrentProfileAlongTheMeasuredCurve)
{
    auto menu = ClearedRecord<API_MenuParams>();
    menu.menuResID = MainPaletteMenu;
    // Item 1 of the main palette menu opens the palette that holds the morph button.
    menu.itemIndex = 1;
    Main().HandleMenuCommand(menu);
    ASSERT_TRUE(DG::IsOpen(Survanto::MainPaletteDialogId));
    SetProfile({UnitSquare});
    SetRail({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    // The change message alone runs the whole sweep, in place of the helper.
    SendChangeMessage(Survanto::MainPaletteDialogId, MainPaletteItems::ThirdOptionItem, 1.0);
    ASSERT_NE(Morph(), nullptr);
    EXPECT_EQ(Morph()->memo.morphBody.vertices.size(), 30u);
    // The built profile list holds one profile and the rail holds one entry per measured point.
    EXPECT_EQ(Main().profileList.GetSize(), 1u);
    EXPECT_EQ(Main().morphRail.GetSize(), 3u);
    // The button is set back to 0 once the sweep is done.
    EXPECT_EQ(DG::GetItemValue(Survanto::MainPaletteDialogId, MainPaletteItems::ThirdOptionItem), 0.0);
}

// The surveyor measures a rectangle 0.8 wide and 0.3 high in the vertical plane
// through (0, 0, 0) and (1, 0, 0) with the profile palette's "Neues Profil
// einmessen". Swept from (0, 0, 0) to (4, 0, 0) its first ring stands across
// the rail at x = 0, y 0 to 0.8 (to the rail's left), z 0 to 0.3; along an L
// turning to (4, 4, 0) its last ring stands at y = 4, x 4 - 0.8 = 3.2 to 4,
// z 0 to 0.3. So it stays while the palette is open, after "Schliessen" and
// after the project was saved and opened again, the profile then chosen anew.
enum class AfterMeasuring
{
    // The three states in which the measured profile is swept.
    PaletteOpen,
    PaletteClosed,
    ProjectReopened
};

struct UprightCase
{
    const char* name;
    AfterMeasuring after;
    bool turning;  // along the L, its last ring; else along the straight rail, its first
    // Expected extent of the checked ring across the rail: y on the straight rail, x along the L.
    double acrossLow, acrossHigh;
};

// Lets the test framework print a case by its name.
void PrintTo(const UprightCase& c, std::ostream* os) { *os << c.name; }

class MeasuredProfileSweep : public MorphSweep, public ::testing::WithParamInterface<UprightCase>
{
protected:
    // The profile palette's dialog id, used for its items and its close button.
    static constexpr short ProfilePalette = SectionPalette::DialogId;

    // The profile palette as the user opens it with the morph tool: the main
    // palette from its menu, then its first option.
    void MeasureUprightRectangle()
    {
        SectionPalette& profiles = Main().sectionPalette;
        Menu(MainPaletteMenu);
        DG::ChangeItem(Survanto::MainPaletteDialogId, MainPaletteItems::FirstOptionItem, 1.0);
        ASSERT_TRUE(DG::IsOpen(ProfilePalette));
        DG::ChangeItem(ProfilePalette, SectionPaletteItems::NewProfilePopUp, SectionPaletteItems::MeasureNewProfile);
        ASSERT_TRUE(DG::IsOpen(Curve3DPalette::DialogId));
        Curve3DPalette& measuring = profiles.curvePalette;
        // The third step and its first two points define the vertical plane through (0, 0, 0) and
        // (1, 0, 0), which the following assertion requires.
        DG::ClickItem(Curve3DPalette::DialogId, CurvePaletteItems::ThirdStepItem);
        measuring.AddMeasuredPoint({0, 0, 0}, nullptr);
        measuring.AddMeasuredPoint({1, 0, 0}, nullptr);
        ASSERT_TRUE(measuring.planeDefined);
        DG::ClickItem(Curve3DPalette::DialogId, CurvePaletteItems::EndPointMethodItem);
        // The end point method takes the rectangle's four corners, 0.8 wide and 0.3 high, in that
        // plane.
        for (const API_Coord3D& p : std::vector<API_Coord3D> {{0, 0, 0}, {0.8, 0, 0}, {0.8, 0, 0.3}, {0, 0, 0.3}})
            measuring.AddMeasuredPoint(p, nullptr);
        // The name dialog that opens on creation is answered with a name and accepted, so the
        // profile is stored under it.
        AnswerDialogs([](DG::Dialog& dialog) {
            DG::SetItemText(dialog.resourceId, SectionNamePalette::NameItem, GS::UniString("Gesims"));
            return DG::Accept;
        });
        DG::ClickItem(Curve3DPalette::DialogId, CurvePaletteItems::CreateItem);
        ASSERT_EQ(profiles.profileNames.GetSize(), 1u);
    }
    void SaveAndReopenProject()
    {
        // The folder lives only for this call, and the project is read back before it goes.
        const TempFolder folder;
        const std::string path = folder.path() + "/Umbau.json";
        std::string error;
        ASSERT_TRUE(SimHost::SaveProjectFile(Model(), path, error)) << error;
        SimHost::ProjectModel saved;
        ASSERT_TRUE(SimHost::ReadProjectFile(path, saved, error)) << error;
        Host().OpenProject("Umbau.json", std::move(saved));
        // Opening the project queues commands, which are run so the palette's profile names are
        // loaded again.
        Host().RunPendingCommands();
        ASSERT_EQ(Main().sectionPalette.profileNames.GetSize(), 1u);
        // After reopening, the profile must be chosen again (entry 1) before the palette is
        // closed.
        DG::ChangeItem(ProfilePalette, SectionPaletteItems::ProfileListItem, 1);
        DG::ClickItem(ProfilePalette, SectionPaletteItems::CloseButton);
    }
};

TEST_P(MeasuredProfileSweep, AProfileMeasuredUprightStaysUprightAlongTheRail)
{
    const UprightCase& c = GetParam();
    MeasureUprightRectangle();
    // With the palette closed, the close button's click must return 1.
    if (c.after == AfterMeasuring::PaletteClosed)
    {
        EXPECT_EQ(DG::ClickItem(ProfilePalette, SectionPaletteItems::CloseButton), 1) << "Schliessen closes";
    }
    if (c.after == AfterMeasuring::ProjectReopened) SaveAndReopenProject();
    if (c.turning)
        SetRail({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    else
        SetRail({{0, 0, 0}, {4, 0, 0}});
    Sweep();
    ASSERT_NE(Morph(), nullptr);
    struct Span
    {
        // Starts inverted so the first value taken sets both bounds.
        double low = 1e9, high = -1e9;
        void Take(double v) { low = std::min(low, v), high = std::max(high, v); }
    };
    Span across, height;
    for (const API_Coord3D& v : Morph()->memo.morphBody.vertices)
    {
        // Keeps only the vertices of the checked ring: y = 4 for the L's last ring, x = 0 for the
        // straight rail's first.
        const bool inRing = c.turning ? std::fabs(v.y - 4.0) < 1e-9 : std::fabs(v.x) < 1e-9;
        if (!inRing) continue;
        across.Take(c.turning ? v.x : v.y);
        height.Take(v.z);
    }
    EXPECT_NEAR(across.low, c.acrossLow, 1e-9);
    EXPECT_NEAR(across.high, c.acrossHigh, 1e-9);
    EXPECT_NEAR(height.low, 0.0, 1e-9);
    EXPECT_NEAR(height.high, 0.3, 1e-9);
}

// Five cases; the reopened project is checked on the straight rail only.
INSTANTIATE_TEST_SUITE_P(
    MorphSweep, MeasuredProfileSweep,
    ::testing::Values(UprightCase {"palette open, straight rail", AfterMeasuring::PaletteOpen, false, 0.0, 0.8},
                      UprightCase {"palette open, L-shaped rail", AfterMeasuring::PaletteOpen, true, 3.2, 4.0},
                      UprightCase {"palette closed, straight rail", AfterMeasuring::PaletteClosed, false, 0.0, 0.8},
                      UprightCase {"palette closed, L-shaped rail", AfterMeasuring::PaletteClosed, true, 3.2, 4.0},
                      UprightCase {"project reopened, straight rail", AfterMeasuring::ProjectReopened, false, 0.0, 0.8}),
    CaseName());
