#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Geometry/Geometry.hpp"

// Three point indexes, ascending.
using PlanTriangle = std::array<std::uint32_t, 3>;

// The Delaunay triangulation of plan points: the triangles whose circles hold no
// other point, exactly decided. Points on one circle are split the same way for
// the same input. A point nearer than 1e-5 to an earlier point that is kept is
// left out, as is a point without finite coordinates; points all on one line give
// no triangle, and no triangle has zero area. The order of the triangles is the
// method's own. The number of points left out for standing near a kept one goes
// into `nearLeftOut` when given.
std::vector<PlanTriangle> TriangulateInPlan(const std::vector<Geometry::Coord>& points, std::size_t* nearLeftOut = nullptr);

// The triangles without the flat ones, those whose corner opposite the longest
// edge lies nearer than `minHeight` to it. A flat triangle inside has its longest
// edge flipped, so that its third point joins the point beyond; on the boundary, or
// where no flip helps, it is taken away: the region lost there is thinner than
// `minHeight`. Triangles without a flat one come back as they were.
std::vector<PlanTriangle> WithoutFlatTriangles(const std::vector<Geometry::Coord>& points,
                                               const std::vector<PlanTriangle>& triangles, double minHeight);
