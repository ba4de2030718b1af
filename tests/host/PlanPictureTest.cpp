#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "GX/ImageBase.hpp"
#include "GX/PixMap.hpp"
#include "IO/Location.hpp"
#include "InProcessHost.hpp"
#include "Scenario.hpp"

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

class PlanPictureTest : public ::testing::Test
{
protected:
    static SimHost::Host::Options WithAddOn()
    {
        SimHost::Host::Options options;
        options.addOnPath = SURVANTO_APX_PATH;
        return options;
    }

    bool Run(const std::string& text) { return scenario_.RunText(text); }
    SimHost::ProjectModel& Model() { return scenario_.GetHost()->model_; }
    void Add(const SimHost::StoredElement& element) { Model().content.elements.push_back(element); }
    void Draw(const std::string& counts)
    {
        ASSERT_TRUE(Run("plan-picture " + file_ + "\n")) << out_.str();
        EXPECT_NE(out_.str().find(counts), std::string::npos) << out_.str();
    }

    TempFolder folder_;
    std::ostringstream out_;
    SimHost::Scenario scenario_ {WithAddOn(), out_};
    std::string file_ = folder_.path() + "/plan.png";
};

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
    Draw("0 polygons of 0 morphs, 0 slabs, 1 roofs, 1 walls, 0 openings, 0 points, 0 stations, 1001 x 505 pixels");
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
    Draw("1 slabs, 0 roofs, 0 walls, 0 openings, 1 points, 1 stations, 1001 x 541 pixels");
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
