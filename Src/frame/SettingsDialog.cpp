/*
 * Drives the settings dialog through the host's messages. Init fills every item from the object's
 * fields, and changes keep the paired pen items, the two precise-measurement boxes and the
 * per-class arrays in step. Close reads the items back into the fields whatever ended the dialog.
 * Init first hides some rows, moves the others up and records a smaller client size, which every
 * later change and resize puts back. Only OK also hands the window-tracking items to Windows
 * before the dialog ends.
 */
#include "frame/SettingsDialog.hpp"

#include "API/AddOnInterface.hpp"
#include "API/Database.hpp"
#include "DG/DG.hpp"
#include "IO/Location.hpp"
#include "RS/ResourceModule.hpp"
#include "Win/WinStandIns.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/SettingsDialogItems.hpp"
#include "frame/StringLists.hpp"
#include "frame/Survanto.hpp"
#include "framework/HostAnswer.hpp"

namespace
{

using namespace SettingsDialogItems;

// The user-control kinds passed as the request's type when ShowLayersAndPens asks the host to bind
// the layer and pen controls.
constexpr std::int32_t PenChooserKind = 0;
constexpr std::int32_t LayerChooserKind = 18;
constexpr std::int16_t LayerControls[] = {StationLayerControl, ClassLayerControl, StationPointLayerControl, FreeAreaLayerControl};
constexpr std::int16_t PenControls[] = {StationPenControl, ClassPenControl, StationPointPenControl, FreeAreaPenControl};
// The pen-number edit and the pen control of each row follow each other.
constexpr std::int16_t PenPairs[][2] = {{StationPenEdit, StationPenControl},
                                        {StationPointPenEdit, StationPointPenControl},
                                        {FreeAreaPenEdit, FreeAreaPenControl},
                                        {ClassPenEdit, ClassPenControl}};
// An offset in both axes that moves a hidden item far outside the shrunken client area.
constexpr std::int16_t OutOfSight = -10000;
// Hiding the rows of items 7 to 14 frees 120 pixels, the row of 38 and 39 another 30.
constexpr std::int16_t UpperRowsShift = 120;
// The rows below items 38 and 39 move up by both amounts, 120 + 30, and the dialog's height
// shrinks by this sum too.
constexpr std::int16_t LowerRowsShift = 150;
constexpr std::int16_t FolderBrowserTitle = 1;
// Appended to the folder the user picks; the dialog shows only the folder.
constexpr const char* ExchangeFileName = "vezadovi4vuz.lse";

// Items 7 to 14 include both precise-measurement boxes (10, 12) and NumberEdit (14), and 39 is
// CalibrationBox: they are hidden but still set at init and read back at close.
bool IsHiddenItem(std::int16_t item) { return (item >= 7 && item <= 14) || item == 38 || item == 39; }

// Truncates toward zero: a pen value of 36.9 becomes 36.
std::int16_t Short(double value) { return static_cast<std::int16_t>(value); }

GS::UniString FolderOf(const GS::UniString& file)
{
    IO::Location folder(file);
    folder.DeleteLastLocalName();
    return folder.ToUniString();
}

// Asks the host to turn one dialog item into a user control of the given kind.
void BindUserControl(std::int16_t dialogId, std::int16_t item, std::int32_t kind)
{
    auto control = ClearedRecord<API_UCCallbackType>();
    control.type = kind;
    control.dialogID = dialogId;
    control.itemID = item;
    // An item the host does not bind stays a plain pop-up, still usable.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("SUCC"), &control, nullptr));
}

// Reads one Windows setting through SystemParametersInfoA; a failed call gives 0, which the dialog
// shows as off.
std::uint32_t AskWindows(std::uint32_t action)
{
    std::uint32_t value = 0;
    return Win::SystemParametersInfoA(action, 0, &value, 0) ? value : 0;
}

}  // namespace

SettingsDialog::SettingsDialog() { SetDialogId(DialogId); }

SettingsDialog::~SettingsDialog() = default;

// Messages for other dialogs are ignored with 0. OK, Cancel and the close box return their own id,
// and every other message returns 0.
std::int16_t SettingsDialog::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    if (dialogId != DialogId) return 0;
    switch (message)
    {
        case DG::MsgInit: InitDialog(); break;
        case DG::MsgClick:
            if (item == OkButton || item == CancelButton || item == DG::CloseBox)
            {
                // Windows gets the items' values here, while the dialog is still open; Cancel and
                // the close box leave Windows as it was.
                if (item == OkButton) ApplyToWindows();
                return item;
            }
            Clicked(item);
            break;
        case DG::MsgChange:
            Changed(item);
            // The client size goes back to the closed-up size after every change and resize, so
            // the area freed by the hidden rows stays cut off.
            KeepFixedSize();
            break;
        case DG::MsgResize: KeepFixedSize(); break;
        case DG::MsgClose: ReadBack(); break;
        default: break;
    }
    return 0;
}

