/*
 * A palette that lists the image files of a chosen photo folder and previews the selected one in a
 * PhotoPalette it owns. It also marks or selects the photo objects placed in the project by their
 * photo name. FillPhotoList reads the folder into photoList, stores each list entry's photo index
 * as user data, and hands the entries to a background thumbnailLoader when large thumbnails are
 * on. TakeFinishedThumbnails puts finished images in, and fillNumber_ makes it drop results of an
 * earlier fill. quarterTurns keeps one turn count per photo index, and folder and view mode are
 * written and read as a versioned record.
 */
#include "palettes/PhotoLocationDlg.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "TI/Time.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/PaletteGuids.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/CDataRecorder.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "palettes/PhotoPalette.hpp"
#include "photos/PhotoFiles.hpp"
#include "photos/PhotoImages.hpp"
#include "photos/PhotoLibraryPart.hpp"

namespace
{

// Version 2 adds the thumbnail switch to the record; Read skips that bool for version 1.
constexpr std::int32_t RecordVersion = 2;
constexpr std::int16_t FolderBrowserTitle = 75;
constexpr std::int16_t ProgressTitle = 108;
constexpr std::int16_t ProgressPhase = 109;
constexpr std::int32_t PreviewPaletteFlags = 211;

constexpr DG::RGBColor16 PlacedColor {43433, 43433, 43433};
constexpr DG::RGBColor16 NotPlacedColor {0, 0, 0};

// Image size, item size and list view mode for the two looks of the photo list.
struct ViewLook
{
    short imageWidth, imageHeight, itemWidth, itemHeight, mode;
};
constexpr ViewLook ThumbnailLook {64, 64, 100, 100, 0};
constexpr ViewLook RowLook {28, 30, 300, 30, 1};

// Every photo object's name, and its GUID; nothing without the photo library part.
std::vector<std::pair<API_Guid, GS::UniString>> PlacedPhotoNames()
{
    // Comes back empty when the photo library part is not found or the object list cannot be read.
    std::vector<std::pair<API_Guid, GS::UniString>> placed;
    if (FindPhotoLibraryPart(PlacedPhotoPartId) == 0) return placed;
    std::vector<API_Guid> objects;
    if (HostGetElementList(API_ObjectID, &objects) != NoError) return placed;
    for (const API_Guid& guid : objects)
    {
        auto element = ClearedRecord<API_Element>();
        element.header.guid = guid;
        // Objects whose element or memo cannot be read, or that have no photoName parameter, are
        // left out.
        if (HostGetElement(&element) != NoError) continue;
        ScopedElementMemo memo;
        if (HostGetElementMemo(&guid, &*memo, 0x07FFFFFFBFFFFFFFull) != NoError) continue;
        const std::int32_t index = FindMemoParamIndex("photoName", *memo);
        if (index >= 0) placed.emplace_back(guid, (*memo).params[static_cast<std::size_t>(index)].text);
    }
    return placed;
}

}  // namespace

// photoPalette refers to the PhotoPalette owned by photoPaletteHeld_.
PhotoLocationDlg::PhotoLocationDlg() : photoPaletteHeld_(std::make_unique<PhotoPalette>()), photoPalette(*photoPaletteHeld_)
{
    SetDialogId(DialogId);
    SetPaletteGuid(photoLocationDlgGuid);
    // The loader wakes the add-on by posting a command to its own module.
    thumbnailLoader.SetWake(
        // A lost wake-up is not final: the next thumbnail the loader finishes posts again.
        [module = OwnModuleId()] { IgnoreHostAnswer(HostPostAddOnCommand(&module, FourCC("PHTN"), 1, true)); });
}

// Waits for the loader to stop before the dialog goes away.
PhotoLocationDlg::~PhotoLocationDlg() { thumbnailLoader.StopAndWait(); }

bool PhotoLocationDlg::Write(CDataRecorder& recorder)
{
    // The write order must match Read: version, folder path, thumbnail switch.
    recorder.WriteLong(RecordVersion);
    recorder.WriteUniString(photoFolder.ToUniString());
    recorder.WriteBool(largeThumbnails);
    return true;
}

