/*
 * Checks TriangulateInPlan and the exact predicates PlanOrientation and PlanInCircle. Seeded
 * generators build the point sets, so each run sees the same points: uniform random doubles,
 * grids, nearly cocircular integers and nearly collinear lines. Small random sets must match the
 * brute-force face set exactly, and larger or harder sets go through ExpectDelaunayTiling. Other
 * tests remove flat triangles and weigh what is left against the area of a monotone-chain hull.
 * The rest check that repeated, near and NaN points are left out, and pin the predicates' signs on
 * inputs where rounded arithmetic would decide wrongly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "DelaunayTiling.hpp"
#include "Geometry/Geometry.hpp"
#include "creation/PlanPredicates.hpp"
#include "creation/PlanTriangulation.hpp"

// The plan triangulation against references kept here: the empty-circle rule by
// brute force, and on integer points exact sums of areas and counts.

namespace
{

using Geometry::Coord;
using Faces = std::set<PlanTriangle>;

// Faces compare as ordered index triples, so duplicates collapse and the order of triangles does
// not matter, but the order of indices inside each triangle does.
Faces AsSet(const std::vector<PlanTriangle>& triangles) { return Faces(triangles.begin(), triangles.end()); }

// The empty-circle rule with the 1e-5 tolerance, applied to every triple; a
// triple without a circle is no face.
Faces BruteForceFaces(const std::vector<Coord>& q)
{
    // Every triple i < j < k is tried once and stored in ascending order; with the inner scan this
    // costs about n^4 steps, so callers keep n to a few dozen.
    Faces faces;
    const std::uint32_t n = static_cast<std::uint32_t>(q.size());
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j)
            for (std::uint32_t k = j + 1; k < n; ++k)
            {
                const Coord triple[3] = {q[i], q[j], q[k]};
                Coord centre;
                if (!Geometry::Circle_3Pt(triple, &centre)) continue;
                const double radius = std::hypot(q[i].x - centre.x, q[i].y - centre.y);
                bool empty = true;
                // A point blocks the face unless it lies more than 1e-5 beyond the radius, so with
                // radius 3 a point at distance 3.000005 still blocks it; the scan stops at the
                // first blocking point.
                for (std::uint32_t l = 0; l < n && empty; ++l)
                    if (l != i && l != j && l != k) empty = std::hypot(q[l].x - centre.x, q[l].y - centre.y) > radius + 1e-5;
                if (empty) faces.insert({i, j, k});
            }
    return faces;
}

// Coordinates are uniform in [-size/2, size/2), so size 20 gives a square from -10 to 10 about the
// origin.
std::vector<Coord> RandomPoints(unsigned seed, std::size_t count, double size)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> coordinate(-size / 2, size / 2);
    std::vector<Coord> points(count);
    for (Coord& p : points) p = {coordinate(random), coordinate(random)};
    return points;
}

// Coordinates are integers from 0 to range-1, drawn again until count distinct places exist, so
// count must not exceed range squared or the loop never ends; 1500 points in range 60 fill 1500 of
// 3600 places.
std::vector<Coord> IntegerPoints(unsigned seed, std::size_t count, std::int64_t range)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> coordinate(0, range - 1);
    std::set<std::pair<std::int64_t, std::int64_t>> seen;
    std::vector<Coord> points;
    while (points.size() < count)
    {
        const std::int64_t x = coordinate(random), y = coordinate(random);
        if (seen.insert({x, y}).second) points.push_back({double(x), double(y)});
    }
    return points;
}

// Point (c, r) lands at c·along + r·across and is stored at index r·columns + c; along (3, 4) and
// across (-4, 3) give squares of side 5 turned off the axes, still on integers.
std::vector<Coord> Grid(int columns, int rows, Coord along, Coord across)
{
    std::vector<Coord> points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) points.push_back({c * along.x + r * across.x, c * along.y + r * across.y});
    return points;
}

// Integer points near a large circle: many almost on one circle.
std::vector<Coord> NearCircle(std::size_t count, double radius)
{
    std::vector<Coord> points;
    std::set<std::pair<double, double>> seen;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double angle = 2.0 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(count);
        // Rounding moves each point at most about 0.71 off the circle, so at radius 2^20 the
        // points are nearly cocircular; points rounding to the same place are dropped, and the
        // centre is added last.
        const Coord p {std::round(radius * std::cos(angle)), std::round(radius * std::sin(angle))};
        if (seen.insert({p.x, p.y}).second) points.push_back(p);
    }
    points.push_back({0, 0});
    return points;
}

// Points along a line, some bent off it by 2^-14 to 2^-28, some along a skewed
// line, some lifted by a few 2^-10: a first triangle's circle lies far away, and
// rounding of the sweep's order puts points on or inside the hull.
std::vector<Coord> BentLine(unsigned seed)
{
    std::mt19937_64 random(seed);
    // count is 5 to 64, bend is 2^-14 to 2^-28, and shape 0 keeps the line, 1 skews it, 2 lifts
    // points.
    const std::size_t count = 5 + random() % 60;
    const double bend = std::ldexp(1.0, -14 - static_cast<int>(random() % 15));
    const auto shape = random() % 3;
    std::set<double> seen;
    std::vector<Coord> points;
    while (points.size() < count)
    {
        // x is a new integer from 0 to 199, so at most 200 points fit, enough for 64; y is bend
        // times -3 to 3 on about half the points.
        double x = static_cast<double>(random() % 200);
        double y = bend * (static_cast<double>(random() % 7) - 3.0) * static_cast<double>(random() % 2);
        if (!seen.insert(x).second) continue;
        // (x, y) goes to (3x + y, 4x - 2y); distinct x were checked before the map.
        if (shape == 1) std::tie(x, y) = std::make_pair(3 * x + y, 4 * x - 2 * y);
        // Adds 0, 1 or 2 times 2^-10 to y on about half the points.
        if (shape == 2) y += 0x1p-10 * static_cast<double>(random() % 2) * static_cast<double>(random() % 3);
        points.push_back({x, y});
    }
    return points;
}

// Points measured along a line in a random direction, up to 4e-6 off it: one line,
// or two 0.15 apart like a kerb's edges, sometimes with one point 2e-5 to 1e-4 off.
std::vector<Coord> NearLines(unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double angle = 6.283185307179586 * unit(random);
    const Coord along {std::cos(angle), std::sin(angle)}, across {-along.y, along.x};
    // place turns a distance s along the line and an offset t across it into a point, shifted by
    // (12, 3).
    const auto place = [&](double s, double t) {
        return Coord {12 + s * along.x + t * across.x, 3 + s * along.y + t * across.y};
    };
    const int lines = 1 + static_cast<int>(random() % 2);
    std::vector<Coord> points;
    for (int line = 0; line < lines; ++line)
    {
        double s = 0.0;
        // Each line gets 4 to 23 points spaced 0.3 to 1.5 apart; about half move up to 4e-6 off
        // their line.
        const std::size_t count = 4 + random() % 20;
        for (std::size_t k = 0; k < count; ++k, s += 0.3 + 1.2 * unit(random))
            points.push_back(place(s, 0.15 * line + 4e-6 * (2 * unit(random) - 1) * static_cast<double>(random() % 2)));
    }
    // A single line always gets the extra point, two lines only half the time; it lies 2e-5 to
    // 1e-4 to either side, past the 1e-5 height used for flat triangles below.
    if (lines == 1 || random() % 2 == 0)
        points.push_back(place(3 * unit(random), (random() % 2 ? -1 : 1) * (2e-5 + 8e-5 * unit(random))));
    return points;
}

// Signed cross product, positive when a, b, c turn counterclockwise: (0,0), (1,0), (0,1) gives 1.
double TwiceArea(const Coord& a, const Coord& b, const Coord& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The convex hull's area and perimeter, with exact turns.
void Hull(std::vector<Coord> points, double& area, double& perimeter)
{
    // Monotone chain: after sorting by x then y, the first pass builds the lower chain and the
    // second, over the reversed points, the upper one.
    std::sort(points.begin(), points.end(),
              [](const Coord& a, const Coord& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Coord> hull;
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::size_t base = hull.size();
        for (const Coord& p : points)
        {
            while (hull.size() >= base + 2 && PlanOrientation(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
            hull.push_back(p);
        }
        // The last point of each chain starts the other chain, so it is dropped to avoid listing
        // it twice.
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    area = perimeter = 0.0;
    // Area is a fan from hull[0], and the modulo closes the perimeter back to the start; points
    // all on one line leave the two ends, area 0 and perimeter twice the length.
    for (std::size_t i = 0; i < hull.size(); ++i)
    {
        const Coord& a = hull[i];
        const Coord& b = hull[(i + 1) % hull.size()];
        area += TwiceArea(hull[0], a, b) / 2;
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
}

}  // namespace

TEST(PlanTriangulation, RandomPointsGiveTheFacesOfTheEmptyCircleRule)
{
    // Seeds 1 to 5 give 20 to 60 points in a 20 by 20 square, few enough for the brute force.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        const std::vector<Coord> points = RandomPoints(seed, 10 + 10 * seed, 20.0);
        EXPECT_EQ(AsSet(TriangulateInPlan(points)), BruteForceFaces(points)) << "seed " << seed;
    }
}

TEST(PlanTriangulation, TilesTheHullWithEmptyCircles)
{
    struct Case
    {
        const char* name;
        std::vector<Coord> points;
        bool checkCircles;
    };
    // The two largest sets pass false as ExpectDelaunayTiling's third argument.
    const Case cases[] = {
        {"random integers", IntegerPoints(7, 1500, 1 << 20), true},
        {"crowded integers", IntegerPoints(8, 1500, 60), true},
        {"grid", Grid(40, 30, {1, 0}, {0, 1}), true},
        {"turned grid", Grid(25, 25, {3, 4}, {-4, 3}), true},
        {"near one circle", NearCircle(1200, 1 << 20), true},
        {"line with one point beside",
         [] {
             std::vector<Coord> p = Grid(200, 1, {5, 3}, {0, 0});
             p.push_back({7, 900});
             return p;
         }(),
         true},
        {"nearly on one line: the first triangle's circle lies far away",
         {{24, 0x1p-26},
          {50, 0},
          {43, 0},
          {51, 0},
          {2, 0},
          {3, 0},
          {33, 0},
          {57, 0x1p-25},
          {63, 0},
          {13, -0x1p-26},
          {18, 0},
          {59, -0x1p-26},
          {42, 0},
          {34, 0}},
         true},
        {"slightly bent line: rounding of the sweep's order puts points on or inside the hull",
         {{13, 0x1p-28}, {44, -0x1p-28}, {12, 0}, {54, -0x1p-28}, {18, 0}, {56, 0x1p-28}, {21, 0}, {63, 0x1p-27}},
         true},
        {"many random integers", IntegerPoints(9, 40000, 1 << 24), false},
        {"large grid", Grid(150, 150, {2, 0}, {0, 2}), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectDelaunayTiling(c.points, TriangulateInPlan(c.points), c.checkCircles);
    }
    // 600 seeds of BentLine cover lines of 5 to 64 points in all three shapes.
    for (unsigned seed = 1; seed <= 600; ++seed)
    {
        SCOPED_TRACE("bent line " + std::to_string(seed));
        const std::vector<Coord> points = BentLine(seed);
        ExpectDelaunayTiling(points, TriangulateInPlan(points), true);
    }
}

TEST(PlanTriangulation, WithoutFlatTrianglesTheRestCoversTheHullButThinWedges)
{
    for (unsigned seed = 1; seed <= 400; ++seed)
    {
        SCOPED_TRACE("near lines " + std::to_string(seed));
        const std::vector<Coord> points = NearLines(seed);
        const std::vector<PlanTriangle> all = TriangulateInPlan(points);
        const std::vector<PlanTriangle> faces = WithoutFlatTriangles(points, all, 1e-5);
        std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
        double area = 0.0;
        for (PlanTriangle f : faces)
        {
            const Coord &a = points[f[0]], &b = points[f[1]], &c = points[f[2]];
            const double twice = std::abs(TwiceArea(a, b, c));
            const double longest =
                std::max({std::hypot(b.x - a.x, b.y - a.y), std::hypot(c.x - b.x, c.y - b.y), std::hypot(a.x - c.x, a.y - c.y)});
            // Twice the area over the longest side is the height onto that side; 1e-9 allows for
            // rounding.
            EXPECT_GE(twice / longest, 1e-5 - 1e-9) << "a flat face";
            area += twice / 2;
            // Turned counterclockwise, faces meeting without overlap use a shared edge in opposite
            // directions, so a directed edge seen twice means two faces on the same side of it.
            if (PlanOrientation(a, b, c) < 0) std::swap(f[1], f[2]);
            for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(edges.insert({f[k], f[(k + 1) % 3]}).second) << "faces overlap";
        }
        // The faces may not exceed the hull's area, and may fall short of it by at most 1e-4 times
        // the perimeter, e.g. 4e-3 for a perimeter of 40.
        double hullArea = 0.0, perimeter = 0.0;
        Hull(points, hullArea, perimeter);
        EXPECT_LE(area, hullArea + 1e-12) << "faces overlap";
        // Only wedges along the boundary go, no thicker than the point farthest off a line.
        EXPECT_GE(area, hullArea - 1e-4 * perimeter) << "more than thin wedges along the boundary is lost";
    }
}

// Points given again (the list twice, a grid three times, each point right after
// itself, a shuffled copy behind): the earliest of each place stays, and the faces
// are those of the points given once, in the same order.
TEST(PlanTriangulation, RepeatedPointsGiveTheFacesOfThePointsOnce)
{
    const auto times = [](const std::vector<Coord>& points, int count) {
        std::vector<Coord> repeated;
        for (int k = 0; k < count; ++k) repeated.insert(repeated.end(), points.begin(), points.end());
        return repeated;
    };
    const std::vector<Coord> random = RandomPoints(11, 3000, 50.0);
    const std::vector<Coord> grid = Grid(60, 50, {1, 0}, {0, 1});
    std::vector<Coord> eachTwice;
    for (const Coord& p : grid) eachTwice.insert(eachTwice.end(), {p, p});
    std::vector<Coord> shuffledBehind = random;
    std::shuffle(shuffledBehind.begin(), shuffledBehind.end(), std::mt19937_64(12));
    // The unshuffled copy goes in front, so the earliest copy of each point keeps its index from
    // random.
    shuffledBehind.insert(shuffledBehind.begin(), random.begin(), random.end());
    struct Case
    {
        const char* name;
        std::vector<Coord> once, given;
        std::uint32_t stride;  // the index of point i given once is i · stride in the repeated list
    };
    const Case cases[] = {
        {"random points twice", random, times(random, 2), 1},
        {"grid three times", grid, times(grid, 3), 1},
        {"each grid point right after itself", grid, eachTwice, 2},
        {"random points, then shuffled", random, shuffledBehind, 1},
    };
    for (const Case& c : cases)
    {
        std::size_t leftOut = 0;
        // Dividing by stride maps each kept index back, e.g. with stride 2 point i is kept at
        // index 2i.
        std::vector<PlanTriangle> faces = TriangulateInPlan(c.given, &leftOut);
        for (PlanTriangle& f : faces)
            for (std::uint32_t& i : f) i /= c.stride;
        // Comparing vectors also requires the same face order and index order as the single list.
        EXPECT_EQ(faces, TriangulateInPlan(c.once)) << c.name;
        EXPECT_EQ(leftOut, c.given.size() - c.once.size()) << c.name;
    }
}

TEST(PlanTriangulation, LeavesOutPointsNearAnEarlierOneAndBadCoordinates)
{
    const double nan = std::nan("");
    const std::vector<Coord> points {{0, 0}, {1, 0}, {0, 1}, {1, 1e-6}, {1, 1}, {0.5, 0.5 + 9e-6}, {nan, 2}, {0.5, 0.5}, {1, 1}};
    // Point 3 lies 1e-6 from point 1, point 7 9e-6 from point 5, point 8 on point 4;
    // point 6 has no place.
    const Faces faces = AsSet(TriangulateInPlan(points));
    std::set<std::uint32_t> used;
    for (const PlanTriangle& f : faces) used.insert(f.begin(), f.end());
    // The square's corners 0, 1, 2, 4 and the centre 5 remain; point 5 is kept over point 7
    // because it comes first.
    EXPECT_EQ(used, (std::set<std::uint32_t> {0, 1, 2, 4, 5}));
    // Four corners around a centre give four triangles.
    EXPECT_EQ(faces.size(), 4u);
}

TEST(PlanPredicates, DecideExactlyWhereRoundingCannot)
{
    const double big = 9007199254740992.0;  // 2^53: differences to 0.5 do not fit a double
    struct Case
    {
        const char* name;
        Coord a, b, c, d;
        // orientation is 1 for counterclockwise, -1 for clockwise, 0 for collinear; for a
        // counterclockwise triple inCircle is 1 with d inside, -1 outside, 0 on the circle, and
        // the clockwise case shows the sign reversing.
        int orientation, inCircle;
    };
    const Case cases[] = {
        {"rectangle far out", {0.5, 0.5}, {big, 0.5}, {big, big}, {0.5, big}, 1, 0},
        {"on the diagonal", {0.5, 0.5}, {big, big}, {1, 1}, {0.5, big}, 0, 0},
        {"just above the diagonal", {0.5, 0.5}, {big, big}, {1, 1.0000000000000002}, {0.5, big}, 1, -1},
        {"just inside", {0, 0}, {1, 0}, {0, 1}, {1, 0.9999999999999999}, 1, 1},
        {"just outside", {0, 0}, {1, 0}, {0, 1}, {1, 1.0000000000000002}, 1, -1},
        {"clockwise", {0, 0}, {0, 1}, {1, 0}, {0.5, 0.5}, -1, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlanOrientation(c.a, c.b, c.c), c.orientation) << c.name;
        // inCircle is only asked for triples that form a triangle.
        if (c.orientation != 0)
        {
            EXPECT_EQ(PlanInCircle(c.a, c.b, c.c, c.d), c.inCircle) << c.name;
        }
    }
}
