#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "GX/ImageBase.hpp"
#include "GX/PixMap.hpp"
#include "HostAngles.hpp"
#include "IO/Location.hpp"
#include "InProcessHost.hpp"
#include "Scenario.hpp"
#include "ScenarioFixture.hpp"

// The plan picture shows slabs, roofs shaded by their rise, walls joined at their
// corners, openings across their wall, measured points and stations, a scale bar
// and the corners' coordinates, on white. It fits the drawing's longer side into
// 920 pixels with 40 pixels of margin all round.

namespace
{

struct Pixel
{
    int blue, green, red;
    bool White() const { return red + green + blue == 3 * 255; }
    bool Grey() const { return red < 250 && std::abs(red - blue) <= 2 && std::abs(red - green) <= 2; }
};

// The picture and where a plan point lies in it, for a drawing from (xMin, yMin)
// whose longer side spans the given metres.
class Plan
{
public:
    Plan(const std::string& file, double xMin, double yMin, double span) : xMin_(xMin), yMin_(yMin), scale_(920.0 / span)
    {
        EXPECT_TRUE(GX::ImageBase::ReadFile(IO::Location(file), picture_, GSPixMapPixelType32));
    }
    ~Plan() { GXDeleteGSPixMap(picture_); }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    Pixel At(double x, double y) const { return Cell(Column(x), Row(y)); }
    std::int32_t Column(double x) const { return static_cast<std::int32_t>(40.5 + (x - xMin_) * scale_); }
    std::int32_t Row(double y) const
    {
        return static_cast<std::int32_t>(GXGetGSPixMapHeight(picture_) - 40.5 - (y - yMin_) * scale_);
    }
    Pixel Cell(std::int32_t column, std::int32_t row) const
    {
        const std::uint8_t* p = GXGetGSPixMapBaseAddr(picture_) + row * GXGetGSPixMapBytesPerRow(picture_) + column * 4;
        return {p[0], p[1], p[2]};
    }

private:
    GSPixMapHandle picture_ = nullptr;
    double xMin_, yMin_, scale_;
};

class PlanPictureTest : public ScenarioFixture
{
protected:
    void Add(const SimHost::StoredElement& element) { Model().content.elements.push_back(element); }
    // The picture of the current storey, or of the one named.
    void Draw(const std::string& counts, const std::string& storey = "")
    {
        out_.str("");
        ASSERT_TRUE(Run("plan-picture " + file_ + (storey.empty() ? "" : " " + storey) + "\n")) << out_.str();
        EXPECT_NE(out_.str().find(counts), std::string::npos) << out_.str();
    }

    TempFolder folder_;
    std::string file_ = folder_.path() + "/plan.png";
};

// The counts of the kinds that most pictures here do not have.
const std::string NoOtherKinds = "0 columns, 0 beams, 0 objects, 0 lamps, 0 level dimensions, 0 hotspots, 0 lines, 0 arcs, "
                                 "0 splines, 0 fills, 0 meshes, 0 shells, ";

SimHost::StoredElement Polygon(API_ElemTypeID type, std::vector<API_Coord> corners)
{
    SimHost::StoredElement element;
    element.record.header.typeID = type;
    element.memo.coords = {{}};
    element.memo.coords.insert(element.memo.coords.end(), corners.begin(), corners.end());
    element.memo.coords.push_back(corners.front());
    element.memo.pends = {0, static_cast<std::int32_t>(corners.size() + 1)};
    return element;
}

SimHost::StoredElement Marker(double x, double y, const char* kind)
{
    SimHost::StoredElement marker;
    marker.record.header.typeID = API_ObjectID;
    marker.record.object.position = {x, y};
    auto parameter = ClearedRecord<API_AddParType>();
    parameter.typeID = APIParT_Real;
    std::strncpy(parameter.name, kind, sizeof parameter.name - 1);
    marker.memo.params.push_back(parameter);
    return marker;
}

SimHost::StoredElement Station(double x, double y, const std::string& name, bool current)
{
    SimHost::StoredElement station = Marker(x, y, "strStandortID");
    station.memo.params.back().typeID = APIParT_String;
    station.memo.params.back().text = GS::UniString(name);
    auto active = ClearedRecord<API_AddParType>();
    active.typeID = APIParT_Boolean;
    std::strncpy(active.name, "bIsActual", sizeof active.name - 1);
    active.value = current ? 1.0 : 0.0;
    station.memo.params.push_back(active);
    return station;
}

bool Dark(const Pixel& p) { return p.red + p.green + p.blue < 3 * 128; }

}  // namespace