bool PhotoLocationDlg::Read(CDataRecorder& recorder)
{
    std::int32_t version = 0;
    GS::UniString path;
    recorder.ReadLong(version);
    // A failed string read leaves the folder as it was.
    if (recorder.ReadUniString(path)) photoFolder = IO::Location(path);
    if (version > 1) recorder.ReadBool(largeThumbnails);
    return true;
}

// The list, the refill, the switch and the turns stay usable when the host
// disables the palettes.
void PhotoLocationDlg::EnableItems()
{
    for (const std::int16_t item : {FolderLabel, FolderTextItem, ChooseFolderButton}) DG::EnableItem(GetDialogId(), item);
}

void PhotoLocationDlg::DisableItems()
{
    for (const std::int16_t item : {FolderLabel, FolderTextItem, ChooseFolderButton}) DG::DisableItem(GetDialogId(), item);
}

std::int16_t PhotoLocationDlg::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    // MsgInit is handled before the dialog id check, so set-up runs whatever id comes with it.
    if (message == DG::MsgInit)
    {
        InitPalette();
        return 0;
    }
    if (dialogId != GetDialogId()) return 0;
    Survanto* survanto = theSurvanto.load();
    switch (message)
    {
        case DG::MsgClose:
            // Closing asks the loader to stop without waiting for it, and updates the main
            // object's photo folder button.
            thumbnailLoader.RequestStop();
            if (survanto != nullptr) survanto->SyncPhotoFolderButton(true);
            break;
        case DG::MsgClick:
            // Returning CloseBox closes the palette.
            if (item == DG::CloseBox) return DG::CloseBox;
            if (item == ChooseFolderButton)
            {
                ChooseFolder();
                // A refused store keeps the folder here; the next store writes it.
                if (survanto != nullptr) IgnoreHostAnswer(survanto->SaveModuleData());
            }
            if (item == RefillButton) FillPhotoList();
            // A left turn adds 1 quarter turn and a right turn adds 3, so one right turn equals
            // three left ones.
            if (item == TurnLeftButton) TurnSelectedPhoto(1);
            if (item == TurnRightButton) TurnSelectedPhoto(3);
            break;
        case DG::MsgDoubleClick:
            if (item == PhotoListItem)
            {
                // A double click selects and zooms to every placed photo object carrying the
                // entry's photo name.
                const std::int32_t photo = PhotoOfEntry(DG::ListViewGetSelected(GetDialogId(), PhotoListItem));
                if (photo >= 0) SelectPlacedPhotos(PhotoNameOf(photoList[static_cast<std::uint32_t>(photo)]));
            }
            break;
        case DG::MsgChange:
            if (item == PhotoListItem)
            {
                // The preview location is cleared first, so an entry without a photo shows an
                // empty preview.
                photoPalette.photoLocation = IO::Location();
                const std::int32_t photo = PhotoOfEntry(DG::ListViewGetSelected(GetDialogId(), PhotoListItem));
                if (photo >= 0)
                {
                    photoPalette.photoLocation = photoList[static_cast<std::uint32_t>(photo)];
                    photoPalette.quarterTurns = quarterTurns[static_cast<std::uint32_t>(photo)];
                }
                ShowPreview();
            }
            if (item == ThumbnailSwitch)
            {
                // The switch is read before the refill, so the fill knows whether to start the
                // loader.
                ApplyViewMode();
                FillPhotoList();
                // A refused store keeps the view mode here; the next store writes it.
                if (survanto != nullptr) IgnoreHostAnswer(survanto->SaveModuleData());
            }
            break;
        case DG::MsgResize: resizer.Resize(false); break;
        default: break;
    }
    return 0;
}

