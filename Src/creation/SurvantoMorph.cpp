/*
 * Builds a morph from measured 3D points, either the ones passed in or, when none are passed, the
 * positions of the selected measured-point markers. The points are copied into the mesh builder's
 * point type and built with settings read from the main palette and the measuring station. After
 * the build, one alert is shown for each kind of omission the builder reports, and then the morph
 * is created. Three palette switches are set back to 0 afterwards.
 */
#include "API/AddOnInterface.hpp"
#include "creation/MorphMeshBuilder.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/HostApiHelpers.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MarkerPart.hpp"
#include "measuring/MeasuringState.hpp"

// A morph from measured points: those handed over, or the positions of the
// measured-point markers the user selected.

namespace
{

using namespace MainPaletteItems;

using Point = MorphMeshBuilder::Point;

constexpr std::int32_t FewestSelectedElements = 3;

enum AlertEntry : std::int32_t
{
    TextPointsAtOnePlanPosition = 114,
    TextPointsInOneVerticalPlane = 115,
};

MorphSettings ReadMorphSettings(const Survanto& survanto)
{
    MorphSettings settings;
    settings.thickness = survanto.MainPaletteItemValue(MorphDepthItem);
    // Side planes are on only when the palette value is exactly 1.0; any other value counts as
    // off.
    settings.sidePlanes = survanto.MainPaletteItemValue(MorphSidePlanesItem) == 1.0;
    settings.morphType = survanto.MainPaletteEntry(MorphKindItem);
    const API_Coord offset = GetLocationOffset();
    // Only x and y are shifted by the location offset, and z is kept: a station x of 105 with an
    // offset x of 100 gives 5.
    settings.station = {measuringState.stationX - offset.x, measuringState.stationY - offset.y, measuringState.stationZ};
    return settings;
}

// One alert for each kind of what the build could not use, not one per point.
void TellOmissions(const MorphMeshBuilder::Omissions& omitted)
{
    if (omitted.oneVerticalPlane)
        ShowAlert(AlertWarning, AlertStringListId, AlertWarningTitle, TextPointsInOneVerticalPlane, NoAlertText, AlertOkButton,
                  NoAlertText, NoAlertText, CurrentResourceModule(), AlertStringType);
    if (omitted.samePlanPosition)
        ShowAlert(AlertInformation, AlertStringListId, AlertMessageTitle, TextPointsAtOnePlanPosition, NoAlertText, AlertOkButton,
                  NoAlertText, NoAlertText, CurrentResourceModule(), AlertStringType);
}

}  // namespace

void Survanto::CreateMorphFromPoints(const TypVektor<API_Coord3D>* given)
{
    TypVektor<API_Coord3D> selected;
    if (given == nullptr)
    {
        MarkerPart::GatherSelectedMeasuredPoints(selected, FewestSelectedElements);
        given = &selected;
    }
    TypVektor<Point> points;
    for (const API_Coord3D& p : *given) points.Add({p.x, p.y, p.z});
    // The build has to run first, because the omissions read next and the morph made after both
    // come from its result.
    meshBuilder.Build(points, ReadMorphSettings(*this), actionPoints);
    TellOmissions(meshBuilder.Omitted());
    meshBuilder.CreateMorph(*this);
    // Cleared after creation, so the next action starts with these options off.
    for (const std::int16_t item : {MorphFromMarkersItem, MorphSidePlanesItem, CollectMorphPointsItem})
        SetMainPaletteItemValue(item, 0.0);
}
