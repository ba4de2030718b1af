/*
 * Tests circles and arcs made through three measured points; Choose turns on exactly one of the
 * two palette items, or neither for 0. The cases check the fitted centre and radius, arcs stored
 * counter-clockwise, and that collinear, overflowing or refused input makes no element and no undo
 * step, with pointStep reset to 0.
 */
#include <cmath>

#include "CreationFixture.hpp"
#include "measuring/MainPaletteItems.hpp"

class CircleAndArcTest : public CreationFixture
{
protected:
    void Choose(std::int16_t item)
    {
        SetItem(MainPaletteItems::CircleItem, item == MainPaletteItems::CircleItem ? 1.0 : 0.0);
        SetItem(MainPaletteItems::ArcItem, item == MainPaletteItems::ArcItem ? 1.0 : 0.0);
    }
};

TEST_F(CircleAndArcTest, CircleThroughThreePoints)
{
    Choose(MainPaletteItems::CircleItem);
    // All three points lie on the unit circle around (5,5); their common z has no part in the fit.
    SetPoints({{6, 5, 1}, {5, 6, 1}, {4, 5, 1}});
    Main().CreateCircleOrArc();
    const API_ArcType circle = OnlyElement(API_CircleID).arc;
    EXPECT_NEAR(circle.centre.x, 5.0, 1e-12);
    EXPECT_NEAR(circle.centre.y, 5.0, 1e-12);
    EXPECT_NEAR(circle.radius, 1.0, 1e-12);
    EXPECT_EQ(circle.axisRatio, 1.0);
    EXPECT_TRUE(Main().elementCreated);
    EXPECT_EQ(Main().pointStep, 0);
    EXPECT_EQ(Model().undoSteps.size(), 1u);
}

TEST_F(CircleAndArcTest, ArcRunsCounterClockwise)
{
    struct Case
    {
        const char* name;
        API_Coord3D p0, p1, p2;
        double begin, end;
    };
    // Angles are in radians. Points given clockwise are stored from the third point to the first,
    // so the arc still runs counter-clockwise. An arc that crosses direction 0 is kept as 1.5π to
    // 2.5π instead of wrapping round.
    const Case cases[] = {
        {"counter-clockwise", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 0, Pi},
        {"clockwise is stored from P2 to P0", {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0, Pi},
        {"across direction 0", {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, 1.5 * Pi, 2.5 * Pi},
        {"clockwise across direction 0", {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, 1.5 * Pi, 2.5 * Pi},
    };
    Choose(MainPaletteItems::ArcItem);
    for (const Case& c : cases)
    {
        Model().content.elements.clear();
        SetPoints({c.p0, c.p1, c.p2});
        Main().CreateCircleOrArc();
        const API_ArcType arc = OnlyElement(API_ArcID).arc;
        EXPECT_NEAR(arc.begAngle, c.begin, 1e-12) << c.name;
        EXPECT_NEAR(arc.endAngle, c.end, 1e-12) << c.name;
        EXPECT_NEAR(arc.radius, 1.0, 1e-12) << c.name;
    }
}

TEST_F(CircleAndArcTest, NothingIsMadeWithoutAChoiceOrAFit)
{
    Choose(0);
    SetPoints({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
    Main().CreateCircleOrArc();
    Choose(MainPaletteItems::ArcItem);
    SetPoints({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
    Main().CreateCircleOrArc();
    EXPECT_TRUE(Model().content.elements.empty());
    EXPECT_TRUE(Model().undoSteps.empty());
    EXPECT_FALSE(Main().circleFitOk);
    EXPECT_FALSE(Main().elementCreated);
    EXPECT_EQ(Main().pointStep, 0);

    for (const std::int16_t item : {MainPaletteItems::CircleItem, MainPaletteItems::ArcItem})
    {
        Choose(item);
        // The coordinates are near the largest double, so the differences between them overflow.
        SetPoints({{-1.7e308, 0, 0}, {0, 1.7e308, 0}, {1.7e308, 0, 0}});
        Main().CreateCircleOrArc();
        EXPECT_TRUE(Model().content.elements.empty()) << "points too far apart for numbers, option " << item;
        EXPECT_TRUE(Model().undoSteps.empty()) << item;
        EXPECT_FALSE(Main().elementCreated) << item;
        EXPECT_EQ(Main().pointStep, 0) << item;
    }
}

// The arc is placed on the circle tool's layer 2, which is hidden. The dialog that follows is
// answered with Cancel, and nothing is made.
TEST_F(CircleAndArcTest, AnArcAsksForTheCircleToolsLayer)
{
    Model().content.layers[2] = {"Kreise", APILay_Hidden};
    ToolDefaults(API_CircleID).header.layer = 2;
    AnswerDialogs([](DG::Dialog&) { return short(DG::Cancel); });
    Choose(MainPaletteItems::ArcItem);
    SetPoints({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
    Main().CreateCircleOrArc();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(Model().content.elements.empty());
    EXPECT_EQ(Main().pointStep, 0);
}