void PhotoLocationDlg::InitPalette()
{
    // Turn counts are forgotten each time the palette initialises.
    quarterTurns.Clear();
    struct Rule
    {
        std::int16_t item;
        double xMove, yMove, widthGrow, heightGrow;
    };
    // Each rule gives the share of the dialog's growth by which an item moves in x and y and grows
    // in width and height. The list grows both ways, while the buttons on the right follow the
    // right edge.
    static constexpr Rule rules[] {{FolderTextItem, 0, 0, 1, 0}, {ChooseFolderButton, 1, 0, 0, 0}, {RefillButton, 1, 0, 0, 0},
                                   {PhotoListItem, 0, 0, 1, 1},  {ThumbnailSwitch, 0, 1, 0, 0},    {TurnLeftButton, 1, 1, 0, 0},
                                   {TurnRightButton, 1, 1, 0, 0}};
    resizer.ClearItems();
    resizer.Attach(GetDialogId());
    for (const Rule& rule : rules)
        resizer.AddItem(GetDialogId(), rule.item, rule.xMove, rule.yMove, rule.widthGrow, rule.heightGrow);
    DG::SetItemValue(GetDialogId(), ThumbnailSwitch, largeThumbnails ? 1.0 : 0.0);
    DG::EnableMessage(GetDialogId(), DG::AllItems, DG::MsgUserUpdate);
    ApplyViewMode();
    Refresh();
    MarkPlacedPhotos();
}

void PhotoLocationDlg::ApplyViewMode()
{
    largeThumbnails = DG::GetItemValue(GetDialogId(), ThumbnailSwitch) != 0.0;
    const ViewLook& look = largeThumbnails ? ThumbnailLook : RowLook;
    DG::ListViewSetImageSize(GetDialogId(), PhotoListItem, look.imageWidth, look.imageHeight);
    DG::ListViewSetItemSize(GetDialogId(), PhotoListItem, look.itemWidth, look.itemHeight);
    DG::ListViewSetViewMode(GetDialogId(), PhotoListItem, look.mode);
}

void PhotoLocationDlg::Refresh()
{
    FillPhotoList();
    ShowFolderPath();
    ShowPreview();
}

void PhotoLocationDlg::FillPhotoList()
{
    // The running loader is stopped before photoList changes, and fillNumber_ goes up so
    // thumbnails of the earlier fill are dropped.
    thumbnailLoader.StopAndWait();
    ++fillNumber_;
    photoList = ListImageFiles(photoFolder);
    const std::int16_t dialog = GetDialogId();
    DG::ListViewDisableDraw(dialog, PhotoListItem);
    DG::ListViewDeleteItem(dialog, PhotoListItem, DG::AllItems);

    const GSResModule texts = CurrentResourceModule();
    GS::UniString title = RS::GetIndString(AlertStringListId, ProgressTitle, texts);
    std::int16_t phases = 1;
    // The progress window only shows how far the work is; the work goes on without it.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("IPWD"), &title, &phases));
    while (quarterTurns.GetSize() < photoList.GetSize()) quarterTurns.Add(0);
    GS::UniString phase = RS::GetIndString(AlertStringListId, ProgressPhase, texts);
    std::int32_t maximum = static_cast<std::int32_t>(photoList.GetSize());
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("SPRP"), &phase, &maximum));

    for (std::uint32_t i = 0; i < photoList.GetSize(); ++i)
    {
        std::int32_t value = static_cast<std::int32_t>(i) + 1;
        // The progress window only shows how far the work is; the work goes on without it.
        IgnoreHostAnswer(HostInterfaceRequest(FourCC("SPRV"), &value, nullptr));
        const GS::UniString name = PhotoNameOf(photoList[i]);
        const std::int16_t count = DG::ListViewGetItemCount(dialog, PhotoListItem);
        std::int16_t position = static_cast<std::int16_t>(count + 1);
        for (std::int16_t j = 1; j <= count; ++j)
        {
            if (DG::ListViewGetItemText(dialog, PhotoListItem, j).ToLowerCase().Units() > name.ToLowerCase().Units())
            {
                position = j;
                break;
            }
        }
        DG::ListViewInsertItem(dialog, PhotoListItem, position);
        // User data keeps the photo's index in photoList, since list positions shift as entries
        // are inserted.
        DG::ListViewSetItemUserData(dialog, PhotoListItem, position, static_cast<std::int64_t>(i));
        DG::ListViewSetItemText(dialog, PhotoListItem, position, name);
    }

    // The progress window only shows how far the work is; the work goes on without it.
    IgnoreHostAnswer(HostInterfaceRequest(FourCC("CPWD"), nullptr, nullptr));
    DG::ListViewEnableDraw(dialog, PhotoListItem);
    DG::InvalidateItem(dialog, PhotoListItem);
    // Thumbnails are loaded only in the large thumbnail view.
    if (largeThumbnails) StartThumbnailLoader();
}

