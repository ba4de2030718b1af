/*
 * Runs the settings round of the main object. RunSettingsDialog copies the current settings into a
 * fresh SettingsDialog through CopyIn and opens it modally. Only on Accept does it hand the dialog
 * to TakeOver, which writes the values back, restarts the exchange-file watcher when the path
 * changed and reapplies marker id visibility. TakeOver then stores module data and preferences and
 * switches the language last. Cancel leaves the main object untouched because the dialog only ever
 * held copies.
 */
#include "DG/DG.hpp"
#include "Win/WinStandIns.hpp"
#include "frame/SettingsDialog.hpp"
#include "frame/Survanto.hpp"
#include "framework/HostAnswer.hpp"

// The settings round of the main palette: the dialog edits a copy, and only OK
// brings the settings back, stores them and puts them into effect.

namespace
{

// Per-type layers and pens go into the dialog's per-class fields. The window tracking flags are
// not copied here, since TakeOver reads them from the system.
void CopyIn(const Survanto& survanto, SettingsDialog& dialog)
{
    dialog.sounds = survanto.sounds;
    dialog.wallThicknessTolerance = survanto.wallThicknessTolerance;
    dialog.snapDirectionTolerance = survanto.snapDirectionTolerance;
    dialog.stationChangeTolerance = survanto.stationChangeTolerance;
    dialog.measuredPointLayer = survanto.measuredPointLayer;
    dialog.stationLayer = survanto.stationLayer;
    dialog.freeAreaLayer = survanto.freeAreaLayer;
    dialog.stationPointLayer = survanto.stationPointLayer;
    dialog.numberOfMeasurements = survanto.numberOfMeasurements;
    dialog.preciseMeasurementChoice = survanto.preciseMeasurementChoice;
    dialog.measuredPointPen = survanto.measuredPointPen;
    dialog.stationPen = survanto.stationPen;
    dialog.freeAreaPen = survanto.freeAreaPen;
    dialog.stationPointPen = survanto.stationPointPen;
    dialog.perClassLayers = survanto.perTypeLayers;
    dialog.perClassPens = survanto.perTypePens;
    dialog.trackingDelay = survanto.trackingDelay;
    dialog.exchangeFile = survanto.exchangeFile;
    dialog.markerIdsShown = survanto.markerIdsShown;
    dialog.manualCalibration = survanto.manualCalibration;
    dialog.language = survanto.language;
}

// Reads a boolean Windows system parameter. A failed query counts as off, so the result is true
// only when the call succeeds and reports a nonzero value.
bool WindowsSwitch(std::uint32_t action)
{
    std::uint32_t on = 0;
    return Win::SystemParametersInfoA(action, 0, &on, 0) && on != 0;
}

void TakeOver(Survanto& survanto, const SettingsDialog& dialog)
{
    // These flags come from the current system setting, not from the dialog, so every OK refreshes
    // them.
    survanto.windowTracking = WindowsSwitch(Win::SPI_GETACTIVEWINDOWTRACKING);
    survanto.windowRaising = WindowsSwitch(Win::SPI_GETACTIVEWNDTRKZORDER);
    survanto.trackingDelay = dialog.trackingDelay;
    survanto.sounds = dialog.sounds;
    survanto.wallThicknessTolerance = dialog.wallThicknessTolerance;
    survanto.snapDirectionTolerance = dialog.snapDirectionTolerance;
    survanto.stationChangeTolerance = dialog.stationChangeTolerance;
    survanto.measuredPointLayer = dialog.measuredPointLayer;
    survanto.stationLayer = dialog.stationLayer;
    survanto.freeAreaLayer = dialog.freeAreaLayer;
    survanto.stationPointLayer = dialog.stationPointLayer;
    survanto.numberOfMeasurements = dialog.numberOfMeasurements;
    survanto.preciseMeasurementChoice = dialog.preciseMeasurementChoice;
    survanto.measuredPointPen = dialog.measuredPointPen;
    survanto.stationPen = dialog.stationPen;
    survanto.freeAreaPen = dialog.freeAreaPen;
    survanto.stationPointPen = dialog.stationPointPen;
    // The watcher follows the exchange file's folder; the same path keeps it running.
    if (dialog.exchangeFile != survanto.exchangeFile)
    {
        survanto.exchangeFile = dialog.exchangeFile;
        survanto.RestartPointCabWatcher();
    }
    survanto.perTypeLayers = dialog.perClassLayers;
    survanto.perTypePens = dialog.perClassPens;
    survanto.markerIdsShown = dialog.markerIdsShown;
    survanto.ApplyMarkerIdVisibility();
    survanto.manualCalibration = dialog.manualCalibration;
    // Compared before the stores, so the language switch can run after both stores have been
    // attempted.
    const bool languageChanged = dialog.language != survanto.language;
    // The settings hold for this session whatever the host stores; the next store writes them.
    IgnoreHostAnswer(survanto.SaveModuleData());
    IgnoreHostAnswer(survanto.SavePreferences());

    if (languageChanged) survanto.SetLanguage(dialog.language);
}

}  // namespace

void Survanto::RunSettingsDialog()
{
    SettingsDialog dialog;
    CopyIn(*this, dialog);
    // The dialog gets the current text module and the first entry of resourceModules.
    dialog.SetResourceModules(CurrentResourceModule(), resourceModules[0]);
    if (dialog.OpenModal() == DG::Accept) TakeOver(*this, dialog);
}
