#pragma once
#include <cstdint>

// The cross-section profile palette's items.
namespace SectionPaletteItems
{

enum Item : std::int16_t
{
    CloseButton = 1,
    ProfileListLabel = 2,
    ProfileListItem = 3,
    PreviewLabel = 4,
    PreviewItem = 5,
    NewProfilePopUp = 6,
    RenameButton = 7,
    DeleteButton = 8,
    PlaceButton = 9,
};

// The entries of the new-profile pop-up.
enum NewProfileEntry : std::int16_t
{
    MeasureNewProfile = 1,
    ProfileFromFills = 2,
    ProfileFromLibrary = 3,
};

}  // namespace SectionPaletteItems