void PhotoLocationDlg::StartThumbnailLoader()
{
    const std::int16_t dialog = GetDialogId();
    // The work list pairs each valid entry with its photo and turn count, at the list's current
    // image size.
    PhotoWorkList work;
    const DG::Size size = DG::ListViewGetImageSize(dialog, PhotoListItem);
    work.width = size.width;
    work.height = size.height;
    const std::int16_t count = DG::ListViewGetItemCount(dialog, PhotoListItem);
    for (std::int16_t entry = 1; entry <= count; ++entry)
    {
        const std::int32_t photo = PhotoOfEntry(entry);
        if (photo < 0) continue;
        work.photos.push_back(
            {entry, photoList[static_cast<std::uint32_t>(photo)], quarterTurns[static_cast<std::uint32_t>(photo)]});
    }
    // fillNumber_ travels with the work so finished thumbnails can be matched to this fill.
    thumbnailLoader.Start(std::move(work), fillNumber_);
}

void PhotoLocationDlg::TakeFinishedThumbnails()
{
    for (FinishedThumbnail& thumbnail : thumbnailLoader.TakeFinished())
    {
        // Thumbnails from an earlier fill, or arriving after the palette closed, are dropped, but
        // TakeFinished still empties the loader's results.
        if (GetOpenMode() == Closed || thumbnail.fill != fillNumber_) continue;
        DG::ListViewSetItemImage(GetDialogId(), PhotoListItem, thumbnail.entry, thumbnail.image);
    }
}

void PhotoLocationDlg::ShowFolderPath() { DG::SetItemText(GetDialogId(), FolderTextItem, photoFolder.ToUniString()); }

void PhotoLocationDlg::ShowPreview()
{
    // The preview palette is opened on first need with the current text module.
    if (photoPalette.GetOpenMode() == Closed)
    {
        const Survanto* survanto = theSurvanto.load();
        photoPalette.SetResourceModules(CurrentResourceModule(), survanto != nullptr ? survanto->resourceModules[0] : 0);
        photoPalette.OpenPalette(PreviewPaletteFlags);
    }
    photoPalette.LoadPhoto();
}

void PhotoLocationDlg::ChooseFolder()
{
    IO::Location folder = photoFolder;
    // A cancelled browse keeps the folder and its turns, but the list is still refreshed.
    if (DGBrowseForFolder(&folder, RS::GetIndString(AlertStringListId, FolderBrowserTitle, CurrentResourceModule())))
    {
        photoFolder = folder;
        quarterTurns.Clear();
    }
    Refresh();
}

