#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Geometry/Geometry.hpp"
#include "creation/MeshFaceData.hpp"
#include "creation/PlanPredicates.hpp"
#include "creation/PlanTriangulation.hpp"
#include "framework/TypVektor.hpp"

// Checks of a plan triangulation with exact arithmetic: the coordinates must be
// whole multiples of 2^-28 below 2^32 (whole numbers and halves, as tests give them).
namespace DelaunayTiling
{

using Wide = __int128;

inline Wide Orientation(const Geometry::Coord& a, const Geometry::Coord& b, const Geometry::Coord& c)
{
    const auto x = [](double v) { return static_cast<Wide>(std::ldexp(v, 28)); };
    return (x(b.x) - x(a.x)) * (x(c.y) - x(a.y)) - (x(b.y) - x(a.y)) * (x(c.x) - x(a.x));
}

// Points on the hull's boundary, those between corners included; twice its area.
inline void ExactHull(std::vector<Geometry::Coord> points, std::size_t& boundaryPoints, Wide& twiceArea)
{
    std::sort(points.begin(), points.end(),
              [](const Geometry::Coord& a, const Geometry::Coord& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Geometry::Coord> hull;
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::size_t base = hull.size();
        for (const Geometry::Coord& p : points)
        {
            while (hull.size() >= base + 2 && Orientation(hull[hull.size() - 2], hull.back(), p) < 0) hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    boundaryPoints = hull.size();
    twiceArea = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) twiceArea += Orientation(hull[0], hull[i], hull[(i + 1) % hull.size()]);
}

// The index of the first point at the plan position; the points' count when none is there.
inline std::uint32_t IndexAt(const std::vector<Geometry::Coord>& points, double x, double y)
{
    const auto at = std::find_if(points.begin(), points.end(), [x, y](const Geometry::Coord& p) { return p.x == x && p.y == y; });
    return static_cast<std::uint32_t>(at - points.begin());
}

}  // namespace DelaunayTiling

// The faces tile the hull, none is flat, and no point lies inside a face's circle.
// The points are distinct; each face names its corners in ascending order.
inline void ExpectDelaunayTiling(const std::vector<Geometry::Coord>& points, const std::vector<PlanTriangle>& faces,
                                 bool checkCircles)
{
    using DelaunayTiling::Orientation;
    std::size_t boundary = 0;
    DelaunayTiling::Wide hullArea = 0;
    DelaunayTiling::ExactHull(points, boundary, hullArea);
    ASSERT_EQ(faces.size(), 2 * points.size() - boundary - 2);
    DelaunayTiling::Wide area = 0;
    for (const PlanTriangle& f : faces)
    {
        const DelaunayTiling::Wide twice = Orientation(points[f[0]], points[f[1]], points[f[2]]);
        ASSERT_NE(twice, 0) << "a flat face";
        area += twice < 0 ? -twice : twice;
        ASSERT_TRUE(f[0] < f[1] && f[1] < f[2]);
    }
    EXPECT_TRUE(area == hullArea) << "the faces do not tile the hull";
    if (!checkCircles) return;
    for (const PlanTriangle& f : faces)
    {
        const bool counterClockwise = Orientation(points[f[0]], points[f[1]], points[f[2]]) > 0;
        const Geometry::Coord& a = points[f[0]];
        const Geometry::Coord& b = counterClockwise ? points[f[1]] : points[f[2]];
        const Geometry::Coord& c = counterClockwise ? points[f[2]] : points[f[1]];
        for (const Geometry::Coord& d : points) ASSERT_LE(PlanInCircle(a, b, c, d), 0) << "a point inside a face's circle";
    }
}

// The same for the faces of a morph built from measured points: their corners in
// plan tile the hull of the points' plan positions with empty circles. A point
// that stands at another's plan position counts once.
inline void ExpectDelaunayFaces(const std::vector<Geometry::Coord>& measured, const TypVektor<MeshFaceData>& faces)
{
    std::vector<Geometry::Coord> points;
    for (const Geometry::Coord& p : measured)
        if (DelaunayTiling::IndexAt(points, p.x, p.y) == points.size()) points.push_back(p);
    std::vector<PlanTriangle> triangles;
    for (const MeshFaceData& face : faces)
    {
        PlanTriangle triangle {};
        for (std::size_t k = 0; k < 3; ++k) triangle[k] = DelaunayTiling::IndexAt(points, face.vertices[k].x, face.vertices[k].y);
        ASSERT_LT(*std::max_element(triangle.begin(), triangle.end()), points.size()) << "a corner at no measured point";
        std::sort(triangle.begin(), triangle.end());
        triangles.push_back(triangle);
    }
    ExpectDelaunayTiling(points, triangles, true);
}
