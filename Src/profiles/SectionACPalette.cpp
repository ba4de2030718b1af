/*
 * Lets the user move profiles from the host's profile attributes into a chosen list, with a
 * preview of the selected entry of each list. Names and drawings are kept as parallel vectors that
 * share an index, and a selection is the 1-based list position of both. On opening, it loads any
 * host profiles not listed yet, sorts each name vector with its drawing vector, refills both list
 * views and reselects the available entry kept from the previous opening. Add and Remove change
 * the chosen pair, then sort, refill and reselect again. Previews are drawn only on user-update
 * messages, which invalidating a preview item triggers.
 */
#include "profiles/SectionACPalette.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "API/AddOnInterface.hpp"
#include "profiles/ProfileDefinitions.hpp"
#include "profiles/ProfilePreview.hpp"
#include "profiles/ProfileSorting.hpp"

SectionACPalette::SectionACPalette() { SetDialogId(DialogId); }

SectionACPalette::~SectionACPalette() = default;

std::int16_t SectionACPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t data)
{
    // Initialisation is handled before the dialog id check, so it runs whatever dialogId the
    // message carries.
    if (message == DG::MsgInit)
    {
        InitDialog();
        return 0;
    }
    if (dialogId != GetDialogId()) return 0;
    // The cast pointer is only passed on for MsgUserUpdate messages, where it goes to the preview
    // drawing.
    const auto* update = reinterpret_cast<const DG::UserUpdateData*>(data);
    // With no selection (0), the preview item is left undrawn.
    if (message == DG::MsgUserUpdate && item == AvailablePreview && availableSelection != 0) DrawAvailablePreview(update);
    if (message == DG::MsgUserUpdate && item == ChosenPreview && chosenSelection != 0) DrawChosenPreview(update);
    if (message == DG::MsgChange && item == AvailableList)
    {
        // The new 1-based position is stored, and the preview is invalidated so that the next user
        // update draws that entry.
        availableSelection = DG::ListViewGetSelected(GetDialogId(), AvailableList);
        DG::InvalidateItem(GetDialogId(), AvailablePreview);
    }
    if (message == DG::MsgChange && item == ChosenList)
    {
        chosenSelection = DG::ListViewGetSelected(GetDialogId(), ChosenList);
        DG::InvalidateItem(GetDialogId(), ChosenPreview);
    }
    // Only clicks are left; OK, Cancel and the close box return their own item id, and every other
    // path returns 0.
    if (message != DG::MsgClick) return 0;
    switch (item)
    {
        case OkButton:
        case CancelButton:
        case DG::CloseBox: return item;
        case AddButton: AddChosen(); break;
        case RemoveButton: RemoveChosen(); break;
        default: break;
    }
    return 0;
}

void SectionACPalette::InitDialog()
{
    // Without user-update messages the two preview items would never reach DrawAvailablePreview or
    // DrawChosenPreview.
    DG::EnableMessage(GetDialogId(), DG::AllItems, DG::MsgUserUpdate);
    resizer.ClearItems();
    resizer.Attach(GetDialogId());
    // The vectors persist between openings and only unlisted names are added, so reopening picks
    // up new host profiles without doubling the old ones.
    LoadProfileAttributes();
    SortLists();
    FillLists();
    DG::ListViewSelectItem(GetDialogId(), AvailableList, availableSelection);
    DG::InvalidateItem(GetDialogId(), AvailablePreview);
    RefreshLists();
}

// A profile whose drawing cannot be read is not listed, so that names and
// drawings stay paired.
void SectionACPalette::LoadProfileAttributes()
{
    std::int32_t count = 0;
    // If the count cannot be read, nothing is added and the lists keep what they held.
    if (HostGetAttributeCount(API_ProfileID, &count) != NoError) return;
    // Attribute indices are 1-based int16 values, so the count is clamped to 0..INT16_MAX. For
    // example, 40000 becomes 32767, and a negative count gives no iterations.
    const auto last = static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, INT16_MAX));
    for (std::int16_t index = 1; index <= last; ++index)
    {
        auto attribute = ClearedRecord<API_Attribute>();
        attribute.header.typeID = API_ProfileID;
        attribute.header.index = index;
        if (HostGetAttribute(&attribute) != NoError) continue;
        // The host's default character code is UTF-8.
        const GS::UniString name(std::string(attribute.header.name, strnlen(attribute.header.name, API_AttrNameLen)));
        // Duplicate names are skipped before any definitions are fetched.
        if (availableNames.Contains(name)) continue;
        const ProfileDefinitions definitions(index);
        if (definitions.Drawing() == nullptr) continue;
        VectorImage drawing = definitions.Drawing()->GetVectorImage();
        drawing.DeleteItemsOfType(SyLine);
        // The drawing goes in first. If its name then cannot be added, the drawing is removed
        // again so both vectors keep the same length.
        if (!availableImages.Add(drawing)) continue;
        if (!availableNames.Add(name)) availableImages.Delete(availableImages.GetSize() - 1);
    }
}

