/*
 * Runs the import palette's frame around importData. DialogCallback loads the module data before
 * InitDialog builds the list. It sends clicks to HandleClick, changes to HandleChange, grow
 * messages to Resize and header clicks to ClickHeader, and it saves the module data after each
 * click or change on this palette. Column widths live in the main object's importColumnWidths.
 * ApplyColumnWidths lays them out at init and at the first grow without a drag after each opening,
 * and they are read back from the tab fields after every grow and on close. selectedImportRow
 * holds the first selected row as noted at a list click.
 */
#include "palettes/VaroImportPalette.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "IO/Folder.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/PaletteGuids.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/HostAnswer.hpp"
#include "palettes/VaroImportPaletteItems.hpp"
#include "pointclouds/JobFolderScan.hpp"

// The palette's frame: its messages, the list's columns and header, resizing,
// the check boxes of the first column and the job folder.

using namespace VaroImportItems;

// Holds the first selected row as last noted by NoteSelectedRow: 0 when none was selected, and -1
// after the palette closed. HandleChange passes it to UpdateTargetControls.
std::int16_t selectedImportRow = -1;

namespace
{

// The first six widths sum to 414. The last column's width is replaced by whatever the list leaves
// over whenever widths are laid out or reset.
constexpr std::array<std::int16_t, ColumnCount> DefaultWidths {50, 32, 100, 100, 100, 32, 40};
// If the stored widths are too wide for the list and leave the last column narrower than this, the
// other columns go back to their defaults.
constexpr std::int16_t NarrowestLastColumn = 60;
constexpr short ExecuteJustification = 0x100;
constexpr short Truncation = 0x1000;
constexpr short SortArrowAscending = 2;
constexpr short SortArrowDescending = 1;
constexpr std::int32_t LayerChooserKind = 18;

// The header setup of one column, kept in Headers at index column - 1; flags and on go together to
// ListSetHeaderItemFlags.
struct ColumnHeader
{
    std::int16_t flags;
    bool on;
    std::int16_t minWidth;
    std::int16_t text;  // entry of the header texts, 0 for an icon column
    std::int16_t icon;
};

constexpr ColumnHeader Headers[ColumnCount] = {
    {0x1100, true, 50, 12, 0},  {0x1100, false, 32, 0, OriginIcon}, {0x1000, true, 100, 9, 0},  {0x1000, true, 100, 10, 0},
    {0x1000, true, 100, 11, 0}, {0x1000, false, 32, 0, LayerIcon},  {0x1000, true, 100, 15, 0},
};

// Null while no main object is loaded; every caller tests it.
Survanto* MainObject() { return theSurvanto.load(); }

// Only these four columns have sort keys in RefreshJobList.
bool IsSortable(std::int16_t column)
{
    return column == JobColumn || column == TargetTypeColumn || column == TargetNameColumn || column == LayerColumn;
}

// Each job found again takes over the settings of its first namesake of the
// earlier list, but not the pictures placed for it.
void CarryOverJobs(const VaroImportData& earlier, VaroImportData& found)
{
    // Each found job searches the whole earlier list and stops at the first name match.
    for (OrtophotoData& job : found.jobs)
    {
        for (const OrtophotoData& known : earlier.jobs)
        {
            if (known.jobName != job.jobName) continue;
            // The whole earlier record is copied over the found one.
            job = known;
            break;
        }
    }
}

void PlaceOnTabField(std::int16_t dialogId, std::int16_t field, std::int16_t item)
{
    // Only the item is changed; the rest of the tab field stays as read.
    DG::TabField tab = DG::ListGetTabField(dialogId, JobList, field);
    tab.item = item;
    DG::ListSetTabField(dialogId, JobList, field, tab);
}

}  // namespace

