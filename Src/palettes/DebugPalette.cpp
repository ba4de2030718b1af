/*
 * A test palette that feeds the measuring code with typed or picked points instead of instrument
 * data. TakeTypedPoint turns the X, Y and Z fields into measuringState using the station angle and
 * location offset, and Shoot hands that to the main object as a measured point event. Picking
 * fills the fields from a clicked point by the inverse rotation. Other buttons raise a bump event,
 * set a new station from the typed point, or move the selection one storey up inside a creation
 * command.
 */
#include "palettes/DebugPalette.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "creation/StoreyRange.hpp"
#include "curves/Curve3DPalette.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/PaletteGuids.hpp"
#include "frame/Survanto.hpp"
#include "framework/AngleConstants.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "measuring/InstrumentEvents.hpp"
#include "measuring/MeasuringState.hpp"
#include "profiles/SectionPalette.hpp"

namespace
{

// Item numbers of the palette's dialog resource, which DialogCallback uses to route clicks.
enum Item : std::int16_t
{
    XField = 2,
    YField = 4,
    ZField = 6,
    ShotButton = 7,
    PlanCoordinateButton = 8,
    HeightButton = 9,
    ShockButton = 10,
    TestFunctionButton = 11,
    Coordinate3DButton = 12,
    NewStationButton = 13,
    Shot3DButton = 14,
    Shot2DButton = 15,
};

// The client size of the dialog resource, which the palette keeps.
constexpr std::int16_t ResourceWidth = 220;
constexpr std::int16_t ResourceHeight = 162;
constexpr std::int16_t InstrumentStationMode = 1;
// Event codes passed on to the measuring code: one for a measured point and one for an instrument
// bump.
constexpr std::uint64_t MeasuredPointEvent = 10;
constexpr std::uint64_t BumpEvent = 12;

double Field(std::int16_t item) { return DG::GetItemValue(DebugPalette::DialogId, item); }
void SetField(std::int16_t item, double value) { DG::SetItemValue(DebugPalette::DialogId, item, value); }

bool AtInstrumentStation() { return measuringState.stationMode == InstrumentStationMode; }

// Lets the user click a point. A cancelled or failed pick gives no value, which also ends the loop
// in ShootPickedPoints.
std::optional<API_Coord3D> PickPoint()
{
    auto input = ClearedRecord<API_GetPointType>();
    if (HostInterfaceRequest(FourCC("IPOI"), &input, nullptr) != NoError) return std::nullopt;
    return input.pos;
}

// Type of the front window, or 0 when the host refuses the request.
std::int32_t FrontWindowType()
{
    auto window = ClearedRecord<API_DatabaseInfo>();
    if (HostDatabaseRequest(FourCC("GWIN"), &window, nullptr) != NoError) return 0;
    return window.typeID;
}

// The picked point's height in the window, relative to the station in mode 1.
std::optional<double> PickedHeight(const API_Coord3D& picked, std::int32_t windowType)
{
    // Only 3D windows take z and only section-type windows take the picked y as height; any other
    // window leaves the height empty.
    std::optional<double> height;
    if (windowType == APIWind_3DModelID) height = picked.z;
    if (IsSectionTypeWindow(windowType)) height = picked.y;
    if (height && AtInstrumentStation()) *height -= measuringState.stationZ;
    return height;
}

// A picked plan point in instrument coordinates; the location offset is not added back.
void WritePlanCoordinates(const API_Coord3D& picked)
{
    double dx = picked.x;
    double dy = picked.y;
    if (AtInstrumentStation())
    {
        dx -= measuringState.stationX;
        dy -= measuringState.stationY;
    }
    // b is the negative of the angle TakeTypedPoint uses, so this rotation undoes that one. With
    // stationAngle 0, b is −2π and the point is copied unchanged.
    const double b = -(TwoPi - measuringState.stationAngle);
    SetField(XField, dx * std::cos(b) + dy * std::sin(b));
    SetField(YField, dy * std::cos(b) - dx * std::sin(b));
}

// Held while the user picks, so that the main object leaves the input alone.
class BusyWhilePicking
{
public:
    BusyWhilePicking() { SetBusy(true); }
    BusyWhilePicking(const BusyWhilePicking&) = delete;
    BusyWhilePicking& operator=(const BusyWhilePicking&) = delete;
    ~BusyWhilePicking() { SetBusy(false); }

private:
    // Does nothing when no main object exists.
    static void SetBusy(bool busy)
    {
        if (Survanto* survanto = theSurvanto.load()) survanto->busy = busy;
    }
};

// Onto the storey above and raised by the levels between; an element on the
// top storey has none above it and stays where it is.
void RaiseOneStorey(const API_Neig& selected, const API_StoryInfo& storeys)
{
    auto element = ClearedRecord<API_Element>();
    element.header.guid = selected.guid;
    if (HostGetElement(&element) != NoError) return;
    const API_StoryType* const former = StoreyRecord(storeys, element.header.floorInd);
    const API_StoryType* const above = StoreyRecord(storeys, element.header.floorInd + 1);
    if (former == nullptr || above == nullptr) return;
    element.header.floorInd = static_cast<std::int16_t>(element.header.floorInd + 1);
    auto mask = ClearedRecord<API_Element>();
    MarkToChange(mask.header.floorInd);
    // If the host refuses the storey change, no height edit follows.
    if (!ForceChangeElement(&element, &mask, nullptr)) return;
    API_Neig neig = selected;
    auto edit = ClearedRecord<API_EditPars>();
    edit.typeID = FourCC("ELEV");
    edit.withDelete = true;
    // The edit moves by the level difference: a former level of 0 and a level above of 3 give
    // endC.z = 3.
    edit.endC.z = above->level - former->level;
    // The element is on the storey above already; only its height is off, which the user sees.
    IgnoreHostAnswer(HostEditElements(&neig, 1, &edit));
}

}  // namespace

