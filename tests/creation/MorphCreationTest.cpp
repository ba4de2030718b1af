/*
 * Tests morphs built from measured points, either handed over as a list or taken from selected
 * measured-point markers. Place and Select put markers and a selection into the simulated model,
 * and Run switches the three morph items on and calls CreateMorphFromPoints. Morph and Calls then
 * read the result and the host's call log. The mesh builder's faces each become one polygon with
 * three vertices and edges of its own, inside one undoable command. After every run the morph
 * items are off. Too few usable points, points in one vertical plane or repeated plan positions
 * give no morph or drop points, with an alert.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CreationFixture.hpp"
#include "DelaunayTiling.hpp"
#include "ElementServices.hpp"
#include "creation/MorphMeshBuilder.hpp"
#include "frame/UInterface.hpp"
#include "measuring/MainPaletteItems.hpp"

// Morphs from measured points: the points handed over or the selected measured-point
// markers, one undoable command, one polygon of three vertices and edges per face.

namespace
{

constexpr const char* Marker = "{2B4469A5-2D30-426D-B5E1-C290A9528079}-{FE5C8B03-8CAB-48E2-92B7-DBE442FC35BB}";
// This part shares Marker's first braced id and differs in the second. The compatible-part case
// shows it still counts as a measured-point marker.
constexpr const char* MarkerOtherRevision = "{2B4469A5-2D30-426D-B5E1-C290A9528079}-{11111111-8CAB-48E2-92B7-DBE442FC35BB}";
constexpr const char* StationMarker = "{DC8764CE-AE59-4E76-A3A3-B41A0616EE75}-{BA12C4D0-B53B-4AE3-898F-FCFB15B1839A}";
// MissingPart has no library entry, so an object placed with it is never a marker.
constexpr std::int32_t MarkerPart = 1, CompatiblePart = 2, OtherPart = 3, MissingPart = 9;
// The palette items Run switches on. The side-plane test marks 75 as the side planes.
constexpr std::int16_t MorphItems[] = {62, 75, 77};

API_AddParType Parameter(const char* name, double value)
{
    auto p = ClearedRecord<API_AddParType>();
    p.typeID = APIParT_Real;
    // strncpy copies at most size − 1 characters, so the cleared record's last byte keeps the name
    // terminated.
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.value = value;
    return p;
}

SimHost::LibraryPartEntry PartWithId(const char* uniqueId)
{
    SimHost::LibraryPartEntry part;
    part.uniqueId = uniqueId;
    return part;
}

}  // namespace

class MorphCreation : public CreationFixture
{
protected:
    void SetUp() override
    {
        CreationFixture::SetUp();
        Model().libraryParts[MarkerPart] = PartWithId(Marker);
        Model().libraryParts[CompatiblePart] = PartWithId(MarkerOtherRevision);
        Model().libraryParts[OtherPart] = PartWithId(StationMarker);
        // Storey 1 at level 3.0 lets markers placed on it show that vertex heights add the
        // storey's level.
        Model().content.storeyLevels[1] = 3.0;
    }

    // A placed object as the marker placement leaves a measured-point marker.
    API_Guid Place(std::int32_t part, double x, double y, double elevation, std::int16_t storey = 0,
                   API_ElemTypeID type = API_ObjectID)
    {
        SimHost::StoredElement placed;
        placed.record = Model().DefaultsFor(type, 0).record;
        placed.record.header.guid = Model().NewGuid();
        placed.record.header.floorInd = storey;
        placed.record.object.libraryPartIndex = part;
        placed.record.object.position = {x, y};
        placed.record.object.elevation = elevation;
        // Size and the parameter list give the object the shape of a placed marker.
        placed.record.object.sizeA = placed.record.object.sizeB = 0.3;
        placed.memo.params = {Parameter("zzyzx", 0.3), Parameter("penHotPoint", 36), Parameter("idvisible", 0),
                              Parameter("bIsStandort", 0)};
        Model().content.elements.push_back(placed);
        return placed.record.header.guid;
    }
    API_Guid PlaceWall()
    {
        SimHost::StoredElement wall;
        wall.record = Model().DefaultsFor(API_WallID, 0).record;
        wall.record.header.guid = Model().NewGuid();
        wall.record.wall.endC = {4, 0};
        Model().content.elements.push_back(wall);
        return wall.record.header.guid;
    }
    void Select(const std::vector<API_Guid>& guids)
    {
        Model().selection.clear();
        for (const API_Guid& guid : guids)
        {
            auto neig = ClearedRecord<API_Neig>();
            neig.guid = guid;
            // neigID follows the element's own type, so a wall or a lamp is selected as what it
            // is.
            neig.neigID = SimHost::NeigOfElementType(Model().Find(guid)->record.header.typeID);
            Model().selection.push_back(neig);
        }
    }
    void Run(const std::vector<API_Coord3D>* given = nullptr)
    {
        for (const std::int16_t item : MorphItems) SetItem(item, 1.0);
        TypVektor<API_Coord3D> list;
        // A null list makes CreateMorphFromPoints use the selected markers; otherwise the given
        // points are copied into a TypVektor.
        if (given != nullptr)
            for (const API_Coord3D& p : *given) list.Add(p);
        Main().CreateMorphFromPoints(given != nullptr ? &list : nullptr);
    }
    const SimHost::StoredElement* Morph()
    {
        // The last morph in the list wins, so a stale earlier one cannot hide a new one.
        const SimHost::StoredElement* found = nullptr;
        for (const SimHost::StoredElement& e : Model().content.elements)
            if (e.record.header.typeID == API_MorphID) found = &e;
        return found;
    }
    void ExpectItemsOff(const char* name)
    {
        for (const std::int16_t item : MorphItems) EXPECT_EQ(Main().MainPaletteItemValue(item), 0.0) << name << ", item " << item;
    }
    std::size_t Calls(const std::string& name)
    {
        const auto& log = Host().CallLog();
        // Counts the exact call name in the host's log.
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), name));
    }
};

TEST_F(MorphCreation, ThreeSelectedMarkersMakeOneTriangle)
{
    Model().DefaultsFor(API_MorphID, 0).record.header.floorInd = 1;
    // Each elevation is added to its marker's storey level: 3.0 + 0.5 = 3.5, 0 + 1.0 = 1.0, 3.0 −
    // 0.2 = 2.8.
    Select({Place(MarkerPart, 0, 0, 0.5, 1), Place(MarkerPart, 4, 0, 1.0, 0), Place(MarkerPart, 0, 3, -0.2, 1)});
    Run();

    const SimHost::StoredElement* morph = Morph();
    ASSERT_NE(morph, nullptr);
    const API_MorphBody& body = morph->memo.morphBody;
    ASSERT_EQ(body.vertices.size(), 3u);
    const std::vector<API_Coord3D> expected {{0, 0, 3.5}, {4, 0, 1.0}, {0, 3, 2.8}};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_DOUBLE_EQ(body.vertices[k].x, expected[k].x);
        EXPECT_DOUBLE_EQ(body.vertices[k].y, expected[k].y);
        EXPECT_DOUBLE_EQ(body.vertices[k].z, expected[k].z) << "the storey's level and the elevation";
    }
    // Edge and polygon indices count from 1, and the last edge closes the loop back to vertex 1.
    EXPECT_EQ(body.edges, (std::vector<std::array<std::int32_t, 2>> {{1, 2}, {2, 3}, {3, 1}}));
    ASSERT_EQ(body.polygons.size(), 1u);
    EXPECT_EQ(body.polygons[0].edges, (std::vector<std::int32_t> {1, 2, 3}));
    ASSERT_EQ(morph->memo.morphMaterialMapTable.size(), 1u);
    EXPECT_EQ(morph->memo.morphMaterialMapTable[0].attributeIndex, 2);
    EXPECT_TRUE(morph->memo.morphMaterialMapTable[0].overridden);
    EXPECT_EQ(morph->record.header.floorInd, 1) << "the tool's storey, not moved";
    // The morph stays on storey 1 at 3.0, and the transformation's z shift of −3 brings the body
    // back down to project heights.
    EXPECT_EQ(morph->record.morph.transformation[11], -3.0) << "placed from its storey at 3 down to the project's heights";
    API_Elem_Head header = morph->record.header;
    auto box = ClearedRecord<API_Box3D>();
    // The host request fills a 3D box for the morph's header; its z range is the lowest and
    // highest absolute heights, 1.0 and 3.5.
    ASSERT_EQ(HostDatabaseRequest(FourCC("CABO"), &header, &box), NoError);
    EXPECT_EQ(std::vector<double>({box.zMin, box.zMax}), std::vector<double>({1.0, 3.5}));
    EXPECT_EQ(Model().undoSteps.size(), 1u);
    // Every body builder the creation takes from the host must be handed back.
    EXPECT_TRUE(Host().bodyBuilders_.empty()) << "the body builder is given back";
    EXPECT_TRUE(Main().elementCreated);
    ExpectItemsOff("three markers");
}

TEST_F(MorphCreation, OnlySelectedMarkersGivePoints)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<API_Guid>()> select;
        std::uint32_t points;
    };
    // The count is what reached the mesh builder; a morph and one undo step follow only when three
    // points did. Walls, lamps, other parts and missing parts give no point.
    const Case cases[] = {
        {"two markers",
         [&] {
             return std::vector<API_Guid> {Place(MarkerPart, 0, 0, 0), Place(MarkerPart, 1, 0, 0)};
         },
         0},
        {"two markers and a wall",
         [&] {
             return std::vector<API_Guid> {Place(MarkerPart, 0, 0, 0), PlaceWall(), Place(MarkerPart, 1, 0, 0)};
         },
         2},
        {"other objects and a lamp",
         [&] {
             return std::vector<API_Guid> {Place(MarkerPart, 0, 0, 0),
                                           Place(OtherPart, 5, 5, 0),
                                           Place(MarkerPart, 1, 0, 0),
                                           Place(MarkerPart, 0, 1, 0),
                                           Place(MarkerPart, 2, 2, 0, 0, API_LampID),
                                           Place(MissingPart, 3, 3, 0)};
         },
         3},
        {"a compatible part",
         [&] {
             return std::vector<API_Guid> {Place(MarkerPart, 0, 0, 0), Place(CompatiblePart, 1, 0, 0),
                                           Place(MarkerPart, 0, 1, 0)};
         },
         3},
    };
    for (const Case& c : cases)
    {
        // Elements and undo steps are cleared so that each case counts only its own morph and
        // step.
        Model().content.elements.clear();
        Model().undoSteps.clear();
        Select(c.select());
        Run();
        EXPECT_EQ(Main().meshBuilder.Points().GetSize(), c.points) << c.name;
        EXPECT_EQ(Morph() != nullptr, c.points == 3) << c.name;
        EXPECT_EQ(Model().undoSteps.size(), c.points == 3 ? 1u : 0u) << c.name;
        ExpectItemsOff(c.name);
    }
}

TEST_F(MorphCreation, EveryFaceBringsThreeVerticesAndEdgesOfItsOwn)
{
    std::vector<API_Coord3D> grid;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) grid.push_back({double(column), double(row), 0.1 * row * column});
    struct Case
    {
        double thickness;
        std::size_t faces;
    };
    // With a thickness, each of the 8 triangles becomes a prism: 2 triangles and 3 quads split
    // into 6 more, giving 8 faces each, 64 in all.
    for (const Case& c : {Case {0.0, 8}, Case {0.25, 64}})
    {
        Model().content.elements.clear();
        SetItem(MainPaletteItems::MorphDepthItem, c.thickness);
        DG::PopupSelectItem(Survanto::MainPaletteDialogId, MainPaletteItems::MorphKindItem, 1);
        Run(&grid);
        const SimHost::StoredElement* morph = Morph();
        ASSERT_NE(morph, nullptr);
        const API_MorphBody& body = morph->memo.morphBody;
        EXPECT_EQ(body.vertices.size(), 3 * c.faces);
        EXPECT_EQ(body.edges.size(), 3 * c.faces);
        ASSERT_EQ(body.polygons.size(), c.faces);
        for (std::size_t f = 0; f < c.faces; ++f)
        {
            // Face f owns vertices and edges 3f+1 to 3f+3. Its third edge closes the triangle from
            // its last vertex back to its first.
            const auto v = static_cast<std::int32_t>(3 * f);
            EXPECT_EQ(body.polygons[f].edges, (std::vector<std::int32_t> {v + 1, v + 2, v + 3}));
            EXPECT_EQ(body.edges[3 * f + 2], (std::array<std::int32_t, 2> {v + 3, v + 1}));
        }
        // Only the flat case has faces that are exactly the triangulation of the plan points.
        if (c.thickness == 0.0)
        {
            std::vector<Geometry::Coord> plan;
            for (const API_Coord3D& p : grid) plan.push_back({p.x, p.y});
            ExpectDelaunayFaces(plan, Main().meshBuilder.Faces());
        }
    }
}

// The kind is the entry the pop-up shows, whatever value the item holds.
TEST_F(MorphCreation, TheSecondKindExtrudesAlongTheMeasuredVector)
{
    const std::vector<API_Coord3D> square {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    SetItem(MainPaletteItems::MorphDepthItem, 0.5);
    // The item's value says 1, but the pop-up shows entry 2, and the shown entry decides the kind.
    SetItem(MainPaletteItems::MorphKindItem, 1.0);
    DG::PopupSelectItem(Survanto::MainPaletteDialogId, MainPaletteItems::MorphKindItem, 2);
    // The two action points give the measured vector along x.
    SetPoints({{0, 0, 0}, {1, 0, 0}});
    Run(&square);
    ASSERT_NE(Morph(), nullptr);
    const API_MorphBody& body = Morph()->memo.morphBody;
    // Each of the square's 2 triangles becomes a prism of 8 faces, 16 in all.
    EXPECT_EQ(body.polygons.size(), 16u) << "two triangles become prisms";
    double highestZ = 0.0;
    for (const API_Coord3D& v : body.vertices) highestZ = std::max(highestZ, std::abs(v.z));
    EXPECT_NEAR(highestZ, 0.0, 1e-9) << "the prisms end on the plane across the vector, not above the surface";
    // Some vertex at x 0.5 away from the y = 0 edge shows that the body reaches the depth 0.5
    // along the vector's direction.
    EXPECT_TRUE(std::any_of(body.vertices.begin(), body.vertices.end(),
                            [](const API_Coord3D& v) { return std::abs(v.x - 0.5) < 1e-9 && v.y > 0.1; }));
}

TEST_F(MorphCreation, WithoutAFaceNoCommandRuns)
{
    // All four points lie on one line in plan, so the builder finds no face.
    const std::vector<API_Coord3D> line {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 1}};
    Run(&line);
    Select({Place(MarkerPart, 0, 0, 0), Place(MarkerPart, 1, 0, 0)});
    Run();
    EXPECT_EQ(Morph(), nullptr);
    // Without a face, not even the undoable command is started.
    EXPECT_EQ(Calls("HostCallUndoableCommand"), 0u);
    EXPECT_TRUE(Model().undoSteps.empty());
    ExpectItemsOff("no face");
}

// Markers on one straight line in plan, typed with decimals, stand in one
// vertical plane: no morph, and the user is told once.
TEST_F(MorphCreation, MarkersInOneVerticalPlaneMakeNoMorphAndTellTheUser)
{
    const std::string told =
        "Survanto - Warnung!: Es kann kein Morph erzeugt werden: Die Punkte liegen in einer senkrechten Ebene.";
    struct Case
    {
        const char* name;
        int markers;
        double rise;  // elevation gained per marker
    };
    const Case cases[] = {
        {"twenty markers at one height", 20, 0.0},
        {"twenty markers climbing", 20, 0.17},
        {"three markers on one line in space", 3, 0.31},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        DG::ClearRecordedAlerts();
        std::vector<API_Guid> markers;
        for (int k = 0; k < c.markers; ++k)
            markers.push_back(Place(MarkerPart, 0.37 + 0.13 * k, 1.21 + 0.29 * k, 0.3 + c.rise * k));
        Select(markers);
        Run();
        EXPECT_EQ(Morph(), nullptr) << c.name;
        std::vector<std::string> alerts;
        for (const DG::AlertRecord& alert : DG::RecordedAlerts())
            alerts.push_back(alert.title.ToUtf8() + ": " + alert.text1.ToUtf8());
        // Alerts were cleared before the case, so exactly one alert proves the user is told once.
        EXPECT_EQ(alerts, std::vector<std::string> {told}) << c.name;
        ExpectItemsOff(c.name);
    }
}

// Two markers stand on others' plan positions: they are left out, the morph is
// made of the rest, and one alert tells of both.
TEST_F(MorphCreation, MarkersAtOnePlanPositionAreLeftOutWithOneAlert)
{
    // (1,1) and (2,2) each appear twice, and one of each pair is dropped. That leaves five plan
    // positions: the square's corners and its centre.
    Select({Place(MarkerPart, 0, 0, 0), Place(MarkerPart, 2, 0, 0), Place(MarkerPart, 2, 2, 0), Place(MarkerPart, 0, 2, 0),
            Place(MarkerPart, 1, 1, 0.5), Place(MarkerPart, 1, 1, 3), Place(MarkerPart, 2, 2, 1)});
    Run();
    ASSERT_NE(Morph(), nullptr);
    EXPECT_EQ(Main().meshBuilder.Faces().GetSize(), 4u) << "the square and its centre";
    ExpectDelaunayFaces({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, Main().meshBuilder.Faces());
    ASSERT_EQ(DG::RecordedAlerts().size(), 1u);
    const DG::AlertRecord& alert = DG::RecordedAlerts().front();
    // An information alert, not a warning: the morph is still made.
    EXPECT_EQ(alert.type, AlertInformation);
    EXPECT_EQ(alert.title.ToUtf8(), "Survanto - Meldung.");
    EXPECT_EQ(
        alert.text1.ToUtf8(),
        "Einige Punkte wurden für den Morph ausgelassen, weil im Grundriss an derselben Stelle schon ein anderer Punkt liegt.");
}

TEST_F(MorphCreation, SidePlanesTakeTheirPointsFromTheRunningAction)
{
    DG::PopupSelectItem(Survanto::MainPaletteDialogId, MainPaletteItems::MorphKindItem, 1);
    // Six action points that the run uses up. Some have a negative x or y, and every marker lies
    // at x, y ≥ 0.
    SetPoints({{5, 5, 0}, {5, 5, 4}, {-1, 0, 9}, {-1, 5, 9}, {0, -1, 9}, {5, -1, 9}});
    Select({Place(MarkerPart, 0, 0, 1), Place(MarkerPart, 2, 0, 1), Place(MarkerPart, 0, 2, 1), Place(MarkerPart, 2, 2, 1)});
    Run();  // item 75 on: the side planes
    ASSERT_NE(Morph(), nullptr);
    EXPECT_EQ(Main().actionPoints.GetSize(), 0u) << "the six plane points are taken";
    bool cornerUsed = false;
    // A vertex below 0 in x or y can only come from the plane points.
    for (const API_Coord3D& v : Morph()->memo.morphBody.vertices) cornerUsed = cornerUsed || v.x < 0 || v.y < 0;
    EXPECT_TRUE(cornerUsed);
}

// Markers typed with decimals near one straight line in plan: no face is lower than
// the tolerance, also where the line is the boundary, and the faces cover the region.
TEST_F(MorphCreation, MarkersNearALineMakeNoFlatFaces)
{
    // Maps a distance s along the unit direction (0.6,0.8) and a distance across it along
    // (−0.8,0.6), starting from (12,3), so lengths are kept: along(1,0) is (12.6,3.8).
    const auto along = [](double s, double across) {
        return API_Coord {12 + 0.6 * s - 0.8 * across, 3 + 0.8 * s + 0.6 * across};
    };
    struct Case
    {
        const char* name;
        std::vector<API_Coord> markers;
        std::size_t faces;
        double area;
        std::vector<std::set<std::size_t>> expected;  // when one triangulation is right
    };
    const Case cases[] = {
        // Seven markers 0.7 apart, the fourth 3e-5 off the line: only the fan from it
        // is high enough. Height over the longest edge: 0-1-3 and 3-5-6 1e-5
        // (0.7 / 2.1 of 3e-5), 1-2-3 and 3-4-5 1.5e-5, 2-3-4 3e-5; area 4.2 · 3e-5 / 2.
        {"seven markers, one off the line",
         {along(0, 0), along(0.7, 0), along(1.4, 0), along(2.1, 3e-5), along(2.8, 0), along(3.5, 0), along(4.2, 0)},
         5,
         6.3e-5,
         {{0, 1, 3}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {3, 5, 6}}},
        // A kerb 0.15 wide, five markers 0.5 apart on each of its edges: all ten on
        // the boundary give 2 · 10 - 10 - 2 = 8 faces over 2.0 · 0.15.
        {"kerb",
         {along(0, 0), along(0.5, 0), along(1, 0), along(1.5, 0), along(2, 0), along(0, 0.15), along(0.5, 0.15), along(1, 0.15),
          along(1.5, 0.15), along(2, 0.15)},
         8,
         0.3,
         {}},
    };
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        std::vector<API_Guid> markers;
        for (const API_Coord& m : c.markers) markers.push_back(Place(MarkerPart, m.x, m.y, 0.2));
        Select(markers);
        Run();
        ASSERT_NE(Morph(), nullptr) << c.name;
        // Exact comparison finds the marker whose coordinates the vertex carries unchanged. No
        // match returns the count of markers, which no face should contain.
        const auto markerAt = [&c](const MorphMeshBuilder::Point& v) {
            for (std::size_t i = 0; i < c.markers.size(); ++i)
                if (c.markers[i].x == v.x && c.markers[i].y == v.y) return i;
            return c.markers.size();
        };
        std::vector<std::set<std::size_t>> faces;
        std::set<std::size_t> corners;
        double area = 0.0;
        for (const MeshFaceData& f : Main().meshBuilder.Faces())
        {
            const auto& v = f.vertices;
            // The absolute cross product is twice the triangle's area in plan.
            const double twiceArea = std::abs((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x));
            const double longest =
                std::max({std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), std::hypot(v[2].x - v[1].x, v[2].y - v[1].y),
                          std::hypot(v[0].x - v[2].x, v[0].y - v[2].y)});
            // Twice the area over the longest edge is the face's height over that edge. It must
            // not fall below the flatness tolerance, with a little rounding allowed.
            EXPECT_GT(twiceArea / longest, 0.99e-5) << c.name << ": a flat face";
            area += twiceArea / 2;
            faces.push_back({markerAt(v[0]), markerAt(v[1]), markerAt(v[2])});
            corners.insert(faces.back().begin(), faces.back().end());
        }
        EXPECT_EQ(faces.size(), c.faces) << c.name;
        // The face areas have to add up to the region's area: 4.2·3e-5 / 2 = 6.3e-5 for the seven
        // markers, 2.0·0.15 = 0.3 for the kerb.
        EXPECT_NEAR(area, c.area, 1e-12) << c.name << ": the region is covered";
        EXPECT_EQ(corners.size(), c.markers.size()) << c.name << ": every marker is a corner";
        if (!c.expected.empty())
        {
            // Sorting the sets makes the comparison independent of the order the builder made the
            // faces in.
            std::sort(faces.begin(), faces.end());
            EXPECT_EQ(faces, c.expected) << c.name;
        }
    }
}
