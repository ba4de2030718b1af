/*
 * Fills the job list from importData.jobs. RefreshJobList notes which jobs are selected, validates
 * the targets and sorts the job indices by the texts of the sort column. It then writes one row
 * per job into the existing rows, adding or deleting rows to match, and selects the noted jobs
 * again. The row texts come from the same getters as the sort keys, and GetLayerText may also set
 * a job's layer to the default layer.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/CurrentResourceModule.hpp"
#include "palettes/VaroImportPalette.hpp"
#include "palettes/VaroImportPaletteItems.hpp"

// The job list: one row per job in the chosen order, and the texts of a row.

using namespace VaroImportItems;

namespace
{

constexpr std::int16_t DefaultLayer = 1;

// Whether two neighbours with these keys are to be swapped.
bool OutOfOrder(const GS::UniString& a, const GS::UniString& b, bool descending) { return descending ? a < b : b < a; }

// Bubble sort that ends each pass at its last swap; rows with equal keys keep
// their order.
void SortByKeys(std::vector<std::uint32_t>& order, const std::vector<GS::UniString>& keys, bool descending)
{
    // An empty order gives k = 0, so size() - 1 never wraps.
    std::size_t k = order.empty() ? 0 : order.size() - 1;
    while (k > 0)
    {
        std::size_t lastSwap = 0;
        for (std::size_t i = 0; i < k; ++i)
        {
            // The strict comparison leaves equal keys unswapped, which keeps the sort stable.
            if (OutOfOrder(keys[order[i]], keys[order[i + 1]], descending))
            {
                std::swap(order[i], order[i + 1]);
                // Past the last swap the rows are already in order, so the next pass stops there.
                // With keys B, A, C, the first pass swaps at i = 0 and ends with lastSwap 1. The
                // second pass finds A, B in order, lastSwap stays 0, and the loop ends.
                lastSwap = i + 1;
            }
        }
        k = lastSwap;
    }
}

}  // namespace

GS::UniString VaroImportPalette::GetTargetTypeText(std::uint32_t jobIndex)
{
    const std::int16_t entry = TargetEntryOf(importData.jobs[jobIndex].target);
    // A target type without an entry shows an empty text.
    return entry == 0 ? GS::UniString() : DG::PopupGetItemText(GetDialogId(), TargetTypePopup, entry);
}

GS::UniString VaroImportPalette::GetTargetNameText(std::uint32_t jobIndex)
{
    const ACDatabaseID& target = importData.jobs[jobIndex].target;
    if (target.databaseType == ACDatabaseID::FloorPlan)
    {
        auto storeys = ClearedRecord<API_StoryInfo>();
        if (HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr) != NoError) return {};
        // A storey index outside the project's range shows nothing.
        if (target.storey < storeys.firstStory || target.storey > storeys.lastStory) return {};
        for (const API_StoryType& storey : storeys.data)
            if (storey.index == target.storey) return StoreyText(storey.index, storey.uName);
        return {};
    }
    // A view yet to be made has no database, so the job's own name is shown.
    if (target.databaseGuid == APINULLGuid) return target.name;
    auto database = ClearedRecord<API_DatabaseInfo>();
    database.typeID = target.databaseType;
    database.databaseUnId = target.databaseGuid;
    return HostDatabaseRequest(FourCC("GDBI"), &database, nullptr) == NoError ? database.name : GS::UniString();
}

// A layer without a name, and the default layer, show the host's default layer,
// which the job then takes.
GS::UniString VaroImportPalette::GetLayerText(std::uint32_t jobIndex)
{
    OrtophotoData& job = importData.jobs[jobIndex];
    if (job.layerFromJobName) return LayerNameOfJob(job.jobName);
    GS::UniString name;
    auto layer = ClearedRecord<API_Attribute>();
    layer.header.typeID = API_LayerID;
    layer.header.index = job.layerIndex;
    layer.header.uniStringNamePtr = &name;
    // A failed lookup leaves the name empty, which falls through to the default layer below.
    if (HostGetAttribute(&layer) != NoError) name.Clear();
    if (!name.IsEmpty() && job.layerIndex != DefaultLayer) return name;
    job.layerIndex = DefaultLayer;
    return RS::GetIndString(AlertStringListId, DefaultLayerText, CurrentResourceModule());
}

void VaroImportPalette::RefreshJobList()
{
    const std::int16_t dialogId = GetDialogId();
    importData.ValidateTargets();
    std::vector<std::int64_t> selectedJobs;
    // ListGetSelected walks from the given row to the next selected one, and 0 ends the walk. The
    // user data holds the job index, which survives the re-sort.
    for (short row = DG::ListGetSelected(dialogId, JobList, 0); row != 0; row = DG::ListGetSelected(dialogId, JobList, row))
        selectedJobs.push_back(DG::ListGetItemUserData(dialogId, JobList, row));
    // All rows are deselected because they are about to show other jobs.
    DG::ListDeselectItem(dialogId, JobList, DG::AllItems);

    const std::uint32_t count = importData.jobs.GetSize();
    std::vector<std::uint32_t> order(count);
    std::vector<GS::UniString> keys(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        order[i] = i;
        // For any other column every key stays empty, and the order stays by index.
        switch (sortColumn)
        {
            case JobColumn: keys[i] = importData.jobs[i].jobName; break;
            case TargetTypeColumn: keys[i] = GetTargetTypeText(i); break;
            case TargetNameColumn: keys[i] = GetTargetNameText(i); break;
            case LayerColumn: keys[i] = GetLayerText(i); break;
            default: break;
        }
    }
    SortByKeys(order, keys, sortDescending);

    short row = 0;
    for (const std::uint32_t job : order)
    {
        ++row;
        // Existing rows are reused; a row is inserted only where the list is shorter.
        if (DG::ListGetItemCount(dialogId, JobList) < row) DG::ListInsertItem(dialogId, JobList, row);
        const OrtophotoData& data = importData.jobs[job];
        DG::ListSetTabItemText(dialogId, JobList, row, JobColumn, data.jobName);
        DG::ListSetItemUserData(dialogId, JobList, row, job);
        DG::ListSetTabItemText(dialogId, JobList, row, TargetTypeColumn, GetTargetTypeText(job));
        DG::ListSetTabItemText(dialogId, JobList, row, TargetNameColumn, GetTargetNameText(job));
        DG::ListSetTabItemIcon(dialogId, JobList, row, ExecuteColumn, data.execute ? DG::CheckedIcon : DG::UncheckedIcon);
        DG::ListSetTabItemIcon(dialogId, JobList, row, OriginColumn, data.hasOrigin ? OwnIcon(OriginIcon) : DG::NoIcon);
        DG::ListSetTabItemIcon(dialogId, JobList, row, LayerIconColumn, data.layerFromJobName ? OwnIcon(LayerIcon) : DG::NoIcon);
        DG::ListSetTabItemText(dialogId, JobList, row, LayerColumn, GetLayerText(job));
    }
    // Surplus rows are deleted from the end.
    while (DG::ListGetItemCount(dialogId, JobList) > row)
        DG::ListDeleteItem(dialogId, JobList, DG::ListGetItemCount(dialogId, JobList));

    if (selectedJobs.empty()) return;
    // The first reselected row goes to UpdateTargetControls; it is -1 when none of the noted jobs
    // is still listed.
    short first = -1;
    for (short each = 1; each <= row; ++each)
    {
        const std::int64_t job = DG::ListGetItemUserData(dialogId, JobList, each);
        if (std::find(selectedJobs.begin(), selectedJobs.end(), job) == selectedJobs.end()) continue;
        DG::ListSelectItem(dialogId, JobList, each);
        if (first == -1) first = each;
    }
    UpdateTargetControls(first);
}
