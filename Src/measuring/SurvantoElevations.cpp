/*
 * Turns a measured point's height into new defaults for the current tool, so the next element it
 * places gets that height as its top or its bottom. MeasureToolElevation reads the tool's defaults
 * and their GDL memo for the toolbox's current variation. It makes the measured Z relative to the
 * defaults' story. ApplyMeasuredElevation then picks, per element type, which pair of fields to
 * move: base and height, level and depth, sill and height, elevation and zzyzx, or a zone's base
 * and height. Each changed field is marked in a cleared mask that goes to the host with the
 * record. Most types keep the opposite end where they can; when that would leave no height above
 * the tolerance, the element is shifted with its extent kept instead.
 */
#include "API/AddOnInterface.hpp"
#include "API/Elements.hpp"
#include "frame/Survanto.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "framework/Tolerance.hpp"
#include "measuring/MeasuringState.hpp"

// A measured height becomes the top or the bottom of the current tool's defaults.

namespace
{

// The branches below keep a computed height or depth only when it exceeds this value, so
// differences within it count as none.
constexpr double Tolerance = GeometricTolerance;

// A GDL parameter of the tool's memo, when the library part has it.
double* MemoParameter(API_ElementMemo& memo, const char* name)
{
    // FindMemoParamIndex gives a negative index when the library part lacks the parameter, and an
    // index beyond params is refused as well. The returned pointer stays valid only while
    // memo.params is not resized.
    const std::int32_t index = FindMemoParamIndex(name, memo);
    if (index < 0 || static_cast<std::size_t>(index) >= memo.params.size()) return nullptr;
    return &memo.params[static_cast<std::size_t>(index)].value;
}

// Walls and columns stand on their bottom offset.
template <typename Record>
void MeasureStandingTop(Record& record, Record& mask, double h)
{
    // A top above the bottom sets the height; a top at or below it moves the element down with its
    // height kept. Example: bottom 0.1, height 2.5; h 2.8 gives height 2.7, while h 0.05 gives
    // bottom -2.45.
    if (h - record.bottomOffset > Tolerance)
    {
        record.height = h - record.bottomOffset;
        MarkToChange(mask.height);
    }
    else
    {
        record.bottomOffset = h - record.height;
        MarkToChange(mask.bottomOffset);
    }
}

template <typename Record>
void MeasureStandingBottom(Record& record, Record& mask, double h)
{
    // The old bottom is kept because the top to preserve is old bottom plus height. Example:
    // bottom 0, height 3, h 0.5 gives bottom 0.5 and height 2.5; h 3.5 leaves the height at 3, so
    // the whole element moves up.
    const double oldBottom = record.bottomOffset;
    record.bottomOffset = h;
    MarkToChange(mask.bottomOffset);
    if (oldBottom + record.height - h > Tolerance)
    {
        record.height = oldBottom + record.height - h;
        MarkToChange(mask.height);
    }
}

// Beams, slabs and meshes hang from their level, which is their top.
void MeasureHangingTop(double& level, double& depth, double& levelMask, double& depthMask, double h)
{
    // Lowering the depth by the level's drop keeps the bottom where it was: level 3, depth 0.3, h
    // 3.2 gives depth 0.5. When the new top would be at or below the old bottom (h 2.6 leaves
    // -0.1), the depth stays and the element moves down as a whole.
    if (depth - (level - h) > Tolerance)
    {
        depth -= level - h;
        MarkToChange(depthMask);
    }
    level = h;
    MarkToChange(levelMask);
}

void MeasureHangingBottom(double& level, double& depth, double& levelMask, double& depthMask, double h)
{
    // A bottom below the level keeps the top and sets the depth (level 3, h 2.7 gives depth 0.3);
    // otherwise the level rises to h plus the unchanged depth.
    if (level - h > Tolerance)
    {
        depth = level - h;
        MarkToChange(depthMask);
    }
    else
    {
        level = depth + h;
        MarkToChange(levelMask);
    }
}

bool MeasurePlacedTop(API_ObjectType& object, API_ObjectType& mask, API_ElementMemo& memo, double h)
{
    // zzyzx lives in the memo, not in the record, so it is written without a mask flag. A part
    // without it returns false in both branches, and the host call is then skipped.
    double* zzyzx = MemoParameter(memo, "zzyzx");
    if (h - object.elevation > Tolerance)
    {
        if (zzyzx == nullptr) return false;
        *zzyzx = h - object.elevation;
        return true;
    }
    if (zzyzx == nullptr) return false;
    // A top at or below the elevation lowers the elevation by zzyzx, so the part's height is kept.
    object.elevation = h - *zzyzx;
    MarkToChange(mask.elevation);
    return true;
}

bool MeasurePlacedBottom(API_ObjectType& object, API_ObjectType& mask, API_ElementMemo& memo, double h)
{
    // The bottom always moves, even for a part without zzyzx. zzyzx is adjusted to keep the old
    // top only when more than the tolerance remains: elevation 1, zzyzx 2, h 0.5 gives zzyzx 2.5.
    const double oldLevel = object.elevation;
    object.elevation = h;
    MarkToChange(mask.elevation);
    double* zzyzx = MemoParameter(memo, "zzyzx");
    if (zzyzx != nullptr && *zzyzx + oldLevel - h > Tolerance) *zzyzx = *zzyzx + oldLevel - h;
    return true;
}

// Windows and doors: the opening's height also goes into the library part's "b".
void SetOpeningHeight(API_WindowType& opening, API_WindowType& mask, API_ElementMemo& memo, double height)
{
    opening.height = height;
    MarkToChange(mask.height);
    // b is written only where the library part has it; the record's height is set either way.
    if (double* b = MemoParameter(memo, "b")) *b = height;
}

void MeasureOpeningTop(API_WindowType& opening, API_WindowType& mask, API_ElementMemo& memo, double h)
{
    // Same rule as for walls, with the sill as the bottom: sill 0.9, height 1.2, h 2.4 gives
    // height 1.5 (and b), while h 0.5 gives sill -0.7.
    if (h - opening.sillHeight > Tolerance)
    {
        SetOpeningHeight(opening, mask, memo, h - opening.sillHeight);
        return;
    }
    opening.sillHeight = h - opening.height;
    MarkToChange(mask.sillHeight);
}

void MeasureOpeningBottom(API_WindowType& opening, API_WindowType& mask, API_ElementMemo& memo, double h)
{
    // Sill 0.9, height 1.2, h 0.3 gives sill 0.3 and height 1.8. With h 2.5 the height stays 1.2
    // above the new sill.
    const double oldSill = opening.sillHeight;
    opening.sillHeight = h;
    MarkToChange(mask.sillHeight);
    if (opening.height + oldSill - h > Tolerance) SetOpeningHeight(opening, mask, memo, opening.height + oldSill - h);
}

// A zone's height never drops to zero or below: a top at or under its floor
// changes nothing, a bottom at or above its top keeps the height.
bool MeasureZoneTop(API_ZoneType& zone, API_ZoneType& mask, double h)
{
    // The height counts from the top of the floor: base 0, floor 0.2, h 2.7 gives 2.5. A false
    // result leaves all the defaults unchanged.
    const double height = h - zone.baseLevel - zone.floorThickness;
    if (height <= Tolerance) return false;
    zone.height = height;
    MarkToChange(mask.height);
    return true;
}

bool MeasureZoneBottom(API_ZoneType& zone, API_ZoneType& mask, double h)
{
    // Keeps the zone's top at base plus height: base 0, height 2.5, h 0.4 gives base 0.4 and
    // height 2.1.
    const double height = zone.height - (h - zone.baseLevel);
    zone.baseLevel = h;
    MarkToChange(mask.baseLevel);
    if (height > Tolerance)
    {
        zone.height = height;
        MarkToChange(mask.height);
    }
    return true;
}

// Changes the fields of the tool's defaults that a measured top or bottom moves;
// false for tools whose defaults stay as they are.
bool ApplyMeasuredElevation(bool top, API_Element& element, API_Element& mask, API_ElementMemo& memo, double h)
{
    // Each case either marks the fields it set or returns false. Shells take only a top, roofs
    // only a bottom, and every other type is left alone.
    switch (element.header.typeID)
    {
        case API_WallID:
            top ? MeasureStandingTop(element.wall, mask.wall, h) : MeasureStandingBottom(element.wall, mask.wall, h);
            return true;
        case API_ColumnID:
            top ? MeasureStandingTop(element.column, mask.column, h) : MeasureStandingBottom(element.column, mask.column, h);
            return true;
        case API_BeamID:
            (top ? MeasureHangingTop : MeasureHangingBottom)(element.beam.level, element.beam.height, mask.beam.level,
                                                             mask.beam.height, h);
            return true;
        case API_SlabID:
            (top ? MeasureHangingTop : MeasureHangingBottom)(element.slab.bottomOffset, element.slab.thickness,
                                                             mask.slab.bottomOffset, mask.slab.thickness, h);
            return true;
        case API_MeshID:
            (top ? MeasureHangingTop : MeasureHangingBottom)(element.mesh.bottomOffset, element.mesh.skirtHeight,
                                                             mask.mesh.bottomOffset, mask.mesh.skirtHeight, h);
            return true;
        case API_ObjectID:
        case API_LampID:
            return top ? MeasurePlacedTop(element.object, mask.object, memo, h)
                       : MeasurePlacedBottom(element.object, mask.object, memo, h);
        case API_WindowID:
        case API_DoorID:
            top ? MeasureOpeningTop(element.window, mask.window, memo, h)
                : MeasureOpeningBottom(element.window, mask.window, memo, h);
            return true;
        case API_ZoneID: return top ? MeasureZoneTop(element.zone, mask.zone, h) : MeasureZoneBottom(element.zone, mask.zone, h);
        case API_ShellID:
            if (!top) return false;
            element.shell.level = h;
            MarkToChange(mask.shell.level);
            return true;
        case API_RoofID:
            if (top) return false;
            element.roof.bottomOffset = h;
            MarkToChange(mask.roof.bottomOffset);
            return true;
        default: return false;
    }
}

void MeasureToolElevation(std::int32_t currentTool, bool top)
{
    const FloorPlanDatabaseScope floorPlan;  // the elevation tools work on the floor plan's defaults
    auto element = ClearedRecord<API_Element>();
    ScopedElementMemo memo;
    // The tool is read together with the toolbox's current variation; when the host refuses,
    // nothing is measured.
    if (ReadElementToolDefaults({currentTool, CurrentToolboxItem().variationID}, element, &*memo) != NoError) return;
    // The measured Z is absolute while the default fields are story-relative, so the level of the
    // story the defaults belong to is subtracted first.
    const double h = measuringState.measuredZ - GetStoryLevel(element.header.floorInd);
    auto mask = ClearedRecord<API_Element>();
    // The host call is made only when a case reports a change; a memo without parameters is passed
    // as null.
    if (ApplyMeasuredElevation(top, element, mask, *memo, h))
        // The tool's defaults only spare the next element's settings; what was made stands either way.
        IgnoreHostAnswer(HostChangeElementDefaults(&element, memo->params.empty() ? nullptr : &*memo, &mask));
}

}  // namespace

void Survanto::MeasureTopElevation() { MeasureToolElevation(currentTool, true); }

void Survanto::MeasureBottomElevation() { MeasureToolElevation(currentTool, false); }