void SectionACPalette::SortLists()
{
    // Each name vector is sorted together with its drawing vector, so that pairs stay at the same
    // index; the selection is handed over with them.
    SortNamesWithDrawings(availableNames, availableImages, availableSelection);
    SortNamesWithDrawings(chosenNames, chosenImages, chosenSelection);
}

void SectionACPalette::FillLists()
{
    const std::int16_t dialog = GetDialogId();
    // Each list is emptied before it is refilled, so list position k shows vector entry k-1.
    DG::ListViewDeleteAll(dialog, AvailableList);
    for (const GS::UniString& name : availableNames) DG::ListViewInsertBottom(dialog, AvailableList, name);
    DG::ListViewDeleteAll(dialog, ChosenList);
    for (const GS::UniString& name : chosenNames) DG::ListViewInsertBottom(dialog, ChosenList, name);
}

void SectionACPalette::RefreshLists()
{
    SortLists();
    FillLists();
    DG::InvalidateItem(GetDialogId(), ChosenPreview);
}

// A drawing already chosen under another name is not chosen again.
void SectionACPalette::AddChosen()
{
    const std::int16_t selected = availableSelection;
    // The selection must lie within both vectors. With 3 names and 2 drawings, for example, a
    // selection of 3 is ignored.
    if (selected < 1 || static_cast<std::uint32_t>(selected) > std::min(availableNames.GetSize(), availableImages.GetSize()))
        return;
    const auto index = static_cast<std::uint32_t>(selected - 1);
    // If the drawing is already chosen, nothing is added and the name is not tried. If the drawing
    // is added but its name is already present, the drawing is removed again so the pair stays
    // aligned.
    if (chosenImages.AddUnique(availableImages[index]) && !chosenNames.AddUnique(availableNames[index]))
        chosenImages.Delete(chosenImages.GetSize() - 1);
    RefreshLists();
    ShowSelections();
}

void SectionACPalette::RemoveChosen()
{
    // The selection is read again from the list view, not taken from the stored value.
    chosenSelection = DG::ListViewGetSelected(GetDialogId(), ChosenList);
    if (chosenSelection < 1 || static_cast<std::uint32_t>(chosenSelection) > chosenNames.GetSize()) return;
    const auto index = static_cast<std::uint32_t>(chosenSelection - 1);
    chosenNames.Delete(index);
    // The drawing is deleted only if that index exists, since the drawing vector may be shorter
    // than the name vector.
    if (index < chosenImages.GetSize()) chosenImages.Delete(index);
    // The selection moves to the entry before the removed one. Removing entry 3 selects 2, and
    // removing entry 1 leaves 0, meaning none.
    --chosenSelection;
    RefreshLists();
    ShowSelections();
}

void SectionACPalette::ShowSelections()
{
    DG::ListViewSelectItem(GetDialogId(), AvailableList, availableSelection);
    DG::ListViewSelectItem(GetDialogId(), ChosenList, chosenSelection);
    DG::InvalidateItem(GetDialogId(), ChosenPreview);
}

void SectionACPalette::DrawAvailablePreview(const DG::UserUpdateData* data)
{
    DrawEntry(availableImages, availableSelection, AvailableList, data);
}

void SectionACPalette::DrawChosenPreview(const DG::UserUpdateData* data)
{
    DrawEntry(chosenImages, chosenSelection, ChosenList, data);
}

void SectionACPalette::DrawEntry(const TypVektor<VectorImage>& images, std::int16_t selection, std::int16_t listItem,
                                 const DG::UserUpdateData* data)
{
    // Nothing is drawn when the selection falls outside the drawings or the list shows no entries.
    if (selection < 1 || static_cast<std::uint32_t>(selection) > images.GetSize() ||
        DG::ListViewGetItemCount(GetDialogId(), listItem) == 0)
        return;
    DrawProfilePreview(images[static_cast<std::uint32_t>(selection - 1)], data);
}