namespace VaroImportItems
{

DG::Icon OwnIcon(std::int16_t icon) { return {static_cast<short>(HostGetOwnResourceModule()), icon}; }

std::int16_t TargetEntryOf(const ACDatabaseID& target)
{
    // A null database guid marks a view yet to be made; only sections, elevations and worksheets
    // have an entry for that.
    const bool toBeMade = target.databaseGuid == APINULLGuid;
    switch (target.databaseType)
    {
        case ACDatabaseID::FloorPlan: return StoreyEntry;
        case ACDatabaseID::Section: return toBeMade ? NewSectionEntry : SectionEntry;
        case ACDatabaseID::Elevation: return toBeMade ? NewElevationEntry : ElevationEntry;
        case ACDatabaseID::InteriorElevation: return InteriorElevationEntry;
        case ACDatabaseID::Layout: return LayoutEntry;
        case ACDatabaseID::Worksheet: return toBeMade ? NewWorksheetEntry : WorksheetEntry;
        // A return of 0 makes GetTargetTypeText give an empty text.
        default: return 0;
    }
}

GS::UniString LayerNameOfJob(const GS::UniString& jobName)
{
    std::u16string units = jobName.Units();
    // Every dot becomes an underscore: the job "site.01" gives the layer "site_01".
    std::replace(units.begin(), units.end(), u'.', u'_');
    return GS::UniString(units);
}

GS::UniString StoreyText(std::int16_t index, const GS::UniString& name)
{
    char number[16];
    // Storey 3 named Ground gives "3. Ground"; 16 chars hold any short together with the dot and
    // space.
    std::snprintf(number, sizeof number, "%d. ", index);
    return GS::UniString(number) + name;
}

}  // namespace VaroImportItems

VaroImportPalette::VaroImportPalette()
{
    SetDialogId(DialogId);
    SetPaletteGuid(varoImportPaletteGuid);
}

std::int16_t VaroImportPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t data)
{
    // This request is sent before the dialog test, for a click or change with any dialog id.
    if (message == DG::MsgClick || message == DG::MsgChange)
        // With no input running there is nothing to end.
        IgnoreHostAnswer(HostInterfaceRequest(FourCC("INCA"), nullptr, nullptr));
    // Init passes this test whichever id it names.
    if (dialogId != GetDialogId() && message != DG::MsgInit) return 0;
    Survanto* survanto = MainObject();
    std::int16_t result = 0;
    switch (message)
    {
        case DG::MsgInit:
            if (survanto != nullptr)
            {
                // A project without our data, or one the host will not give, keeps the jobs held here.
                IgnoreHostAnswer(survanto->LoadModuleData());
                survanto->TellDamagedData();
            }
            // InitDialog runs after the load, so the list shows the loaded jobs.
            InitDialog();
            break;
        case DG::MsgClose:
            // Cleared so the next opening lays out the stored widths again at its first grow
            // without a drag.
            widthsApplied = false;
            if (survanto != nullptr) survanto->SyncImportPaletteButton(true);
            selectedImportRow = -1;
            break;
        case DG::MsgClick: result = HandleClick(item, data); break;
        case DG::MsgChange: HandleChange(item); break;
        case DG::MsgGrow: Resize(data); break;
        case DG::MsgListHeaderClick:
            // Only a header click on the job list with data chooses a column. Anything else gives
            // -1, which leaves the sorting as it is.
            ClickHeader(item == JobList && data != 0 ? reinterpret_cast<const DG::ListHeaderClickData*>(data)->headerItem : -1);
            break;
        case DG::MsgListHeaderResize:
            if (item == JobList) FitTabFieldItems(GetDialogId(), JobList, ItemMargin);
            break;
        case DG::MsgListHeaderButtonClick: ClickHeader(-1); break;
        default: break;
    }
    // A refused store keeps the jobs here; the next store writes them.
    if ((message == DG::MsgClick || message == DG::MsgChange) && survanto != nullptr)
        IgnoreHostAnswer(survanto->SaveModuleData());

    return result;
}