// A roof rising 45 degrees towards +y from its pivot on y = 0, 2 m up over 2 m:
// eight bands of 0.25 m, the highest the darkest. A wall 0.3 thick below it.
TEST_F(PlanPictureTest, RoofsShowTheirRiseAndWallsTheirBody)
{
    ASSERT_TRUE(Run("start\nnew-project\nadd-wall 0 0 4 0 0.3 0\n")) << out_.str();
    SimHost::StoredElement roof = Polygon(API_RoofID, {{1, 0}, {5, 0}, {5, 2}, {1, 2}});
    roof.record.roof.baseLineBegC = {5, 0};
    roof.record.roof.baseLineEndC = {1, 0};
    roof.record.roof.slopeAngle = 0.785398163;
    Add(roof);
    // 5 m x 2.3 m at 184 pixels a metre: 920 + 81 by ceil(423.2) + 81.
    Draw("0 polygons of 0 morphs, 0 slabs, 1 roofs, 1 walls, 0 openings, 0 points, 0 stations, " + NoOtherKinds +
         "1001 x 505 pixels");
    const Plan plan(file_, 0, -0.3, 5);
    const Pixel low = plan.At(3, 0.1), high = plan.At(3, 1.9);
    EXPECT_GT(low.red, low.blue + 20);
    EXPECT_GT(high.red, high.blue + 20);
    EXPECT_LT(high.green, low.green - 50) << "the roof is shaded by its rise";
    EXPECT_TRUE(plan.At(2, -0.15).Grey());
    EXPECT_TRUE(plan.At(0.5, 1).White());
}

// A closed room of four walls 0.3 thick outside their reference lines, 5 m x 4 m:
// the outside of every corner is wall, away from the mitre's line.
TEST_F(PlanPictureTest, AClosedRoomHasWholeCorners)
{
    ASSERT_TRUE(Run("start\nnew-project\nadd-wall 0 0 5 0 0.3 0\nadd-wall 5 0 5 4 0.3 0\nadd-wall 5 4 0 4 0.3 0\n"
                    "add-wall 0 4 0 0 0.3 0\n"))
        << out_.str();
    Draw("4 walls");
    const Plan plan(file_, -0.3, -0.3, 5.6);
    const struct
    {
        double x, y;
    } outsideCorners[] = {{-0.25, -0.1}, {-0.1, -0.25}, {5.25, -0.1}, {5.1, -0.25},
                          {5.25, 4.1},   {5.1, 4.25},   {-0.25, 4.1}, {-0.1, 4.25}};
    for (const auto& p : outsideCorners) EXPECT_TRUE(plan.At(p.x, p.y).Grey()) << p.x << ", " << p.y;
    EXPECT_TRUE(plan.At(2.5, 2).White());
}

