/*
 * Builds and tears down the add-on's main object. The constructor creates the owned palettes,
 * records and builder, and binds the public references to them. It then picks the host's language,
 * makes the matching resource module current and sets the start values. It places the temp file
 * and the exchange file in the parent of a host special folder, then starts the exchange-folder
 * watcher. The destructor stops the watcher, puts back the earlier module if a language file is
 * current, and closes the language files that are separate modules. Free functions pass own-change
 * counting and icon setting on to the framework and DG.
 */
#include "frame/Survanto.hpp"

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "creation/MorphMeshBuilder.hpp"
#include "curves/Curve3DPalette.hpp"
#include "frame/PaletteGuids.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/OwnChangeCounter.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/CameraChangeObserver.hpp"
#include "palettes/CameraControPalette.hpp"
#include "palettes/DebugPalette.hpp"
#include "palettes/InfoPalette.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "palettes/VaroNavigatorPalette.hpp"
#include "persistence/DamagedData.hpp"
#include "persistence/QuintairData.hpp"
#include "persistence/ReportData.hpp"
#include "persistence/StationReference.hpp"
#include "profiles/SectionPalette.hpp"

namespace
{
// The folder id asked of the host in SpecialFolderParent.
constexpr std::int32_t SpecialFolderOfInstrument = 7;
}  // namespace

void BeginOwnChange(const char* label) { IncrementOwnChangeCounter(label); }
void EndOwnChange() { DecrementOwnChangeCounter(); }
std::int32_t GetOwnChangeCounter() { return OwnChangeCounterValue(); }

void SetDialogItemIcon(std::int16_t dialogId, std::int16_t item, std::int16_t icon) { DG::SetItemIcon(dialogId, item, icon); }

void SetPushMenuItemIcon(std::int16_t dialogId, std::int16_t item, std::int16_t entry, std::int16_t icon)
{
    DG::PopupSetItemIcon(dialogId, item, entry, icon);
}

// Leaves one polygon with one ring: the point (0, 0) and the ends -1 and 0, as that ring's last
// point index is 0.
void Survanto::SectionDataList::Reset()
{
    Clear();
    SectionData single;
    single.points.Add(Geometry::Point2<double> {0.0, 0.0});
    single.ends.Add(-1);
    single.ends.Add(0);
    Add(single);
}

// Members start in declaration order, so each held pointer exists before the reference bound to
// it. The module that is current is captured last, still before the body changes it.
Survanto::Survanto()
    : reportHeld_(std::make_unique<ReportData>()), userDataHeld_(std::make_unique<QuintairData>()),
      firstStationHeld_(std::make_unique<StationReference>()), secondStationHeld_(std::make_unique<StationReference>()),
      curvePaletteHeld_(std::make_unique<Curve3DPalette>()), importPaletteHeld_(std::make_unique<VaroImportPalette>()),
      cameraPaletteHeld_(std::make_unique<CameraControPalette>()),
      navigatorPaletteHeld_(std::make_unique<VaroNavigatorPalette>()),
      cameraObserverHeld_(std::make_unique<CameraChangeObserver>()), infoPaletteHeld_(std::make_unique<InfoPalette>()),
      debugPaletteHeld_(std::make_unique<DebugPalette>()), sectionPaletteHeld_(std::make_unique<SectionPalette>()),
      photoFolderDialogHeld_(std::make_unique<PhotoLocationDlg>()), meshBuilderHeld_(std::make_unique<MorphMeshBuilder>()),
      damagedDataHeld_(std::make_unique<DamagedData>()), report(*reportHeld_), userData(*userDataHeld_),
      firstStation(*firstStationHeld_), secondStation(*secondStationHeld_), curvePalette(*curvePaletteHeld_),
      importPalette(*importPaletteHeld_), cameraPalette(*cameraPaletteHeld_), navigatorPalette(*navigatorPaletteHeld_),
      cameraObserver(*cameraObserverHeld_), infoPalette(*infoPaletteHeld_), debugPalette(*debugPaletteHeld_),
      sectionPalette(*sectionPaletteHeld_), meshBuilder(*meshBuilderHeld_), photoFolderDialog(*photoFolderDialogHeld_),
      damagedData(*damagedDataHeld_), resourceModuleBefore_(CurrentResourceModule())
{
    // The language comes first, then its files, then the current module; SetStartValues follows
    // and sets the settings defaults.
    ChooseLanguageFromHost();
    OpenLanguageResourceFiles();
    ApplyLanguageResources();
    SetStartValues();
    // The temp file and the exchange file both sit in the special folder's parent.
    instrumentTempFile = SpecialFolderParent();
    instrumentTempFile.AppendToLocal("quintair.tmp");

    SetPaletteGuid(survantoPaletteGuid);
    SetDialogId(MainPaletteDialogId);
    currentTool = 0;
    measuringMode = 0;
    stationId = "0";
    activeStationId = "0";
    elementCreated = false;
    profileArcStep = 0.17453292519943295;
    measuringState.stationMode = 2;
    sounds = true;

    CheckForUpdate();

    IO::Location exchange = SpecialFolderParent();
    exchange.AppendToLocal("vezadovi4vuz.lse");
    exchangeFile = exchange.ToUniString();
    // Started after exchangeFile is set, as the watcher follows the exchange path.
    RestartPointCabWatcher();

    windowTracking = false;
    windowRaising = false;
    trackingDelay = 250;
    importColumnWidths = DefaultImportColumnWidths;
}

