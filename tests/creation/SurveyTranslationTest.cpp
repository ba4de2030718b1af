/*
 * Runs every element creator twice: on a fresh project near the origin, and on one with the survey
 * shifted by East, North and Up. It expects the same elements, with each number moved by the shift
 * its Follows kind names. Play starts the survey through StartSurvey, which resets the project,
 * raises the home storey and places the station, then hands the shift to the case's lambda. Every
 * element is then turned into named Quantities by QuantitiesOf, and Moved predicts each far value
 * from its near one within a length or angle tolerance. A second test checks one sloping beam
 * against a hand-worked level, slope and offset.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CreationFixture.hpp"
#include "ElementGeometry.hpp"
#include "RS/ResourceModule.hpp"
#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "frame/MenuIds.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "profiles/SectionPalette.hpp"

// Every creator once near the project origin and once with the survey moved to
// national-grid coordinates: the same elements, moved. The home storey rises with
// the survey, so heights above it stay what they were and absolute heights move.

namespace
{

// Near 5.6 million, floats are spaced 0.5 apart, so any value passed through single precision
// would miss the 1e-4 length tolerance.
constexpr double East = 2500000.0, North = 5600000.0, Up = 400.0;
constexpr double LengthTolerance = 1e-4, AngleTolerance = 1e-6;

// How a number of an element follows the survey when it moves.
enum class Follows
{
    East,
    North,
    Height,    // an absolute height
    Nothing,   // a length, or a height above the home storey
    AngleOnly  // an angle
};

// One named number of an element, with how it should follow the shift.
struct Quantity
{
    std::string name;
    double value;
    Follows follows;
};

using Quantities = std::vector<Quantity>;

// Plan x follows East and y follows North. The ".x" and ".y" suffixes make a failure point at the
// exact coordinate.
void Plan(Quantities& q, const std::string& name, const API_Coord& c)
{
    q.push_back({name + ".x", c.x, Follows::East});
    q.push_back({name + ".y", c.y, Follows::North});
}

// A running index in the name keeps entries with the same prefix apart in failure messages.
void Lengths(Quantities& q, const std::string& name, std::initializer_list<double> values)
{
    int i = 0;
    for (const double v : values) q.push_back({name + std::to_string(i++), v, Follows::Nothing});
}

void Angles(Quantities& q, const std::string& name, std::initializer_list<double> values)
{
    int i = 0;
    for (const double v : values) q.push_back({name + std::to_string(i++), v, Follows::AngleOnly});
}

// A 3 x 4 frame placed above the home storey: its translation moves in plan.
void Frame(Quantities& q, const std::string& name, const double (&t)[12])
{
    for (int i = 0; i < 12; ++i)
    {
        // Entries 3 and 7 are the x and y translation and move with the survey. Entry 11, the
        // height, stays with the home storey, as do the rotation entries.
        const Follows follows = i == 3 ? Follows::East : i == 7 ? Follows::North : Follows::Nothing;
        q.push_back({name + "[" + std::to_string(i) + "]", t[i], follows});
    }
}

void PolygonCoords(Quantities& q, const std::vector<API_Coord>& coords)
{
    // Starts at 1, skipping the unused first entry; the closing repeat is compared like any other
    // corner.
    for (std::size_t i = 1; i < coords.size(); ++i) Plan(q, "coord" + std::to_string(i), coords[i]);
}

void PolygonArcs(Quantities& q, const std::vector<API_PolyArc>& arcs)
{
    for (const API_PolyArc& arc : arcs)
    {
        // Vertex indices are kept as Nothing, so they must come out the same in both runs.
        Lengths(q, "arc.vertices", {double(arc.begIndex), double(arc.endIndex)});
        Angles(q, "arc.angle", {arc.arcAngle});
    }
}

// The numbers that place and size the element, with how each follows the survey.
Quantities QuantitiesOf(const SimHost::StoredElement& e)
{
    Quantities q;
    const API_Element& r = e.record;
    switch (r.header.typeID)
    {
        case API_WallID:
            Plan(q, "begin", r.wall.begC);
            Plan(q, "end", r.wall.endC);
            Angles(q, "angle", {r.wall.arcAngle, r.wall.slantAngle});
            // These heights and offsets are relative to the home storey, which rises with the
            // survey, so they follow Nothing.
            Lengths(q, "size", {r.wall.thickness, r.wall.thickness1, r.wall.height, r.wall.bottomOffset});
            // Which face the reference line keeps, chosen by the station's side.
            Lengths(q, "referenceLine", {double(r.wall.referenceLineCode)});
            break;
        case API_ColumnID:
            Plan(q, "origin", r.column.origin);
            Angles(q, "angle", {r.column.axisRotationAngle, r.column.slantAngle, r.column.slantDirectionAngle});
            Lengths(q, "size", {r.column.width, r.column.depth, r.column.height, r.column.bottomOffset});
            break;
        case API_BeamID:
            Plan(q, "begin", r.beam.begC);
            Plan(q, "end", r.beam.endC);
            Angles(q, "angle", {r.beam.slantAngle});
            Lengths(q, "size", {r.beam.width, r.beam.height, r.beam.level, r.beam.offset});
            break;
        case API_SlabID:
            Lengths(q, "size", {r.slab.thickness, r.slab.bottomOffset});
            PolygonCoords(q, e.memo.coords);
            PolygonArcs(q, e.memo.parcs);
            break;
        case API_HatchID:
        case API_PolyLineID:
            PolygonCoords(q, e.memo.coords);
            PolygonArcs(q, e.memo.parcs);
            break;
        case API_MeshID:
            Lengths(q, "size", {r.mesh.skirtHeight, r.mesh.bottomOffset});
            PolygonCoords(q, e.memo.coords);
            // Mesh heights follow Nothing because the home storey rises by Up in the moved run.
            for (const double z : e.memo.meshPolyZ) Lengths(q, "polyZ", {z});
            for (const API_MeshLevelCoord& c : e.memo.meshLevelCoords)
            {
                Plan(q, "level", {c.c.x, c.c.y});
                Lengths(q, "level.z", {c.c.z});
            }
            break;
        case API_RoofID:
            Plan(q, "pivotBegin", r.roof.baseLineBegC);
            Plan(q, "pivotEnd", r.roof.baseLineEndC);
            Angles(q, "slope", {r.roof.slopeAngle});
            Lengths(q, "size", {r.roof.thickness, r.roof.bottomOffset});
            PolygonCoords(q, e.memo.coords);
            break;
        case API_ObjectID:
        case API_LampID:
            Plan(q, "position", r.object.position);
            Angles(q, "angle", {r.object.angle});
            Lengths(q, "size", {r.object.elevation, r.object.sizeA, r.object.sizeB});
            break;
        case API_WindowID:
        case API_DoorID:
            // Windows and doors are compared by lengths only, none of which moves with the survey.
            Lengths(q, "size", {r.window.width, r.window.height, r.window.sillHeight, r.window.position, r.window.revealDepth});
            break;
        case API_ShellID:
            Lengths(q, "level", {r.shell.level});
            Frame(q, "basePlane", r.shell.basePlane);
            Angles(q, "revolved", {r.shell.revolved.slantAngle, r.shell.revolved.revolutionAngle, r.shell.revolved.begAngle});
            for (const SimHost::ShellPolygon& shape : e.shell.shapes)
                for (const API_Coord& c : shape.coords) Lengths(q, "shape", {c.x, c.y});
            break;
        case API_MorphID:
            for (const API_Coord3D& v : e.memo.morphBody.vertices)
            {
                // Each vertex is placed through the morph's transformation before comparing. A
                // shift held either in the transformation or in the vertices therefore compares
                // the same.
                const API_Coord3D placed = SimHost::Transformed(r.morph.transformation, v);
                Plan(q, "vertex", {placed.x, placed.y});
                Lengths(q, "vertex.z", {placed.z});
            }
            break;
        case API_LineID:
            Plan(q, "begin", r.line.begC);
            Plan(q, "end", r.line.endC);
            break;
        case API_ArcID:
        case API_CircleID:
            Plan(q, "centre", r.arc.centre);
            Lengths(q, "size", {r.arc.radius, r.arc.axisRatio});
            Angles(q, "angle", {r.arc.begAngle, r.arc.endAngle});
            break;
        case API_HotspotID:
            Plan(q, "position", r.hotspot.position);
            Lengths(q, "height", {r.hotspot.height});
            break;
        case API_LevelDimensionID:
            Plan(q, "position", r.levelDimension.position);
            // The one absolute height: the level dimension's level rises by Up.
            q.push_back({"level", r.levelDimension.level, Follows::Height});
            break;
        // Any element type not listed here fails the test and yields no quantities.
        default: ADD_FAILURE() << "no quantities for element type " << r.header.typeID;
    }
    return q;
}

// Predicts the far value from the near one. Lengths, heights above the home storey and angles come
// back unchanged.
double Moved(const Quantity& q)
{
    switch (q.follows)
    {
        case Follows::East: return q.value + East;
        case Follows::North: return q.value + North;
        case Follows::Height: return q.value + Up;
        default: return q.value;
    }
}

}  // namespace

// One element as the project holds it.
struct Made
{
    API_ElemTypeID type;
    Quantities quantities;
};

class SurveyTranslationTest : public CreationFixture
{
protected:
    using Survey = std::function<void(const API_Coord3D& shift)>;

    // The survey played on a fresh project, unmoved or moved; the station stands
    // south-west of the points either way.
    std::vector<Made> Play(const Survey& survey, bool moved)
    {
        // The survey uses the shift returned here. Elements are read in the model's order, which
        // must match between the near and the far run.
        survey(StartSurvey(moved));
        std::vector<Made> made;
        for (const SimHost::StoredElement& e : Model().content.elements)
            made.push_back({e.record.header.typeID, QuantitiesOf(e)});
        return made;
    }

    // A fresh project, its home storey and the station moved with the survey; the shift.
    API_Coord3D StartSurvey(bool moved)
    {
        Host().NewProject();
        // Raising storey 0 by Up keeps the heights above it equal in both runs.
        Model().content.storeyLevels[0] = moved ? Up : 0.0;
        shift_ = moved ? API_Coord3D {East, North, Up} : API_Coord3D {0.0, 0.0, 0.0};
        PlaceStation();
        return shift_;
    }
    void PlaceStation()
    {
        // Five metres west and south of the shifted origin, so each measured line is seen from the
        // same side in both runs.
        measuringState.stationX = shift_.x - 5.0;
        measuringState.stationY = shift_.y - 5.0;
    }

    static std::vector<API_Coord3D> Shifted(const std::vector<API_Coord3D>& points, const API_Coord3D& shift)
    {
        std::vector<API_Coord3D> moved;
        // Every coordinate is shifted, z included, because measured heights are absolute.
        for (const API_Coord3D& p : points) moved.push_back({p.x + shift.x, p.y + shift.y, p.z + shift.z});
        return moved;
    }
    void Measure(const std::vector<API_Coord3D>& points, const API_Coord3D& shift) { SetPoints(Shifted(points, shift)); }
    void Measure(std::int16_t option, const std::vector<API_Coord3D>& points, const API_Coord3D& shift)
    {
        ChooseOption(option);
        Measure(points, shift);
    }
    void ChooseEntry(std::int16_t item, std::int16_t entry)
    {
        SetItem(item, 1.0);
        // Sets the item first, then selects the entry as the dialog would report it.
        DG::PopupSelectItem(Survanto::MainPaletteDialogId, item, entry);
    }

    // The curve palette set up afresh for the tool, nothing measured yet, opened
    // as the user opens it: the main palette from its menu, then the option that
    // opens the curve palette for a polyline, slab, fill or morph. Walls take over
    // the palette opened for a slab when the wall tool is chosen while it is open
    // and its wall chain option is pressed.
    void OpenCurvePalette(API_ElemTypeID tool)
    {
        // Opening the main palette starts a fresh measuring session: the station is placed again.
        if (Main().GetOpenMode() == CDialogBase::Closed)
        {
            Menu(MainPaletteMenu);
            PlaceStation();
        }
        Curve3DPalette& curves = Main().curvePalette;
        // Closing an already open curve palette first, so the tool starts with nothing measured.
        if (curves.GetOpenMode() != CDialogBase::Closed) curves.Close();
        const API_ElemTypeID opener = tool == API_WallID ? API_SlabID : tool;
        Host().SelectTool(opener, 0);
        using namespace MainPaletteItems;
        DG::ChangeItem(Survanto::MainPaletteDialogId, opener == API_PolyLineID ? FirstOptionItem : SecondOptionItem, 1.0);
        // Every tool but the wall is ready once its opener's option has been pressed.
        if (tool != API_WallID) return;
        Host().SelectTool(API_WallID, 0);
        DG::ChangeItem(Survanto::MainPaletteDialogId, SecondOptionItem, 1.0);
    }
    // Items of the curve palette pressed in turn: methods, steps, closure, "Erstellen".
    static void Press(std::initializer_list<std::int16_t> items)
    {
        // Items are clicked in the order given, so method, step and closure are set before the
        // points that use them.
        for (const std::int16_t item : items) DG::ClickItem(Curve3DPalette::DialogId, item);
    }
    // The points go to the curve palette, and the palettes show what they now
    // offer, as after every measured point.
    void MeasureCurve(const std::vector<API_Coord3D>& points, const API_Coord3D& shift)
    {
        for (const API_Coord3D& p : Shifted(points, shift))
        {
            Main().curvePalette.AddMeasuredPoint(p, nullptr);
            Main().UpdateMainPalette();
        }
    }
    // The morph's cross-section: a square of 0.8 by 0.3.
    void UseSquareProfile()
    {
        SectionPalette::SectionDataType square;
        // Entry 0 is unused. The next five run round the square and back to its start, which is
        // why the contour ends at index 5.
        for (const API_Coord& c : std::vector<API_Coord> {{}, {0, 0}, {0.8, 0}, {0.8, 0.3}, {0, 0.3}, {0, 0}})
            square.coords.Add(c);
        square.ends.Add(0);
        square.ends.Add(5);
        // coordCount includes the closing repeat: five coordinates for four corners.
        square.coordCount = 5;
        square.endCount = 1;
        Main().sectionPalette.currentPolygons.Clear();
        Main().sectionPalette.currentPolygons.Add(square);
    }

private:
    API_Coord3D shift_ {};
};

TEST_F(SurveyTranslationTest, EveryCreatorMakesTheSameElementsMovedAtNationalGridCoordinates)
{
    struct Case
    {
        const char* name;
        Survey survey;
    };
    // A face rising 3 over 0.5 square to the line of its first two points.
    const double across = 0.5 / std::sqrt(5.0);
    // The first two points run along (2,1)/√5. Stepping 0.5 along (−1,2)/√5 from the first point
    // gives (−across, 2·across), so the third point sits 0.5 off that line, 3 up.
    const std::vector<API_Coord3D> inclined {{0.2, 0.1, 0}, {6.2, 3.1, 0}, {0.2 - across, 0.1 + 2 * across, 3}};
    // Points of two circles of 2.5 in plan, by their angle in degrees from east: they
    // meet the lines y = 0.21 and y = 4.21 at x = 0.37 and at x = 6.37, where the
    // sides measured along those lines have their corners. Off whole metres, as all
    // the palette's points: whole metres would stay exact in single precision at
    // grid coordinates and hide a lost digit.
    const auto onCircle = [](double cx, double cy, double radius, double degrees) {
        return API_Coord3D {cx + radius * std::cos(degrees * Degree), cy + radius * std::sin(degrees * Degree), 0.0};
    };
    const auto west = [&](double degrees) { return onCircle(1.87, 2.21, 2.5, degrees); };
    const auto east = [&](double degrees) { return onCircle(4.87, 2.21, 2.5, degrees); };
    using namespace CurvePaletteItems;
    const Case cases[] = {
        {"straight wall",
         [&](const API_Coord3D& s) {
             // The comma expression just runs the measuring before the creator.
             Measure(14, {{1, 1, 0}, {7.3, 3.4, 0}}, s), Main().CreateWall();
         }},
        {"wall chain",
         [&](const API_Coord3D& s) {
             Measure(15, {{0, 0, 0}, {5, 0.2, 0}, {6, 1, 0}, {5.7, 6, 0}, {4, 7, 0}, {-0.3, 6.5, 0}}, s);
             Main().CreateWall();
         }},
        {"curved wall",
         [&](const API_Coord3D& s) {
             Measure(16, {{4, 0, 0}, {1.2, 2.9, 0}, {-4, 0.3, 0}}, s), Main().CreateWall();
         }},
        {"round wall",
         [&](const API_Coord3D& s) {
             Measure(17, {{4, 0, 0}, {1.2, 2.9, 0}, {-4, 0.3, 0}}, s), Main().CreateWall();
         }},
        {"inclined wall", [&](const API_Coord3D& s) { Measure(18, inclined, s), Main().CreateWall(); }},
        {"upright column",
         [&](const API_Coord3D& s) {
             Measure(14, {{1, 1, 0}, {2.1, 1.4, 0}, {2.6, 0.3, 0}}, s), Main().CreateColumn();
         }},
        {"round column",
         [&](const API_Coord3D& s) {
             Measure(15, {{1, 0, 0}, {0, 1.1, 0}, {-1, 0, 0}}, s), Main().CreateColumn();
         }},
        {"column slanted from faces",
         [&](const API_Coord3D& s) {
             ChooseAnchor(0);
             Measure(16, {{0, 0, 0.5}, {0.3, 0, 2}, {0, 0.05, 1.5}, {0.4, -0.1, 1}, {0.5, -0.2, 2.5}}, s);
             Main().CreateColumn();
         }},
        {"column slanted from an edge",
         [&](const API_Coord3D& s) {
             ChooseAnchor(1), Measure(17, {{1, 1, 0}, {1.5, 1.2, 3}}, s), Main().CreateColumn();
         }},
        {"column on one point",
         [&](const API_Coord3D& s) {
             ChooseAnchor(0), Measure(18, {{1, 2, 0}}, s), Main().CreateColumn();
         }},
        {"beam",
         [&](const API_Coord3D& s) {
             Measure(14, {{0, 0, 2.5}, {4.2, 1.3, 2.5}}, s), Main().CreateBeam();
         }},
        {"beam chain",
         [&](const API_Coord3D& s) {
             Measure(15, {{0, 0, 2.5}, {4.2, 1.3, 3.1}, {5.1, 2.2, 2.5}, {4.6, 6.1, 2.5}}, s), Main().CreateBeam();
         }},
        {"sloping beam",
         [&](const API_Coord3D& s) {
             Measure(16, {{0, 0, 2.5}, {4.2, 1.3, 3.1}}, s), Main().CreateBeam();
         }},
        {"slab",
         [&](const API_Coord3D& s) {
             // Edge-point pairs outlining the triangle also used in the slab tests.
             SetItem(MainPaletteItems::FirstOptionItem, 1.0), SetItem(MainPaletteItems::FinishOpenPolygonItem, 0.0);
             Measure({{1, 0, 0}, {3, 0, 0}, {3, 0.75, 0}, {1, 2.25, 0}, {0, 2, 0}, {0, 1, 0}}, s);
             Main().CreateSlab();
         }},
        {"roof",
         [&](const API_Coord3D& s) {
             // The host answers two input requests: first a picked point, then the outline that
             // overwrites the second answer. Both are given in shifted coordinates, so they keep
             // the same place relative to the measured points.
             Host().inputAnswers_.assign(
                 {SimHost::InputAnswer::Picked({s.x + 401, s.y + 101, 0.0}), SimHost::InputAnswer::Picked({})});
             SimHost::InputAnswer outline;
             outline.kind = SimHost::InputAnswer::Polygon;
             outline.corners = {{s.x + 401, s.y + 100}, {s.x + 405, s.y + 100}, {s.x + 405, s.y + 102}, {s.x + 401, s.y + 102}};
             Host().inputAnswers_.back() = outline;
             ToolDefaults(API_RoofID).roof.bottomOffset = 0.0;
             Measure(14, {{400, 100, 3}, {404.8, 103.6, 3}, {398.2, 102.4, 5.100623}}, s);
             Main().CreateRoof();
         }},
        {"mesh",
         [&](const API_Coord3D& s) {
             // The reference height is absolute, as the measured heights.
             SetItem(MainPaletteItems::FreeAreaHeightItem, s.z - 1.0);
             ChooseEntry(43, 2);
             // The mesh points are written straight into the first list after clearing it, rather
             // than measured.
             Main().meshPoints[0].Clear();
             for (const API_Coord3D& p : Shifted({{0, 0, 0}, {4, 0.3, 0.1}, {4.2, 4, 0.2}, {0, 4, 0}, {2, 2, 1}}, s))
                 Main().meshPoints[0].Add(p);
             Main().CreateMesh();
         }},
        {"dome",
         [&](const API_Coord3D& s) {
             Measure({{5, 4, 2}, {1, 4, 2}, {3, 6, 2}, {3, 4, 4}, {0, 0, 3}}, s);
             Main().CreateDomeFromFivePoints();
         }},
        {"morph from points with side planes",
         [&](const API_Coord3D& s) {
             DG::PopupSelectItem(Survanto::MainPaletteDialogId, MainPaletteItems::MorphKindItem, 1);
             for (const std::int16_t item : {MainPaletteItems::MorphFromMarkersItem, MainPaletteItems::MorphSidePlanesItem,
                                             MainPaletteItems::CollectMorphPointsItem})
                 SetItem(item, 1.0);
             // Six measured points go through measuring. The four points handed to
             // CreateMorphFromPoints are a separate list, shifted in the same way.
             Measure({{5, 5, 0}, {5, 5, 4}, {-1, 0, 9}, {-0.7, 5.3, 9}, {0, -1, 9}, {5.2, -0.6, 9}}, s);
             TypVektor<API_Coord3D> points;
             for (const API_Coord3D& p : Shifted({{0, 0, 1}, {2, 0.1, 1.2}, {0.2, 2, 1.1}, {2.1, 2.3, 1.4}}, s)) points.Add(p);
             Main().CreateMorphFromPoints(&points);
         }},
        {"morph swept along a rail",
         [&](const API_Coord3D& s) {
             Host().SelectTool(API_MorphID, 0);
             UseSquareProfile();
             // The rail is written straight into the curve palette after clearing its points and
             // arcs. The calls below then run profile, rail and morph in that order.
             Main().curvePalette.curve.points.Clear();
             Main().curvePalette.curve.arcs.Clear();
             for (const API_Coord3D& p : Shifted({{0, 0, 1}, {3.1, 1.2, 1.4}, {4.2, 4.4, 2.5}}, s))
                 Main().curvePalette.curve.points.Add(p);
             Main().curvePalette.polygonClosure = 5;
             Measure({{0, 0, 0}, {1, 0, 0}}, s);
             Main().BuildMorphProfile();
             Main().BuildMorphRail();
             Main().CreateMorphAlongRail();
         }},
        {"line",
         [&](const API_Coord3D& s) {
             Measure({{1, 4, 0.5}, {6, 9.2, 0.5}}, s), Main().CreateLine();
         }},
        {"circle",
         [&](const API_Coord3D& s) {
             SetItem(MainPaletteItems::CircleItem, 1), SetItem(MainPaletteItems::ArcItem, 0),
                 Measure({{6, 5, 1}, {5, 6.1, 1}, {4, 5, 1}}, s), Main().CreateCircleOrArc();
         }},
        {"arc",
         [&](const API_Coord3D& s) {
             SetItem(MainPaletteItems::CircleItem, 0), SetItem(MainPaletteItems::ArcItem, 1),
                 Measure({{6, 5, 1}, {5, 6.1, 1}, {4, 5, 1}}, s), Main().CreateCircleOrArc();
         }},
        {"object",
         [&](const API_Coord3D& s) {
             Measure(14, {{2, 3, 4.25}}, s), Main().CreateObject();
         }},
        {"object turned",
         [&](const API_Coord3D& s) {
             Measure(15, {{1, 1, 0}, {1.2, 3, 0}, {0, 3, 0}}, s), Main().CreateObject();
         }},
        {"lamp",
         [&](const API_Coord3D& s) {
             Measure(14, {{2, 3, 2.5}}, s), Main().CreateLamp();
         }},
        {"hotspot",
         [&](const API_Coord3D& s) {
             Measure({{3, 5, 2}}, s), Main().CreateHotspot();
         }},
        {"level dimension",
         [&](const API_Coord3D& s) {
             Measure({{1, 2, 4.25}}, s), Main().CreateLevelDimension();
         }},
        {"window in a measured wall",
         [&](const API_Coord3D& s) {
             Measure(14, {{0, 0, 0}, {4, 0, 0}}, s);
             Main().CreateWall();
             // The window points lie in the wall's line y = 0, within its 4 m length.
             Measure({{1, 0, 1}, {2.2, 0, 2.3}}, s);
             Main().CreateWindowFromPoints();
         }},
        {"door in a measured wall",
         [&](const API_Coord3D& s) {
             Measure(14, {{0, 0, 0}, {4, 0, 0}}, s);
             Main().CreateWall();
             Measure({{0, 0, 0}, {1, 0, 2.1}, {0.4, -1, 0}}, s);
             Main().CreateDoorFromPoints();
         }},
        {"curve palette slab of lines and arcs",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_SlabID);
             Press({ClosedItem, EndPointMethodItem, StraightStepItem});
             MeasureCurve({{0.3, 0.2, 0}, {4.1, 0.2, 0}}, s);
             Press({TangentialArcStepItem});
             MeasureCurve({{5.2, 1.3, 0}}, s);
             Press({TwoPointArcStepItem});
             MeasureCurve({{6.1, 3.2, 0}, {4.2, 5.1, 0}}, s);
             Press({CreateItem});
         }},
        {"curve palette walls of lines and arcs",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_WallID);
             Press({OpenItem, EndPointMethodItem, StraightStepItem});
             MeasureCurve({{1.1, 1.2, 0}, {6.3, 1.5, 0}}, s);
             Press({TangentialArcStepItem});
             MeasureCurve({{8.1, 4.2, 0}}, s);
             Press({TwoPointArcStepItem});
             MeasureCurve({{6.5, 7.1, 0}, {3.5, 7.7, 0}}, s);
             Press({TangentialArcStepItem});
             MeasureCurve({{1.6, 9.1, 0}}, s);
             Press({StraightStepItem});
             MeasureCurve({{0.5, 12.3, 0}}, s);
             Press({CreateItem});
         }},
        {"curve palette walls measured side by side, closed at a round side",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_WallID);
             Press({ClosedItem, TwoPointMethodItem, ArcSideStepItem});
             MeasureCurve({west(130), west(180), west(225)}, s);
             Press({StraightSideStepItem});
             MeasureCurve({{1.37, 0.21, 0}, {5.37, 0.21, 0}, {6.37, 0.71, 0}, {6.37, 3.71, 0}, {5.37, 4.21, 0}, {1.37, 4.21, 0}},
                          s);
             Press({CreateItem});
         }},
        {"curve palette fill measured side by side",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_HatchID);
             Press({ClosedItem, TwoPointMethodItem, StraightSideStepItem});
             MeasureCurve({{1.37, 0.21, 0}, {4.37, 0.21, 0}}, s);
             Press({ArcSideStepItem});
             MeasureCurve({east(-45), east(0), east(45)}, s);
             Press({StraightSideStepItem});
             MeasureCurve({{4.37, 4.21, 0}, {1.37, 4.21, 0}, {0.37, 3.21, 0}, {0.37, 1.21, 0}}, s);
             Press({CreateItem});
         }},
        {"curve palette fill of a closed spline",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_HatchID);
             Press({ClosedItem, SplineMethodItem});
             MeasureCurve({{0.1, 0.2, 0}, {4.3, 0.5, 0}, {5.1, 3.3, 0}, {2.2, 4.5, 0}, {-0.5, 2.7, 0}}, s);
             Press({CreateItem});
         }},
        {"curve palette polyline of an open spline",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_PolyLineID);
             Press({OpenItem, SplineMethodItem});
             MeasureCurve({{0.3, 0.1, 0}, {3.1, 1.2, 0}, {5.3, 4.1, 0}, {9.2, 4.5, 0}}, s);
             Press({CreateItem});
         }},
        {"curve palette ceiling slab",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_SlabID);
             Press({CeilingMethodItem});
             // No CreateItem is pressed here, yet the loop still expects at least one element
             // after these three points.
             MeasureCurve({{0.5, 0.5, 2.8}, {5.3, 1.9, 2.8}, {4, 6, 2.7}}, s);
         }},
        {"curve palette morph rail in a measured vertical plane",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_MorphID);
             UseSquareProfile();
             Press({Dimension2DItem, PlaneMethodItem, VerticalPlaneStepItem});
             MeasureCurve({{0.3, 0.1, 0}, {4.3, 3.1, 0}}, s);
             Press({OpenItem, EndPointMethodItem, StraightStepItem});
             MeasureCurve({{0.3, 0.1, 1.1}, {2.3, 1.6, 1.3}}, s);
             Press({TangentialArcStepItem});
             MeasureCurve({{3.5, 2.5, 2.6}}, s);
             Press({CreateItem});
         }},
        {"curve palette morph rail in a measured sloping plane",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_MorphID);
             UseSquareProfile();
             Press({Dimension2DItem, PlaneMethodItem, GeneralPlaneStepItem});
             MeasureCurve({{0.2, 0.1, 0.3}, {5.1, 0.3, 1.3}, {0.4, 4.2, 2.1}}, s);
             Press({ClosedItem, EndPointMethodItem, StraightStepItem});
             MeasureCurve({{1.1, 1.3, 0.7}, {4.2, 1.2, 1.3}}, s);
             Press({TwoPointArcStepItem});
             MeasureCurve({{4.5, 2.5, 1.8}, {3.5, 3.5, 2.3}}, s);
             Press({CreateItem});
         }},
        {"curve palette morph rail in a measured level plane",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_MorphID);
             UseSquareProfile();
             Press({Dimension2DItem, PlaneMethodItem, HorizontalPlaneStepItem});
             // The level plane is set by this single point, at height 2.5.
             MeasureCurve({{0.3, 0.2, 2.5}}, s);
             Press({OpenItem, SplineMethodItem});
             MeasureCurve({{0.3, 0.2, 2.5}, {2.1, 1.3, 2.6}, {3.2, 3.1, 2.4}}, s);
             Press({CreateItem});
         }},
        {"curve palette morph rail in space",
         [&](const API_Coord3D& s) {
             OpenCurvePalette(API_MorphID);
             UseSquareProfile();
             Press({Dimension3DItem, OpenItem, EndPointMethodItem, StraightStepItem});
             MeasureCurve({{0.2, 0.1, 1.1}, {3.1, 0.5, 1.5}}, s);
             Press({TwoPointArcStepItem});
             MeasureCurve({{4.5, 2.1, 2.5}, {4.1, 4.3, 3.1}}, s);
             Press({TangentialArcStepItem});
             MeasureCurve({{2.2, 5.1, 3.1}}, s);
             Press({CreateItem});
         }},
    };
    for (const Case& c : cases)
    {
        // The near run goes first. Each Play starts a fresh project, so nothing from one run
        // carries into the other.
        const std::vector<Made> near = Play(c.survey, false);
        const std::vector<Made> far = Play(c.survey, true);
        EXPECT_FALSE(near.empty()) << c.name;
        // Counts and types are checked first, so the quantity loop only pairs matching elements.
        ASSERT_EQ(near.size(), far.size()) << c.name;
        for (std::size_t i = 0; i < near.size(); ++i)
        {
            ASSERT_EQ(near[i].type, far[i].type) << c.name;
            ASSERT_EQ(near[i].quantities.size(), far[i].quantities.size()) << c.name;
            for (std::size_t k = 0; k < near[i].quantities.size(); ++k)
            {
                const Quantity& q = near[i].quantities[k];
                // Angles get the angle tolerance; every other kind gets the length tolerance.
                const double tolerance = q.follows == Follows::AngleOnly ? AngleTolerance : LengthTolerance;
                EXPECT_NEAR(far[i].quantities[k].value, Moved(q), tolerance) << c.name << ", element " << i << ", " << q.name;
            }
        }
    }
}

// The sloping beam worked out by hand: a rise of 0.6 over the plan run r = sqrt(4.2² + 1.3²)
// slopes it by atan(0.6 / r); the middle-left anchor puts its top half the section
// height, measured upright, above the measured line, and the station mirrors that
// anchor to the right when it sees the line from its left. Near the origin and at
// national-grid coordinates alike, with heights above the home storey.
TEST_F(SurveyTranslationTest, ASlopingBeamHasItsLevelAndSlopeFromThePointsFarFromTheOrigin)
{
    // The run is about 4.397, so slope = atan(0.6 / 4.397) ≈ 0.136 rad.
    const double run = std::sqrt(4.2 * 4.2 + 1.3 * 1.3);
    const double slope = std::atan(0.6 / run);
    // sqrt(run² + 0.6²) / run equals 1 / cos(slope) ≈ 1.009, so halfUpright ≈ 0.2523. The rising
    // case therefore expects a level of about 2.752.
    const double halfUpright = 0.25 * std::sqrt(run * run + 0.36) / run;
    struct Case
    {
        const char* name;
        API_Coord3D from, to;
        double slope, level, offset;
    };
    // Swapping the points flips the slope's sign, puts the level above the start point at 3.1, and
    // flips the offset's sign, because the station now sees the line from the other side.
    const Case cases[] = {
        {"rising, station on the right", {0, 0, 2.5}, {4.2, 1.3, 3.1}, slope, 2.5 + halfUpright, -0.125},
        {"falling, station on the left", {4.2, 1.3, 3.1}, {0, 0, 2.5}, -slope, 3.1 + halfUpright, 0.125},
    };
    for (const Case& c : cases)
        for (const bool moved : {false, true})
        {
            const std::string name = std::string(c.name) + (moved ? ", moved" : ", near");
            // Each run starts a fresh project. Since the level is taken above the home storey, the
            // same expected level holds near and moved.
            const API_Coord3D shift = StartSurvey(moved);
            ChooseAnchor(4);
            Measure(16, {c.from, c.to}, shift);
            Main().CreateBeam();
            const API_Element beam = OnlyElement(API_BeamID);
            const API_BeamType& b = beam.beam;
            EXPECT_NEAR(b.begC.x, c.from.x + shift.x, LengthTolerance) << name;
            EXPECT_NEAR(b.begC.y, c.from.y + shift.y, LengthTolerance) << name;
            EXPECT_NEAR(b.endC.x, c.to.x + shift.x, LengthTolerance) << name;
            EXPECT_NEAR(b.endC.y, c.to.y + shift.y, LengthTolerance) << name;
            EXPECT_TRUE(b.isSlanted) << name;
            EXPECT_NEAR(b.slantAngle, c.slope, AngleTolerance) << name;
            EXPECT_NEAR(b.level, c.level, LengthTolerance) << name;
            EXPECT_NEAR(b.offset, c.offset, LengthTolerance) << name;
            // The beam stays on the home storey in both runs.
            EXPECT_EQ(beam.header.floorInd, 0) << name;
        }
}