// A window measured into a wall whose face is then measured as a trapezoid, 0.15
// thick at x = 0 and 0.55 at x = 4 north of y = -3: its box spans the wall between
// y = -3 and the slanted face y = -2.85 + 0.1 x at both jambs, the window lying
// between x = 1 and 2.2.
TEST_F(PlanPictureTest, AnOpeningSpansItsWallAtEachJamb)
{
    ASSERT_TRUE(Run("tool 4\nstart\nnew-project\n"
                    "add-library-part 1 {11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-AAAAAAAAAAAA} 30\n"
                    "part-parameter 1 A 1\npart-parameter 1 B 1.5\ntool-part 4 1\nmenu 32500\n"
                    "add-wall 0 -3 4 -3 0.3 0\nclick 32450 14\n"
                    "annotation {w-1} 1 -3 1 0 2 1 0 0\nwait-newp\nannotation {w-2} 2.2 -3 2.3 0 2 1 0 0\nwait-newp\n"
                    "tool 1\nselect 1\nclick 32450 24\n"
                    "annotation {f-1} 0.5 -2.8 1 0 2 1 0 0\nwait-newp\nannotation {f-2} 3.5 -2.5 1 0 2 1 0 0\nwait-newp\n"
                    "expect elements = wall:1 window:1\n"))
        << out_.str();
    Draw("1 walls, 1 openings");
    const Plan plan(file_, 0, -3, 4);
    for (const double x : {1.3, 1.9})
    {
        SCOPED_TRACE(x);
        const double face = -2.85 + 0.1 * x;
        const Pixel nearFace = plan.At(x, face - 0.02), beyondFace = plan.At(x, face + 0.02);
        const Pixel nearFoot = plan.At(x, -2.98), beyondFoot = plan.At(x, -3.02);
        EXPECT_GT(nearFace.blue, nearFace.red + 50);
        EXPECT_GT(nearFoot.blue, nearFoot.red + 50);
        EXPECT_TRUE(beyondFace.White());
        EXPECT_TRUE(beyondFoot.White());
    }
}

