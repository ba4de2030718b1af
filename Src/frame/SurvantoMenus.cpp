/*
 * Dispatches the add-on's menu commands by menu resource id. The palette and report menus act only
 * on item 1. The camera-control menu passes its item index to StepPanoramaCamera as the step.
 * Other menus send mail, open the web page, or start files that lie beside the add-on. Each toggle
 * closes an open palette, or sets its resource modules and opens it.
 */
#include <string>

#include "API/AddOnInterface.hpp"
#include "frame/MenuIds.hpp"
#include "frame/Survanto.hpp"
#include "framework/SystemUtilities.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/DebugPalette.hpp"
#include "palettes/VaroNavigatorPalette.hpp"
#include "persistence/ReportData.hpp"

// The add-on's menu commands.

namespace
{

// Flag values handed to OpenPalette for the debug and navigator palettes.
constexpr std::int32_t DebugPalettePaletteFlags = 407;
constexpr std::int32_t NavigatorPaletteFlags = 5;
constexpr std::int16_t InstrumentStationMode = 1;

constexpr char SupportMailAddress[] = "support@survanto.example";
constexpr char SupportWebPage[] = "https://www.survanto.example/support";
constexpr char RemoteSupportProgram[] = "TeamViewerQS.exe";
constexpr char UserManual[] = "Survanto Benutzerhandbuch.pdf";

// A file that lies beside the add-on.
std::string BesideTheAddOn(const char* name)
{
    // The path is the add-on's own location with its last name replaced by the given file name.
    IO::Location location = HostGetOwnLocation();
    location.SetLastLocalName(name);
    return location.ToPath();
}

// Windows hands a "mailto:" address to the default mail program.
void WriteSupportMail()
{
    const std::string argument = std::string("\"\" \"mailto:") + SupportMailAddress + " \"";
    RunCommand(argument.c_str());
}

}  // namespace

void Survanto::HandleMenuCommand(const API_MenuParams& params)
{
    // Items other than 1 are ignored by the toggle and report menus.
    const bool firstItem = params.itemIndex == 1;
    switch (params.menuResID)
    {
        case MainPaletteMenu:
            if (firstItem) ToggleMainPalette();
            break;
        case DebugPaletteMenu:
            if (firstItem) TogglePalette(debugPalette, DebugPalettePaletteFlags);
            break;
        case NavigatorMenu:
            if (firstItem) TogglePalette(navigatorPalette, NavigatorPaletteFlags);
            break;
        case SaveReportMenu:
            if (firstItem) report.ExportToTextFile();
            break;
        case Shot3DMenu: ShootPickedPoints(true); break;
        case MailMenu: WriteSupportMail(); break;
        case OnlineHelpMenu: RunCommand(SupportWebPage); break;
        // Item indexes 1 to 6 step the cone, direction or tilt; any other index falls to
        // StepPanoramaCamera's default and changes nothing.
        case CameraControlMenu: StepPanoramaCamera(params.itemIndex); break;
        case RemoteSupportMenu: CallBatchFileEx(BesideTheAddOn(RemoteSupportProgram).c_str()); break;
        case ManualMenu: CallBatchFile(BesideTheAddOn(UserManual).c_str()); break;
        default: break;
    }
}

// In station mode 1 the instrument application is started or reconnected
// before the palette opens; the palette takes its texts from the current
// language and its icons from the add-on's own file.
void Survanto::ToggleMainPalette()
{
    if (GetOpenMode() != Closed)
    {
        Close();
        return;
    }
    if (measuringState.stationMode == InstrumentStationMode) StartOrbolink();
    SetResourceModules(CurrentResourceModule(), resourceModules[0]);
    OpenPalette(MainPaletteFlags);
    // Runs only on the opening path, after OpenPalette.
    UpdateMainPalette();
}

void Survanto::TogglePalette(CDialogBase& palette, std::int32_t paletteFlags)
{
    // Same close-or-open toggle as the main palette, without the instrument start or palette
    // update.
    if (palette.GetOpenMode() != Closed)
    {
        palette.Close();
        return;
    }
    palette.SetResourceModules(CurrentResourceModule(), resourceModules[0]);
    palette.OpenPalette(paletteFlags);
}