std::int16_t VaroImportPalette::HandleClick(std::int16_t item, std::intptr_t data)
{
    switch (item)
    {
        // The widths are read from the tab fields and stored before the callback returns the item.
        case CloseButton: StoreColumnWidths(); return CloseButton;
        case DG::CloseBox: StoreColumnWidths(); return DG::CloseBox;
        case ApplyButton:
            // Apply works on every job; the list and the selected job are then shown again.
            Apply(AllJobs);
            RefreshJobList();
            ShowSelectedJob();
            break;
        case FolderButton: BrowseJobFolder(); break;
        case JobList:
            if (data != 0)
            {
                // Non-zero data carries the list click record that ClickCheckBox reads.
                ClickCheckBox(data);
                // The row is noted after ClickCheckBox, because its refresh reselects the rows,
                // possibly at new positions.
                NoteSelectedRow();
            }
            break;
        case SelectAllButton: SelectAllRows(); break;
        case DeselectAllButton: DeselectAllRows(); break;
        default: break;
    }
    return 0;
}

void VaroImportPalette::HandleChange(std::int16_t item)
{
    const std::int16_t dialogId = GetDialogId();
    switch (item)
    {
        case FolderButton: BrowseJobFolder(); break;
        case TargetTypePopup:
            // The order is: names of the new type filled in, the row's settings stored, the list
            // rebuilt, then the row controls set for the noted row and fitted into their tab
            // fields.
            FillTargetNamePopup();
            StoreRowSettings();
            RefreshJobList();
            UpdateTargetControls(selectedImportRow);
            FitTabFieldItems(dialogId, JobList, ItemMargin);
            break;
        case TargetNamePopup:
        case LayerControl:
        case NewViewName:
            StoreRowSettings();
            RefreshJobList();
            break;
        case LayerFromJobToggle:
            StoreRowSettings();
            RefreshJobList();
            UpdateLayerControl();
            break;
        case OriginToggle:
            StoreRowSettings();
            // The list is rebuilt only after the pick, so its origin column shows the job as the
            // pick left it.
            PickOriginPoints();
            RefreshJobList();
            break;
        case JobList:
            // Uses the row noted at the last list click.
            UpdateTargetControls(selectedImportRow);
            FitTabFieldItems(dialogId, JobList, ItemMargin);
            break;
        default: break;
    }
}

// ListGetSelected from 0 gives the first selected row, or 0 when none is selected.
void VaroImportPalette::NoteSelectedRow() { selectedImportRow = DG::ListGetSelected(GetDialogId(), JobList, 0); }

// A click left of the first column's end ticks or unticks the clicked row's box
// and gives every selected row's job that state. Only a row of the list counts.
void VaroImportPalette::ClickCheckBox(std::intptr_t data)
{
    const std::int16_t dialogId = GetDialogId();
    const auto& click = *reinterpret_cast<const DG::ListClickData*>(data);
    // A click at or right of the first column's end leaves the boxes alone.
    if (click.x >= DG::ListGetTabField(dialogId, JobList, ExecuteColumn).end) return;
    if (click.row < 1 || click.row > DG::ListGetItemCount(dialogId, JobList)) return;
    // The new state is taken from the clicked row's icon, not from its job.
    const bool ticked =
        DG::ListGetTabItemIcon(dialogId, JobList, click.row, ExecuteColumn).resourceId == DG::CheckedIcon.resourceId;
    const bool execute = !ticked;
    DG::ListSetTabItemIcon(dialogId, JobList, click.row, ExecuteColumn, execute ? DG::CheckedIcon : DG::UncheckedIcon);
    for (short row = DG::ListGetSelected(dialogId, JobList, 0); row != 0; row = DG::ListGetSelected(dialogId, JobList, row))
    {
        const auto job = static_cast<std::uint32_t>(DG::ListGetItemUserData(dialogId, JobList, row));
        // A job index from user data is checked against the job count before it is used.
        if (job < importData.jobs.GetSize()) importData.jobs[job].execute = execute;
    }
    // The rebuild redraws every box from the jobs' execute flags.
    RefreshJobList();
}

