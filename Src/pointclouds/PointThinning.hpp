#pragma once
#include <cstddef>
#include <cstdint>

#include "API/Types.hpp"

// The thinning level of each point of a cloud, point by point in the cloud's order.
// One level: no thinning. Two levels, by the distance from the scanner: within the
// first distance one point in four stays on level 0, within the second one in two,
// within the third three in four, beyond it every point; the others go to level 1.
// Three levels, by the point's place in the cloud: of every four points two go to
// level 0, one to level 1 and one to level 2.
class PointThinning
{
public:
    static PointThinning None();
    static PointThinning ByDistance(const API_Coord3D& scanner, double distance75, double distance50, double distance25);
    static PointThinning ByIndex();

    static constexpr std::uint32_t MaxLevels = 3;

    std::uint32_t LevelCount() const { return levelCount_; }
    // Starts the cloud again from its first point.
    void Restart();
    // The levels of count records that follow in the cloud: only those marked in
    // taken (1, else 0) are points of the cloud and move it on; the others get a
    // level of no meaning.
    void Levels(const double* xs, const double* ys, const double* zs, const std::uint8_t* taken, std::size_t count,
                std::uint8_t* levels);

private:
    explicit PointThinning(std::uint32_t levelCount) : levelCount_(levelCount) {}

    // Each record's distance band, 1 to 3; 0 beyond the last distance or not taken.
    void Bands(const double* xs, const double* ys, const double* zs, const std::uint8_t* taken, std::size_t count,
               std::uint8_t* bands) const;
    void LevelsByBand(std::uint8_t* levels, std::size_t count);
    void LevelsByIndex(const std::uint8_t* taken, std::size_t count, std::uint8_t* levels);

    std::uint32_t levelCount_;
    API_Coord3D scanner_ {};
    double squared75_ = -1.0;
    double squared50_ = -1.0;
    double squared25_ = -1.0;
    std::uint64_t index_ = 0;
    std::uint64_t within75_ = 0;
    std::uint64_t within50_ = 0;
    std::uint64_t within25_ = 0;
};
