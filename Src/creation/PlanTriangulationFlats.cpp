#include "creation/PlanTriangulation.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "creation/PlanPredicates.hpp"

namespace
{

using Geometry::Coord;

// Heights are judged to a nanometre: a triangle exactly as high as the least height,
// rounded down by the doubles of its corners (to 1e-9 at coordinates of 10^7), is
// not flat.
constexpr double HeightRounding = 1e-9;

double Distance(const Coord& a, const Coord& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Edge k runs from corner k to the next corner.
std::uint32_t LongestEdge(const std::vector<Coord>& points, const PlanTriangle& t)
{
    std::uint32_t longest = 0;
    double length = 0.0;
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        const double d = Distance(points[t[k]], points[t[(k + 1) % 3]]);
        if (d > length) length = d, longest = k;
    }
    return longest;
}

// The distance of the third corner from the line of the longest edge.
double Height(const std::vector<Coord>& points, const PlanTriangle& t)
{
    const std::uint32_t k = LongestEdge(points, t);
    const Coord& a = points[t[k]];
    const Coord& b = points[t[(k + 1) % 3]];
    const Coord& c = points[t[(k + 2) % 3]];
    const double twiceArea = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    return twiceArea / Distance(a, b);
}

bool IsFlat(const std::vector<Coord>& points, const PlanTriangle& t, double minHeight)
{
    return Height(points, t) < minHeight - HeightRounding;
}

// Triangles counter-clockwise, joined across their edges, where flat ones are taken
// away or flipped.
class FlatTriangleMesh
{
public:
    FlatTriangleMesh(const std::vector<Coord>& points, const std::vector<PlanTriangle>& triangles, double minHeight)
        : points_(points), minHeight_(minHeight), corners_(triangles), alive_(triangles.size(), true)
    {
        for (PlanTriangle& t : corners_)
            if (PlanOrientation(points_[t[0]], points_[t[1]], points_[t[2]]) < 0) std::swap(t[1], t[2]);
        for (std::uint32_t t = 0; t < corners_.size(); ++t) LinkEdges(t);
    }

    // Repairs flat triangles until none is left that can be repaired; the steps are
    // bounded, as flips could bring new flat triangles.
    void Repair()
    {
        std::vector<std::uint32_t> pending;
        for (std::uint32_t t = 0; t < corners_.size(); ++t)
            if (IsFlat(t)) pending.push_back(t);
        std::size_t steps = 8 * corners_.size();
        while (!pending.empty() && steps-- > 0)
        {
            const std::uint32_t t = pending.back();
            pending.pop_back();
            if (alive_[t] && IsFlat(t)) RepairOne(t, pending);
        }
    }

    // The triangles left that are not flat, ascending corners, in their first order.
    // A flat one still left lies where the points' region is thinner than the least
    // height.
    std::vector<PlanTriangle> Triangles() const
    {
        std::vector<PlanTriangle> result;
        for (std::uint32_t t = 0; t < corners_.size(); ++t)
        {
            if (!alive_[t] || IsFlat(t)) continue;
            PlanTriangle triangle = corners_[t];
            std::sort(triangle.begin(), triangle.end());
            result.push_back(triangle);
        }
        return result;
    }

private:
    static std::uint64_t Key(std::uint32_t from, std::uint32_t to) { return std::uint64_t {from} << 32 | to; }

    bool IsFlat(std::uint32_t t) const { return ::IsFlat(points_, corners_[t], minHeight_); }

    // The triangle on the other side of edge k of t, or none.
    bool Neighbour(std::uint32_t t, std::uint32_t k, std::uint32_t& neighbour) const
    {
        const auto found = edges_.find(Key(corners_[t][(k + 1) % 3], corners_[t][k]));
        if (found == edges_.end()) return false;
        neighbour = found->second;
        return true;
    }

    void LinkEdges(std::uint32_t t)
    {
        for (std::uint32_t k = 0; k < 3; ++k) edges_[Key(corners_[t][k], corners_[t][(k + 1) % 3])] = t;
    }
    void UnlinkEdges(std::uint32_t t)
    {
        for (std::uint32_t k = 0; k < 3; ++k) edges_.erase(Key(corners_[t][k], corners_[t][(k + 1) % 3]));
    }

    // A flat triangle a, c, b lies along its longest edge a-c, b next to it. On the
    // boundary it is taken away; inside, the edge a-c is flipped to b-d with the
    // triangle c, a, d beyond it, unless that one is flat too (it goes first, from the
    // boundary) or the four points are not convex.
    void RepairOne(std::uint32_t t, std::vector<std::uint32_t>& pending)
    {
        const std::uint32_t k = LongestEdge(points_, corners_[t]);
        const std::uint32_t a = corners_[t][k], c = corners_[t][(k + 1) % 3], b = corners_[t][(k + 2) % 3];
        std::uint32_t beyond = 0;
        if (!Neighbour(t, k, beyond))
        {
            UnlinkEdges(t);
            alive_[t] = false;
            for (const std::uint32_t edge : {(k + 1) % 3, (k + 2) % 3})
                if (Neighbour(t, edge, beyond)) pending.push_back(beyond);
            return;
        }
        if (IsFlat(beyond)) return;
        const PlanTriangle& u = corners_[beyond];
        const std::uint32_t d = u[0] != a && u[0] != c ? u[0] : (u[1] != a && u[1] != c ? u[1] : u[2]);
        if (PlanOrientation(points_[a], points_[d], points_[b]) <= 0 || PlanOrientation(points_[d], points_[c], points_[b]) <= 0)
            return;
        UnlinkEdges(t);
        UnlinkEdges(beyond);
        corners_[t] = {a, d, b};
        corners_[beyond] = {d, c, b};
        LinkEdges(t);
        LinkEdges(beyond);
        pending.push_back(t);
        pending.push_back(beyond);
    }

    const std::vector<Coord>& points_;
    const double minHeight_;
    std::vector<PlanTriangle> corners_;
    std::vector<bool> alive_;
    std::unordered_map<std::uint64_t, std::uint32_t> edges_;
};

}  // namespace

std::vector<PlanTriangle> WithoutFlatTriangles(const std::vector<Coord>& points, const std::vector<PlanTriangle>& triangles,
                                               double minHeight)
{
    const auto flat = [&](const PlanTriangle& t) { return IsFlat(points, t, minHeight); };
    if (std::none_of(triangles.begin(), triangles.end(), flat)) return triangles;
    FlatTriangleMesh mesh(points, triangles, minHeight);
    mesh.Repair();
    return mesh.Triangles();
}