void SettingsDialog::InitDialog()
{
    // Must come first: it records the client size before any item moves.
    CloseUpHiddenRows();
    ShowTolerancesAndFolder();
    ShowPreciseMeasurement();
    ShowLayersAndPens();
    DG::SetItemValue(DialogId, MarkerIdBox, markerIdsShown ? 1.0 : 0.0);
    DG::SetItemValue(DialogId, CalibrationBox, manualCalibration ? 1.0 : 0.0);
    ShowWindowTracking();
    // Pop-up entries count from 1: language 2 selects entry 3, and ReadBack subtracts the 1 again.
    DG::PopupSelectItem(DialogId, LanguagePopup, static_cast<short>(language + 1));
}

// The hidden rows leave no gap: the rows below them move up, and the dialog's
// height shrinks with them.
void SettingsDialog::CloseUpHiddenRows()
{
    const DG::Size initial = DG::GetClientSize(DialogId);
    fixedWidth = initial.width;
    fixedHeight = initial.height;

    DG::BeginMoveGrowItems(DialogId);
    // Items 7 to 14, 38 and 39 are hidden and moved away; 15 to 37 move up 120; 1, 2 and 40 to 50
    // move up 150; 3 to 6 keep their places.
    for (std::int16_t item = 1; item <= LanguagePopup; ++item)
    {
        if (IsHiddenItem(item))
        {
            DG::HideItem(DialogId, item);
            DG::MoveGrowItem(DialogId, item, OutOfSight, OutOfSight, 0, 0);
        }
        else if (item >= 15 && item <= 37)
        {
            DG::MoveGrowItem(DialogId, item, 0, -UpperRowsShift, 0, 0);
        }
        else if (item <= CancelButton || (item >= 40 && item <= DelayEdit))
        {
            DG::MoveGrowItem(DialogId, item, 0, -LowerRowsShift, 0, 0);
        }
    }
    DG::EndMoveGrowItems(DialogId);
    // Only the height shrinks, by the full 150: a client area 400 high becomes 250 high.
    fixedHeight = static_cast<std::int16_t>(fixedHeight - LowerRowsShift);
    KeepFixedSize();
}

void SettingsDialog::ShowTolerancesAndFolder()
{
    DG::SetItemValue(DialogId, WallThicknessEdit, wallThicknessTolerance);
    DG::SetItemValue(DialogId, SnapDirectionEdit, snapDirectionTolerance);
    DG::SetItemValue(DialogId, StationChangeEdit, stationChangeTolerance);
    DG::SetItemValue(DialogId, SoundBox, sounds ? 1.0 : 0.0);
    DG::SetItemText(DialogId, FolderText, FolderOf(exchangeFile));
}

void SettingsDialog::ShowPreciseMeasurement()
{
    // The choice is a box's own id, so it names the item to tick; any other value, such as 0,
    // ticks neither.
    if (preciseMeasurementChoice == PreciseAtStationChange || preciseMeasurementChoice == PreciseAlways)
        DG::SetItemValue(DialogId, preciseMeasurementChoice, 1.0);
    DG::SetItemValue(DialogId, NumberEdit, numberOfMeasurements);
    DG::EnableItem(DialogId, NumberEdit, preciseMeasurementChoice != 0);
}

void SettingsDialog::ShowLayersAndPens()
{
    for (const std::int16_t item : LayerControls) BindUserControl(DialogId, item, LayerChooserKind);
    for (const std::int16_t item : PenControls) BindUserControl(DialogId, item, PenChooserKind);
    DG::SetItemValue(DialogId, StationLayerControl, stationLayer);
    DG::SetItemValue(DialogId, StationPointLayerControl, stationPointLayer);
    DG::SetItemValue(DialogId, FreeAreaLayerControl, freeAreaLayer);

    // The class row's pen and layer come from the per-class arrays of the selected class, not from
    // the measured-point fields.
    DG::PopupSelectItem(DialogId, ClassPopup, selectedClass);
    DG::SetItemValue(DialogId, FreeAreaPenEdit, freeAreaPen);
    DG::SetItemValue(DialogId, FreeAreaPenControl, freeAreaPen);
    DG::SetItemValue(DialogId, StationPointPenEdit, stationPointPen);
    DG::SetItemValue(DialogId, StationPointPenControl, stationPointPen);
    DG::SetItemValue(DialogId, StationPenEdit, stationPen);
    DG::SetItemValue(DialogId, StationPenControl, stationPen);
    ShowSelectedClass();
}