// Nothing is saved here: the project data were saved when they changed.
Survanto::~Survanto()
{
    StopPointCabWatcher();
    const GSResModule current = CurrentResourceModule();
    // A slot that fell back to the add-on's own module equals slot 0 and counts as no language
    // file, so the own module is neither replaced nor closed here.
    const auto isLanguageFile = [this](GSResModule module) { return module != resourceModules[0]; };
    // The earlier module is made current again only when one of this object's language files is
    // current.
    if (isLanguageFile(current) && (current == resourceModules[1] || current == resourceModules[2]))
        SetCurrentResourceModule(resourceModuleBefore_);
    for (const GSResModule module : {resourceModules[1], resourceModules[2]})
        if (isLanguageFile(module)) RS::CloseResourceModule(module);
}

void Survanto::ChooseLanguageFromHost() { language = LanguageOfHost(); }

std::int32_t Survanto::LanguageOfHost()
{
    auto info = ClearedRecord<API_ServerApplicationInfo>();
    // A host that does not tell its language gets the international texts.
    IgnoreHostAnswer(HostEnvironmentRequest(FourCC("APPL"), &info, nullptr));
    return LanguageFromCode(info.language);
}

std::int32_t Survanto::LanguageFromCode(const GS::UniString& code)
{
    // GER, CHE and AUT give 0, FRA gives 2 and every other code gives 1; these are the numbers
    // that index resourceModules.
    if (code == "GER" || code == "CHE" || code == "AUT") return 0;
    if (code == "FRA") return 2;
    return 1;
}

void Survanto::SetStartValues()
{
    ResetOwnChangeCounter();
    blockedState = 0;
    savedToolOptions.fill(0);
    measuredPointLayer = stationLayer = freeAreaLayer = stationPointLayer = 1;
    measuredPointPen = 36;
    stationPen = 89;
    freeAreaPen = 1;
    stationPointPen = 11;
    pickedPointPen = 1;
    // Slots 1 to 10 get layer 1 and pen 36, the measured point's defaults, and slot 0 is set to 0.
    perTypeLayers.fill(1);
    perTypeLayers[0] = 0;
    perTypePens.fill(36);
    perTypePens[0] = 0;
    wallThicknessTolerance = 0.01;
    snapDirectionTolerance = 1.0;
    stationChangeTolerance = 0.01;
    numberOfMeasurements = 1;
    preciseMeasurementChoice = 0;
    manualCalibration = false;
    busy = false;
    instrumentBumped = false;
    stationMarkerToReplace = APINULLGuid;
    stationReferenceElement = APINULLGuid;
    refreshItems = true;
}

IO::Location Survanto::SpecialFolderParent() const
{
    auto request = ClearedRecord<API_SpecFolderRequest>();
    request.folderId = SpecialFolderOfInstrument;
    // Without the host's folder the location stays empty and nothing is found there.
    IgnoreHostAnswer(HostEnvironmentRequest(FourCC("GSPF"), &request, nullptr));
    // The location's last name is dropped, so files go beside the special folder rather than in
    // it.
    IO::Location parent = request.location;
    parent.DeleteLastLocalName();
    return parent;
}

void Survanto::OpenLanguageResourceFiles()
{
    IO::Location location = HostGetOwnLocation();
    // Slot 0, the add-on's own module, serves language 0 and every fallback.
    resourceModules[0] = HostGetOwnResourceModule();
    // A missing language file leaves its language with the German texts, not with none.
    const auto openOrGerman = [&](const char* name) {
        // Replaces the add-on's own file name, so each language file is looked for beside the
        // add-on.
        location.SetLastLocalName(name);
        const GSResModule module = RS::OpenResourceFile(location.ToPath());
        return module != 0 ? module : resourceModules[0];
    };
    resourceModules[1] = openOrGerman("SurvantoInt.lng");
    resourceModules[2] = openOrGerman("SurvantoFra.lng");
}

std::int32_t Survanto::ApplyLanguageResources()
{
    // The language indexes the slots directly; a value outside 0 to 2 leaves the current module
    // unchanged.
    if (language >= 0 && language <= 2) SetCurrentResourceModule(resourceModules[static_cast<std::size_t>(language)]);
    // A closed palette stays closed. An open one is closed and reopened so that it shows the new
    // module's texts, and OpenPalette's result is returned.
    if (GetOpenMode() == Closed) return 0;
    Close();
    SetResourceModules(CurrentResourceModule(), resourceModules[0]);
    return OpenPalette(MainPaletteFlags);
}

// Both overrides do nothing for the main palette.
void Survanto::EnableItems() {}
void Survanto::DisableItems() {}
