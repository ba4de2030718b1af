/*
 * Routes the palette's dialog messages to handlers that change the profile list. A handler that
 * changes the list refreshes it (sort, refill, reselect) and stores it with the project.
 * ConvertCurrentProfile then makes currentPolygons the polygons of the profile the list selects.
 * After a list selection or a close, the main palette is told to update as well.
 */
#include <algorithm>
#include <atomic>

#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "curves/Curve3DPalette.hpp"
#include "curves/CurvePaletteItems.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/Survanto.hpp"
#include "profiles/ProfilePreview.hpp"
#include "profiles/SectionACPalette.hpp"
#include "profiles/SectionNamePalette.hpp"
#include "profiles/SectionPalette.hpp"
#include "profiles/SectionPaletteItems.hpp"

using namespace SectionPaletteItems;

namespace
{

// Entry 1 of this string list is the pop-up's button text. Entries 6 to 8 are appended in order
// after the pop-up is emptied, so they become its first, second and third choices, matching
// NewProfileEntry.
constexpr std::int16_t PopUpTexts = 32551;
constexpr std::int16_t PopUpButtonText = 1;
constexpr std::int16_t FirstPopUpEntryText = 6;
constexpr std::int32_t CurvePaletteFlags = 407;

void UpdateMainPalette()
{
    // Without a main object the update is skipped.
    if (Survanto* survanto = theSurvanto.load()) survanto->UpdateMainPalette();
}

}  // namespace

// MsgInit is handled before the dialog check; any other message or item returns 0.
std::int16_t SectionPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t data)
{
    if (message == DG::MsgInit)
    {
        // Lets the preview item ask to be drawn through MsgUserUpdate.
        DG::EnableMessage(GetDialogId(), DG::AllItems, DG::MsgUserUpdate);
        AttachResizer();
        RefreshList();
        SetUpNewProfilePopUp();
        return 0;
    }
    // Messages meant for another dialog are ignored.
    if (dialogId != GetDialogId()) return 0;
    if (message == DG::MsgResize)
    {
        resizer.Resize(false);
        // The preview is drawn again at its new size.
        DG::InvalidateItem(GetDialogId(), PreviewItem);
        return 0;
    }
    if (message == DG::MsgUserUpdate)
    {
        // Without a current profile the preview is left as it is.
        if (item == PreviewItem && currentProfile != 0) DrawPreview(reinterpret_cast<const DG::UserUpdateData*>(data));
        return 0;
    }
    if (message == DG::MsgChange && item == NewProfilePopUp)
    {
        StartNewProfile(static_cast<std::int16_t>(DG::PopupGetSelected(GetDialogId(), NewProfilePopUp)));
        return 0;
    }
    if (message == DG::MsgChange && item == ProfileListItem)
    {
        // The list's selection becomes current; ValidCurrentProfile clears it later when it is out
        // of range.
        currentProfile = DG::ListViewGetSelected(GetDialogId(), ProfileListItem);
        ConvertCurrentProfile();
        UpdateMainPalette();
        DG::InvalidateItem(GetDialogId(), PreviewItem);
        return 0;
    }
    if (message != DG::MsgClick) return 0;
    switch (item)
    {
        case DG::CloseBox: return DG::CloseBox;
        case CloseButton:
            // Closing leaves currentPolygons matching the profile the list shows.
            ConvertCurrentProfile();
            UpdateMainPalette();
            return CloseButton;
        case RenameButton: RenameCurrentProfile(); break;
        case DeleteButton: DeleteSelectedProfile(); break;
        case PlaceButton: PlaceForEditing(); break;
        default: break;
    }
    return 0;
}

// The morph sweep reads currentPolygons: it always holds the profile the list shows.
void SectionPalette::ConvertCurrentProfile()
{
    const std::int16_t current = ValidCurrentProfile();
    // ValidCurrentProfile checks only the names, so a shorter image list is caught here: with 3
    // names, 2 images and current 3, the polygons are cleared.
    if (current == 0 || static_cast<std::uint32_t>(current) > profileImages.GetSize())
        currentPolygons.Clear();
    else
        ImageToPolygons(profileImages[static_cast<std::uint32_t>(current - 1)]);
}

void SectionPalette::RenameCurrentProfile()
{
    const std::int16_t current = ValidCurrentProfile();
    if (current == 0) return;
    nameDialog.nameMode = SectionNamePalette::Rename;
    nameDialog.name = profileNames[static_cast<std::uint32_t>(current - 1)];
    nameDialog.SetResourceModules(CurrentResourceModule());
    if (nameDialog.OpenModal() != DG::Accept) return;
    profileNames[static_cast<std::uint32_t>(current - 1)] = nameDialog.name;
    // Sorting may move the renamed profile; currentProfile follows it.
    RefreshList();
    StoreWithProject();
}

void SectionPalette::DeleteSelectedProfile()
{
    // Deletes the list's selection, not the stored index.
    currentProfile = DG::ListViewGetSelected(GetDialogId(), ProfileListItem);
    const std::int16_t current = ValidCurrentProfile();
    if (current == 0) return;
    const auto index = static_cast<std::uint32_t>(current - 1);
    profileNames.Delete(index);
    // The image list may be shorter than the name list.
    if (index < profileImages.GetSize()) profileImages.Delete(index);
    // The profile before the deleted one becomes current: deleting 3 of 5 leaves 2, and deleting
    // the first leaves 0, none.
    currentProfile = static_cast<std::int16_t>(current - 1);
    RefreshList();
    StoreWithProject();
    ConvertCurrentProfile();
}