// As Windows has them; the delay is the saved one while tracking is off.
void SettingsDialog::ShowWindowTracking()
{
    // Tracking and raising are read from Windows each time the dialog opens, not from saved
    // fields.
    const std::uint32_t tracking = AskWindows(Win::SPI_GETACTIVEWINDOWTRACKING);
    DG::SetItemValue(DialogId, TrackingBox, tracking != 0 ? 1.0 : 0.0);
    DG::SetItemValue(DialogId, RaisingBox, AskWindows(Win::SPI_GETACTIVEWNDTRKZORDER) != 0 ? 1.0 : 0.0);
    const double delay = tracking != 0 ? static_cast<double>(AskWindows(Win::SPI_GETACTIVEWNDTRKTIMEOUT)) : trackingDelay;
    DG::SetItemValue(DialogId, DelayEdit, delay);
}

void SettingsDialog::Clicked(std::int16_t item)
{
    if (item == BrowseButton) BrowseExchangeFolder();
}

void SettingsDialog::Changed(std::int16_t item)
{
    // Each row's pen edit and pen control mirror each other: typing 12 in StationPenEdit sets
    // StationPenControl to 12. Only the class row stores at once, into the shown class's slot; the
    // other pens are taken in ReadBack.
    for (const auto& pair : PenPairs)
        if (item == pair[0] || item == pair[1])
        {
            const double pen = DG::GetItemValue(DialogId, item);
            DG::SetItemValue(DialogId, item == pair[0] ? pair[1] : pair[0], pen);
            if (pair[0] == ClassPenEdit) perClassPens[ClassIndex()] = Short(pen);
            return;
        }
    switch (item)
    {
        case PreciseAtStationChange: PreciseBoxChanged(PreciseAtStationChange, PreciseAlways); break;
        case PreciseAlways: PreciseBoxChanged(PreciseAlways, PreciseAtStationChange); break;
        case NumberEdit: NumberOfMeasurementsChanged(); break;
        case ClassPopup:
            // The class row's pen and layer changes were stored at once, so switching the class
            // loses nothing and shows the new class's values.
            selectedClass = DG::PopupGetSelected(DialogId, ClassPopup);
            ShowSelectedClass();
            break;
        case ClassLayerControl: perClassLayers[ClassIndex()] = Short(DG::GetItemValue(DialogId, ClassLayerControl)); break;
        case MarkerIdBox: markerIdsShown = DG::GetItemValLong(DialogId, MarkerIdBox) == 1; break;
        case CalibrationBox: manualCalibration = DG::GetItemValLong(DialogId, CalibrationBox) == 1; break;
        default: break;
    }
}

// The two boxes exclude each other; with neither ticked one measurement is taken.
void SettingsDialog::PreciseBoxChanged(std::int16_t box, std::int16_t other)
{
    // The other box is cleared first, so at most one stays ticked.
    DG::SetItemValue(DialogId, other, 0.0);
    if (DG::GetItemValLong(DialogId, box) == 0)
    {
        numberOfMeasurements = 1;
        DG::SetItemValue(DialogId, NumberEdit, 1.0);
        DG::DisableItem(DialogId, NumberEdit);
        preciseMeasurementChoice = 0;
        return;
    }
    // Ticking a box asks for at least two measurements: a count of 1 becomes 2, and a count of 5
    // stays 5.
    preciseMeasurementChoice = box;
    DG::EnableItem(DialogId, NumberEdit);
    if (numberOfMeasurements == 1) numberOfMeasurements = 2;
    DG::SetItemValue(DialogId, NumberEdit, numberOfMeasurements);
}

// A precise measurement takes more than one measurement.
void SettingsDialog::NumberOfMeasurementsChanged()
{
    // With no box ticked the edit is disabled and its value is ignored here.
    if (preciseMeasurementChoice == 0) return;
    const std::int16_t typed = Short(DG::GetItemValue(DialogId, NumberEdit));
    // Typing 1 puts the previous count back: with 3 stored, the edit shows 3 again. Any other
    // value, 0 included, is taken.
    if (typed == 1)
        DG::SetItemValue(DialogId, NumberEdit, numberOfMeasurements);
    else
        numberOfMeasurements = typed;
}