void VaroImportPalette::InitDialog()
{
    const std::int16_t dialogId = GetDialogId();
    AttachResizer();
    // The row-editing controls start hidden; they sit in the list's tab fields.
    for (const std::int16_t item :
         {TargetTypePopup, OriginToggle, TargetNamePopup, NewViewName, LayerControl, LayerFromJobToggle})
        DG::HideItem(dialogId, item);
    // The header and tab fields are recreated before the widths are laid into them; the labels and
    // row controls follow.
    ResetListHeader();
    ResetChangedColumnWidths();
    ApplyColumnWidths();
    LabelColumns();
    PlaceRowControls();
    DG::ListSetHeaderItemArrowType(dialogId, JobList, JobColumn, SortArrowAscending);

    auto layerChooser = ClearedRecord<API_UCCallbackType>();
    layerChooser.type = LayerChooserKind;
    layerChooser.dialogID = dialogId;
    layerChooser.itemID = LayerControl;
    // An item the host does not bind stays a plain pop-up, still usable.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("SUCC"), &layerChooser, nullptr));

    // Target names are filled before the first list build.
    FillTargetNamePopup();
    RefreshJobList();
    DG::SetItemText(dialogId, FolderText, importData.jobFolder);
}

void VaroImportPalette::AttachResizer()
{
    const std::int16_t dialogId = GetDialogId();
    resizer.Attach(dialogId);
    resizer.ClearItems();
    resizer.AddItem(dialogId, CloseButton, 1, 1, 0, 0);
    resizer.AddItem(dialogId, ApplyButton, 1, 1, 0, 0);
    resizer.AddItem(dialogId, SelectAllButton, 0, 1, 0, 0);
    resizer.AddItem(dialogId, DeselectAllButton, 0, 1, 0, 0);
    resizer.AddItem(dialogId, JobList, 0, 0, 1, 1);
}

// A fresh header, as the dialog's resource gives it.
void VaroImportPalette::ResetListHeader()
{
    const std::int16_t dialogId = GetDialogId();
    // Setting the count to 0 first drops every header item set before.
    DG::ListSetHeaderItemCount(dialogId, JobList, 0);
    DG::ListSetHeaderItemCount(dialogId, JobList, ColumnCount);
    DG::ListSetTabFieldCount(dialogId, JobList, ColumnCount);
    DG::ListSetHeaderFlags(dialogId, JobList, true, true, false);
}

// Stored widths whose fixed columns differ from the defaults go back to the
// defaults, and the last column takes the rest of the list's width.
void VaroImportPalette::ResetChangedColumnWidths()
{
    Survanto* survanto = MainObject();
    if (survanto == nullptr) return;
    auto& widths = survanto->importColumnWidths;
    // Only the first, second and sixth widths are compared; if all three match the defaults, the
    // stored widths stay. Example: with a list width of 500, the first six go back to their
    // defaults, 414 in all, and the last column gets 500 - 414 = 86.
    if (widths[0] == DefaultWidths[0] && widths[1] == DefaultWidths[1] && widths[5] == DefaultWidths[5]) return;
    std::int16_t rest = DG::GetItemWidth(GetDialogId(), JobList);
    for (int i = 0; i < ColumnCount - 1; ++i)
    {
        widths[static_cast<std::size_t>(i)] = DefaultWidths[static_cast<std::size_t>(i)];
        rest = static_cast<std::int16_t>(rest - DefaultWidths[static_cast<std::size_t>(i)]);
    }
    widths[ColumnCount - 1] = rest;
}

void VaroImportPalette::LabelColumns()
{
    const std::int16_t dialogId = GetDialogId();
    const GSResModule texts = CurrentResourceModule();
    // Columns count from 1, while Headers counts from 0.
    for (std::int16_t column = 1; column <= ColumnCount; ++column)
    {
        const ColumnHeader& header = Headers[column - 1];
        DG::ListSetHeaderItemFlags(dialogId, JobList, column, header.flags, header.on);
        DG::ListSetHeaderItemMinSize(dialogId, JobList, column, header.minWidth);
        // A header with a text entry shows that string; one with 0 shows its icon.
        if (header.text != 0)
            DG::ListSetHeaderItemText(dialogId, JobList, column, RS::GetIndString(DialogStringListId, header.text, texts));
        else
            DG::ListSetHeaderItemIcon(dialogId, JobList, column, OwnIcon(header.icon));
    }
}

