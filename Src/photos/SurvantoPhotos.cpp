#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "API/AddOnInterface.hpp"
#include "API/LibraryParts.hpp"
#include "FTM/FileTypeManager.hpp"
#include "IO/File.hpp"
#include "frame/Survanto.hpp"
#include "framework/AngleConstants.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/OwnChangeScope.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "framework/Vektor2D.hpp"
#include "measuring/MeasuringState.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "palettes/PhotoPalette.hpp"
#include "persistence/QuintairData.hpp"
#include "photos/PhotoFiles.hpp"
#include "photos/PhotoImages.hpp"
#include "photos/PhotoLibraryPart.hpp"
#include "photos/PhotoLocationNames.hpp"

// Photo objects: an object of the add-on's subtype "SVPH" stands at the first of
// two measured points, looks towards the second and carries a photo's name,
// location, aspect ratio and turns, with a small copy of the photo embedded in
// the project's library. Nothing here reports a failure.

namespace
{

constexpr std::int32_t PhotoSubtype = FourCC("SVPH");
constexpr double EmbeddedBox = 200.0;
constexpr const char* EmbeddedFolderName = "Survanto";
constexpr const char* NetworkNamesWritten[] = {"networkLocation", "fileNetLocation"};
constexpr const char* NetworkNamesRead[] = {"fileNetLocation", "networkLocation"};
constexpr std::uint64_t WholeMemo = 0x07FFFFFFBFFFFFFFull;
constexpr std::int32_t FolderPaletteFlags = 1;

// True while a selected photo is being shown.
bool showingSelectedPhoto = false;

class DisplayGuard
{
public:
    DisplayGuard() { showingSelectedPhoto = true; }
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
    ~DisplayGuard() { showingSelectedPhoto = false; }
};

API_AddParType* Parameter(API_ElementMemo& memo, const char* name)
{
    const std::int32_t index = FindMemoParamIndex(name, memo);
    return index < 0 ? nullptr : &memo.params[static_cast<std::size_t>(index)];
}

void SetReal(API_ElementMemo& memo, const char* name, double value)
{
    if (API_AddParType* parameter = Parameter(memo, name)) parameter->value = value;
}

// The newest of the files by modification time; ties go to the earlier one.
IO::Location NewestFile(const TypVektor<IO::Location>& files)
{
    std::uint32_t newest = 0;
    std::int64_t newestTime = 0;
    for (std::uint32_t i = 0; i < files.GetSize(); ++i)
    {
        const IO::File file(files[i]);
        std::int64_t time = 0;
        file.GetModificationTime(time);
        if (time > newestTime)
        {
            newest = i;
            newestTime = time;
        }
    }
    return files[newest];
}

// The direction of the second point seen from the first, clockwise from north, in
// [0, 2π): a bearing a rounding error west of north would come out as a whole 2π.
double ArrowAngle(const API_Coord3D& first, const API_Coord3D& second)
{
    const double theta = Vektor2D(second.x - first.x, second.y - first.y).GetAngle();
    double angle = Pi / 2 - theta;
    if (angle < 0) angle += 2 * Pi;
    return angle >= 2 * Pi ? 0.0 : angle;
}

bool FrontWindowIsFloorPlan()
{
    auto window = ClearedRecord<API_DatabaseInfo>();
    return HostDatabaseRequest(FourCC("GWIN"), &window, nullptr) == NoError && window.typeID == APIWind_FloorPlanID;
}

// The photo to place: the newest of the photo folder's pictures when they are
// taken automatically (the folder's list is kept), else the one the preview shows.
IO::Location ChoosePhoto(bool automaticPictures, const PhotoLocationDlg& folderDialog, TypVektor<IO::Location>& folderPhotos)
{
    if (!automaticPictures) return folderDialog.photoPalette.photoLocation;
    folderPhotos = ListImageFiles(folderDialog.photoFolder);
    return folderPhotos.IsEmpty() ? IO::Location() : NewestFile(folderPhotos);
}

// The tool's settings and the part's parameters. Without them there is no object
// to place, and no picture is embedded for it.
[[nodiscard]] bool ReadPhotoObjectDefaults(std::int32_t partIndex, API_Element& element, ScopedElementMemo& memo)
{
    if (ReadElementToolDefaults({API_ObjectID, PhotoSubtype}, element, &*memo) != NoError) return false;
    if (!memo->params.empty()) return true;
    memo.Empty();
    return HostGetLibraryPartParameters(partIndex, nullptr, nullptr, &memo->params) == NoError;
}

// The part's parameters that carry the photo: its name, locations, aspect ratio
// and turns, and the arrow from the first point towards the second.
void FillPhotoParameters(API_ElementMemo& memo, const IO::Location& photo, const GS::UniString& name, double ratio,
                         std::int32_t quarterTurns, const API_Coord3D& first, const API_Coord3D& second)
{
    SetReal(memo, "pictRatio", ratio);
    SetReal(memo, "dirx", 0.0);
    SetReal(memo, "diry", 0.0);
    SetReal(memo, "angleArrow", ArrowAngle(first, second));
    if (API_AddParType* parameter = Parameter(memo, "photoName")) parameter->text = name;
    SetReal(memo, "pictRotAngle", quarterTurns * Pi / 2);
    SetReal(memo, "bShowArrow", FrontWindowIsFloorPlan() ? 1.0 : 0.0);
    const PhotoLocationNames names = NamesOfLocation(photo);
    for (const char* networkName : NetworkNamesWritten)
        if (API_AddParType* parameter = Parameter(memo, networkName)) SetNameArray(*parameter, names.network);
    if (API_AddParType* parameter = Parameter(memo, "fileLocation")) SetNameArray(*parameter, names.local);
}

// The object at the point, in one undoable command; true when the host created it.
[[nodiscard]] bool CreatePhotoObject(API_Element& element, ScopedElementMemo& memo, std::int32_t partIndex, const API_Coord3D& at)
{
    bool created = false;
    // Only the element made inside counts, and it is told by the flag set there.
    IgnoreHostAnswer(HostCallUndoableCommand(GS::UniString(), [&] {
        const OwnChangeScope ownChange("PlacePhotoObject");
        element.object.position = {at.x, at.y};
        element.object.angle = 0.0;
        element.object.sizeA = 1.0;
        element.object.sizeB = 1.0;
        element.object.libraryPartIndex = partIndex;
        element.header.variationID = PhotoSubtype;
        created = HostCreateElement(&element, &*memo) == NoError;
        // An element the host will not watch still stands; only later changes to it go unnoticed.
        IgnoreHostAnswer(HostAttachElementObserver(&element.header, 0));
        memo.Dispose();
        return GSErrCode(NoError);
    }));
    return created;
}

// A photo object for the chosen photo, standing at the first action point and
// looking towards the second.
void PlaceChosenPhoto(Survanto& survanto)
{
    survanto.ProjectPointsToSectionView();
    const std::int32_t partIndex = FindPhotoLibraryPart(PlacingPhotoPartId);
    if (partIndex == 0) return;
    const bool automaticPictures = survanto.userData.GetCurrentUserData(measuringState, survanto).automaticPictures;
    const IO::Location photo = ChoosePhoto(automaticPictures, survanto.photoFolderDialog, survanto.photoLocations);
    if (photo.IsEmpty()) return;
    auto element = ClearedRecord<API_Element>();
    ScopedElementMemo memo;
    if (!ReadPhotoObjectDefaults(partIndex, element, memo)) return;
    const double ratio = survanto.EmbedPhotoPicture(photo);
    const API_Coord3D first = survanto.actionPoints[0];
    const API_Coord3D second = survanto.actionPoints[1];
    const GS::UniString name = PhotoNameOf(photo);
    FillPhotoParameters(*memo, photo, name, ratio, survanto.photoFolderDialog.photoPalette.quarterTurns, first, second);
    // Greyed only once the object that shows the photo exists.
    if (CreatePhotoObject(element, memo, partIndex, first)) survanto.photoFolderDialog.MarkPhoto(name, true);
}

// The picture scaled to fit the embedded box; a photo far wider than high still
// gets a picture of one pixel's height.
PixMapHolder FittedIntoEmbeddedBox(const PixMapHolder& picture, double w, double h)
{
    const double s = std::min(EmbeddedBox / w, EmbeddedBox / h);
    const auto width = std::max<std::int32_t>(1, static_cast<std::int32_t>(w * s));
    const auto height = std::max<std::int32_t>(1, static_cast<std::int32_t>(h * s));
    return StretchPhoto(picture.get(), width, height);
}

API_LibPart PictureLibraryPart(const GS::UniString& name)
{
    auto part = ClearedRecord<API_LibPart>();
    part.typeID = APILib_PictID;
    part.name = name;
    return part;
}

// Loads the library part the search finds; false when it finds none.
[[nodiscard]] bool LoadFoundLibraryPart(API_LibPart& part)
{
    if (HostSearchLibraryPart(&part) != NoError) return false;
    part.location.reset();
    // The picture is in the library already; its record is not needed further.
    IgnoreHostAnswer(HostGetLibraryPart(&part));
    return true;
}

// The picture written as a PNG file into the application's data folder, from
// where the host copies it into the library; nothing when it cannot be written.
std::optional<IO::Location> WrittenToScratchFolder(const PixMapHolder& scaled, const std::string& fileName)
{
    auto scratch = ClearedRecord<API_SpecFolderRequest>();
    scratch.folderId = API_ApplicationDataFolderID;
    if (HostEnvironmentRequest(FourCC("GSPF"), &scratch, nullptr) != NoError) return std::nullopt;
    IO::Location written = scratch.location;
    written.AppendToLocal(fileName);
    if (scaled == nullptr || !WritePngFile(scaled.get(), written)) return std::nullopt;
    return written;
}

// The add-on's own folder in the embedded library, made when it is missing.
IO::Location OwnLibraryFolder(const IO::Location& root)
{
    IO::Location folder = root;
    folder.AppendToLocal(EmbeddedFolderName);
    // A folder that already exists is refused and is what is wanted; a missing one makes the copy below fail.
    IgnoreHostAnswer(HostEnvironmentRequest(FourCC("CFOL"), &folder, nullptr));
    return folder;
}

void CopyIntoFolder(const IO::Location& file, IO::Location folder)
{
    auto copy = ClearedRecord<API_FileCopyRequest>();
    copy.files.push_back(file);
    copy.overwrite = true;
    // A file not copied makes the registration after it fail, which is handled there.
    IgnoreHostAnswer(HostEnvironmentRequest(FourCC("CFIL"), &folder, &copy));
}

// The picture as a part of the embedded library's own folder; a picture the
// library has already is loaded, not written again.
void AddPictureToLibrary(const GS::UniString& pictureName, const PixMapHolder& scaled, const IO::Location& root)
{
    const std::string fileName = pictureName.ToUtf8() + ".png";
    const IO::Location folder = OwnLibraryFolder(root);
    IO::Location libraryFile = folder;
    libraryFile.AppendToLocal(fileName);

    API_LibPart part = PictureLibraryPart(pictureName);
    if (LoadFoundLibraryPart(part)) return;
    const std::optional<IO::Location> written = WrittenToScratchFolder(scaled, fileName);
    if (!written) return;
    CopyIntoFolder(*written, folder);
    part.location = std::make_unique<IO::Location>(libraryFile);
    if (HostRegisterLibraryPart(&part) != NoError)
    {
        // The picture may be in the library already; the photo object names it either way.
        API_LibPart again = PictureLibraryPart(pictureName);
        IgnoreHostAnswer(LoadFoundLibraryPart(again));
    }
}

}  // namespace