void SectionPalette::SetUpNewProfilePopUp()
{
    const std::int16_t dialog = GetDialogId();
    DG::SetItemText(dialog, NewProfilePopUp, RS::GetIndString(PopUpTexts, PopUpButtonText, GetResourceModule()));
    DG::PopupSetItemCount(dialog, NewProfilePopUp, 0);
    for (std::int16_t entry = FirstPopUpEntryText; entry < FirstPopUpEntryText + 3; ++entry)
        DG::PopupAppendItem(dialog, NewProfilePopUp, RS::GetIndString(PopUpTexts, entry, GetResourceModule()));
}

// The profile the list showed stays current unless a new one was added; the
// morph sweep reads the current profile's polygons afterwards.
void SectionPalette::StartNewProfile(std::int16_t entry)
{
    currentProfile = DG::ListViewGetSelected(GetDialogId(), ProfileListItem);
    bool added = false;
    // Measuring adds nothing yet, so nothing is stored.
    if (entry == MeasureNewProfile) StartMeasuring();
    if (entry == ProfileFromFills) added = AddProfileFromFills();
    if (entry == ProfileFromLibrary) added = ImportFromLibrary();
    RefreshList();
    if (added) StoreWithProject();
    ConvertCurrentProfile();
}

bool SectionPalette::AddProfileFromFills()
{
    if (!PolygonsFromSelectedFills()) return false;
    VectorImage image;
    PolygonsToImage(image);
    return NameNewProfile(image);
}

// A chosen profile whose name the list has already is left out.
bool SectionPalette::ImportFromLibrary()
{
    importDialog.SetResourceModules(CurrentResourceModule());
    if (importDialog.OpenModal() != DG::Accept) return false;
    // Names or images without a partner are skipped.
    const std::uint32_t count = std::min(importDialog.chosenNames.GetSize(), importDialog.chosenImages.GetSize());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // AddUnique refuses a duplicate name, so that profile is left out.
        if (!profileNames.AddUnique(importDialog.chosenNames[i])) continue;
        // Removes the name just added when its image cannot be added, so names and images stay
        // paired.
        if (!profileImages.Add(importDialog.chosenImages[i])) profileNames.Delete(profileNames.GetSize() - 1);
    }
    // Cleared so that one import's choices do not carry into the next. The result is true once the
    // dialog is accepted, even if every name was a duplicate.
    importDialog.chosenNames.Clear();
    importDialog.chosenImages.Clear();
    return true;
}

void SectionPalette::DrawPreview(const DG::UserUpdateData* data)
{
    const std::int16_t current = ValidCurrentProfile();
    if (current == 0 || static_cast<std::uint32_t>(current) > profileImages.GetSize() ||
        DG::ListViewGetItemCount(GetDialogId(), ProfileListItem) == 0)
        return;
    DrawProfilePreview(profileImages[static_cast<std::uint32_t>(current - 1)], data);
}

// The profile arrives when the curve palette's "Erstellen" hands its curve over.
// While the main palette's curve palette is open (a rail being measured), the
// user is told to close it first, and its curve stays.
void SectionPalette::StartMeasuring()
{
    const Survanto* survanto = theSurvanto.load();
    if (curvePalette.GetOpenMode() == CDialogBase::Closed && survanto != nullptr &&
        Curve3DPalette::TellWhenOpen(survanto->curvePalette))
        return;
    // These settings are made even when the palette is already open, so an open palette switches
    // to closed section curves without reopening.
    curvePalette.polygonClosure = CurvePaletteItems::ClosedItem;
    curvePalette.planeDefined = false;
    curvePalette.sectionMode = true;
    if (curvePalette.GetOpenMode() != CDialogBase::Closed) return;
    // The second module comes from the main object, or is 0 without one.
    curvePalette.SetResourceModules(CurrentResourceModule(), survanto == nullptr ? 0 : survanto->resourceModules[0]);
    curvePalette.OpenPalette(CurvePaletteFlags);
}

// The list and the preview share the palette's growth; the buttons keep to its edges.
void SectionPalette::AttachResizer()
{
    struct Rule
    {
        std::int16_t item;
        double xMove, yMove, widthGrow, heightGrow;
    };
    // Each rule moves or grows its item by a share of the palette's growth. Widening by 100 pixels
    // grows the list by 50, and moves the preview by 50 while growing it by 50. Buttons with 1, 1
    // follow the bottom right corner; those with 0, 1 follow only the bottom.
    static constexpr Rule rules[] {{ProfileListItem, 0, 0, 0.5, 1}, {PreviewLabel, 0.5, 0, 0, 0},  {PreviewItem, 0.5, 0, 0.5, 1},
                                   {CloseButton, 1, 1, 0, 0},       {NewProfilePopUp, 0, 1, 0, 0}, {RenameButton, 1, 1, 0, 0},
                                   {DeleteButton, 0, 1, 0, 0},      {PlaceButton, 1, 1, 0, 0}};
    // Cleared first so that a repeated init does not add each rule twice.
    resizer.ClearItems();
    resizer.Attach(GetDialogId());
    for (const Rule& rule : rules)
        resizer.AddItem(GetDialogId(), rule.item, rule.xMove, rule.yMove, rule.widthGrow, rule.heightGrow);
}
