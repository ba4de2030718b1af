/*
 * Handles the main measuring palette's dialog messages. DialogCallback filters them, then hands
 * opening, closing, clicks and item changes to their handlers. An item change first lets a
 * measuring mode button act as one of a radio group, then runs the item's own action from the
 * OwnActions table, then refreshes the palette. The actions share Survanto's measuringMode and
 * pointStep: starting a mode sets the item as the mode and step 1, and dropping it sets both to 0.
 * Some option buttons do one-shot work for morphs, meshes or beams and release themselves, while
 * the others are remembered per tool in savedToolOptions.
 */
#include <algorithm>
#include <array>
#include <initializer_list>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "curves/Curve3DPalette.hpp"
#include "exchange/PointCabImport.hpp"
#include "frame/Survanto.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "measuring/PaletteToolViews.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "palettes/PhotoPalette.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "persistence/QuintairData.hpp"
#include "profiles/SectionPalette.hpp"

// The main palette's callback: a mode button chooses what the next measured
// points mean; the option buttons 14 to 18 do so per tool and are remembered
// for the tool; the other items finish polygons, open the sub-palettes and run
// the palette's commands.

namespace
{

using namespace MainPaletteItems;

// These buttons form one radio group. SelectMeasuringModeButton presses only the chosen one, and a
// change of any of them first passes through ModeButtonChanged.
constexpr std::array<std::int16_t, 26> MeasuringModeButtons {
    AlignInstrumentItem, ReferenceHeightModeItem, TopElevationItem,  BottomElevationItem,    DistanceModeItem, AngleModeItem,
    AbsoluteZModeItem,   FirstOptionItem,         SecondOptionItem,  ThirdOptionItem,        FourthOptionItem, FifthOptionItem,
    WallThicknessItem,   TrapezoidWallItem,       RevealItem,        FreeAreaHeightModeItem, WidthModeItem,    DepthModeItem,
    RotationModeItem,    PolygonWallItem,         RadiatorNicheItem, WindowSillItem,         BeamWidthItem,    BeamHeightItem,
    MorphPointsItem,     MorphFromMarkersItem};

// Nothing in the add-on sends it; whenever it arrives the exchange file is checked.
constexpr std::int16_t PollExchangeFileMessage = 0x3FFF;
// The MorphKindItem entry value for which MorphFromMarkers builds the morph at once instead of
// waiting for points.
constexpr std::int32_t MorphFromSelectedMarkers = 1;
// Compared with the toolbox item's variation ID; the photo commands act only for this object
// variation.
constexpr std::int32_t PhotoSubtype = FourCC("SVPH");
constexpr std::int32_t CurvePaletteFlags = 407;
constexpr std::int32_t ImportPaletteFlags = 243;
constexpr std::int32_t PhotoPaletteFlags = 211;
constexpr std::int16_t LabelFont = 8;
// SetPaletteItemFonts gives these label items LabelFont while the palette is open.
constexpr std::int16_t LabelItems[] = {RevealDepthLabelItem,      RevealWidthLabelItem, SpatialLabelItem,    PlanLabelItem,
                                       HeightDifferenceLabelItem, SillDepthLabelItem,   SillHeightLabelItem, MorphDepthLabelItem};
// "Zurücksetzen" clears the value fields in this order.
constexpr std::int16_t ValueItems[] = {
    RevealDepthItem,       RevealWidthItem,  ReferenceHeightItem,  AbsoluteZModeItem, SpatialDistanceItem, AngleItem,
    AbsoluteZItem,         PlanDistanceItem, HeightDifferenceItem, RevealDepthItem,   RevealWidthItem,     SecondRevealDepthItem,
    SecondRevealWidthItem, NicheDepthItem,   NicheHeightItem,      SillDepthItem,     SillThicknessItem};

bool Listed(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Only a value of exactly 1.0 counts as on.
bool IsOn(const Survanto& survanto, std::int16_t item) { return survanto.MainPaletteItemValue(item) == 1.0; }

void SwitchOff(Survanto& survanto, std::int16_t item) { survanto.SetMainPaletteItemValue(item, 0.0); }

bool IsPhotoToolboxItem() { return CurrentToolboxItem().variationID == PhotoSubtype; }

// Every mode starts by waiting for its first point.
void StartMode(Survanto& survanto, std::int16_t item)
{
    survanto.measuringMode = item;
    survanto.pointStep = 1;
}

// A sub-palette shows the current language's texts and the add-on's own icons.
void OpenSubPalette(Survanto& survanto, CDialogBase& palette, std::int32_t flags)
{
    // An already open palette keeps its flags and resource modules.
    if (palette.GetOpenMode() != CDialogBase::Closed) return;
    palette.SetResourceModules(CurrentResourceModule(), survanto.resourceModules[0]);
    palette.OpenPalette(flags);
}

// Returns whether the palette was opened.
bool ToggleSubPalette(Survanto& survanto, CDialogBase& palette, std::int32_t flags)
{
    if (palette.GetOpenMode() != CDialogBase::Closed)
    {
        palette.Close();
        return false;
    }
    OpenSubPalette(survanto, palette, flags);
    return true;
}

// Returns whether the palette is open; while the profile's curve palette is,
// the user is told to close that one first.
bool OpenCurvePalette(Survanto& survanto)
{
    // An open curve palette is taken as it is, before the section palette's curve palette is
    // checked; while that one is open, no second one is opened.
    if (survanto.curvePalette.GetOpenMode() != CDialogBase::Closed) return true;
    if (Curve3DPalette::TellWhenOpen(survanto.sectionPalette.curvePalette)) return false;
    OpenSubPalette(survanto, survanto.curvePalette, CurvePaletteFlags);
    survanto.SyncCurvePaletteButton(false);
    return true;
}

// The option's points go to the curve palette: without it, no mode runs.
void StartCurvePaletteMode(Survanto& survanto, std::int16_t item)
{
    // The mode is started first and undone when the palette cannot open, so the button is released
    // and measuringMode and pointStep return to 0.
    StartMode(survanto, item);
    if (OpenCurvePalette(survanto)) return;
    SwitchOff(survanto, item);
    survanto.measuringMode = 0;
    survanto.pointStep = 0;
}

// The polygon buttons serve tools that collect a polygon; connecting serves the
// morph's point measuring.
void UpdatePolygonButtons(Survanto& survanto)
{
    const std::int32_t tool = survanto.currentTool;
    const bool finishable = CollectsPolygon(tool, IsOn(survanto, FirstOptionItem), IsOn(survanto, SecondOptionItem));
    const short palette = Survanto::MainPaletteDialogId;
    // Both finish buttons switch together, and only the closed one's state decides whether either
    // is touched.
    if (DG::IsItemEnabled(palette, FinishClosedPolygonItem) != finishable)
    {
        DG::EnableItem(palette, FinishClosedPolygonItem, finishable);
        DG::EnableItem(palette, FinishOpenPolygonItem, finishable);
    }
    const bool connectable = ConnectsPoints(tool, IsOn(survanto, MorphPointsItem));
    if (DG::IsItemEnabled(palette, ConnectItem) != connectable) DG::EnableItem(palette, ConnectItem, connectable);
}

// A polygon being finished keeps its points; any other change of mode drops them.
void ModeButtonChanged(Survanto& survanto, std::int16_t item)
{
    // When on, the button becomes the only one pressed; when off, no mode runs until another is
    // chosen.
    if (IsOn(survanto, item))
    {
        survanto.SelectMeasuringModeButton(item);
    }
    else
    {
        survanto.measuringMode = 0;
        survanto.pointStep = 0;
    }
    UpdatePolygonButtons(survanto);
    survanto.ShowMeasuringPrompt();
    // While either finish button is pressed, the collected actionPoints survive the mode change.
    if (!IsOn(survanto, FinishOpenPolygonItem) && !IsOn(survanto, FinishClosedPolygonItem))
    {
        survanto.actionPoints.Clear();
        survanto.UpdateMainPalette();
    }
}

// The option takes over the running mode and is remembered for the current tool,
// so that the tool change can choose it again.
void ChooseToolOption(Survanto& survanto, std::int16_t item)
{
    // The option's index is its distance from FirstOptionItem, so ThirdOptionItem gives 2.
    const auto option = static_cast<std::int16_t>(item - FirstOptionItem);
    const bool on = IsOn(survanto, item);
    survanto.toolOptions[static_cast<std::size_t>(option)] = static_cast<std::int16_t>(survanto.MainPaletteItemValue(item));
    const std::int32_t tool = survanto.currentTool;
    // savedToolOptions holds the option index plus one per tool, or 0 for none: the third option
    // turned on for tool 5 stores 3. Tools outside the array are not remembered.
    if (tool >= 0 && static_cast<std::size_t>(tool) < survanto.savedToolOptions.size())
        survanto.savedToolOptions[static_cast<std::size_t>(tool)] = on ? static_cast<std::int16_t>(option + 1) : 0;
    if (on)
        StartMode(survanto, item);
    else
        survanto.pointStep = 0;
    // Only items up to ThirdOptionItem refresh the anchor popup.
    if (item <= ThirdOptionItem) survanto.UpdateAnchorPopup();
    survanto.ShowMeasuringPrompt();
}

// ---- Each item's own action on a change ------------------------------------

void StartModeAndPrompt(Survanto& survanto, std::int16_t item)
{
    StartMode(survanto, item);
    survanto.ShowMeasuringPrompt();
}

void MeasureReferenceHeight(Survanto& survanto, std::int16_t item)
{
    DG::EnableItem(Survanto::MainPaletteDialogId, ReferenceHeightItem);
    StartModeAndPrompt(survanto, item);
}

void PickPoints(Survanto& survanto, std::int16_t item)
{
    // The mode is set before PickMeasuredPoints runs, and pointStep becomes 1 only after it
    // returns.
    survanto.measuringMode = item;
    survanto.PickMeasuredPoints();
    survanto.pointStep = 1;
    survanto.ShowMeasuringPrompt();
}

void MorphFromMarkers(Survanto& survanto, std::int16_t item)
{
    StartModeAndPrompt(survanto, item);
    // With the selected-markers kind the morph is built at once and no points are awaited
    // (pointStep 0); any other kind waits for measured points.
    if (survanto.MainPaletteEntry(MorphKindItem) == MorphFromSelectedMarkers)
    {
        survanto.CreateMorphFromPoints(nullptr);
        survanto.pointStep = 0;
    }
}

// With the morph and polyline tools the first option measures in a sub-palette.
void FirstOption(Survanto& survanto, std::int16_t item)
{
    // For morphs the button is released at once, yet the mode still starts and the section palette
    // opens with the curve palette's flags.
    if (survanto.currentTool == API_MorphID)
    {
        SwitchOff(survanto, item);
        StartMode(survanto, item);
        OpenSubPalette(survanto, survanto.sectionPalette, CurvePaletteFlags);
    }
    else if (survanto.currentTool == API_PolyLineID)
    {
        StartCurvePaletteMode(survanto, item);
    }
    else
    {
        ChooseToolOption(survanto, item);
    }
}

void SecondOption(Survanto& survanto, std::int16_t item)
{
    // For morphs, hatches and slabs the option's points go to the curve palette; for meshes the
    // option builds one mesh from the activated points and releases itself.
    if (Listed(survanto.currentTool, {API_MorphID, API_HatchID, API_SlabID}))
    {
        StartCurvePaletteMode(survanto, item);
        survanto.ShowMeasuringPrompt();
    }
    else if (survanto.currentTool == API_MeshID)
    {
        survanto.CreateMeshFromActivatedPoints(false);
        SwitchOff(survanto, item);
        survanto.ShowMeasuringPrompt();
    }
    else
    {
        ChooseToolOption(survanto, item);
    }
}

void ThirdOption(Survanto& survanto, std::int16_t item)
{
    // Builds the profile, then the rail, then the morph along them. The button is released before
    // ChooseToolOption, which therefore sees the option off, saves 0 for the morph and sets
    // pointStep to 0.
    if (survanto.currentTool == API_MorphID)
    {
        survanto.BuildMorphProfile();
        survanto.BuildMorphRail();
        survanto.CreateMorphAlongRail();
        SwitchOff(survanto, item);
        ChooseToolOption(survanto, item);
    }
    else if (survanto.currentTool == API_MeshID)
    {
        survanto.CreateMeshFromActivatedPoints(true);
        SwitchOff(survanto, item);
        survanto.ShowMeasuringPrompt();
    }
    else
    {
        ChooseToolOption(survanto, item);
    }
}

void FourthOption(Survanto& survanto, std::int16_t item)
{
    if (survanto.currentTool == API_BeamID)
    {
        // A one-shot command for beams: it runs once and releases the button instead of starting a
        // mode.
        survanto.FitBeamsBetweenTwoLines();
        SwitchOff(survanto, item);
        survanto.ShowMeasuringPrompt();
    }
    else
    {
        ChooseToolOption(survanto, item);
    }
}

// The next measured point starts a new polygon.
void FinishCollectedPolygon(Survanto& survanto, bool closed)
{
    // polygonFinish is set before FinishPolygon is called; pointStep 1 makes the next point start
    // a new polygon.
    survanto.polygonFinish = closed;
    survanto.FinishPolygon();
    survanto.pointStep = 1;
    survanto.ShowMeasuringPrompt();
}

void FinishOpenPolygon(Survanto& survanto, std::int16_t) { FinishCollectedPolygon(survanto, false); }
void FinishClosedPolygon(Survanto& survanto, std::int16_t) { FinishCollectedPolygon(survanto, true); }

// A push menu stays pressed once its entry was chosen.
void ChooseEntry(Survanto& survanto, std::int16_t item)
{
    // The palette is refreshed first, then the menu's item is pressed.
    survanto.UpdateMainPalette();
    survanto.SetMainPaletteItemValue(item, 1.0);
}

void PressMenu(Survanto& survanto, std::int16_t item) { survanto.SetMainPaletteItemValue(item, 1.0); }

void StartOpeningDetail(Survanto& survanto, std::int16_t item)
{
    survanto.UpdateMainPalette();
    StartMode(survanto, item);
    survanto.SetMainPaletteItemValue(item, 1.0);
}

void PhotoFolder(Survanto& survanto, std::int16_t)
{
    // Only the object tool reacts. Only the photo variation toggles the folder palette, but both
    // photo buttons are synced for any object variation.
    if (survanto.currentTool != API_ObjectID) return;
    if (IsPhotoToolboxItem()) ToggleSubPalette(survanto, survanto.photoFolderDialog, PhotoPaletteFlags);
    survanto.SyncPhotoFolderButton(false);
    survanto.SyncPhotoPreviewButton(false);
}

// The switch belongs to the current user and travels with the project.
void AutomaticPictures(Survanto& survanto, std::int16_t item)
{
    if (survanto.currentTool != API_ObjectID || !IsPhotoToolboxItem()) return;
    // Any nonzero item value turns the switch on.
    survanto.userData.GetCurrentUserData(measuringState, survanto).automaticPictures = survanto.MainPaletteItemValue(item) != 0.0;
}

void PhotoPreview(Survanto& survanto, std::int16_t)
{
    if (survanto.currentTool != API_ObjectID) return;
    if (IsPhotoToolboxItem())
    {
        PhotoPalette& preview = survanto.photoFolderDialog.photoPalette;
        // The photo is loaded only when the toggle opened the preview, not when it closed it.
        if (ToggleSubPalette(survanto, preview, PhotoPaletteFlags)) preview.LoadPhoto();
    }
    survanto.SyncPhotoPreviewButton(false);
}

void RunPointListImport(Survanto& survanto, std::int16_t item)
{
    survanto.ImportPointList();
    // One-shot commands release their button once they return.
    SwitchOff(survanto, item);
}

void RunPointListExport(Survanto& survanto, std::int16_t item)
{
    survanto.ExportPointList();
    SwitchOff(survanto, item);
}

void OrthophotoImport(Survanto& survanto, std::int16_t)
{
    ToggleSubPalette(survanto, survanto.importPalette, ImportPaletteFlags);
    survanto.SyncImportPaletteButton(false);
}

void RunSettings(Survanto& survanto, std::int16_t item)
{
    survanto.RunSettingsDialog();
    SwitchOff(survanto, item);
}

void RunE57Import(Survanto& survanto, std::int16_t item)
{
    survanto.ImportE57File();
    SwitchOff(survanto, item);
}

using ItemAction = void (*)(Survanto& survanto, std::int16_t item);

struct OwnAction
{
    std::int16_t item;
    ItemAction action;
};

// A change of a listed item runs its action; ConnectItem finishes a closed polygon like
// FinishClosedPolygonItem. An item not listed gets only the mode handling and the refresh.
const OwnAction OwnActions[] = {
    {AlignInstrumentItem, StartModeAndPrompt},
    {TopElevationItem, StartModeAndPrompt},
    {BottomElevationItem, StartModeAndPrompt},
    {DistanceModeItem, StartModeAndPrompt},
    {AngleModeItem, StartModeAndPrompt},
    {AbsoluteZModeItem, StartModeAndPrompt},
    {RevealItem, StartModeAndPrompt},
    {WallThicknessItem, StartModeAndPrompt},
    {TrapezoidWallItem, StartModeAndPrompt},
    {FreeAreaHeightModeItem, StartModeAndPrompt},
    {WidthModeItem, StartModeAndPrompt},
    {DepthModeItem, StartModeAndPrompt},
    {RotationModeItem, StartModeAndPrompt},
    {PolygonWallItem, StartModeAndPrompt},
    {MorphPointsItem, StartModeAndPrompt},
    {BeamWidthItem, StartModeAndPrompt},
    {BeamHeightItem, StartModeAndPrompt},
    {MorphSidePlanesItem, StartModeAndPrompt},
    {CollectMorphPointsItem, StartModeAndPrompt},
    {ReferenceHeightModeItem, MeasureReferenceHeight},
    {PickPointsItem, PickPoints},
    {MorphFromMarkersItem, MorphFromMarkers},
    {FirstOptionItem, FirstOption},
    {SecondOptionItem, SecondOption},
    {ThirdOptionItem, ThirdOption},
    {FourthOptionItem, FourthOption},
    {FifthOptionItem, ChooseToolOption},
    {FinishOpenPolygonItem, FinishOpenPolygon},
    {FinishClosedPolygonItem, FinishClosedPolygon},
    {ConnectItem, FinishClosedPolygon},
    {OpeningSideItem, ChooseEntry},
    {RevealKindItem, ChooseEntry},
    {MeshKindItem, ChooseEntry},
    {AnchorItem, ChooseEntry},
    {RadiatorNicheItem, StartOpeningDetail},
    {WindowSillItem, StartOpeningDetail},
    {MorphKindItem, PressMenu},
    {PhotoFolderItem, PhotoFolder},
    {PhotoPreviewItem, PhotoPreview},
    {AutomaticPicturesItem, AutomaticPictures},
    {ImportPointListItem, RunPointListImport},
    {ExportPointListItem, RunPointListExport},
    {OrthophotoImportItem, OrthophotoImport},
    {E57ImportItem, RunE57Import},
    {SettingsItem, RunSettings},
};

void RunOwnAction(Survanto& survanto, std::int16_t item)
{
    // The table is searched in order, and only the first match runs.
    for (const OwnAction& own : OwnActions)
        if (own.item == item)
        {
            own.action(survanto, item);
            return;
        }
}

// ---- Messages ---------------------------------------------------------------

// Opening resets the measuring session and remembers that the palette is open.
void PaletteOpened(Survanto& survanto, std::int16_t dialogId)
{
    // MsgInit reaches here for any dialog, since DialogCallback lets it past the dialog check.
    survanto.ResetMeasuringSession();
    survanto.SetPaletteItemFonts();
    survanto.CaptureWindowState(dialogId, true, false);
    // Refused preferences only cost the palette's place at the next start.
    IgnoreHostAnswer(survanto.SavePreferences());
}

// The close box: the palette will not reopen at the next start.
std::int16_t PaletteClicked(Survanto& survanto, std::int16_t dialogId, std::int16_t item)
{
    // The close box returns -1; everything else handled here returns 0.
    switch (item)
    {
        case DG::CloseBox:
            survanto.CaptureWindowState(dialogId, false, false);
            // Refused preferences only reopen the palette at the next start.
            IgnoreHostAnswer(survanto.SavePreferences());
            return -1;
        case ResetValuesItem:
            for (const std::int16_t valueItem : ValueItems) survanto.SetMainPaletteItemValue(valueItem, 0.0);
            break;
        case Shot3DItem: survanto.ShootPickedPoints(true); break;
        case Shot2DItem: survanto.ShootPickedPoints(false); break;
        default: break;
    }
    return 0;
}

void PaletteItemChanged(Survanto& survanto, std::int16_t item)
{
    // Mode handling runs before the item's own action, so the own action sees the radio group
    // already settled; the palette is refreshed last.
    if (Survanto::IsMeasuringModeButton(item)) ModeButtonChanged(survanto, item);
    RunOwnAction(survanto, item);
    survanto.UpdateMainPalette();
}

}  // namespace

bool Survanto::IsMeasuringModeButton(std::int16_t item)
{
    return std::find(MeasuringModeButtons.begin(), MeasuringModeButtons.end(), item) != MeasuringModeButtons.end();
}

void Survanto::SelectMeasuringModeButton(std::int16_t item)
{
    // An item outside the group leaves the buttons as they are; the prompt is shown either way.
    if (IsMeasuringModeButton(item))
        for (const std::int16_t button : MeasuringModeButtons) SetMainPaletteItemValue(button, button == item ? 1.0 : 0.0);
    ShowMeasuringPrompt();
}

void Survanto::SetPaletteItemFonts()
{
    if (GetOpenMode() == Closed) return;
    for (const std::int16_t item : LabelItems) DG::SetItemFont(GetDialogId(), item, LabelFont);
}

// Nothing is handled while a long operation of the add-on runs.
std::int16_t Survanto::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    // While busy, every message is dropped, the exchange-file poll included.
    if (busy) return 0;
    if (message == PollExchangeFileMessage) PollPointCabFile();
    // Both checks run before the dialog filter, so they act on these messages whichever dialog
    // they come from.
    if (message == DG::MsgChange && IsMeasuringModeButton(item)) EnsureStationMarker();
    // Messages for other dialogs stop here, except MsgInit, which always reaches PaletteOpened.
    if (dialogId != GetDialogId() && message != DG::MsgInit) return 0;
    switch (message)
    {
        case DG::MsgInit: PaletteOpened(*this, dialogId); break;
        case DG::MsgClose:
            // Unlike the close box, which passes false, false, this passes false, true.
            CaptureWindowState(dialogId, false, true);
            // Refused preferences only cost the palette's state at the next start.
            IgnoreHostAnswer(SavePreferences());

            break;
        case DG::MsgResize: resizer.Resize(false); break;
        // Clicks are the only messages that can return something other than 0.
        case DG::MsgClick: return PaletteClicked(*this, dialogId, item);
        case DG::MsgChange: PaletteItemChanged(*this, item); break;
        default: break;
    }
    return 0;
}
