/*
 * Turns each measured point event into the work of the running measuring mode or of the current
 * tool's option. OnMeasuredPoint filters the event, rejects points without finite coordinates,
 * places the point's marker and hands the point to a PointHandling, whose two switches route it by
 * measuringMode to one handler. Handlers share Survanto's actionPoints and pointStep: most append
 * the point, test the step reached, run a Survanto measurement or creation, and advance the step.
 * The handler's completed and noCommand flags then choose the sound, and palette values are read
 * and written through Survanto's dialog accessors.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "API/AddOnInterface.hpp"
#include "API/Database.hpp"
#include "API/Elements.hpp"
#include "DG/DG.hpp"
#include "curves/Curve3DPalette.hpp"
#include "frame/Survanto.hpp"
#include "framework/AngleConstants.hpp"
#include "framework/FiniteCoord.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/SystemUtilities.hpp"
#include "framework/Tolerance.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "profiles/SectionPalette.hpp"

namespace
{

constexpr std::int32_t PointMeasuredCode = 10;
constexpr std::int32_t ExchangeFilePointCode = 5000;
constexpr double Tolerance = GeometricTolerance;
// Toolbox variation for which the object tool waits for a second point and places a photo object
// instead of making an object from each point.
constexpr std::int32_t PhotoSubtype = FourCC("SVPH");

using namespace MainPaletteItems;

struct SoundFiles
{
    std::string measured;
    std::string completed;
    std::string noCommand;
    std::string angleSnap;
};

// The sound files lie in a sounds folder beside the add-on's own file: the last name of the
// host-given location is dropped and sounds appended, then each wav name is added to a copy of
// that folder.
SoundFiles BuildSoundPaths()
{
    IO::Location folder = HostGetOwnLocation();
    folder.DeleteLastLocalName();
    folder.AppendToLocal("sounds");
    const auto path = [&folder](const char* name) {
        IO::Location file = folder;
        file.AppendToLocal(name);
        return file.ToPath();
    };
    return {path("measurement_1.wav"), path("measurement_2.wav"), path("messung_nocommand.wav"), path("winkelfang.wav")};
}

// Both codes count as a measured point; once a figure is running, OnMeasuredPoint hands no other
// event code on to the modes.
bool IsPointCode(std::int32_t code) { return code == PointMeasuredCode || code == ExchangeFilePointCode; }

// Distance in plan only, z ignored: from (0,0,0) to (3,4,5) it is 5, where SpatialDistance gives
// about 7.07.
double PlanDistance(const API_Coord3D& a, const API_Coord3D& b) { return std::hypot(b.x - a.x, b.y - a.y); }

double SpatialDistance(const API_Coord3D& a, const API_Coord3D& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Level of the storey on which the tool places its elements; nothing when the
// host does not hand out the tool's defaults.
std::optional<double> ToolStoreyLevel(API_ElemTypeID tool)
{
    const std::optional<API_Element> defaults = ElementToolDefaults(tool);
    if (!defaults) return std::nullopt;
    return GetStoryLevel(defaults->header.floorInd);
}

// What one measured point means in the running mode. The words follow the mode
// tables: append, "at step n" (tested after the append; marks completion),
// advance (+1) and end (mode button off, mode and step 0).
class PointHandling
{
public:
    // The point is copied, while the Survanto and the sound paths are held by reference, so a
    // handling must not outlive the caller's sound files.
    PointHandling(Survanto& survanto, const API_Coord3D& point, const SoundFiles& sounds)
        : s_(survanto), point_(point), sounds_(sounds)
    {}

    // Hands the point to the running mode; without one the no-command sound plays.
    void ByMode();

    // Read by OnMeasuredPoint after ByMode: completed picks the completion sound over the measured
    // sound, and noCommand suppresses both.
    bool completed = false;
    bool noCommand = false;

private:
    void Append() { s_.actionPoints.Add(point_); }
    void Advance() { ++s_.pointStep; }
    // Called after Append, so at step n the action holds the figure's n-th point; the flag is set
    // only on a match, so a failed test leaves completed as it was.
    bool AtStep(std::int16_t step)
    {
        if (s_.pointStep != step) return false;
        completed = true;
        return true;
    }
    // End zeroes the step, yet most handlers call Advance right after it, leaving pointStep at 1
    // so the next point clears actionPoints in OnMeasuredPoint; a handler that ends without
    // Advance leaves pointStep at 0, where the next point only sounds the no-command file.
    void End(std::int16_t modeItem)
    {
        s_.measuringMode = 0;
        s_.pointStep = 0;
        s_.SetMainPaletteItemValue(modeItem, 0.0);
    }
    const API_Coord3D& Point(std::uint32_t index) const { return s_.actionPoints[index]; }
    std::int32_t PopupEntry(std::int16_t item) const { return s_.MainPaletteEntry(item); }
    bool EvenPointCount() const { return s_.actionPoints.GetSize() % 2 == 0; }
    // The palette shows the state the point left, whichever way the point came in.
    void HandToCurvePalette(Curve3DPalette& palette)
    {
        // figureDone goes in as the current completion and is read back, so the palette may turn
        // the figure finished or unfinished.
        std::uint8_t figureDone = completed ? 1 : 0;
        palette.AddMeasuredPoint(point_, &figureDone);
        completed = figureDone != 0;
        palette.UpdateItems();
    }

    // The instrument's and the heights' modes, then those that measure into the
    // tool or build elements; false when the mode is not theirs.
    bool ByMeasuringMode();
    bool ByToolMode();
    void NoCommand();
    void Alignment();
    void Elevation(std::int16_t modeItem, void (Survanto::*measure)());
    void WallThickness();
    void TrapezoidWall();
    void PolygonWallPoint();
    void Distance();
    void Angle();
    void AbsoluteZ();
    void Reveal();
    void ReferenceHeight();
    void FreeAreaHeight();
    void RadiatorNiche();
    void WindowSill();
    void MorphFromActivatedPoints();
    void MorphWithSidePlanes();
    void SingleStep(std::int16_t step, void (Survanto::*operation)());
    void ToolMeasurement(void (Survanto::*measurement)(std::int32_t));
    void FirstOption();
    void SecondOption();
    void ShapeOption(std::int16_t mode);
    void Opening(std::int16_t finishStep, void (Survanto::*finish)());
    void Object();

    Survanto& s_;
    const API_Coord3D point_;
    const SoundFiles& sounds_;
};

void PointHandling::ByMode()
{
    // Measuring modes are tried before tool modes; a mode that neither switch lists falls to
    // NoCommand.
    if (!ByMeasuringMode() && !ByToolMode()) NoCommand();
}

bool PointHandling::ByMeasuringMode()
{
    switch (s_.measuringMode)
    {
        case AlignInstrumentItem: Alignment(); return true;
        case TopElevationItem: Elevation(TopElevationItem, &Survanto::MeasureTopElevation); return true;
        case BottomElevationItem: Elevation(BottomElevationItem, &Survanto::MeasureBottomElevation); return true;
        case DistanceModeItem: Distance(); return true;
        case AngleModeItem: Angle(); return true;
        case AbsoluteZModeItem: AbsoluteZ(); return true;
        case RevealItem: Reveal(); return true;
        case ReferenceHeightModeItem: ReferenceHeight(); return true;
        case FreeAreaHeightModeItem: FreeAreaHeight(); return true;
        case RadiatorNicheItem: RadiatorNiche(); return true;
        case WindowSillItem: WindowSill(); return true;
        default: return false;
    }
}

bool PointHandling::ByToolMode()
{
    switch (s_.measuringMode)
    {
        case FirstOptionItem: FirstOption(); return true;
        case SecondOptionItem: SecondOption(); return true;
        case ThirdOptionItem:
        case FourthOptionItem:
        case FifthOptionItem: ShapeOption(s_.measuringMode); return true;
        case WallThicknessItem: WallThickness(); return true;
        case TrapezoidWallItem: TrapezoidWall(); return true;
        case WidthModeItem: ToolMeasurement(&Survanto::MeasureColumnOrObjectWidth); return true;
        case DepthModeItem: ToolMeasurement(&Survanto::MeasureColumnOrObjectDepth); return true;
        case RotationModeItem: ToolMeasurement(&Survanto::MeasureRotationAngle); return true;
        case PolygonWallItem: PolygonWallPoint(); return true;
        // These modes only gather points and step on; nothing in this handling builds from them.
        case MorphPointsItem:
        case CollectMorphPointsItem:
            Append();
            Advance();
            return true;
        case MorphFromMarkersItem: MorphFromActivatedPoints(); return true;
        case BeamWidthItem: SingleStep(2, &Survanto::MeasureBeamWidth); return true;
        case BeamHeightItem: SingleStep(3, &Survanto::MeasureBeamHeight); return true;
        case MorphSidePlanesItem: MorphWithSidePlanes(); return true;
        default: return false;
    }
}

// Ends without Advance, so the next point meets pointStep 0 in OnMeasuredPoint.
void PointHandling::Elevation(std::int16_t modeItem, void (Survanto::*measure)())
{
    (s_.*measure)();
    End(modeItem);
}

// The first point finishes the thickness, tested directly rather than through AtStep, so completed
// stays false and the measured sound plays.
void PointHandling::WallThickness()
{
    Append();
    if (s_.pointStep == 1)
    {
        s_.SetWallThickness();
        End(WallThicknessItem);
    }
    Advance();
}

void PointHandling::TrapezoidWall()
{
    Append();
    if (AtStep(2))
    {
        s_.SetTrapezoidWallThickness();
        End(TrapezoidWallItem);
    }
    Advance();
}

// Each point goes into the wall at once; the action keeps none of them.
void PointHandling::PolygonWallPoint()
{
    Append();
    s_.AddPointToPolygonWall();
    s_.actionPoints.Clear();
    Advance();
}

void PointHandling::NoCommand()
{
    if (s_.sounds) PlaySoundFile(sounds_.noCommand.c_str());
    noCommand = true;
}

// With step 2, the first point appends, fails the test and moves to step 2; the second appends,
// passes, runs the operation and moves to 3.
void PointHandling::SingleStep(std::int16_t step, void (Survanto::*operation)())
{
    Append();
    if (AtStep(step)) (s_.*operation)();
    Advance();
}

// The measurement runs on the second point for whatever tool is current at that moment.
void PointHandling::ToolMeasurement(void (Survanto::*measurement)(std::int32_t))
{
    Append();
    if (AtStep(2)) (s_.*measurement)(s_.currentTool);
    Advance();
}

void PointHandling::Alignment() { SingleStep(2, &Survanto::AlignInstrument); }

void PointHandling::Distance()
{
    Append();
    if (AtStep(2))
    {
        s_.SetMainPaletteItemValue(PlanDistanceItem, PlanDistance(Point(0), Point(1)));
        s_.SetMainPaletteItemValue(SpatialDistanceItem, SpatialDistance(Point(0), Point(1)));
        End(5);
    }
    Advance();
}

// Two points at one place give no direction: the measurement ends without a value.
void PointHandling::Angle()
{
    // The cosine is the unit 3D direction dotted with the horizontal unit vector at the station
    // angle; clamping keeps rounding beyond plus or minus 1 out of acos. With dx 1, dy 0, dz 1 and
    // a station angle of 0, length is about 1.414, the cosine about 0.707 and the value 45
    // degrees.
    Append();
    if (s_.pointStep == 2)
    {
        const double dx = Point(1).x - Point(0).x;
        const double dy = Point(1).y - Point(0).y;
        const double dz = Point(1).z - Point(0).z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length > Tolerance)
        {
            completed = true;
            const double angle = measuringState.stationAngle;
            const double cosine = (dx * std::cos(angle) + dy * std::sin(angle)) / length;
            s_.SetMainPaletteItemValue(AngleItem, std::acos(ClampToUnit(cosine)) * DegreesPerRadian);
        }
        End(6);
    }
    Advance();
}

void PointHandling::AbsoluteZ()
{
    // The palette's old value is the reference: a previous 2.5 and a new 3.1 give a height
    // difference of 0.6.
    const double previous = s_.MainPaletteItemValue(AbsoluteZItem);
    s_.SetMainPaletteItemValue(AbsoluteZItem, measuringState.measuredZ);
    s_.SetMainPaletteItemValue(HeightDifferenceItem, measuringState.measuredZ - previous);
    End(7);
}

void PointHandling::Reveal()
{
    Append();
    // The popup entry sets the point count: entry 1 takes the depth from one point, entry 2 depth
    // and width from two, entry 3 two pairs, clearing the points after the first pair so the
    // second pair's values come from its own two points.
    switch (PopupEntry(RevealKindItem))
    {
        case 1:
            if (s_.pointStep == 1)
            {
                s_.SetMainPaletteItemValue(RevealDepthItem, s_.MeasureRevealDepth());
                End(22);
            }
            break;
        case 2:
            if (AtStep(2))
            {
                s_.SetMainPaletteItemValue(RevealDepthItem, s_.MeasureRevealDepth());
                s_.SetMainPaletteItemValue(RevealWidthItem, s_.MeasureRevealWidth());
                End(22);
            }
            break;
        case 3:
            if (AtStep(2))
            {
                s_.SetMainPaletteItemValue(RevealDepthItem, s_.MeasureRevealDepth());
                s_.SetMainPaletteItemValue(RevealWidthItem, s_.MeasureRevealWidth());
                s_.actionPoints.Clear();
            }
            else if (AtStep(4))
            {
                s_.SetMainPaletteItemValue(SecondRevealDepthItem, s_.MeasureRevealDepth());
                s_.SetMainPaletteItemValue(SecondRevealWidthItem, s_.MeasureRevealWidth());
                End(22);
            }
            break;
        default: break;
    }
    Advance();
}

void PointHandling::ReferenceHeight()
{
    // The station's height follows from the entered reference less the raw measured z: a reference
    // of 1.00 and a raw z of 0.35 give a station z of 0.65; the mode ends with pointStep at 0.
    measuringState.referenceHeight = s_.MainPaletteItemValue(ReferenceHeightItem);
    measuringState.stationZ = measuringState.referenceHeight - measuringState.rawMeasuredZ;
    s_.ReplaceStationMarker();
    s_.SetMainPaletteItemValue(ReferenceHeightModeItem, 0.0);
    measuringState.referenceHeightPending = 0;
    s_.pointStep = 0;
    s_.measuringMode = 0;
}

void PointHandling::FreeAreaHeight()
{
    s_.SetMainPaletteItemValue(FreeAreaHeightItem, measuringState.measuredZ);
    End(41);
}

// The niche's height counts from the storey the window tool places on; without
// that storey the measurement ends with both values as they were.
void PointHandling::RadiatorNiche()
{
    Append();
    if (AtStep(2))
    {
        if (const std::optional<double> storeyLevel = ToolStoreyLevel(API_WindowID))
        {
            s_.SetMainPaletteItemValue(NicheDepthItem, PlanDistance(Point(0), Point(1)));
            s_.SetMainPaletteItemValue(NicheHeightItem, Point(0).z - *storeyLevel);
        }
        End(53);
    }
    Advance();
}

void PointHandling::WindowSill()
{
    Append();
    if (AtStep(2))
    {
        // Thickness is the height between the two points and depth their plan distance, so the
        // order of the two points does not change either value.
        s_.SetMainPaletteItemValue(SillThicknessItem, std::fabs(Point(0).z - Point(1).z));
        s_.SetMainPaletteItemValue(SillDepthItem, PlanDistance(Point(0), Point(1)));
        End(56);
    }
    Advance();
}

void PointHandling::MorphFromActivatedPoints()
{
    // Any other popup entry drops the point: it is neither stored nor counted, and no prompt is
    // shown.
    if (PopupEntry(MorphKindItem) != 2) return;
    Append();
    if (AtStep(2))
    {
        s_.CreateMorphFromPoints(nullptr);
        // Zeroed so that the Advance below restarts the next morph at step 1.
        s_.pointStep = 0;
    }
    Advance();
    s_.ShowMeasuringPrompt();
}

void PointHandling::MorphWithSidePlanes()
{
    Append();
    const std::int32_t kind = PopupEntry(MorphKindItem);
    // Kind 1 builds after six points, kind 2 after eight; any other kind only gathers points.
    if ((kind == 1 && AtStep(6)) || (kind == 2 && AtStep(8)))
    {
        s_.CreateMorphFromPoints(nullptr);
        s_.pointStep = 0;
    }
    Advance();
}

// Windows and doors first ask whether the point lies on a usable host wall.
void PointHandling::Opening(std::int16_t finishStep, void (Survanto::*finish)())
{
    // At the first point the wall check may discard the point, returning before Append and
    // Advance, so the step stays 1 and the next point is taken as first again.
    if (s_.pointStep == 1)
    {
        bool discard = false;
        // Preset before each check so that a refusal for an earlier figure does not carry over.
        s_.openingWallUsable = true;
        s_.CheckOpeningHostWall(point_, s_.openingWallUsable, discard);
        if (discard) return;
    }
    Append();
    if (s_.pointStep == finishStep)
    {
        if (s_.openingWallUsable)
        {
            completed = true;
            (s_.*finish)();
        }
        else
        {
            // Without a usable wall the figure is dropped: the flag is reset and the step goes to
            // 0, which Advance turns into a fresh start at 1.
            s_.openingWallUsable = true;
            s_.pointStep = 0;
        }
    }
    Advance();
}

void PointHandling::Object()
{
    Append();
    // Photo objects need two points; any other object is made from each point as it comes.
    if (CurrentToolboxItem().variationID == PhotoSubtype)
    {
        if (AtStep(2)) s_.PlacePhotoObject();
    }
    else
    {
        s_.CreateObject();
    }
    Advance();
}

void PointHandling::FirstOption()
{
    switch (s_.currentTool)
    {
        case API_WallID: SingleStep(2, &Survanto::CreateWall); break;
        case API_ColumnID: SingleStep(3, &Survanto::CreateColumn); break;
        case API_BeamID: SingleStep(2, &Survanto::CreateBeam); break;
        case API_WindowID: Opening(2, &Survanto::FinishWindowMeasurement); break;
        case API_DoorID: Opening(3, &Survanto::FinishDoorMeasurement); break;
        case API_ObjectID: Object(); break;
        case API_LampID:
            Append();
            s_.CreateLamp();
            Advance();
            break;
        case API_SlabID:
            Append();
            // Completed whenever the stored count is even, as after the 2nd or 4th point.
            completed = EvenPointCount();
            Advance();
            break;
        case API_RoofID: SingleStep(3, &Survanto::CreateRoof); break;
        case API_MeshID:
        case API_HatchID:
        case API_SplineID:
            Append();
            Advance();
            break;
        case API_LevelDimensionID:
            Append();
            s_.CreateLevelDimension();
            Advance();
            break;
        case API_LineID: SingleStep(2, &Survanto::CreateLine); break;
        case API_PolyLineID:
            Append();
            Advance();
            HandToCurvePalette(s_.curvePalette);
            s_.DrawCurvePolyline(false);
            break;
        case API_ArcID: SingleStep(3, &Survanto::CreateCircleOrArc); break;
        case API_HotspotID:
            Append();
            s_.CreateHotspot();
            Advance();
            break;
        case API_ShellID: SingleStep(7, &Survanto::CreateExtrudedShellFittedToWalls); break;
        // Morph points go only to the section palette's curve palette: they are not stored and the
        // step does not move.
        case API_MorphID: HandToCurvePalette(s_.sectionPalette.curvePalette); break;
        default: break;
    }
}

void PointHandling::SecondOption()
{
    switch (s_.currentTool)
    {
        case API_WallID:
            Append();
            Advance();
            completed = EvenPointCount();
            break;
        case API_BeamID:
            Append();
            completed = EvenPointCount();
            Advance();
            break;
        case API_ColumnID: SingleStep(3, &Survanto::CreateColumn); break;
        case API_WindowID: Opening(2, &Survanto::FinishWindowMeasurement); break;
        case API_DoorID: Opening(3, &Survanto::FinishDoorMeasurement); break;
        case API_ObjectID: SingleStep(3, &Survanto::CreateObject); break;
        case API_LampID: SingleStep(3, &Survanto::CreateLamp); break;
        case API_ArcID: SingleStep(3, &Survanto::CreateCircleOrArc); break;
        case API_ShellID: SingleStep(8, &Survanto::CreateRuledShellBetweenWalls); break;
        case API_MorphID:
            HandToCurvePalette(s_.curvePalette);
            Advance();
            break;
        case API_SlabID:
        case API_HatchID:
            Append();
            Advance();
            HandToCurvePalette(s_.curvePalette);
            s_.DrawCurvePolyline(true);
            break;
        default: break;
    }
}

// Options 3 to 5: the same tools with other point counts give other shapes.
void PointHandling::ShapeOption(std::int16_t mode)
{
    switch (s_.currentTool)
    {
        case API_WallID: SingleStep(3, &Survanto::CreateWall); break;
        case API_ColumnID:
            // Column mode 16 builds from five points and 17 from two; the remaining option builds
            // at the first point of each figure.
            if (mode == 16)
            {
                SingleStep(5, &Survanto::CreateColumn);
            }
            else if (mode == 17)
            {
                SingleStep(2, &Survanto::CreateColumn);
            }
            else
            {
                Append();
                if (s_.pointStep == 1) s_.CreateColumn();
                Advance();
            }
            break;
        case API_BeamID:
            Append();
            // Beams build only in mode 16, after two points; the other options only store points.
            if (mode == 16 && AtStep(2)) s_.CreateBeam();
            Advance();
            break;
        case API_ShellID:
            // Three separate tests: only the matching mode takes the point, and any other mode
            // leaves it unstored.
            if (mode == 16) SingleStep(5, &Survanto::CreateDomeFromFivePoints);
            if (mode == 17) SingleStep(2, &Survanto::CreateDomeOnCurvedWall);
            if (mode == 18) SingleStep(9, &Survanto::CreateDomeSegment);
            break;
        default: break;
    }
}

}  // namespace

double Survanto::MainPaletteItemValue(std::int16_t item) const
{
    // Each accessor looks up the palette dialog in the first resource module before reading or
    // writing the item.
    DG::GetDialog(MainPaletteDialogId, resourceModules[0]);
    return DG::GetItemValue(MainPaletteDialogId, item);
}

void Survanto::SetMainPaletteItemValue(std::int16_t item, double value)
{
    DG::GetDialog(MainPaletteDialogId, resourceModules[0]);
    DG::SetItemValue(MainPaletteDialogId, item, value);
}

std::int16_t Survanto::MainPaletteEntry(std::int16_t item) const
{
    DG::GetDialog(MainPaletteDialogId, resourceModules[0]);
    return DG::PopupGetSelected(MainPaletteDialogId, item);
}

void Survanto::OnMeasuredPoint(std::int32_t eventCode)
{
    // The sound paths are rebuilt for every event.
    const SoundFiles soundFiles = BuildSoundPaths();
    // Step 0 means no figure is running: a point only sounds the no-command file, and other events
    // do nothing.
    if (pointStep == 0)
    {
        if (IsPointCode(eventCode) && sounds) PlaySoundFile(soundFiles.noCommand.c_str());
        return;
    }
    // Step 1 begins a figure, so earlier points are cleared; this happens before the event code is
    // checked.
    if (pointStep == 1) actionPoints.Clear();
    const API_Coord3D point {measuringState.measuredX, measuringState.measuredY, measuringState.measuredZ};
    if (!IsPointCode(eventCode)) return;
    // A point without a place would carry NaN into every element made from it.
    if (!IsFinite(point))
    {
        if (sounds) PlaySoundFile(soundFiles.noCommand.c_str());
        return;
    }
    if (measuringMode != 1)
    {
        // A placement that makes no marker leaves none behind: an earlier point's
        // marker is never taken for this point's.
        lastMeasuredPointMarker = APINULLGuid;
        PlaceMeasuredPointMarker();
    }

    PointHandling handling(*this, point, soundFiles);
    handling.ByMode();

    if (!handling.noCommand && sounds)
    {
        // A set angle snap item plays its own sound in place of the measured or completed one.
        if (MainPaletteItemValue(AngleSnapItem) != 0.0)
            PlaySoundFile(soundFiles.angleSnap.c_str());
        else
            PlaySoundFile(handling.completed ? soundFiles.completed.c_str() : soundFiles.measured.c_str());
    }
    ShowMeasuringPrompt();
    UpdateMainPalette();

    const API_ToolBoxItem toolboxItem = CurrentToolboxItem();
    // Except for mode 14 with the morph tool, a handling that leaves the step at 0 or 1 re-runs
    // OnToolChanged for the current tool and its variation.
    const bool keepsProfileMeasuring = measuringMode == 14 && currentTool == API_MorphID;
    if (!keepsProfileMeasuring && pointStep <= 1) OnToolChanged(currentTool, toolboxItem.variationID);
}
