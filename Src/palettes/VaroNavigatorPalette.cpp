/*
 * Lists the project's point clouds in a tree under their storeys. A double click opens the chosen
 * cloud's camera view and turns its show3D parameter on while turning it off on every other cloud.
 * CollectPointClouds fills pointClouds_ from the floor plan's objects, and BuildTree rebuilds the
 * tree from that list. A cloud item's user data is its index plus 1, a storey's is its index plus
 * StoreyData and the top item's is 0. Refresh repeats both steps while the palette is open,
 * keeping which items were expanded.
 */
#include "palettes/VaroNavigatorPalette.hpp"

#include <cstdio>
#include <optional>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/CameraUpdateScope.hpp"
#include "frame/PaletteGuids.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/OwnChangeScope.hpp"
#include "framework/ScopedElementMemo.hpp"

namespace
{

constexpr std::int16_t StoreyText = 111;
constexpr std::int16_t StoreysText = 112;
constexpr short TopIcon = 32710;
constexpr short StoreyIcon = 32711;
constexpr short CloudIcon = 32712;
// This offset is added to a storey index for its tree user data, keeping storey items apart from
// clouds (positive) and the top item (0); for example, storey 2 gets -99998.
constexpr std::int64_t StoreyData = -100000;
// A linked element counts as the scanner camera only when its link flags equal this value exactly.
constexpr std::uint32_t ScannerLink = 1;
constexpr short ChosenStyle = 16;
constexpr std::uint64_t ParameterMemo = 0x40000004;
constexpr std::uint64_t ParameterChange = 0x40000000;

// Texts come from the add-on's alert string list.
GS::UniString Text(std::int16_t index) { return RS::GetIndString(AlertStringListId, index, CurrentResourceModule()); }

// None when the host does not tell them.
API_StoryInfo Storeys()
{
    auto storeys = ClearedRecord<API_StoryInfo>();
    // On failure a fresh cleared record is answered instead of the partly filled one.
    if (HostEnvironmentRequest(FourCC("GSTO"), &storeys, nullptr) != NoError) return ClearedRecord<API_StoryInfo>();
    return storeys;
}

GS::UniString StoreyName(const API_StoryType& storey)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d. ", static_cast<int>(storey.index));
    // An unnamed storey shows the generic storey text, e.g. "2. " followed by that text.
    return GS::UniString(number) + (storey.uName.IsEmpty() ? Text(StoreyText) : storey.uName);
}

std::int32_t InsertItem(std::int32_t parent, std::int32_t position, const GS::UniString& text, short icon, std::int64_t userData)
{
    const std::int32_t item =
        DG::TreeViewInsertItem(VaroNavigatorPalette::DialogId, VaroNavigatorPalette::TreeItem, parent, position);
    DG::TreeViewSetItemText(VaroNavigatorPalette::DialogId, VaroNavigatorPalette::TreeItem, item, text);
    DG::TreeViewSetItemIcon(VaroNavigatorPalette::DialogId, VaroNavigatorPalette::TreeItem, item, icon);
    DG::TreeViewSetItemUserData(VaroNavigatorPalette::DialogId, VaroNavigatorPalette::TreeItem, item, userData);
    return item;
}

bool IsExpanded(std::int32_t item)
{
    // TreeItemNone counts as collapsed, so a storey with no item in the old tree starts collapsed.
    return item != DG::TreeItemNone &&
           DG::TreeViewIsItemExpanded(VaroNavigatorPalette::DialogId, VaroNavigatorPalette::TreeItem, item);
}

// The last linked element that the object links to as its scanner camera.
API_Guid ScannerCameraOf(const API_Guid& object, const std::vector<API_Guid>& linked)
{
    // The answer is a zero guid when no link carries exactly the scanner flag.
    API_Guid camera {};
    for (const API_Guid& element : linked)
    {
        std::uint32_t flags = 0;
        if (HostGetElementLinkFlags(&object, &element, &flags) == NoError && flags == ScannerLink) camera = element;
    }
    return camera;
}

}  // namespace

VaroNavigatorPalette::VaroNavigatorPalette()
{
    SetDialogId(DialogId);
    SetPaletteGuid(navigatorPaletteGuid);
}

VaroNavigatorPalette::~VaroNavigatorPalette() = default;

