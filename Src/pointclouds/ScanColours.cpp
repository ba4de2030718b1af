/*
 * Works out, once per scan, how each colour channel or the intensity maps onto 0 to 255 as a low
 * value and a factor, and then applies that mapping to batches of records in place. A channel's
 * range comes first from the scan's limits structure, then from its integer field's own range. If
 * neither is usable, the low stays at 0 and the factor at 1, so the values are only clamped.
 * ToComponents uses the colours when the red field exists, else the intensity as a grey copied
 * into all three components, else mid grey. Apply runs the same clamping loop, either in its AVX2
 * build or its portable build.
 */
#include "pointclouds/ScanColours.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "e57/FloatNode.hpp"
#include "e57/IntegerNode.hpp"
#include "e57/ScaledIntegerNode.hpp"
#include "e57/VectorKernels.hpp"

namespace
{

using Range = std::pair<double, double>;

// Prototype field names; the second table holds the prefixes of the limits keys, such as
// "colorRedMinimum".
constexpr const char* ColourFields[3] = {"colorRed", "colorGreen", "colorBlue"};
constexpr const char* ColourLimitNames[3] = {"colorRed", "colorGreen", "colorBlue"};

bool IsNumber(const e57::Node& node)
{
    // Only these three node kinds count as numbers; a field of any other kind is left undefined.
    return node.is(e57::NodeType::Float) || node.is(e57::NodeType::Integer) || node.is(e57::NodeType::ScaledInteger);
}

std::optional<double> NumberIn(const e57::StructureNode& structure, const std::string& name)
{
    if (!structure.isDefined(name)) return std::nullopt;
    const e57::Node node = structure.get(name);
    if (node.is(e57::NodeType::Float)) return e57::FloatNode(node).value();
    if (node.is(e57::NodeType::Integer)) return static_cast<double>(e57::IntegerNode(node).value());
    if (node.is(e57::NodeType::ScaledInteger)) return e57::ScaledIntegerNode(node).scaledValue();
    return std::nullopt;
}

// The range an integer field can hold, scaled as it is read.
std::optional<Range> FieldRange(const e57::Node& field)
{
    if (field.is(e57::NodeType::Integer))
    {
        const e57::IntegerNode integer(field);
        return Range {static_cast<double>(integer.minimum()), static_cast<double>(integer.maximum())};
    }
    if (field.is(e57::NodeType::ScaledInteger))
    {
        const e57::ScaledIntegerNode scaled(field);
        // A negative scale reverses the order, so the sides are sorted: minimum 0, maximum 100,
        // scale -0.5, offset 0 give (-50, 0).
        const double a = static_cast<double>(scaled.minimum()) * scaled.scale() + scaled.offset();
        const double b = static_cast<double>(scaled.maximum()) * scaled.scale() + scaled.offset();
        return Range {std::min(a, b), std::max(a, b)};
    }
    return std::nullopt;
}

bool IsUsable(const std::optional<Range>& range)
{
    // Both sides finite and high strictly above low, so the factor 255 / (high - low) is finite
    // and positive; a zero-width range would divide by zero.
    return range && std::isfinite(range->first) && std::isfinite(range->second) && range->second > range->first;
}

// The scan's limits of a value ("<prefix>Minimum", "<prefix>Maximum"); a side it
// does not give is the field's.
std::optional<Range> LimitsRange(const e57::StructureNode& scan, const char* structure, const std::string& prefix,
                                 const std::optional<Range>& field)
{
    if (!scan.isDefined(structure) || !scan.get(structure).is(e57::NodeType::Structure)) return std::nullopt;
    const e57::StructureNode limits(scan.get(structure));
    const std::optional<double> low = NumberIn(limits, prefix + "Minimum");
    const std::optional<double> high = NumberIn(limits, prefix + "Maximum");
    if (!low && !high) return std::nullopt;
    // Example: only a Maximum of 65535 and no integer field gives (0, 65535); only a Minimum and
    // no field gives nothing.
    const double fallbackLow = field ? field->first : 0.0;
    if (!high && !field) return std::nullopt;
    return Range {low.value_or(fallbackLow), high ? *high : field->second};
}

// A max and a min, no branch on the value; a NaN gives 0. Inlined into each
// processor's variant.
inline __attribute__((always_inline)) void ScaleLoop(const double* values, double* components, std::size_t count, double from,
                                                     double by)
{
    // std::max returns its first argument when a comparison with NaN fails, so a NaN gives 0. With
    // from 0 and by 255/65535, the value 65535 gives 255, and 70000 is clamped to 255.
    for (std::size_t i = 0; i < count; ++i) components[i] = std::min(std::max(0.0, (values[i] - from) * by), 255.0);
}

#if defined(__x86_64__)
// Built for AVX2 on its own, and reached only when VectorKernels::inUse() answers true.
__attribute__((target("avx2"))) void ScaleWithAvx2(const double* values, double* components, std::size_t count, double from,
                                                   double by)
{
    ScaleLoop(values, components, count, from, by);
}
#endif

}  // namespace

ScanColours::ScanColours(const e57::StructureNode& scan, const e57::StructureNode& prototype)
{
    // Colour is decided by the red field alone.
    hasColour_ = prototype.isDefined("colorRed");
    for (int c = 0; c < 3; ++c)
    {
        Scale& scale = channels_[c];
        if (!prototype.isDefined(ColourFields[c]) || !IsNumber(prototype.get(ColourFields[c]))) continue;
        scale.defined = true;
        const std::optional<Range> field = FieldRange(prototype.get(ColourFields[c]));
        std::optional<Range> range = LimitsRange(scan, "colorLimits", ColourLimitNames[c], field);
        // A limits structure that is absent, one-sided without a field, or empty falls back to the
        // field's range.
        if (!IsUsable(range)) range = field;
        if (IsUsable(range))
        {
            scale.low = range->first;
            // Example: the range (0, 65535) gives a factor of about 0.00389, and (0, 255) gives 1.
            scale.factor = 255.0 / (range->second - range->first);
        }
    }
    hasIntensity_ = !hasColour_ && prototype.isDefined("intensity") && IsNumber(prototype.get("intensity"));
    if (!hasIntensity_) return;
    const std::optional<Range> field = FieldRange(prototype.get("intensity"));
    std::optional<Range> range = LimitsRange(scan, "intensityLimits", "intensity", field);
    if (!IsUsable(range)) range = field;
    // With this fallback the factor is 255, so an intensity of 0.5 gives 127.5.
    if (!IsUsable(range)) range = Range {0.0, 1.0};
    intensity_.defined = true;
    intensity_.low = range->first;
    intensity_.factor = 255.0 / (range->second - range->first);
}

void ScanColours::Scale::Apply(const double* values, double* components, std::size_t count) const
{
    if (!defined)
    {
        std::fill(components, components + count, 0.0);
        return;
    }
#if defined(__x86_64__)
    if (e57::VectorKernels::inUse()) return ScaleWithAvx2(values, components, count, low, factor);
#endif
    ScaleLoop(values, components, count, low, factor);
}

void ScanColours::ToComponents(double* red, double* green, double* blue, const double* intensity, std::size_t count) const
{
    if (hasColour_)
    {
        channels_[0].Apply(red, red, count);
        channels_[1].Apply(green, green, count);
        channels_[2].Apply(blue, blue, count);
        return;
    }
    if (hasIntensity_)
        intensity_.Apply(intensity, red, count);
    else
        std::fill(red, red + count, MidGrey);
    std::copy(red, red + count, green);
    std::copy(red, red + count, blue);
}
