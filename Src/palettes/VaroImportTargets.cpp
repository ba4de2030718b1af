/*
 * Fills the target-name pop-up from the host's storeys or from the views of the chosen kind,
 * writes the controls' choices into the jobs of every selected row, and loads the first selected
 * job back into the controls. The selection is always read from the list, where each row's user
 * data is a job index checked against the job count. nameEntries holds the view behind each name
 * pop-up entry in the same order, so entry n is nameEntries[n-1]. FillTargetNamePopup must
 * therefore run before StoreRowSettings reads a name entry. UpdateTargetControls places the
 * controls on the tab fields and then calls ShowSelectedJob to load the values.
 */
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "frame/UInterface.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "palettes/VaroImportPaletteItems.hpp"

// The controls the list places on its columns for the selected rows: the target
// type and view, the own origin and the layer, and what they write into the
// selected rows' jobs.

using namespace VaroImportItems;

namespace
{

// One pop-up entry for views that already exist: its entry number, the database type of its views
// and the host request that lists them.
struct ExistingKind
{
    std::int16_t entry;
    std::int32_t databaseType;
    std::int32_t listRequest;
};

// These kinds are enabled in the pop-up only while the project has views of them; storeys and new
// views are handled apart.
constexpr ExistingKind ExistingKinds[] = {
    {SectionEntry, ACDatabaseID::Section, FourCC("GSDI")},
    {ElevationEntry, ACDatabaseID::Elevation, FourCC("GEDI")},
    {InteriorElevationEntry, ACDatabaseID::InteriorElevation, FourCC("GIED")},
    {LayoutEntry, ACDatabaseID::Layout, FourCC("GLDI")},
    {WorksheetEntry, ACDatabaseID::Worksheet, FourCC("GWDI")},
};

std::vector<API_Guid> ViewsOfKind(const ExistingKind& kind)
{
    std::vector<API_Guid> views;
    // A failed request answers an empty list, so that kind's entry is disabled and its name pop-up
    // stays empty.
    if (HostDatabaseRequest(kind.listRequest, &views, nullptr) != NoError) views.clear();
    return views;
}

GS::UniString ViewName(std::int32_t databaseType, const API_Guid& guid)
{
    auto database = ClearedRecord<API_DatabaseInfo>();
    database.typeID = databaseType;
    database.databaseUnId = guid;
    // The name is empty when the host cannot give the view's info.
    return HostDatabaseRequest(FourCC("GDBI"), &database, nullptr) == NoError ? database.name : GS::UniString();
}

// Gives the database type of a view still to be made for a "new" entry. Any other entry gives 0,
// which callers use as the test for "not a new view".
std::int32_t NewViewType(std::int16_t entry)
{
    switch (entry)
    {
        case NewSectionEntry: return ACDatabaseID::Section;
        case NewElevationEntry: return ACDatabaseID::Elevation;
        case NewWorksheetEntry: return ACDatabaseID::Worksheet;
        default: return 0;
    }
}

// Only the item of the list's tab field is changed, and its other settings are kept; item 0 takes
// the control off the column.
void PlaceOnTabField(std::int16_t dialogId, std::int16_t field, std::int16_t item)
{
    DG::TabField tab = DG::ListGetTabField(dialogId, JobList, field);
    tab.item = item;
    DG::ListSetTabField(dialogId, JobList, field, tab);
}

std::vector<std::uint32_t> SelectedJobs(std::int16_t dialogId, std::uint32_t jobCount)
{
    std::vector<std::uint32_t> jobs;
    // ListGetSelected with 0 gives the first selected row and with a row the next one after it; 0
    // ends the walk.
    for (short row = DG::ListGetSelected(dialogId, JobList, 0); row != 0; row = DG::ListGetSelected(dialogId, JobList, row))
    {
        const auto job = static_cast<std::uint32_t>(DG::ListGetItemUserData(dialogId, JobList, row));
        // User data at or past the job count is dropped, so a stale row never indexes past the
        // jobs.
        if (job < jobCount) jobs.push_back(job);
    }
    return jobs;
}

// The job of the first selected row, or null.
OrtophotoData* FirstSelectedJob(std::int16_t dialogId, VaroImportData& data)
{
    const std::vector<std::uint32_t> jobs = SelectedJobs(dialogId, data.jobs.GetSize());
    return jobs.empty() ? nullptr : &data.jobs[jobs.front()];
}

}  // namespace

