/*
 * Extra panel of the E57 file-open dialog that holds the user's import choices: target folder,
 * part name, storey, element lock, origin and thinning settings. The constructor attaches the
 * panel as observer of its own items and of the file dialog, and the destructor detaches it from
 * the dialog again. When the panel opens, the controls are filled from the fields. After that,
 * each change handler writes the changed control back into its field. The storey and library
 * pop-ups carry an index as each entry's data, so a choice is read back from that data rather than
 * from the entry's position.
 */
#include "pointclouds/E57OpenFilePanel.hpp"

#include <cstdio>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/CurrentResourceModule.hpp"
#include "frame/StringLists.hpp"
#include "pointclouds/E57OpenFilePanelItems.hpp"
#include "pointclouds/ImportLibraries.hpp"

using namespace E57OpenFilePanelItems;

namespace
{

// Index of the project-folder label in the alert string list.
constexpr std::int16_t ProjectFolderText = 95;
// Item data of the project-folder entry, kept negative so it cannot clash with a library index,
// which starts at 0.
constexpr std::int64_t ProjectFolderEntry = -1;
// Smallest gap between successive thinning distances; with distance75 at 6.0 the 50% distance can
// go no lower than 6.1.
constexpr double DistanceStep = 0.1;

constexpr short Id = E57OpenFilePanel::PanelId;

// With numbering from one, a storey index of 0 shows as "1 Name" while -1 stays "-1 Name"; 16
// chars hold any int.
GS::UniString StoreyEntry(const API_StoryType& storey, bool numberedFromOne)
{
    const int number = numberedFromOne && storey.index >= 0 ? storey.index + 1 : storey.index;
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    return GS::UniString(text) + GS::UniString(" ") + storey.uName;
}

// "scan.e57" gives "scan" and "a.b.e57" gives "a.b", while a name whose only dot leads, like
// ".e57", is kept whole.
GS::UniString WithoutExtension(const IO::Location& file)
{
    const std::string name = file.GetLastLocalName();
    const auto dot = name.find_last_of('.');
    return GS::UniString(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace

E57OpenFilePanel::E57OpenFilePanel(DG::FileDialog& dialog, short resourceId)
    : DG::SystemDialogPanel(dialog, CurrentResourceModule(), resourceId)
{
    // Each observer interface is attached separately so the panel receives every kind of item
    // event it handles.
    Attach(static_cast<DG::PanelObserver&>(*this));
    Attach(static_cast<DG::TextEditBaseObserver&>(*this));
    Attach(static_cast<DG::ButtonItemObserver&>(*this));
    Attach(static_cast<DG::PopUpObserver&>(*this));
    Attach(static_cast<DG::CheckItemObserver&>(*this));
    Attach(static_cast<DG::RadioItemObserver&>(*this));
    Attach(static_cast<DG::UserControlObserver&>(*this));
    Attach(static_cast<DG::RealEditObserver&>(*this));
    dialog.Attach(static_cast<DG::FileDialogObserver&>(*this));
}

// Mirrors the attach in the constructor so the dialog stops notifying a panel that no longer
// exists.
E57OpenFilePanel::~E57OpenFilePanel() { GetDialog().Detach(static_cast<DG::FileDialogObserver&>(*this)); }

void E57OpenFilePanel::OnPanelOpened()
{
    ShowTargetFolder();
    FillStoreys();
    DG::SetItemValue(Id, LockCheck, lockElements ? 1.0 : 0.0);
    FillLibraryMenu();
    DG::SetItemValue(Id, Distance75, distance75);
    DG::SetItemValue(Id, Distance50, distance50);
    DG::SetItemValue(Id, Distance25, distance25);
    // The distance items are set first so the limits derive from the shown values; this also reads
    // them back into the fields.
    ApplyDistanceLimits();
    DG::SetItemValue(Id, ThinOutCheck, thinOut ? 1.0 : 0.0);
    DG::SetItemValue(Id, ByDistanceCheck, thinByDistance ? 1.0 : 0.0);
}

void E57OpenFilePanel::ClearEntries(short item)
{
    DG::PopupDeleteItem(Id, item, DG::AllItems);
    DG::SetItemValue(Id, item, 0.0);
}

// The entry just appended is the last one, so the entry count is its position for the data.
void E57OpenFilePanel::AppendEntry(short item, const GS::UniString& text, std::int64_t data)
{
    DG::PopupAppendItem(Id, item, text);
    DG::PopupSetItemData(Id, item, DG::PopupGetItemCount(Id, item), data);
}

// Each storey's entry carries its index; none is chosen.
void E57OpenFilePanel::FillStoreys()
{
    auto storeys = ClearedRecord<API_StoryInfo>();
    const bool read = HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr) == NoError;
    ClearEntries(StoreyPopUp);
    // A failed request leaves the storey pop-up empty.
    if (!read) return;
    // Only storeys from firstStory to lastStory are listed.
    for (const API_StoryType& storey : storeys.data)
        if (storey.index >= storeys.firstStory && storey.index <= storeys.lastStory)
            AppendEntry(StoreyPopUp, StoreyEntry(storey, storeys.skipNullFloor), storey.index);
}

// The usable libraries by their index in the list, then the project's own folder.
void E57OpenFilePanel::FillLibraryMenu()
{
    ClearEntries(LibraryMenu);
    // The project folder is looked up first so a library at that same location is skipped and the
    // folder appears once, as the last entry.
    const std::optional<IO::Location> projectFolder = ImportLibraries::ProjectPointCloudFolder();
    const ImportLibraries libraries = ImportLibraries::Read();
    for (std::size_t i = 0; i < libraries.list.size(); ++i)
    {
        if (!libraries.IsUsable(i) || (projectFolder && libraries.list[i].location == *projectFolder)) continue;
        // The data is the index in the library list, not the menu position, so skipped libraries
        // don't shift the mapping.
        AppendEntry(LibraryMenu, libraries.list[i].name, static_cast<std::int64_t>(i));
    }
    if (projectFolder)
        AppendEntry(LibraryMenu, RS::GetIndString(AlertStringListId, ProjectFolderText, CurrentResourceModule()),
                    ProjectFolderEntry);
}

// Only width changes matter: the folder text and separators grow by dx while the button and menu
// move right by dx.
void E57OpenFilePanel::OnPanelResized(short dx, short)
{
    DG::BeginMoveGrowItems(Id);
    DG::MoveGrowItem(Id, FolderText, 0, 0, dx, 0);
    DG::MoveGrowItem(Id, BrowseButton, dx, 0, 0, 0);
    DG::MoveGrowItem(Id, LibraryMenu, dx, 0, 0, 0);
    DG::MoveGrowItem(Id, FirstSeparator, 0, 0, dx, 0);
    DG::MoveGrowItem(Id, LastSeparator, 0, 0, dx, 0);
    DG::EndMoveGrowItems(Id);
}

void E57OpenFilePanel::OnFileSelectionChanged(const DG::FileDialog& dialog) { UpdateNameFromSelection(dialog); }

void E57OpenFilePanel::UpdateNameFromSelection(const DG::FileDialog& dialog)
{
    // The name follows the first selected file and is editable only when exactly one file is
    // selected.
    partName = dialog.GetSelectionCount() > 0 ? WithoutExtension(dialog.GetSelectedFile(0)) : GS::UniString();
    DG::SetItemText(Id, NameEdit, partName);
    DG::EnableItem(Id, NameEdit, dialog.GetSelectionCount() == 1);
}

void E57OpenFilePanel::OnButtonClicked(short item)
{
    if (item == BrowseButton) BrowseTargetFolder();
}

void E57OpenFilePanel::BrowseTargetFolder()
{
    IO::Location folder = targetFolder;
    // A cancelled browse keeps the old folder.
    if (!DGBrowseForFolder(&folder, GS::UniString())) return;
    targetFolder = folder;
    ShowTargetFolder();
}

void E57OpenFilePanel::ShowTargetFolder() { DG::SetItemText(Id, FolderText, targetFolder.ToUniString()); }

void E57OpenFilePanel::OnPopUpChanged(short item)
{
    // The storey index comes from the entry's data, not its position in the pop-up.
    if (item == StoreyPopUp)
        storeyIndex = static_cast<std::int16_t>(
            DG::PopupGetItemData(Id, StoreyPopUp, static_cast<short>(DG::GetItemValue(Id, StoreyPopUp))));
}

void E57OpenFilePanel::OnTextEditChanged(short item)
{
    if (item == NameEdit) partName = DG::GetItemText(Id, NameEdit);
}

void E57OpenFilePanel::OnRadioItemChanged(short item)
{
    if (item == AtProjectOrigin) originAtProjectOrigin = true;
    if (item == ByHand) originAtProjectOrigin = false;
}

void E57OpenFilePanel::OnCheckItemChanged(short item)
{
    const bool checked = DG::GetItemValue(Id, item) != 0.0;
    if (item == LockCheck) lockElements = checked;
    if (item == ThinOutCheck) thinOut = checked;
    if (item == ByDistanceCheck) thinByDistance = checked;
    // Any check change re-enables the dependent items.
    UpdateItemStatus();
}

void E57OpenFilePanel::UpdateItemStatus()
{
    // By-distance is available only with thinning on, and the distances only when both are on.
    DG::EnableItem(Id, ByDistanceCheck, thinOut);
    for (const short distance : {Distance75, Distance50, Distance25}) DG::EnableItem(Id, distance, thinOut && thinByDistance);
}

// A negative entry is the project's own folder; any other names a library by its index.
void E57OpenFilePanel::OnUserControlChanged(short item)
{
    if (item != LibraryMenu) return;
    const std::int64_t data = DG::PopupGetItemData(Id, LibraryMenu, static_cast<short>(DG::GetItemValue(Id, LibraryMenu)));
    // The project folder may no longer exist; then the target folder stays as it was.
    if (data < 0)
    {
        if (const std::optional<IO::Location> projectFolder = ImportLibraries::ProjectPointCloudFolder())
            targetFolder = *projectFolder;
    }
    else
    {
        const ImportLibraries libraries = ImportLibraries::Read();
        // The list is read again, so the stored index is checked against its current size.
        if (static_cast<std::size_t>(data) < libraries.list.size())
            targetFolder = libraries.list[static_cast<std::size_t>(data)].location;
    }
    ShowTargetFolder();
}

void E57OpenFilePanel::OnRealEditChanged(short) { ApplyDistanceLimits(); }

void E57OpenFilePanel::ApplyDistanceLimits()
{
    // The minimums are set before the values are read back; with 6.0 and 12.0 shown, the 50%
    // minimum becomes 6.1 and the 25% minimum becomes 12.1.
    DG::SetItemMinDouble(Id, Distance50, DG::GetItemValue(Id, Distance75) + DistanceStep);
    DG::SetItemMinDouble(Id, Distance25, DG::GetItemValue(Id, Distance50) + DistanceStep);
    distance75 = DG::GetItemValue(Id, Distance75);
    distance50 = DG::GetItemValue(Id, Distance50);
    distance25 = DG::GetItemValue(Id, Distance25);
}