// The controls that edit a row go into their columns' tab fields; a row is as high as a pop-up.
void VaroImportPalette::PlaceRowControls()
{
    const std::int16_t dialogId = GetDialogId();
    PlaceOnTabField(dialogId, OriginColumn, OriginToggle);
    PlaceOnTabField(dialogId, TargetTypeColumn, TargetTypePopup);
    PlaceOnTabField(dialogId, TargetNameColumn, TargetNamePopup);
    PlaceOnTabField(dialogId, LayerIconColumn, LayerFromJobToggle);
    PlaceOnTabField(dialogId, LayerColumn, LayerControl);
    DG::ListSetRowHeight(dialogId, JobList, static_cast<short>(DG::GetItemHeight(dialogId, TargetTypePopup) + 2));
}

void VaroImportPalette::StoreColumnWidths()
{
    Survanto* survanto = MainObject();
    if (survanto == nullptr) return;
    for (std::int16_t field = 1; field <= ColumnCount; ++field)
    {
        const DG::TabField tab = DG::ListGetTabField(GetDialogId(), JobList, field);
        // Each stored width is the field's end - begin, in column order.
        survanto->importColumnWidths[static_cast<std::size_t>(field - 1)] = static_cast<std::int16_t>(tab.end - tab.begin);
    }
}

void VaroImportPalette::ApplyColumnWidths()
{
    const std::int16_t dialogId = GetDialogId();
    Survanto* survanto = MainObject();
    // Without a main object the defaults are laid out and nothing is stored.
    std::array<std::int16_t, ColumnCount> widths = survanto != nullptr ? survanto->importColumnWidths : DefaultWidths;
    const int listWidth = DG::GetItemWidth(dialogId, JobList);
    int sum = 0, firstSix = 0;
    for (int i = 0; i < ColumnCount; ++i) sum += widths[static_cast<std::size_t>(i)];
    for (int i = 0; i < ColumnCount - 1; ++i) firstSix += widths[static_cast<std::size_t>(i)];
    // Defaults come back only when the widths are too wide for the list and the last column would
    // be left under 60. Example: with a list of 450 and stored first six of 500, 450 < sum and 450
    // - 500 < 60, so the first six become 414 and the last column 36. With a list of 600 and the
    // default widths nothing falls back, and the last column gets 186.
    if (listWidth < sum && listWidth - firstSix < NarrowestLastColumn)
    {
        firstSix = 0;
        for (int i = 0; i < ColumnCount - 1; ++i)
            firstSix += widths[static_cast<std::size_t>(i)] = DefaultWidths[static_cast<std::size_t>(i)];
    }
    widths[ColumnCount - 1] = static_cast<std::int16_t>(listWidth - firstSix);
    if (survanto != nullptr) survanto->importColumnWidths = widths;

    // The fields follow each other from 0, each beginning where the one before ends.
    short begin = 0;
    for (std::int16_t field = 1; field <= ColumnCount; ++field)
    {
        DG::TabField tab = DG::ListGetTabField(dialogId, JobList, field);
        tab.begin = begin;
        tab.end = static_cast<short>(begin + widths[static_cast<std::size_t>(field - 1)]);
        // Only the execute column gets this justification, and only the layer icon column has no
        // separator.
        tab.justification = field == ExecuteColumn ? ExecuteJustification : short(0);
        tab.truncation = Truncation;
        tab.separator = field != LayerIconColumn;
        tab.enabled = true;
        DG::ListSetTabField(dialogId, JobList, field, tab);
        begin = tab.end;
    }
}

