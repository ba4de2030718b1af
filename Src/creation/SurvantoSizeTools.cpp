/*
 * Measures sizes and angles from the picked action points and writes them into the tool defaults
 * of beams, columns, objects and lamps. Each measurement fills a cleared element record and a
 * cleared mask, marking only the fields it sets, so the host leaves every other default setting
 * alone. Object and lamp sizes go through the GDL parameters in the defaults' memo instead. Every
 * public method ends through EndTool, which resets the point step, the measuring mode and the
 * method's palette item.
 */
#include <cmath>
#include <cstdint>

#include "API/AddOnInterface.hpp"
#include "frame/Survanto.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "framework/Tolerance.hpp"
#include "framework/VektorConversions.hpp"
#include "measuring/MainPaletteItems.hpp"

// Sizes and angles measured into the tool defaults: each change marks only the
// fields it sets. A tool ends its own mode.

namespace
{

using namespace MainPaletteItems;

// Only the plan distance counts and z is ignored: (0,0,5) to (3,4,0) gives 5.
double PlanDistance(const API_Coord3D& a, const API_Coord3D& b) { return std::hypot(b.x - a.x, b.y - a.y); }

void ChangeDefaults(API_Element& element, const API_Element& mask)
{
    // The tool's defaults only spare the next element's settings; what was made stands either way.
    IgnoreHostAnswer(HostChangeElementDefaults(&element, nullptr, &mask));
}

// Lamps take the object path both for sizes (GDL parameters) and for rotation (object.angle).
bool IsObjectTool(std::int32_t toolType) { return toolType == API_ObjectID || toolType == API_LampID; }

// Sets a GDL parameter of the object or lamp defaults; defaults without it stay.
void SetDefaultParameter(std::int32_t toolType, const char* name, double value)
{
    auto defaults = ClearedRecord<API_Element>();
    ScopedElementMemo memo;
    // The memo is released by ScopedElementMemo. When the defaults cannot be read, nothing is
    // changed.
    if (ReadElementToolDefaults(toolType, defaults, &*memo) == NoError)
    {
        const std::int32_t index = FindMemoParamIndex(name, *memo);
        if (index >= 0)
        {
            memo->params[static_cast<std::size_t>(index)].value = value;
            const auto mask = ClearedRecord<API_Element>();
            // The tool's defaults only spare the next element's settings; what was made stands either way.
            IgnoreHostAnswer(HostChangeElementDefaults(&defaults, &*memo, &mask));
        }
    }
}

void MeasureColumnOrObjectSize(Survanto& survanto, std::int32_t toolType, bool width)
{
    // Needs the first two action points to be measured already.
    const double d = PlanDistance(survanto.actionPoints[0], survanto.actionPoints[1]);
    // Any tool type other than column, object or lamp leaves the defaults unchanged, but the
    // caller still ends the tool.
    if (toolType == API_ColumnID)
    {
        auto column = ClearedRecord<API_Element>();
        auto mask = ClearedRecord<API_Element>();
        column.header.typeID = API_ColumnID;
        if (width)
        {
            column.column.width = d;
            MarkToChange(mask.column.width);
        }
        else
        {
            column.column.depth = d;
            MarkToChange(mask.column.depth);
        }
        ChangeDefaults(column, mask);
    }
    else if (IsObjectTool(toolType))
    {
        // The width goes to "a" and the depth to "b".
        SetDefaultParameter(toolType, width ? "a" : "b", d);
    }
}

// Resetting the point step makes the next measurement start again from the first point.
void EndTool(Survanto& survanto, std::int16_t item)
{
    survanto.pointStep = 0;
    survanto.measuringMode = 0;
    survanto.SetMainPaletteItemValue(item, 0.0);
}

}  // namespace

void Survanto::MeasureBeamWidth()
{
    SetMainPaletteItemValue(BeamWidthItem, 0.0);
    auto beam = ClearedRecord<API_Element>();
    auto mask = ClearedRecord<API_Element>();
    beam.header.typeID = API_BeamID;
    beam.beam.width = PlanDistance(actionPoints[0], actionPoints[1]);
    MarkToChange(mask.beam.width);
    ChangeDefaults(beam, mask);
    EndTool(*this, BeamWidthItem);
}

// The distance of the third point from the line through the first two; none when
// those two coincide.
void Survanto::MeasureBeamHeight()
{
    SetMainPaletteItemValue(BeamHeightItem, 0.0);
    const Vektor3D a = SpaceVektor(actionPoints[0]);
    const Vektor3D along = SpaceVektor(actionPoints[1]) - a;
    // When the first two points coincide within the tolerance, the line has no direction. The
    // defaults stay untouched, but the tool still ends.
    if (along.GetLength() >= GeometricTolerance)
    {
        auto beam = ClearedRecord<API_Element>();
        auto mask = ClearedRecord<API_Element>();
        beam.header.typeID = API_BeamID;
        // The cross product's length divided by the line's length gives the perpendicular
        // distance. For example, a=(0,0,0), P1=(2,0,0) and P2=(1,0,3) give
        // (1,0,3)×(2,0,0)=(0,6,0), so the height is 6/2=3.
        beam.beam.height = (SpaceVektor(actionPoints[2]) - a).CrossProduct(along).GetLength() / along.GetLength();
        MarkToChange(mask.beam.height);
        ChangeDefaults(beam, mask);
    }
    EndTool(*this, BeamHeightItem);
}

void Survanto::MeasureColumnOrObjectWidth(std::int32_t toolType)
{
    MeasureColumnOrObjectSize(*this, toolType, true);
    EndTool(*this, WidthModeItem);
}

void Survanto::MeasureColumnOrObjectDepth(std::int32_t toolType)
{
    MeasureColumnOrObjectSize(*this, toolType, false);
    EndTool(*this, DepthModeItem);
}

void Survanto::MeasureRotationAngle(std::int32_t toolType)
{
    // This is the plan direction from the first point to the second, shared by columns and
    // objects.
    const double angle = (PlanVektor(actionPoints[1]) - PlanVektor(actionPoints[0])).GetAngle();
    auto defaults = ClearedRecord<API_Element>();
    auto mask = ClearedRecord<API_Element>();
    // The header takes the tool's own type so the host changes the matching tool's defaults.
    defaults.header.typeID = static_cast<API_ElemTypeID>(toolType);
    if (toolType == API_ColumnID)
    {
        defaults.column.axisRotationAngle = angle;
        MarkToChange(mask.column.axisRotationAngle);
        ChangeDefaults(defaults, mask);
    }
    else if (IsObjectTool(toolType))
    {
        defaults.object.angle = angle;
        MarkToChange(mask.object.angle);
        ChangeDefaults(defaults, mask);
    }
    EndTool(*this, RotationModeItem);
}
