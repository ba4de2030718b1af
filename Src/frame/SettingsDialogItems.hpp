/*
 * Names the settings dialog's item numbers that the code reads or sets; numbers between them, such
 * as 3 or 7, belong to items without a name here.
 */
#pragma once
#include <cstdint>

// The settings dialog's items.
namespace SettingsDialogItems
{

// CloseUpHiddenRows treats items by numeric range, so renumbering an item changes whether it is
// hidden or moved.
enum Item : std::int16_t
{
    OkButton = 1,
    CancelButton = 2,
    WallThicknessEdit = 4,
    SnapDirectionEdit = 6,
    StationChangeEdit = 8,
    NumberEdit = 14,
    StationLayerControl = 16,
    StationPenEdit = 18,
    StationPenControl = 19,
    ClassPopup = 21,
    ClassLayerControl = 22,
    ClassPenEdit = 24,
    ClassPenControl = 25,
    StationPointLayerControl = 27,
    StationPointPenEdit = 29,
    StationPointPenControl = 30,
    FreeAreaLayerControl = 32,
    FreeAreaPenEdit = 34,
    FreeAreaPenControl = 35,
    MarkerIdBox = 37,
    CalibrationBox = 39,
    SoundBox = 41,
    FolderText = 43,
    BrowseButton = 44,
    TrackingBox = 46,
    RaisingBox = 48,
    DelayEdit = 50,
    LanguagePopup = 51,
};

}  // namespace SettingsDialogItems
