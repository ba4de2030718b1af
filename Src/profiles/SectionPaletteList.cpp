#include "DG/DG.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/Survanto.hpp"
#include "framework/HostAnswer.hpp"
#include "profiles/ProfileSorting.hpp"
#include "profiles/SectionNamePalette.hpp"
#include "profiles/SectionPalette.hpp"
#include "profiles/SectionPaletteItems.hpp"

using namespace SectionPaletteItems;

std::int16_t SectionPalette::ValidCurrentProfile()
{
    // A project load may have replaced the list while the palette kept its index.
    if (currentProfile < 1 || static_cast<std::uint32_t>(currentProfile) > profileNames.GetSize()) currentProfile = 0;
    return currentProfile;
}

void SectionPalette::SortProfiles() { SortNamesWithDrawings(profileNames, profileImages, currentProfile); }

void SectionPalette::FillProfileList()
{
    const std::int16_t dialog = GetDialogId();
    DG::ListViewDeleteAll(dialog, ProfileListItem);
    for (const GS::UniString& name : profileNames) DG::ListViewInsertBottom(dialog, ProfileListItem, name);
}

void SectionPalette::RefreshList()
{
    const std::int16_t dialog = GetDialogId();
    DG::EnableItem(dialog, DG::AllItems);
    ValidCurrentProfile();
    SortProfiles();
    FillProfileList();
    DG::ListViewSelectItem(dialog, ProfileListItem, currentProfile);
    DG::InvalidateItem(dialog, PreviewItem);
}

bool SectionPalette::NameNewProfile(const VectorImage& image)
{
    nameDialog.nameMode = SectionNamePalette::NewProfile;
    nameDialog.SetResourceModules(CurrentResourceModule());
    if (nameDialog.OpenModal() != DG::Accept) return false;
    if (!profileNames.Add(nameDialog.name)) return false;
    if (!profileImages.Add(image))
    {
        profileNames.Delete(profileNames.GetSize() - 1);
        return false;
    }
    currentProfile = static_cast<std::int16_t>(profileNames.GetSize());
    return true;
}

// The profiles live in the main object's project data: every change to the list
// is written there at once, as a station is, or saving the project would lose it;
// after the list is sorted, so that the project keeps the order the palette shows.
void SectionPalette::StoreWithProject()
{
    Survanto* survanto = theSurvanto.load();
    // A refused store keeps the list here; the next store writes it whole.
    if (survanto != nullptr && &survanto->sectionPalette == this) IgnoreHostAnswer(survanto->SaveModuleData());
}