void SettingsDialog::ShowSelectedClass()
{
    const std::size_t index = ClassIndex();
    DG::SetItemValue(DialogId, ClassPenEdit, perClassPens[index]);
    DG::SetItemValue(DialogId, ClassPenControl, perClassPens[index]);
    DG::SetItemValue(DialogId, ClassLayerControl, perClassLayers[index]);
}

// In force at once, not written to the user profile.
void SettingsDialog::ApplyToWindows()
{
    // The ticks (0 or 1) and the delay are passed in the pointer parameter, which these SPI set
    // actions read as a value rather than an address.
    const auto tracking = static_cast<std::uintptr_t>(DG::GetItemValLong(DialogId, TrackingBox));
    const auto raising = static_cast<std::uintptr_t>(DG::GetItemValLong(DialogId, RaisingBox));
    const auto delay = static_cast<std::uintptr_t>(DG::GetItemValLong(DialogId, DelayEdit));
    Win::SystemParametersInfoA(Win::SPI_SETACTIVEWINDOWTRACKING, 0, reinterpret_cast<void*>(tracking), 0);
    Win::SystemParametersInfoA(Win::SPI_SETACTIVEWNDTRKZORDER, 0, reinterpret_cast<void*>(raising), 0);
    Win::SystemParametersInfoA(Win::SPI_SETACTIVEWNDTRKTIMEOUT, 0, reinterpret_cast<void*>(delay), 0);
    // Kept even with tracking unticked; ShowWindowTracking shows it the next time Windows reports
    // tracking off.
    trackingDelay = static_cast<std::int32_t>(delay);
}

void SettingsDialog::BrowseExchangeFolder()
{
    const Survanto* survanto = theSurvanto.load();
    SetResourceModules(CurrentResourceModule(), survanto == nullptr ? 0 : survanto->resourceModules[0]);
    IO::Location folder(FolderOf(exchangeFile));
    if (!DGBrowseForFolder(&folder, RS::GetIndString(DialogStringListId, FolderBrowserTitle, CurrentResourceModule()))) return;
    // The chosen folder is kept before the file name is appended, since the dialog shows the
    // folder while the field holds the file.
    const GS::UniString chosen = folder.ToUniString();
    folder.AppendToLocal(ExchangeFileName);
    exchangeFile = folder.ToUniString();
    DG::SetItemText(DialogId, FolderText, chosen);
}

// Whatever ended the dialog; the owner takes the fields only after OK.
void SettingsDialog::ReadBack()
{
    wallThicknessTolerance = DG::GetItemValue(DialogId, WallThicknessEdit);
    snapDirectionTolerance = DG::GetItemValue(DialogId, SnapDirectionEdit);
    stationChangeTolerance = DG::GetItemValue(DialogId, StationChangeEdit);
    sounds = DG::GetItemValLong(DialogId, SoundBox) != 0;
    stationLayer = Short(DG::GetItemValue(DialogId, StationLayerControl));
    stationPen = Short(DG::GetItemValue(DialogId, StationPenControl));
    freeAreaLayer = Short(DG::GetItemValue(DialogId, FreeAreaLayerControl));
    freeAreaPen = Short(DG::GetItemValue(DialogId, FreeAreaPenControl));
    stationPointLayer = Short(DG::GetItemValue(DialogId, StationPointLayerControl));
    stationPointPen = Short(DG::GetItemValue(DialogId, StationPointPenControl));
    // The measured-point fields take the class row of whichever class is shown at close, and that
    // class's slots take the same values.
    measuredPointLayer = Short(DG::GetItemValue(DialogId, ClassLayerControl));
    measuredPointPen = Short(DG::GetItemValue(DialogId, ClassPenControl));
    perClassPens[ClassIndex()] = measuredPointPen;
    perClassLayers[ClassIndex()] = measuredPointLayer;
    numberOfMeasurements = Short(DG::GetItemValue(DialogId, NumberEdit));
    markerIdsShown = DG::GetItemValLong(DialogId, MarkerIdBox) == 1;
    manualCalibration = DG::GetItemValLong(DialogId, CalibrationBox) == 1;
    language = DG::PopupGetSelected(DialogId, LanguagePopup) - 1;
}

// A class outside the pop-up's entries uses the unused entry 0.
std::size_t SettingsDialog::ClassIndex() const
{
    // Valid classes are 1 to 10 for the 11-slot arrays: class 4 gives 4, while 0, a negative class
    // or 11 gives 0.
    return selectedClass >= 1 && static_cast<std::size_t>(selectedClass) < perClassPens.size()
               ? static_cast<std::size_t>(selectedClass)
               : 0;
}

void SettingsDialog::KeepFixedSize() { DG::SetClientSize(DialogId, fixedWidth, fixedHeight); }