DebugPalette::DebugPalette()
{
    SetDialogId(DialogId);
    SetPaletteGuid(debugPaletteGuid);
}

std::int16_t DebugPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    // Messages for other dialogs are dropped, except MsgInit, which passes.
    if (dialogId != DialogId && message != DG::MsgInit) return 0;
    // A floating palette is held at its resource size; a docked one is left to the host.
    if (message == DG::MsgResize && !DG::IsPaletteDocked(GetPaletteGuid()))
        DG::SetClientSize(DialogId, ResourceWidth, ResourceHeight);
    if (message != DG::MsgClick) return 0;
    Survanto* survanto = theSurvanto.load();
    switch (item)
    {
        // Returning −1 closes the palette.
        case DG::CloseBox: return -1;
        case ShotButton: Shoot(); break;
        case PlanCoordinateButton: PickPlanCoordinate(false); break;
        case HeightButton: PickPlanCoordinate(true); break;
        case ShockButton: OnInstrumentEvent(BumpEvent, 0); break;
        case TestFunctionButton: RaiseSelectionOneStorey(); break;
        case Coordinate3DButton: PickPoint3D(); break;
        case NewStationButton:
            // The typed point becomes the measured point first, so SetStationFromMeasuredPoint
            // places the station there.
            TakeTypedPoint();
            if (survanto != nullptr) survanto->SetStationFromMeasuredPoint();
            break;
        case Shot3DButton: ShootPickedPoints(true); break;
        case Shot2DButton: ShootPickedPoints(false); break;
        default: break;
    }
    return 0;
}

void DebugPalette::TakeTypedPoint()
{
    const double x = Field(XField);
    const double y = Field(YField);
    const double z = Field(ZField);
    // a = 2π − stationAngle rotates the typed instrument coordinates into plan axes, and the
    // location offset is then subtracted. With stationAngle 0 the rotation is the identity.
    const double a = TwoPi - measuringState.stationAngle;
    const API_Coord offset = GetLocationOffset();
    // rawMeasuredZ always keeps the typed height. measuredZ gets the station height added only at
    // the instrument station.
    measuringState.rawMeasuredZ = z;
    measuringState.measuredX = x * std::cos(a) + y * std::sin(a) - offset.x;
    measuringState.measuredY = y * std::cos(a) - x * std::sin(a) - offset.y;
    measuringState.measuredZ = z;
    // Away from the instrument station the point stays as computed. At it, the station position is
    // added.
    if (!AtInstrumentStation()) return;
    measuringState.measuredX += measuringState.stationX;
    measuringState.measuredY += measuringState.stationY;
    measuringState.measuredZ = z + measuringState.stationZ;
}

void DebugPalette::PickPlanCoordinate(bool z)
{
    const BusyWhilePicking busy;
    const std::optional<API_Coord3D> picked = PickPoint();
    if (!picked) return;
    const std::int32_t windowType = FrontWindowType();
    if (!z)
    {
        WritePlanCoordinates(*picked);
        return;
    }
    // Section-type windows give height as y and every other window as z, unlike PickedHeight,
    // which leaves other windows empty.
    double height = IsSectionTypeWindow(windowType) ? picked->y : picked->z;
    if (AtInstrumentStation()) height -= measuringState.stationZ;
    SetField(ZField, height);
}

void DebugPalette::PickPoint3D()
{
    const BusyWhilePicking busy;
    const std::optional<API_Coord3D> picked = PickPoint();
    // Only 3D windows go on, so PickedHeight always has a value below.
    if (!picked || FrontWindowType() != APIWind_3DModelID) return;
    WritePlanCoordinates(*picked);
    SetField(ZField, *PickedHeight(*picked, APIWind_3DModelID));
}

void DebugPalette::ShootPickedPoints(bool z)
{
    double height = 0.0;
    // Picks and shoots until the user cancels a pick; each pass is a separate measured point.
    while (const std::optional<API_Coord3D> picked = PickPoint())
    {
        WritePlanCoordinates(*picked);
        // A window without a height keeps the last height found, which starts at 0.
        if (const std::optional<double> taken = PickedHeight(*picked, FrontWindowType())) height = *taken;
        if (z) SetField(ZField, height);
        Shoot();
    }
}

void DebugPalette::RaiseSelectionOneStorey()
{
    Survanto* survanto = theSurvanto.load();
    auto info = ClearedRecord<API_SelectionInfo>();
    std::vector<API_Neig> selection;
    // Nothing happens without a main object or a non-empty selection.
    if (survanto == nullptr || HostGetSelection(&info, &selection, false, true) != NoError || selection.empty()) return;
    auto storeys = ClearedRecord<API_StoryInfo>();
    if (HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr) != NoError) return;
    // All raises run inside one creation command, with the selection and storeys captured by
    // reference.
    survanto->RunCreationCommand([&selection, &storeys] {
        for (const API_Neig& selected : selection) RaiseOneStorey(selected, storeys);
    });
}

void DebugPalette::Shoot()
{
    Survanto* survanto = theSurvanto.load();
    if (survanto == nullptr) return;
    TakeTypedPoint();
    survanto->OnMeasuredPoint(static_cast<std::int32_t>(MeasuredPointEvent));
    // Both curve palettes reread their items after the new point.
    survanto->curvePalette.UpdateItems();
    survanto->sectionPalette.curvePalette.UpdateItems();
}
