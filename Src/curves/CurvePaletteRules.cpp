/*
 * Turns a snapshot of the palette's state into what the dialog shows: the items that are shown,
 * enabled and pressed, the step icons, the closure and the prompt index. It reads nothing but the
 * state it is given, and Curve3DPalette applies the result to the dialog itself. Item numbers 1 to
 * 19 index the view's bitsets and icons directly. Checks are layered: first the whole palette,
 * then the dimension, then the method and its steps.
 */
#include "curves/CurvePaletteRules.hpp"

#include <initializer_list>

#include "API/Types.hpp"
#include "curves/CurvePaletteItems.hpp"

using namespace CurvePaletteItems;

namespace
{

bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    for (const std::int32_t v : values)
        if (v == value) return true;
    return false;
}

// Indexes the bitset by item number; with on set to false, the listed items are cleared instead.
void Set(std::bitset<20>& items, std::initializer_list<std::int16_t> numbers, bool on = true)
{
    for (const std::int16_t item : numbers) items[static_cast<std::size_t>(item)] = on;
}

// Each listed step is shown, enabled and given its icon resource.
void ShowSteps(CurvePaletteView& view, std::initializer_list<std::pair<std::int16_t, std::int16_t>> stepsWithIcons)
{
    for (const auto& [item, icon] : stepsWithIcons)
    {
        Set(view.shown, {item});
        Set(view.enabled, {item});
        view.icons[static_cast<std::size_t>(item)] = icon;
    }
}

// The methods' step buttons; the tangential arc needs a vertex with a direction.
void ShowStepsOfMethod(CurvePaletteView& view, const CurvePaletteState& s)
{
    switch (s.curveMode)
    {
        case EndPointMethodItem:
            ShowSteps(view, {{FirstStepItem, 32628}, {SecondStepItem, 32629}, {ThirdStepItem, 32630}});
            // Directions start at the second vertex, so a tangential arc needs at least two
            // vertices.
            view.enabled[SecondStepItem] = s.vertexCount > 1;
            break;
        case TwoPointMethodItem: ShowSteps(view, {{FirstStepItem, 32649}, {SecondStepItem, 32650}}); break;
        case SplineMethodItem: ShowSteps(view, {{FirstStepItem, 32648}}); break;
        case PlaneMethodItem: ShowSteps(view, {{FirstStepItem, 32637}, {SecondStepItem, 32638}, {ThirdStepItem, 32639}}); break;
        default: break;
    }
}

// In 2D, before the first vertex, the first step gives prompt 21 and any other step gives 14.
// After that the prompt follows the step. In the two-point arc step, prompt 12 is used while
// arcPointCount is 1, and 13 otherwise.
std::int16_t EndPointPrompt(const CurvePaletteState& s)
{
    if (s.curveDimension == Dimension2DItem && s.vertexCount == 0) return s.curveStep == FirstStepItem ? 21 : 14;
    switch (s.curveStep)
    {
        case FirstStepItem: return 10;
        case SecondStepItem: return 11;
        case ThirdStepItem: return s.arcPointCount == 1 ? 12 : 13;
        default: return 0;
    }
}

std::int16_t TwoPointPrompt(const CurvePaletteState& s)
{
    if (s.curveStep == FirstStepItem) return s.segmentPointCount == 0 ? 15 : 16;
    // Prompts 17, 18 and 19 follow the first three arc side points: with two points taken, the
    // prompt is 19. From three points on, 0 passes the choice to the dimension's prompt.
    if (s.curveStep == SecondStepItem && s.segmentPointCount < 3) return static_cast<std::int16_t>(17 + s.segmentPointCount);
    return 0;
}

std::int16_t PlanePrompt(const CurvePaletteState& s)
{
    switch (s.curveStep)
    {
        case 0: return 0;  // no step: the dimension's prompt, which knows whether the plane is there
        case FirstStepItem: return 5;
        // The general plane moves through prompts 5, 6 and 7 as its points arrive, and the
        // vertical plane through 5 and 6. With one point taken, both give 6.
        case SecondStepItem: return s.planePointCount < 3 ? static_cast<std::int16_t>(5 + s.planePointCount) : 0;
        case ThirdStepItem: return s.planePointCount < 2 ? static_cast<std::int16_t>(5 + s.planePointCount) : 0;
        default: return 0;
    }
}

// The method's own prompt; 0 where its state has none.
std::int16_t MethodPrompt(const CurvePaletteState& s)
{
    const bool in2D = s.curveDimension == Dimension2DItem;
    switch (s.curveMode)
    {
        case EndPointMethodItem: return in2D || s.curveDimension == Dimension3DItem ? EndPointPrompt(s) : 0;
        case TwoPointMethodItem: return in2D ? TwoPointPrompt(s) : 0;
        case SplineMethodItem: return in2D && s.curveStep == FirstStepItem ? 20 : 0;
        case PlaneMethodItem: return PlanePrompt(s);
        default: return 0;
    }
}

