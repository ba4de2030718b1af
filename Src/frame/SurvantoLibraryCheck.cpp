/*
 * Checks that the add-on's object library is loaded and that its version part matches version 6.
 * blockedState records the outcome: 0 for fine or not found, 1 for newer, 2 for outdated in a
 * Teamwork project, 3 for outdated otherwise. CheckLibrary gathers the folder and version-part
 * findings and, on a mismatch, alerts and closes the three palettes. When neither the folder nor
 * the part is found, it asks the host to add the folder that lies beside the add-on.
 * ShowLibraryAlert turns blockedState into the alert text through LibraryAlertText.
 */
#include <cstdint>
#include <cstdio>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "palettes/DebugPalette.hpp"
#include "palettes/InfoPalette.hpp"
#include "persistence/ProjectUser.hpp"

namespace
{

// Unique id searched for to find the library part whose "version" parameter is compared.
constexpr const char* VersionPartId = "{2B4469A5-2D30-426D-B5E1-C290A9528079}-{CE7708ED-B319-4A93-9422-0E3411D692F7}";
constexpr std::int32_t ExpectedLibraryVersion = 6;
constexpr const char* LibraryFolderName = "Survanto Library";

constexpr std::int32_t TextOutdatedTeamwork = 64;
constexpr std::int32_t TextNewer = 66;
constexpr std::int32_t TextOutdatedSolo = 67;

IO::Location LibraryFolderBesideAddOn()
{
    IO::Location folder = HostGetOwnLocation();
    folder.SetLastLocalName(LibraryFolderName);
    return folder;
}

[[nodiscard]] bool LibraryFolderLoaded()
{
    std::vector<API_LibraryInfo> libraries;
    if (HostEnvironmentRequest(FourCC("GLIB"), &libraries, nullptr) != NoError) return false;
    for (const API_LibraryInfo& library : libraries)
        if (!library.location.IsEmpty() && library.location.GetLastLocalName() == LibraryFolderName) return true;
    return false;
}

struct VersionPart
{
    // Defaults mean that a part found without a "version" parameter counts as outdated but not
    // newer, giving state 2 or 3.
    bool found = false;
    bool outdated = true;
    bool newer = false;
};

VersionPart ReadVersionPart()
{
    VersionPart result;
    auto part = ClearedRecord<API_LibPart>();
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s", VersionPartId);
    // A failed search leaves found false, so only the loaded folder can count as found.
    if (HostSearchLibraryPart(&part) != NoError) return result;
    double a = 0.0;
    double b = 0.0;
    std::vector<API_AddParType> params;
    if (HostGetLibraryPartParameters(part.index, &a, &b, &params) != NoError) return result;
    result.found = true;
    const std::int32_t index = FindParamIndex("version", &params);
    if (index < 0) return result;
    // The parameter value is truncated to an integer: 7 is outdated and newer (state 1), while 5
    // is outdated only (state 2 or 3).
    const auto version = static_cast<std::int32_t>(params[static_cast<std::size_t>(index)].value);
    result.outdated = version != ExpectedLibraryVersion;
    result.newer = version > ExpectedLibraryVersion;
    return result;
}

std::int32_t LibraryAlertText(std::int16_t blockedState)
{
    switch (blockedState)
    {
        case 1: return TextNewer;
        case 2: return TextOutdatedTeamwork;
        case 3: return TextOutdatedSolo;
        // State 0 and any unknown state give no alert text.
        default: return NoAlertText;
    }
}

}  // namespace

void Survanto::CheckLibrary()
{
    blockedState = 0;
    const bool teamwork = ProjectUser::InTeamworkProject();
    const bool folderFound = LibraryFolderLoaded();
    const VersionPart versionPart = ReadVersionPart();
    // A loaded folder without a findable part still counts as found, and the default outdated flag
    // then raises the alert.
    const bool found = folderFound || versionPart.found;

    if (found && versionPart.outdated)
    {
        blockedState = versionPart.newer ? 1 : (teamwork ? 2 : 3);
        ShowLibraryAlert();
        // Closes the main palette (this object), the debug palette and the info palette, each only
        // if open.
        for (CDialogBase* palette :
             {static_cast<CDialogBase*>(this), static_cast<CDialogBase*>(&debugPalette), static_cast<CDialogBase*>(&infoPalette)})
            if (palette->GetOpenMode() != CDialogBase::Closed) palette->Close();
    }
    // Only when nothing is found; a found but outdated library is alerted about, not re-added.
    if (!found)
    {
        const IO::Location folder = LibraryFolderBesideAddOn();
        // A library the host will not add is looked for again at the next check.
        IgnoreHostAnswer(HostEnvironmentRequest(FourCC("ALIB"), const_cast<IO::Location*>(&folder), nullptr));
    }
}

void Survanto::ShowLibraryAlert()
{
    ShowAlert(AlertWarning, AlertStringListId, AlertWarningTitle, LibraryAlertText(blockedState), NoAlertText, AlertOkButton,
              NoAlertText, NoAlertText, CurrentResourceModule(), AlertStringType);
}
