#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "API/Types.hpp"
#include "pointclouds/PointCloudBox.hpp"
#include "pointclouds/PoseMatrix.hpp"

// Metres from the project origin on any axis: no survey's station stands farther
// out, so a pose beyond it is a damaged value, not a place.
constexpr double StationReach = 1e9;
// Nor does a scanner measure a point as far from itself, so no point of a survey lies
// beyond both together. A point there is a damaged value: it would set the box alone
// and leave the others as float offsets too coarse to tell them apart.
constexpr double PointReach = 2 * StationReach;

// A place that is a number within reach on every axis; a NaN fails every
// comparison, an infinity lies beyond.
inline bool WithinReach(const API_Coord3D& p, double reach)
{
    return std::fabs(p.x) <= reach && std::fabs(p.y) <= reach && std::fabs(p.z) <= reach;
}

// A record gives a point unless it is flagged invalid (no flags: none is) or its
// place is no number or out of a survey's reach: the box and the point files keep
// the same points.
inline bool GivesPoint(const std::int64_t* invalid, std::size_t i, const API_Coord3D& place)
{
    return (invalid == nullptr || invalid[i] == 0) && WithinReach(place, PointReach);
}

// A scan's box while it is taken, as two corners that every valid point widens: a
// point lowers a minimum only when it is smaller and raises a maximum only when it is
// larger, so of equal values the first stays. An empty box starts from the
// infinities, which the first point replaces on every side.
class ScanBounds
{
public:
    ScanBounds(const PointCloudBox& box, bool empty);

    // Widens the box by the records from begin to end in project coordinates, leaving
    // out those that give no point; gives the number of points taken, and in
    // takenPerBlock that of each blockSize records from begin on. One call for many
    // records: the wide loops join their lanes once a call.
    std::size_t Widen(const double* xs, const double* ys, const double* zs, const std::int64_t* invalid, std::size_t begin,
                      std::size_t end, const PoseMatrix& pose, std::size_t blockSize, std::uint32_t* takenPerBlock);
    void Into(PointCloudBox& box) const;

private:
    double low_[3];
    double high_[3];
};