std::int16_t PromptIndex(const CurvePaletteState& s)
{
    // Order of choice: the method's prompt first, then the dimension's prompt, then 1 when no
    // dimension is chosen.
    if (const std::int16_t method = MethodPrompt(s); method != 0) return method;
    if (s.curveDimension == Dimension2DItem) return s.planeDefined ? 2 : 4;
    if (s.curveDimension == Dimension3DItem) return 3;
    return 1;
}

}  // namespace

CurvePaletteView DescribeCurvePalette(const CurvePaletteState& s)
{
    CurvePaletteView view;
    // A plane is used only while the main palette is open. Morph always uses one. The other tools
    // use one only while the main palette option is on that CreateElements switches off for that
    // tool.
    const bool planeUse =
        s.mainPaletteOpen && (s.tool == API_MorphID || (s.tool == API_WallID && s.mainSecondOption) ||
                              (s.tool == API_PolyLineID && s.mainFirstOption) || (s.tool == API_HatchID && s.mainSecondOption) ||
                              (s.tool == API_SlabID && s.mainSecondOption));
    const bool free3D = s.tool == API_MorphID && !s.sectionMode;
    const bool ceilingAllowed =
        IsOneOf(s.tool, {API_PolyLineID, API_HatchID, API_SlabID}) || (s.tool == API_MorphID && s.sectionMode);

    Set(view.shown, {CreateItem, CancelItem, Dimension2DItem, Dimension3DItem, OpenItem, ClosedItem, FirstSeparatorItem,
                     SecondSeparatorItem, ThirdSeparatorItem, PromptItem});
    // Each dimension button is enabled only where it can be used. The other fixed items are
    // enabled when either dimension can be used.
    view.enabled[Dimension2DItem] = planeUse;
    view.enabled[Dimension3DItem] = free3D;
    Set(view.enabled,
        {CreateItem, CancelItem, OpenItem, ClosedItem, FirstSeparatorItem, SecondSeparatorItem, ThirdSeparatorItem, PromptItem},
        planeUse || free3D);

    // A free 3D curve offers only the end-point method.
    if (s.curveDimension == Dimension3DItem && free3D)
    {
        Set(view.shown, {EndPointMethodItem});
        Set(view.enabled, {EndPointMethodItem, OpenItem, ClosedItem});
        if (s.curveMode == EndPointMethodItem) ShowStepsOfMethod(view, s);
    }
    else if (s.curveDimension == Dimension2DItem && planeUse)
    {
        Set(view.shown, {EndPointMethodItem, TwoPointMethodItem, SplineMethodItem, CeilingMethodItem});
        // The plan tools hide the plane method: SetUpForTool has already given them the horizontal
        // plane.
        view.shown[PlaneMethodItem] = !IsOneOf(s.tool, {API_WallID, API_PolyLineID, API_HatchID, API_SlabID});
        Set(view.enabled, {OpenItem, ClosedItem, PlaneMethodItem});
        // Until a plane exists, only the plane method can be chosen.
        if (s.planeDefined)
        {
            Set(view.enabled, {EndPointMethodItem, TwoPointMethodItem});
            view.enabled[SplineMethodItem] = !s.sectionMode;
            view.enabled[CeilingMethodItem] = ceilingAllowed;
        }
        // Steps appear only for a method that is enabled now. The upper bound keeps the index
        // inside the bitset. The ceiling method (19) has no steps.
        const bool methodEnabled = s.curveMode > 0 && s.curveMode < 20 && view.enabled[static_cast<std::size_t>(s.curveMode)];
        if (methodEnabled) ShowStepsOfMethod(view, s);
    }

    view.polygonClosure = s.polygonClosure;
    // Slabs, fills and section profiles are always closed.
    if (IsOneOf(s.tool, {API_SlabID, API_HatchID}) || s.sectionMode)
    {
        view.polygonClosure = ClosedItem;
        view.enabled[OpenItem] = false;
    }
    // Exactly one closure button is pressed; any value other than OpenItem presses ClosedItem.
    view.pressed[view.polygonClosure == OpenItem ? OpenItem : ClosedItem] = true;
    // A curveStep of 0 presses no step button.
    if (IsOneOf(s.curveStep, {FirstStepItem, SecondStepItem, ThirdStepItem, FourthStepItem}))
        view.pressed[static_cast<std::size_t>(s.curveStep)] = true;
    if (IsOneOf(s.curveMode, {EndPointMethodItem, TwoPointMethodItem, SplineMethodItem, PlaneMethodItem, CeilingMethodItem}))
        view.pressed[static_cast<std::size_t>(s.curveMode)] = true;
    view.promptIndex = PromptIndex(s);
    return view;
}