void VaroImportPalette::FillTargetNamePopup()
{
    const std::int16_t dialogId = GetDialogId();
    // Clearing both the pop-up and nameEntries keeps entry n equal to nameEntries[n-1].
    nameEntries.Clear();
    DG::PopupDeleteItem(dialogId, TargetNamePopup, DG::AllItems);
    const auto append = [&](const GS::UniString& text, const ACDatabaseID& view) {
        // Inserting at size+1 appends. The text goes on that same index before the view is added,
        // which keeps the pop-up and nameEntries in step.
        DG::PopupInsertItem(dialogId, TargetNamePopup, static_cast<short>(nameEntries.GetSize() + 1));
        DG::PopupSetItemText(dialogId, TargetNamePopup, static_cast<short>(nameEntries.GetSize() + 1), text);
        nameEntries.Add(view);
    };
    const std::int16_t entry = DG::PopupGetSelected(dialogId, TargetTypePopup);
    if (entry == StoreyEntry)
    {
        auto storeys = ClearedRecord<API_StoryInfo>();
        // If the storeys cannot be read, the pop-up is left empty.
        if (HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr) != NoError) return;
        // The storeys go in reverse order of the host's list. Each one targets the floor plan with
        // a null guid and the storey's index.
        for (auto storey = storeys.data.rbegin(); storey != storeys.data.rend(); ++storey)
            append(StoreyText(storey->index, storey->uName),
                   ACDatabaseID {ACDatabaseID::FloorPlan, APINULLGuid, storey->index, {}});
        return;
    }
    for (const ExistingKind& kind : ExistingKinds)
    {
        if (kind.entry != entry) continue;
        for (const API_Guid& guid : ViewsOfKind(kind))
            append(ViewName(kind.databaseType, guid), ACDatabaseID {kind.databaseType, guid, 0, {}});
        // Only existing kinds put the pop-up on the name column here; the storey branch returns
        // without touching the column.
        PlaceOnTabField(dialogId, TargetNameColumn, TargetNamePopup);
        return;
    }
    if (NewViewType(entry) != 0)
    {
        // For a new view, the field's item is cleared before the name field is placed on the
        // column.
        PlaceOnTabField(dialogId, TargetNameColumn, 0);
        PlaceOnTabField(dialogId, TargetNameColumn, NewViewName);
    }
}

// A view still to be made is always named after its job; the text of item 11
// is not read. A name entry counts only when it is one of nameEntries.
void VaroImportPalette::StoreRowSettings()
{
    const std::int16_t dialogId = GetDialogId();
    const std::int16_t typeEntry = DG::PopupGetSelected(dialogId, TargetTypePopup);
    const std::int16_t nameEntry = DG::PopupGetSelected(dialogId, TargetNamePopup);
    const bool layerFromJobName = DG::GetItemValue(dialogId, LayerFromJobToggle) != 0.0;
    const auto layer = static_cast<std::int16_t>(DG::GetItemValLong(dialogId, LayerControl));
    for (const std::uint32_t index : SelectedJobs(dialogId, importData.jobs.GetSize()))
    {
        OrtophotoData& job = importData.jobs[index];
        // For a new view, any name entry is ignored; the target takes the job's name, the new type
        // and a null guid.
        if (NewViewType(typeEntry) != 0)
        {
            job.target.name = job.jobName;
            job.target.databaseType = NewViewType(typeEntry);
            job.target.databaseGuid = APINULLGuid;
        }
        else if (nameEntry >= 1 && static_cast<std::uint32_t>(nameEntry) <= nameEntries.GetSize())
        {
            job.target = nameEntries[static_cast<std::uint32_t>(nameEntry - 1)];
        }
        job.layerFromJobName = layerFromJobName;
        // While the layer comes from the job name, the stored index is not touched, so turning the
        // toggle off again restores the old index.
        if (!layerFromJobName) job.layerIndex = layer;
    }
}