std::int16_t VaroNavigatorPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    // Any click or change first asks the host to end its running input.
    if (message == DG::MsgClick || message == DG::MsgChange)
        // With no input running there is nothing to end.
        IgnoreHostAnswer(HostInterfaceRequest(FourCC("INCA"), nullptr, nullptr));
    // Messages for other dialogs are dropped, except init, which runs Init whatever dialog it
    // names. The close box answers -1 and everything else answers 0.
    if (dialogId != DialogId && message != DG::MsgInit) return 0;
    switch (message)
    {
        case DG::MsgInit: Init(); break;
        case DG::MsgClick:
            if (item == DG::CloseBox) return -1;
            break;
        case DG::MsgDoubleClick:
            if (item == TreeItem) OnDoubleClick();
            break;
        case DG::MsgResize: resizer_.Resize(false); break;
        default: break;
    }
    return 0;
}

void VaroNavigatorPalette::Init()
{
    // The resizer is made anew on each init, and the tree is set to grow with the palette in both
    // directions.
    resizer_ = CDialogResizer();
    resizer_.Attach(DialogId);
    resizer_.AddItem(DialogId, TreeItem, 0.0, 0.0, 1.0, 1.0);
    CollectPointClouds();
    BuildTree();
}

void VaroNavigatorPalette::CollectPointClouds()
{
    pointClouds_.Clear();
    // The scope keeps the floor plan database in place for the whole listing and reading.
    const FloorPlanDatabaseScope floorPlan;
    std::vector<API_Guid> objects;
    if (HostGetElementList(API_ObjectID, &objects) != NoError) return;
    for (const API_Guid& guid : objects)
    {
        std::vector<API_Guid> linked;
        // Only objects that have links and a library part name become clouds.
        if (HostGetElementLinks(&guid, &linked) != NoError || linked.empty()) continue;
        auto object = ClearedRecord<API_Element>();
        object.header.guid = guid;
        if (HostGetElement(&object) != NoError) continue;
        const std::optional<GS::UniString> name = LibraryPartName(object.object.libraryPartIndex);
        if (!name) continue;
        PointCloudData cloud;
        // The camera guid stays zero when no link is a scanner camera.
        cloud.cameraGuid = ScannerCameraOf(guid, linked);
        cloud.name = *name;
        cloud.objectGuid = object.header.guid;
        cloud.storey = object.header.floorInd;
        pointClouds_.Add(cloud);
    }
}

// Storeys come first to last, each inserted at the top, so the highest is shown first.
void VaroNavigatorPalette::BuildTree()
{
    const API_StoryInfo storeys = Storeys();
    const std::int32_t top = DG::TreeViewGetItem(DialogId, TreeItem, DG::TreeItemRoot, DG::TreeFirstChild);
    const bool topExpanded = IsExpanded(top);
    std::vector<bool> storeyExpanded;
    // Before the tree is cleared, the expanded state of the top item and of each storey item is
    // read. Each storey item is found through its user data, in storey index order.
    for (std::int32_t index = storeys.firstStory; index <= storeys.lastStory; ++index)
        storeyExpanded.push_back(IsExpanded(
            FindTreeViewItemByUserData(DialogId, TreeItem, DG::TreeItemRoot, static_cast<std::int32_t>(index + StoreyData))));
    // Drawing stays off while the tree is rebuilt, and the tree is redrawn once at the end.
    DG::TreeViewDisableDraw(DialogId, TreeItem);
    DG::TreeViewDeleteAllItems(DialogId, TreeItem);
    const std::int32_t newTop = InsertItem(DG::TreeItemRoot, DG::TreeInsertLast, Text(StoreysText), TopIcon, 0);
    for (const API_StoryType& storey : storeys.data)
    {
        // Skipping storeys outside the first-to-last range keeps the storeyExpanded index in
        // bounds.
        if (storey.index < storeys.firstStory || storey.index > storeys.lastStory) continue;
        const std::int32_t node =
            InsertItem(newTop, DG::TreeInsertFirst, StoreyName(storey), StoreyIcon, storey.index + StoreyData);
        // Clouds go under their storey in pointClouds_ order. A cloud whose storey is not listed
        // gets no item.
        for (std::uint32_t i = 0; i < pointClouds_.GetSize(); ++i)
            if (pointClouds_[i].storey == storey.index)
                InsertItem(node, DG::TreeInsertLast, pointClouds_[i].name, CloudIcon, i + 1);
        if (storeyExpanded[static_cast<std::size_t>(storey.index - storeys.firstStory)])
            DG::TreeViewExpandItem(DialogId, TreeItem, node);
    }
    if (topExpanded) DG::TreeViewExpandItem(DialogId, TreeItem, newTop);
    DG::TreeViewEnableDraw(DialogId, TreeItem);
    DG::TreeViewRedraw(DialogId, TreeItem);
}