// Phase 1 of the grow message moves the items; while the user drags the edge
// the columns follow the list's right edge, and when the drag ends the stored
// widths are laid out once after each opening.
void VaroImportPalette::Resize(std::intptr_t data)
{
    if (data == 0) return;
    const auto& grow = *reinterpret_cast<const DG::GrowData*>(data);
    // Only phase 1 is handled; other phases, like null data, do nothing.
    if (grow.phase != 1) return;
    const std::int16_t dialogId = GetDialogId();
    // A non-zero edge flag is taken as a drag in progress.
    const bool dragging = grow.edgeFlag != 0;
    DG::BeginMoveGrowItems(dialogId);
    resizer.Resize(true);
    if (dragging)
    {
        FitTabFieldsToList(dialogId, JobList);
        FitTabFieldItems(dialogId, JobList, ItemMargin);
    }
    DG::EndMoveGrowItems(dialogId);
    // This runs once per opening, because widthsApplied is cleared only on close.
    if (!widthsApplied && !dragging)
    {
        ApplyColumnWidths();
        widthsApplied = true;
    }
    if (!dragging)
    {
        FitTabFieldsToList(dialogId, JobList);
        FitTabFieldItems(dialogId, JobList, ItemMargin);
    }
    // Every handled grow stores the widths it left.
    StoreColumnWidths();
}

void VaroImportPalette::ClickHeader(std::int16_t column)
{
    const std::int16_t dialogId = GetDialogId();
    // A column below 1, as -1 is, reads no arrow.
    const short arrow = column >= 1 ? DG::ListGetHeaderItemArrowType(dialogId, JobList, column) : short(0);
    // A sortable column without an arrow becomes the only column with one, ascending. Its arrow
    // value stays 0, so the checks below leave it alone.
    if (arrow == 0 && IsSortable(column))
    {
        for (std::int16_t each = 1; each <= ColumnCount; ++each) DG::ListSetHeaderItemArrowType(dialogId, JobList, each, 0);
        DG::ListSetHeaderItemArrowType(dialogId, JobList, column, SortArrowAscending);
        sortDescending = false;
    }
    // A further click on the sorted column flips the arrow, ascending to descending and back. A
    // column of -1, or one that cannot sort, changes nothing.
    if (arrow == SortArrowDescending)
    {
        DG::ListSetHeaderItemArrowType(dialogId, JobList, column, SortArrowAscending);
        sortDescending = false;
    }
    else if (arrow == SortArrowAscending)
    {
        DG::ListSetHeaderItemArrowType(dialogId, JobList, column, SortArrowDescending);
        sortDescending = true;
    }
    SetSortColumn(column);
}

void VaroImportPalette::SetSortColumn(std::int16_t column)
{
    // The list is rebuilt even for the same column, which a change of direction needs.
    if (!IsSortable(column)) return;
    sortColumn = column;
    RefreshJobList();
}

void VaroImportPalette::SelectAllRows() { DG::ListSelectItem(GetDialogId(), JobList, DG::AllItems); }

void VaroImportPalette::DeselectAllRows() { DG::ListDeselectItem(GetDialogId(), JobList, DG::AllItems); }

void VaroImportPalette::BrowseJobFolder()
{
    const std::int16_t dialogId = GetDialogId();
    IO::Location folder(importData.jobFolder);
    const GS::UniString title = RS::GetIndString(DialogStringListId, FolderBrowserTitle, CurrentResourceModule());
    // A cancelled browse keeps the jobs and the folder.
    if (!DGBrowseForFolder(&folder, title)) return;
    const GS::UniString path = folder.ToUniString();
    // The folder is read before jobFolder is set, so ReadJobFolder compares the new path with the
    // old folder.
    ReadJobFolder(path);
    importData.jobFolder = path;
    DG::SetItemText(dialogId, FolderText, path);
    RefreshJobList();
}

void VaroImportPalette::ReadJobFolder(const GS::UniString& path)
{
    VaroImportData found;
    found.jobFolder = path;
    // An empty path gives an empty job list.
    if (!path.IsEmpty())
    {
        JobFolderScan scan {0, found};
        IO::Folder(IO::Location(path)).Enumerate(ScanJobFolderEntry, &scan);
    }
    // Only a reread of the same folder carries settings over; another folder starts its jobs
    // afresh.
    if (path == importData.jobFolder) CarryOverJobs(importData, found);
    // importData is replaced as a whole, folder included.
    importData = found;
}