// A slab of 4 m x 2 m, a measured point at its middle and a station beside it;
// 1 m of the scale bar is a quarter of the 4 m span at most.
TEST_F(PlanPictureTest, SlabsMarkersStationsAndTheScaleAreDrawn)
{
    ASSERT_TRUE(Run("start\nnew-project\n")) << out_.str();
    Add(Polygon(API_SlabID, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
    Add(Marker(2, 1, "penHotPoint"));
    Add(Marker(3, 1.5, "strStandortID"));
    // 4 m x 2 m at 230 pixels a metre.
    Draw("1 slabs, 0 roofs, 0 walls, 0 openings, 1 points, 1 stations, " + NoOtherKinds + "1001 x 541 pixels");
    const Plan plan(file_, 0, 0, 4);
    const Pixel slab = plan.At(1, 0.5), point = plan.At(2, 1), station = plan.At(3, 1.5);
    EXPECT_FALSE(slab.White());
    EXPECT_GT(slab.red, slab.blue + 20);
    EXPECT_GT(point.green, point.red + 50);
    EXPECT_GT(station.blue, station.red + 100);
    // The bar ends at the right margin, 3 pixels thick about a third of the margin
    // above the bottom: 230 pixels from x = 731 to 961 on row 527.
    EXPECT_EQ(plan.Cell(846, 527).red + plan.Cell(846, 527).blue, 0);
    EXPECT_TRUE(plan.Cell(650, 527).White());
}

// The roof of the first test alone, 4 m x 2 m at 230 pixels a metre: its eave on
// y = 0 and its ridge on y = 2 drawn thick, and an arrow down the slope from
// (3, 1.5) to (3, 0.5) through the middle of its corners.
TEST_F(PlanPictureTest, ARoofShowsItsEaveRidgeAndSlope)
{
    ASSERT_TRUE(Run("start\nnew-project\n")) << out_.str();
    SimHost::StoredElement roof = Polygon(API_RoofID, {{1, 0}, {5, 0}, {5, 2}, {1, 2}});
    roof.record.roof.baseLineBegC = {5, 0};
    roof.record.roof.baseLineEndC = {1, 0};
    roof.record.roof.slopeAngle = 0.785398163;
    Add(roof);
    Draw("1 roofs");
    const Plan plan(file_, 1, 0, 4);
    const struct
    {
        double x, y;
        int red, green, blue;
        const char* what;
    } lines[] = {{2, 0, 120, 30, 20, "eave"},    {4.5, 0, 120, 30, 20, "eave"},        {2, 2, 190, 60, 50, "ridge"},
                 {4.5, 2, 190, 60, 50, "ridge"}, {3, 1.3, 120, 30, 20, "slope arrow"}, {3, 0.7, 120, 30, 20, "slope arrow"}};
    for (const auto& line : lines)
    {
        const Pixel p = plan.At(line.x, line.y);
        EXPECT_EQ(p.red, line.red) << line.what << " at " << line.x << ", " << line.y;
        EXPECT_EQ(p.green, line.green) << line.what << " at " << line.x << ", " << line.y;
        EXPECT_EQ(p.blue, line.blue) << line.what << " at " << line.x << ", " << line.y;
    }
    const Pixel beside = plan.At(2, 1.3);
    EXPECT_NE(beside.green, 30) << "the arrow runs through the middle only";
}

// The station measured from now is a filled square with white cross hairs, an
// earlier one a frame with blue cross hairs, each named beside it (14 pixels high,
// right of and above the 20 pixel square). 6 m x 2 m at 153.3 pixels a metre.
TEST_F(PlanPictureTest, StationsShowWhetherTheyAreCurrentAndTheirName)
{
    ASSERT_TRUE(Run("start\nnew-project\n")) << out_.str();
    Add(Polygon(API_SlabID, {{0, 0}, {6, 0}, {6, 2}, {0, 2}}));
    Add(Station(1.5, 1, "12", true));
    Add(Station(4.5, 1, "7", false));
    Draw("2 stations");
    const Plan plan(file_, 0, 0, 6);
    const Pixel currentInside = plan.At(1.5 + 5 / 153.33, 1 + 5 / 153.33);
    const Pixel earlierInside = plan.At(4.5 + 5 / 153.33, 1 + 5 / 153.33);
    const Pixel currentHairs = plan.At(1.5, 1), earlierHairs = plan.At(4.5, 1);
    EXPECT_GT(currentInside.blue, currentInside.red + 100);
    EXPECT_TRUE(earlierInside.White());
    EXPECT_TRUE(currentHairs.White());
    EXPECT_GT(earlierHairs.blue, earlierHairs.red + 100);
    // The names' boxes: from 14 pixels right of the centre, 24 to 10 pixels above it.
    const auto nameCells = [&](double x) {
        std::vector<bool> cells;
        for (std::int32_t row = plan.Row(1) - 24; row < plan.Row(1) - 10; ++row)
            for (std::int32_t column = plan.Column(x) + 14; column < plan.Column(x) + 34; ++column)
                cells.push_back(Dark(plan.Cell(column, row)));
        return cells;
    };
    const std::vector<bool> twelve = nameCells(1.5), seven = nameCells(4.5);
    EXPECT_GT(std::count(twelve.begin(), twelve.end(), true), 10) << "the name is drawn";
    EXPECT_GT(std::count(seven.begin(), seven.end(), true), 5) << "the name is drawn";
    EXPECT_NE(twelve, seven) << "different names are different glyphs";
}

namespace
{

SimHost::StoredElement OnStorey(API_ElemTypeID type, std::int16_t storey)
{
    SimHost::StoredElement element;
    element.record.header.typeID = type;
    element.record.header.floorInd = storey;
    return element;
}

SimHost::StoredElement Column(double x, double y, std::int16_t storey)
{
    SimHost::StoredElement column = OnStorey(API_ColumnID, storey);
    column.record.column.origin = {x, y};
    column.record.column.width = column.record.column.depth = 0.5;
    return column;
}

SimHost::StoredElement Beam(API_Coord from, API_Coord to, double offset, std::int16_t storey)
{
    SimHost::StoredElement beam = OnStorey(API_BeamID, storey);
    beam.record.beam.begC = from;
    beam.record.beam.endC = to;
    beam.record.beam.width = 0.3;
    beam.record.beam.offset = offset;
    return beam;
}

SimHost::StoredElement Hotspot(double x, double y, std::int16_t storey)
{
    SimHost::StoredElement hotspot = OnStorey(API_HotspotID, storey);
    hotspot.record.hotspot.position = {x, y};
    return hotspot;
}

// A colour as it shows over white at the given opacity (of 255).
Pixel Over(int red, int green, int blue, int alpha)
{
    const auto blend = [&](int c) { return static_cast<int>(std::lround(255 - alpha / 255.0 * (255 - c))); };
    return {blend(blue), blend(green), blend(red)};
}

bool Near(const Pixel& p, const Pixel& expected, int tolerance)
{
    return std::abs(p.red - expected.red) <= tolerance && std::abs(p.green - expected.green) <= tolerance &&
           std::abs(p.blue - expected.blue) <= tolerance;
}

// How many of the cells from (column, row), wide x high, are dark: a text drawn there.
int DarkCells(const Plan& plan, std::int32_t column, std::int32_t row, std::int32_t wide, std::int32_t high)
{
    int dark = 0;
    for (std::int32_t r = row; r < row + high; ++r)
        for (std::int32_t c = column; c < column + wide; ++c) dark += Dark(plan.Cell(c, r)) ? 1 : 0;
    return dark;
}

// A line one pixel wide may fall on either side of a pixel border: it is looked
// for in the pixel and its eight neighbours.
bool LineNear(const Plan& plan, double x, double y, const Pixel& colour)
{
    for (std::int32_t dr = -1; dr <= 1; ++dr)
        for (std::int32_t dc = -1; dc <= 1; ++dc)
            if (Near(plan.Cell(plan.Column(x) + dc, plan.Row(y) + dr), colour, 2)) return true;
    return false;
}

std::vector<bool> DarkPattern(const Plan& plan, std::int32_t column, std::int32_t row, std::int32_t wide, std::int32_t high)
{
    std::vector<bool> cells;
    for (std::int32_t r = row; r < row + high; ++r)
        for (std::int32_t c = column; c < column + wide; ++c) cells.push_back(Dark(plan.Cell(c, r)));
    return cells;
}

}  // namespace

// Two storeys over the same 4 m x 2 m at 230 pixels a metre: a slab on the ground
// floor; a column 0.5 m square about (0.5, 1) and a beam 0.3 wide from (1.5, 1.6) to
// (2.5, 1.6) on the upper one, its two hotspots at the corners giving the same
// extent. Each storey's picture shows its own elements and its name at the top left
// (from 8 pixels in and 4 down); without a storey named, the current one is drawn.
TEST_F(PlanPictureTest, AStoreysPictureShowsThatStoreyAlone)
{
    ASSERT_TRUE(Run("start\nnew-project\nadd-storey 1 3 Obergeschoss\n")) << out_.str();
    Add(Polygon(API_SlabID, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
    Add(Column(0.5, 1, 1));
    Add(Beam({1.5, 1.6}, {2.5, 1.6}, 0, 1));
    Add(Hotspot(0, 0, 1));
    Add(Hotspot(4, 2, 1));
    const Pixel slab = Over(200, 170, 90, 51), column = Over(120, 60, 40, 204), beam = Over(40, 140, 160, 102);

    Draw("of storey 0. Erdgeschoss: 0 polygons of 0 morphs, 1 slabs, 0 roofs, 0 walls, 0 openings, 0 points, 0 stations, " +
         NoOtherKinds + "1001 x 541 pixels");
    std::vector<bool> groundName;
    {
        const Plan plan(file_, 0, 0, 4);
        EXPECT_TRUE(Near(plan.At(0.5, 1), slab, 2)) << "no column on the ground floor";
        EXPECT_TRUE(Near(plan.At(2, 1.6), slab, 2)) << "no beam on the ground floor";
        EXPECT_GT(DarkCells(plan, 8, 4, 120, 18), 40) << "the storey's name";
        groundName = DarkPattern(plan, 8, 4, 120, 18);
    }

    ASSERT_TRUE(Run("go-to-storey 1\n")) << out_.str();
    Draw("of storey 1. Obergeschoss: 0 polygons of 0 morphs, 0 slabs, 0 roofs, 0 walls, 0 openings, 0 points, 0 stations, "
         "1 columns, 1 beams, 0 objects, 0 lamps, 0 level dimensions, 2 hotspots, 0 lines, 0 arcs, 0 splines, 0 fills, "
         "0 meshes, 0 shells, 1001 x 541 pixels");
    const Plan plan(file_, 0, 0, 4);
    EXPECT_TRUE(Near(plan.At(0.5, 1), column, 2));
    EXPECT_TRUE(Near(plan.At(0.7, 1.2), column, 2));
    EXPECT_TRUE(plan.At(0.5, 1.3).White()) << "the column ends 0.25 m from its middle";
    EXPECT_TRUE(Near(plan.At(2, 1.6), beam, 2));
    EXPECT_TRUE(Near(plan.At(2, 1.7), beam, 2));
    EXPECT_TRUE(plan.At(2, 1.8).White()) << "the beam is 0.3 m wide";
    EXPECT_TRUE(plan.At(2, 1).White()) << "no slab on the upper floor";
    EXPECT_GT(DarkCells(plan, 8, 4, 120, 18), 40) << "the storey's name";
    EXPECT_NE(DarkPattern(plan, 8, 4, 120, 18), groundName) << "each storey is named";

    Draw("of storey 0. Erdgeschoss: 0 polygons of 0 morphs, 1 slabs", "0");
    EXPECT_FALSE(Run("plan-picture " + file_ + " 2\n")) << "the project has no storey 2";
}

// Every kind the measuring tools make, laid out over 4 m x 2 m (hotspots at the
// corners) at 230 pixels a metre: a column about (0.5, 1); a beam from (1.5, 1.6)
// to (2.5, 1.6) whose middle lies 0.2 m to its left; an object 1 m x 0.5 m from
// (1.2, 0.2) with its diagonals; a lamp 0.4 m square from (2.8, 0.2) with its
// circle; a level dimension at (3.2, 1.2) with its text; a hotspot at (3.6, 1); a
// line along y = 0.3; the upper half of a circle of 0.3 m about (1.5, 1.1); a spline
// through (2.4, 0.9), (2.7, 1.3) and (3, 0.9).
TEST_F(PlanPictureTest, EveryKindOfElementIsDrawn)
{
    ASSERT_TRUE(Run("start\nnew-project\n")) << out_.str();
    Add(Hotspot(0, 0, 0));
    Add(Hotspot(4, 2, 0));
    Add(Column(0.5, 1, 0));
    Add(Beam({1.5, 1.6}, {2.5, 1.6}, 0.2, 0));
    SimHost::StoredElement object = OnStorey(API_ObjectID, 0);
    object.record.object.position = {1.2, 0.2};
    object.record.object.sizeA = 1;
    object.record.object.sizeB = 0.5;
    Add(object);
    SimHost::StoredElement lamp = OnStorey(API_LampID, 0);
    lamp.record.object.position = {2.8, 0.2};
    lamp.record.object.sizeA = lamp.record.object.sizeB = 0.4;
    Add(lamp);
    SimHost::StoredElement level = OnStorey(API_LevelDimensionID, 0);
    level.record.levelDimension.position = {3.2, 1.2};
    std::strcpy(level.record.levelDimension.note1.content, "3.000");
    Add(level);
    Add(Hotspot(3.6, 1, 0));
    SimHost::StoredElement line = OnStorey(API_LineID, 0);
    line.record.line.begC = {0.2, 0.3};
    line.record.line.endC = {0.9, 0.3};
    Add(line);
    SimHost::StoredElement arc = OnStorey(API_ArcID, 0);
    arc.record.arc.centre = {1.5, 1.1};
    arc.record.arc.radius = 0.3;
    arc.record.arc.axisRatio = 1;
    arc.record.arc.endAngle = 3.14159265358979;
    Add(arc);
    SimHost::StoredElement spline = OnStorey(API_SplineID, 0);
    spline.memo.coords = {{2.4, 0.9}, {2.7, 1.3}, {3, 0.9}};
    Add(spline);
    Draw("0 slabs, 0 roofs, 0 walls, 0 openings, 0 points, 0 stations, 1 columns, 1 beams, 1 objects, 1 lamps, "
         "1 level dimensions, 3 hotspots, 1 lines, 1 arcs, 1 splines, 0 fills, 0 meshes, 0 shells, 1001 x 541 pixels");
    const Plan plan(file_, 0, 0, 4);
    const Pixel columnFill = Over(120, 60, 40, 204), beamFill = Over(40, 140, 160, 102);
    const Pixel objectLine {30, 100, 150}, lampLine {0, 160, 220}, drawn {30, 30, 30}, black {0, 0, 0}, hotspot {120, 0, 200};
    const struct
    {
        double x, y;
        Pixel colour;
        bool line;
        const char* what;
    } probes[] = {
        {0.5, 1, columnFill, false, "column"},
        {2, 1.8, beamFill, false, "beam about its middle line"},
        {2, 1.93, beamFill, false, "beam, 0.15 m beside its middle"},
        {2, 1.6, {255, 255, 255}, false, "beside the beam, on its reference line"},
        {1.7, 0.2, objectLine, true, "object's lower edge"},
        {1.7, 0.45, objectLine, true, "object's diagonals crossing"},
        {1.45, 0.45, {255, 255, 255}, false, "inside the object, off its diagonals"},
        {3.2, 0.4, lampLine, true, "lamp's right edge"},
        {3.0, 0.4, {255, 255, 255}, false, "lamp's middle"},
        {3.6, 1, hotspot, false, "hotspot"},
        {0.5, 0.3, drawn, true, "line"},
        {1.5, 1.4, drawn, true, "arc's top"},
        {1.5, 0.8, {255, 255, 255}, false, "below the arc: only its upper half"},
        {2.7, 1.3, drawn, true, "spline through its middle point"},
    };
    for (const auto& probe : probes)
    {
        const bool found =
            probe.line ? LineNear(plan, probe.x, probe.y, probe.colour) : Near(plan.At(probe.x, probe.y), probe.colour, 2);
        const Pixel p = plan.At(probe.x, probe.y);
        EXPECT_TRUE(found) << probe.what << " at " << probe.x << ", " << probe.y << ": " << p.red << " " << p.green << " "
                           << p.blue;
    }
    // The level dimension's triangle stands on its point, 7.5 pixels high; its text
    // begins 11.5 pixels right of the point and ends 7.5 pixels above it.
    const std::int32_t column = plan.Column(3.2), row = plan.Row(1.2);
    EXPECT_TRUE(Near(plan.Cell(column, row - 4), black, 0)) << "the level's triangle";
    EXPECT_GT(DarkCells(plan, column + 12, row - 22, 40, 14), 20) << "the level's text";
}

// An elliptic arc about (2, 1), 1.5 wide and 0.5 high (axis ratio 3), from 270° to
// 90°: the end below the begin runs on counter-clockwise, through (3.5, 1) and not
// through (0.5, 1), within the corners' hotspots at 230 pixels a metre.
TEST_F(PlanPictureTest, AnArcRunsCounterClockwiseOnItsEllipse)
{
    ASSERT_TRUE(Run("start\nnew-project\n")) << out_.str();
    Add(Hotspot(0, 0, 0));
    Add(Hotspot(4, 2, 0));
    SimHost::StoredElement arc = OnStorey(API_ArcID, 0);
    arc.record.arc.centre = {2, 1};
    arc.record.arc.radius = 1.5;
    arc.record.arc.axisRatio = 3;
    arc.record.arc.begAngle = 3 * SimHost::Pi / 2;
    arc.record.arc.endAngle = SimHost::Pi / 2;
    Add(arc);
    Draw("2 hotspots, 0 lines, 1 arcs, 0 splines, 0 fills, 0 meshes, 0 shells, 1001 x 541 pixels");
    const Plan plan(file_, 0, 0, 4);
    const Pixel drawn {30, 30, 30};
    // At 45°: (2 + 1.5 cos 45°, 1 + 0.5 sin 45°); at x = 2.3 near its ends:
    // y = 1 ± 0.5 sin(acos 0.2).
    EXPECT_TRUE(LineNear(plan, 3.5, 1, drawn)) << "east end of the major axis";
    EXPECT_TRUE(LineNear(plan, 3.06066, 1.353553, drawn)) << "at 45°";
    EXPECT_TRUE(LineNear(plan, 2.3, 1.489898, drawn)) << "near its end, 0.5 high";
    EXPECT_TRUE(LineNear(plan, 2.3, 0.510102, drawn)) << "near its begin, 0.5 low";
    EXPECT_TRUE(plan.At(0.5, 1).White()) << "the west half is not the arc's";
    EXPECT_TRUE(plan.At(0.94, 1.353553).White()) << "the west half is not the arc's";
}
