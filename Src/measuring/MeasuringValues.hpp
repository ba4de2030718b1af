#pragma once
#include <array>
#include <cstddef>

// The eleven values that the measuring state and the per-user record share: the
// measured point, the station point and angle, and four values kept unused.
struct MeasuringValues
{
    static constexpr std::size_t Count = 11;

    double measuredX = 0.0;
    double measuredY = 0.0;
    double measuredZ = 0.0;
    double stationX = 0.0;
    double stationY = 0.0;
    double stationZ = 0.0;
    double stationAngle = 0.0;
    double reservedValue1 = 0.0;
    double reservedValue2 = 0.0;
    double reservedValue3 = 0.0;
    double reservedValue4 = 0.0;

    // In the order the streams hold them.
    std::array<double*, Count> InStreamOrder()
    {
        return {&measuredX,    &measuredY,      &measuredZ,      &stationX,       &stationY,      &stationZ,
                &stationAngle, &reservedValue1, &reservedValue2, &reservedValue3, &reservedValue4};
    }
};