void Survanto::PlacePhotoObject()
{
    std::int32_t type = API_ObjectID;
    std::int32_t variation = PhotoSubtype;
    if (CheckToolLayer(&type, &variation, nullptr) && actionPoints.GetSize() >= 2) PlaceChosenPhoto(*this);
    pointStep = 0;
}

double Survanto::EmbedPhotoPicture(const IO::Location& photo)
{
    auto root = ClearedRecord<API_SpecFolderRequest>();
    root.folderId = API_EmbeddedProjectLibraryFolderID;
    const bool rootKnown = HostEnvironmentRequest(FourCC("GSPF"), &root, nullptr) == NoError;
    const PixMapHolder picture = ReadPhoto(photo);
    if (picture == nullptr) return 0.0;
    const double w = GXGetGSPixMapWidth(picture.get());
    const double h = GXGetGSPixMapHeight(picture.get());
    if (w <= 0 || h <= 0) return 0.0;
    const double ratio = w / h;
    // Without the embedded library's folder the picture has nowhere to go.
    if (!rootKnown) return ratio;
    const PixMapHolder scaled = FittedIntoEmbeddedBox(picture, w, h);
    AddPictureToLibrary(PhotoNameOf(photo) + GS::UniString("_emb"), scaled, root.location);
    return ratio;
}

