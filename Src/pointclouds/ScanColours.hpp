#pragma once
#include <cstddef>

#include "e57/StructureNode.hpp"

// How one scan's records give their points' colours, each component from 0 to 255.
// Colours are scaled from the scan's "colorLimits", else from their fields' limits;
// floating colours without limits are taken as they are. Without colours the
// intensity, scaled from "intensityLimits", else its field's limits, else 0 to 1,
// gives a grey. Without either every point is mid grey. Everything is clamped.
class ScanColours
{
public:
    ScanColours(const e57::StructureNode& scan, const e57::StructureNode& prototype);

    bool HasIntensity() const { return hasIntensity_; }
    // Whether the field of that colour channel (0 red, 1 green, 2 blue) is defined.
    bool HasChannel(int channel) const { return channels_[channel].defined; }

    // Turns the values as read of the first count records (scaled, as doubles) into
    // their components where they lie; without colours the grey goes into all three.
    // The value of a field that is not read is not used.
    void ToComponents(double* red, double* green, double* blue, const double* intensity, std::size_t count) const;

private:
    static constexpr double MidGrey = 128.0;

    // value → (value - low) · factor, within 0 to 255; a field that is not there gives 0.
    struct Scale
    {
        bool defined = false;
        double low = 0.0;
        double factor = 1.0;

        // The components of count values, which may lie where the values do. A max
        // and a min, no branch on the value; a NaN gives 0.
        void Apply(const double* values, double* components, std::size_t count) const;
    };

    Scale channels_[3];
    Scale intensity_;
    bool hasColour_ = false;
    bool hasIntensity_ = false;
};