void PhotoLocationDlg::RefreshThumbnail(std::int32_t item, std::int32_t turns, bool force)
{
    // Works only in the large thumbnail view and at most once a second. A call 0.5 seconds after
    // the last thumbnail returns without drawing.
    if (!largeThumbnails) return;
    const double now = TIGetTime();
    if (lastThumbnailTime_ && now - *lastThumbnailTime_ < 1) return;
    const std::int16_t dialog = GetDialogId();
    const std::int16_t count = DG::ListViewGetItemCount(dialog, PhotoListItem);
    // item −1 scans all entries for the first one that needs an image; any other value checks only
    // that entry.
    const std::int16_t first = item == -1 ? 1 : static_cast<std::int16_t>(item);
    const std::int16_t last = item == -1 ? count : static_cast<std::int16_t>(item);
    std::int16_t chosen = 0;
    for (std::int16_t entry = first; entry <= last && entry >= 1 && entry <= count; ++entry)
    {
        // An entry needs a thumbnail when it is turned, forced, or has no image yet.
        if (turns != 0 || force || DG::ListViewGetItemImage(dialog, PhotoListItem, entry).IsEmpty())
        {
            chosen = entry;
            break;
        }
    }
    // When no entry qualifies, chosen stays 0, PhotoOfEntry gives −1 and nothing is drawn.
    const std::int32_t photo = PhotoOfEntry(chosen);
    if (photo < 0) return;
    // The time is recorded only when a thumbnail is actually made.
    lastThumbnailTime_ = now;
    const DG::Size size = DG::ListViewGetImageSize(dialog, PhotoListItem);
    const auto thumbnail = MakeThumbnail(photoList[static_cast<std::uint32_t>(photo)], size.width, size.height,
                                         quarterTurns[static_cast<std::uint32_t>(photo)]);
    if (!thumbnail.IsEmpty()) DG::ListViewSetItemImage(dialog, PhotoListItem, chosen, thumbnail);
}

void PhotoLocationDlg::MarkPhoto(const GS::UniString& name, bool placed)
{
    if (GetOpenMode() == Closed) return;
    const std::int16_t dialog = GetDialogId();
    const std::int16_t count = DG::ListViewGetItemCount(dialog, PhotoListItem);
    for (std::int16_t entry = 1; entry <= count; ++entry)
    {
        const std::int32_t photo = PhotoOfEntry(entry);
        // Every entry whose photo name matches gets the colour.
        if (photo >= 0 && PhotoNameOf(photoList[static_cast<std::uint32_t>(photo)]) == name)
            DG::ListViewSetItemColor(dialog, PhotoListItem, entry, placed ? PlacedColor : NotPlacedColor);
    }
}

void PhotoLocationDlg::MarkPlacedPhotos()
{
    // Only sets the placed colour; entries of photos no longer placed keep whatever colour they
    // had.
    for (const auto& placed : PlacedPhotoNames()) MarkPhoto(placed.second, true);
}

void PhotoLocationDlg::SelectPlacedPhotos(const GS::UniString& name)
{
    TypVektor<API_Guid> objects;
    for (const auto& placed : PlacedPhotoNames())
        if (placed.second == name) objects.Add(placed.first);
    SelectAndZoomObjects(objects, true);
}

void PhotoLocationDlg::TurnSelectedPhoto(std::int32_t turns)
{
    const std::int16_t entry = DG::ListViewGetSelected(GetDialogId(), PhotoListItem);
    const std::int32_t photo = PhotoOfEntry(entry);
    // Nothing happens without a selected entry that maps to a photo.
    if (photo < 0) return;
    std::int32_t& photoTurns = quarterTurns[static_cast<std::uint32_t>(photo)];
    photoTurns += turns;
    // The redraw is forced, though RefreshThumbnail's one-second limit can still skip it.
    RefreshThumbnail(entry, photoTurns, true);
    photoPalette.quarterTurns = photoTurns;
    ShowPreview();
}

std::int32_t PhotoLocationDlg::PhotoOfEntry(std::int16_t entry) const
{
    // Valid entries run from 1 to the item count, and the stored index must fit both photoList and
    // quarterTurns; otherwise the result is −1.
    if (entry < 1 || entry > DG::ListViewGetItemCount(GetDialogId(), PhotoListItem)) return -1;
    const std::int64_t photo = DG::ListViewGetItemUserData(GetDialogId(), PhotoListItem, entry);
    if (photo < 0 || photo >= static_cast<std::int64_t>(photoList.GetSize()) ||
        photo >= static_cast<std::int64_t>(quarterTurns.GetSize()))
        return -1;
    return static_cast<std::int32_t>(photo);
}