void VaroNavigatorPalette::OnDoubleClick()
{
    const std::int32_t selected = DG::TreeViewGetSelectedItem(DialogId, TreeItem);
    const std::int64_t userData = DG::TreeViewGetItemUserData(DialogId, TreeItem, selected);
    // Only cloud items get through. The top item (0) and storey items (negative) are rejected, as
    // is any index past pointClouds_.
    if (selected == DG::TreeItemNone || userData <= 0 || userData > pointClouds_.GetSize()) return;
    const auto chosen = static_cast<std::uint32_t>(userData - 1);
    auto wanted = ClearedRecord<API_NavigatorItem>();
    wanted.itemType = API_CameraNavItem;
    wanted.mapId = API_ProjectMap;
    wanted.dbTypeID = APIWind_3DModelID;
    wanted.elementGuid = pointClouds_[chosen].cameraGuid;
    std::vector<API_NavigatorItem> found;
    // The navigator is asked for camera items of the cloud's camera in the project map. When none
    // is found, nothing is opened or changed.
    if (HostNavigatorRequest(FourCC("SNVI"), &wanted, &found) != NoError || found.empty()) return;
    char view[200];
    // The guid of the first item found, as text, names the view to open.
    std::snprintf(view, sizeof view, "%s", APIGuid2GSGuid(found.front().guid).ToText().c_str());
    {
        // Inside the camera update scope, the view is opened and the frame's Survanto, when one is
        // set, is given an opened-view event carrying that item's guid.
        const CameraUpdateScope update;
        // Showing is a courtesy: the project is the same whether the host shows it or not.
        IgnoreHostAnswer(HostAutomationRequest(FourCC("GOVW"), view, nullptr));
        auto opened = ClearedRecord<API_NotifyViewEventType>();
        opened.itemGuid = found.front().guid;
        if (Survanto* survanto = theSurvanto.load()) survanto->OnCameraViewOpened(opened);
    }
    DG::TreeViewDisableDraw(DialogId, TreeItem);
    // The root's style is set to 0, then only the chosen item is given ChosenStyle.
    DG::TreeViewSetItemStyle(DialogId, TreeItem, DG::TreeItemRoot, 0);
    DG::TreeViewSetItemStyle(DialogId, TreeItem, selected, ChosenStyle);
    DG::TreeViewEnableDraw(DialogId, TreeItem);
    DG::TreeViewRedraw(DialogId, TreeItem);
    // A command the host does not run leaves the views as they were.
    IgnoreHostAnswer(HostCallUndoableCommand(GS::UniString(), [this, chosen] { return ApplyShow3D(*this, chosen); }));
}

// A memo that cannot be read is left as it is: writing it back would clear its parameters.
GSErrCode VaroNavigatorPalette::ApplyShow3D(VaroNavigatorPalette& palette, std::uint32_t chosen)
{
    // The change is marked as the add-on's own and made in the floor plan database.
    const OwnChangeScope ownChange("ApplyShow3D");
    const FloorPlanDatabaseScope floorPlan;
    for (std::uint32_t k = 0; k < palette.pointClouds_.GetSize(); ++k)
    {
        const API_Guid& object = palette.pointClouds_[k].objectGuid;
        ScopedElementMemo memo;
        // The memo is read with the ParameterMemo mask and written back with ParameterChange.
        if (HostGetElementMemo(&object, &*memo, ParameterMemo) != NoError) continue;
        const std::int32_t show = FindMemoParamIndex("show3D", *memo);
        // The chosen cloud gets 1 and every other cloud 0; a memo without show3D is written back
        // unchanged.
        if (show >= 0) memo->params[static_cast<std::size_t>(show)].value = k == chosen ? 1.0 : 0.0;
        // A cloud the host will not change keeps showing as it did; the others follow the choice.
        IgnoreHostAnswer(ForceChangeElementMemo(object, &*memo, ParameterChange));
    }
    // This always answers NoError, whatever the writes did.
    return NoError;
}

void VaroNavigatorPalette::Refresh()
{
    // A closed palette is left alone; otherwise the clouds are collected again and the tree is
    // rebuilt.
    if (GetOpenMode() == Closed) return;
    CollectPointClouds();
    BuildTree();
}
