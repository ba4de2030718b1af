#pragma once

// The items of the E57 import's panel in the open-file dialog.
namespace E57OpenFilePanelItems
{

enum Item : short
{
    FolderText = 2,
    LibraryMenu = 3,
    BrowseButton = 4,
    NameEdit = 6,
    AtProjectOrigin = 8,
    ByHand = 9,
    StoreyPopUp = 11,
    LockCheck = 12,
    FirstSeparator = 13,
    ThinOutCheck = 14,
    ByDistanceCheck = 15,
    Distance75 = 17,
    Distance50 = 19,
    Distance25 = 21,
    LastSeparator = 22,
};

}  // namespace E57OpenFilePanelItems