void VaroImportPalette::UpdateTargetControls(std::int16_t row)
{
    const std::int16_t dialogId = GetDialogId();
    for (const ExistingKind& kind : ExistingKinds)
        DG::PopupEnableItem(dialogId, TargetTypePopup, kind.entry, !ViewsOfKind(kind).empty());
    if (row == 0) return;

    bool notVertical = false;
    for (const std::uint32_t job : SelectedJobs(dialogId, importData.jobs.GetSize()))
        notVertical = notVertical || !importData.jobs[job].IsVertical();
    FitTabFieldItems(dialogId, JobList, ItemMargin);
    const OrtophotoData* first = FirstSelectedJob(dialogId, importData);
    if (first == nullptr)
    {
        // With no selected job left, the items are taken off the tab fields and nothing is loaded.
        ClearTabFieldItems(dialogId, JobList);
        return;
    }
    const ACDatabaseID& target = first->target;
    // A known view or a storey shows the name pop-up. Any other target has a null guid and is a
    // view still to be made, so it is shown by the name field.
    if (target.databaseGuid != APINULLGuid || target.databaseType == ACDatabaseID::FloorPlan)
    {
        DG::HideItem(dialogId, NewViewName);
        PlaceOnTabField(dialogId, TargetNameColumn, TargetNamePopup);
    }
    else
    {
        DG::HideItem(dialogId, TargetNamePopup);
        PlaceOnTabField(dialogId, TargetNameColumn, NewViewName);
    }
    PlaceOnTabField(dialogId, TargetTypeColumn, TargetTypePopup);
    PlaceOnTabField(dialogId, OriginColumn, OriginToggle);
    PlaceOnTabField(dialogId, LayerIconColumn, LayerFromJobToggle);
    DG::PopupEnableItem(dialogId, TargetTypePopup, NewSectionEntry, !notVertical);
    DG::PopupEnableItem(dialogId, TargetTypePopup, NewElevationEntry, !notVertical);
    // The layer control is shown only when the first job keeps its own layer.
    PlaceOnTabField(dialogId, LayerColumn, first->layerFromJobName ? std::int16_t(0) : std::int16_t(LayerControl));
    ShowSelectedJob();
}

void VaroImportPalette::UpdateLayerControl()
{
    const std::int16_t dialogId = GetDialogId();
    const OrtophotoData* first = FirstSelectedJob(dialogId, importData);
    // With no selected job, the layer column is emptied.
    const bool ownLayer = first != nullptr && !first->layerFromJobName;
    PlaceOnTabField(dialogId, LayerColumn, ownLayer ? std::int16_t(LayerControl) : std::int16_t(0));
}

void VaroImportPalette::ShowSelectedJob()
{
    const std::int16_t dialogId = GetDialogId();
    const OrtophotoData* job = FirstSelectedJob(dialogId, importData);
    if (job == nullptr) return;
    const ACDatabaseID target = job->target;
    const std::int16_t entry = TargetEntryOf(target);
    // The name field shows the job name while the target has no name of its own.
    DG::SetItemText(dialogId, NewViewName, target.name.IsEmpty() ? job->jobName : target.name);
    // A target with no pop-up entry shows as a storey.
    DG::PopupSelectItem(dialogId, TargetTypePopup, entry == 0 ? std::int16_t(StoreyEntry) : entry);
    // The pop-up is refilled for the type just selected before the matching entry is looked up.
    FillTargetNamePopup();
    DG::SetItemValue(dialogId, OriginToggle, job->hasOrigin ? 1.0 : 0.0);
    DG::SetItemValue(dialogId, LayerFromJobToggle, job->layerFromJobName ? 1.0 : 0.0);
    DG::SetItemValue(dialogId, LayerControl, job->layerIndex);
    for (std::uint32_t i = 0; i < nameEntries.GetSize(); ++i)
    {
        // The match goes by guid and storey only. Storey targets all have a null guid, so the
        // storey index is what tells them apart. Without a match, the pop-up keeps whatever
        // selection the refill left.
        if (nameEntries[i].databaseGuid != target.databaseGuid || nameEntries[i].storey != target.storey) continue;
        DG::PopupSelectItem(dialogId, TargetNamePopup, static_cast<short>(i + 1));
        break;
    }
}