void Survanto::ShowSelectedPhoto(const API_Neig& selection)
{
    if (GetOwnChangeCounter() > 0 || showingSelectedPhoto) return;
    const DisplayGuard guard;
    if (NeigToElemType(selection.neigID) != API_ObjectID) return;
    const std::int32_t partIndex = FindPhotoLibraryPart(PlacedPhotoPartId);
    if (partIndex == 0) return;
    auto element = ClearedRecord<API_Element>();
    element.header.guid = selection.guid;
    if (HostGetElement(&element) != NoError || element.object.libraryPartIndex != partIndex) return;
    ScopedElementMemo memo;
    if (HostGetElementMemo(&selection.guid, &*memo, WholeMemo) != NoError) return;

    PhotoLocationNames names;
    for (const char* networkName : NetworkNamesRead)
    {
        if (const API_AddParType* parameter = Parameter(*memo, networkName))
        {
            names.network = ReadNameArray(*parameter);
            break;
        }
    }
    if (const API_AddParType* parameter = Parameter(*memo, "fileLocation")) names.local = ReadNameArray(*parameter);
    const API_AddParType* turns = Parameter(*memo, "pictRotAngle");
    const auto quarterTurns = turns == nullptr ? 0 : static_cast<std::int32_t>(turns->value / (Pi / 2) + 0.5);
    const IO::Location location = LocationOfNames(names);
    const GS::UniString path = location.ToUniString();
    if (!path.IsEmpty())
    {
        const IO::File file(location, IO::File::Fail);
        if (file.GetStatus() != 0) AskForPhotoFolder();
    }
    if (!(photoFolderDialog.photoPalette.photoLocation == location)) ShowPhotoInPreview(path, quarterTurns);
}

void Survanto::AskForPhotoFolder()
{
    if (photoFolderDialog.GetOpenMode() == Closed)
    {
        photoFolderDialog.SetResourceModules(CurrentResourceModule(), resourceModules[0]);
        photoFolderDialog.OpenPalette(FolderPaletteFlags);
    }
    photoFolderDialog.ChooseFolder();
}

void Survanto::ShowPhotoInPreview(const GS::UniString& path, std::int32_t quarterTurns)
{
    PhotoPalette& preview = photoFolderDialog.photoPalette;
    if (preview.GetOpenMode() == Closed) return;
    preview.photoLocation = IO::Location(path);
    preview.quarterTurns = quarterTurns;
    preview.LoadPhoto();
}
