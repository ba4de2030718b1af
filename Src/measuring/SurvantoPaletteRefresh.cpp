/*
 * Keeps the main palette dialog in step with the Survanto object's current tool and toolbox
 * variation, its bump flag and the shared measuringState. UpdateMainPalette drives the refresh: it
 * stops early while the palette is closed or the toolbox holds another tool, and locks the palette
 * down after a bump in station mode 1. Otherwise it re-enables items once when refreshItems is
 * set, then applies the ToolView's visibility and looks, the tool-specific reveal, mesh and anchor
 * items, and the polygon-finishing buttons, in that order. The Sync methods copy a sub-palette's
 * open state onto its toggle item, and ShowMeasuringPrompt picks the prompt text from a
 * PromptSituation built from the tool, mode and step.
 */
#include <algorithm>
#include <iterator>

#include "API/AddOnInterface.hpp"
#include "API/Database.hpp"
#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "curves/Curve3DPalette.hpp"
#include "frame/StringLists.hpp"
#include "frame/Survanto.hpp"
#include "framework/HostApiHelpers.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringPrompts.hpp"
#include "measuring/MeasuringState.hpp"
#include "measuring/PaletteToolViews.hpp"
#include "palettes/PhotoLocationDlg.hpp"
#include "palettes/PhotoPalette.hpp"
#include "palettes/VaroImportPalette.hpp"

// The main palette's refresh: the items of the current tool with their icons and
// tooltips, the polygon buttons by the points collected, the lock-down after the
// instrument was bumped, and the prompt that tells what to measure next.

namespace
{

constexpr short MainPalette = Survanto::MainPaletteDialogId;

using namespace MainPaletteItems;

// Lock-down and re-enabling walk every id from FirstItem to LastItem inclusive, so these two ids
// bound the range both loops touch.
constexpr std::int16_t FirstItem = AlignInstrumentItem;
constexpr std::int16_t LastItem = E57ImportItem;

// What stays usable while the palette is locked down, and what the re-enabling leaves alone.
constexpr std::int16_t LockDownItems[] = {PromptItem, SettingsItem, AngleSnapItem, ShotHeightLabelItem, Shot3DItem, Shot2DItem};
constexpr std::int16_t KeptByReenabling[] = {PromptItem, ShotHeightLabelItem, ShotHeightItem, Shot3DItem, Shot2DItem};

// Popup entries count from 1; OutsideEntry and SolidMeshEntry share the value 2 because they index
// different popups.
constexpr std::int16_t InsideEntry = 1;
constexpr std::int16_t OutsideEntry = 2;
constexpr std::int16_t SolidMeshEntry = 2;
constexpr std::int16_t SillIcon = 32672;
constexpr std::int16_t OutsideSillIcon = 32673;

bool Contains(const std::int16_t* begin, const std::int16_t* end, std::int16_t item)
{
    return std::find(begin, end, item) != end;
}

// Only a value of exactly 1.0 counts as on.
bool IsOn(std::int16_t item) { return DG::GetItemValue(MainPalette, item) == 1.0; }

std::int16_t EntryOf(std::int16_t item) { return DG::PopupGetSelected(MainPalette, item); }

void SetEnabled(std::int16_t item, bool enabled)
{
    // The dialog is called only when the state differs, so items already in the wanted state are
    // left untouched.
    if (DG::IsItemEnabled(MainPalette, item) != enabled) DG::EnableItem(MainPalette, item, enabled);
}

void SetVisible(std::int16_t item, bool visible)
{
    if (DG::IsItemVisible(MainPalette, item) != visible) DG::ShowItem(MainPalette, item, visible);
}

bool IsFloorPlanInFront()
{
    auto window = ClearedRecord<API_DatabaseInfo>();
    // A failed request counts as no floor plan in front, just like another window type.
    return HostDatabaseRequest(FourCC("GWIN"), &window, nullptr) == NoError && window.typeID == APIWind_FloorPlanID;
}

// A bump in station mode 2, or in any other mode, does not lock down; such stations go on to
// EnableItemsAgain.
bool IsLockedDown(const Survanto& survanto) { return survanto.instrumentBumped && measuringState.stationMode == 1; }

void LockDown()
{
    // Disabling everything first and then enabling the listed items matters; the other order would
    // leave the listed items disabled.
    for (std::int16_t item = FirstItem; item <= LastItem; ++item) DG::DisableItem(MainPalette, item);
    for (const std::int16_t item : LockDownItems) DG::EnableItem(MainPalette, item);
}

// Only a bump on a station of no known mode keeps the items disabled.
void EnableItemsAgain(const Survanto& survanto)
{
    const std::int16_t mode = measuringState.stationMode;
    // Bumped in mode 3 gives false, bumped in mode 2 gives true, and no bump gives true; a bump in
    // mode 1 never gets here, because UpdateMainPalette locks down first.
    const bool enabled = !(survanto.instrumentBumped && mode != 1 && mode != 2);
    for (std::int16_t item = FirstItem; item <= LastItem; ++item)
        if (!Contains(std::begin(KeptByReenabling), std::end(KeptByReenabling), item)) SetEnabled(item, enabled);
}

// The reveal items are changed only while push menu 33 offers them, or when it is hidden.
bool FollowsTheTool(std::int16_t item)
{
    const bool kindHidden = !DG::IsItemVisible(MainPalette, RevealKindItem);
    const std::int16_t kind = EntryOf(RevealKindItem);
    // With the popup visible and kind 1 selected this gives false, so the width items keep the
    // hidden state UpdateReveals gave them.
    if (item == RevealWidthItem || item == RevealWidthLabelItem) return kind == 2 || kind == 3 || kindHidden;
    if (item == SecondRevealDepthItem || item == SecondRevealWidthItem) return kind == 3 || kindHidden;
    return true;
}

void ApplyVisibility(const ToolView& view)
{
    for (const std::int16_t item : ToolDependentItems())
        if (FollowsTheTool(item)) SetVisible(item, IsShownFor(view, item));
    // These items skip both FollowsTheTool and the compare in SetVisible, so they are set on every
    // refresh.
    for (const std::int16_t item : AlwaysAppliedItems()) DG::ShowItem(MainPalette, item, IsShownFor(view, item));
}

void ApplyLook(const ToolView& view)
{
    for (const ItemIcon& icon : view.icons) SetDialogItemIcon(MainPalette, icon.item, icon.icon);
    for (const ItemHelp& help : view.helps) DG::SetItemHelpIndex(MainPalette, help.item, help.index);
    for (const PushMenuIcons& menu : view.menus)
        for (std::size_t entry = 0; entry < menu.icons.size(); ++entry)
            SetPushMenuItemIcon(MainPalette, menu.item, static_cast<std::int16_t>(entry + 1), menu.icons[entry]);
}

void SetRevealHelp(std::int16_t index)
{
    // The reveal ids must run without a gap from RevealDepthItem to SecondRevealWidthItem, because
    // every id between them gets the help index.
    for (std::int16_t item = RevealDepthItem; item <= SecondRevealWidthItem; ++item)
        DG::SetItemHelpIndex(MainPalette, item, index);
}

// Measured from inside, a reveal may be straight, splayed or measured on both sides.
void UpdateReveals(const RevealIcons& icons, bool window)
{
    const bool inside = EntryOf(OpeningSideItem) == InsideEntry;
    if (inside)
    {
        DG::PopupSetItemCount(MainPalette, RevealKindItem, static_cast<short>(icons.kinds.size()));
        for (std::size_t entry = 0; entry < icons.kinds.size(); ++entry)
            SetPushMenuItemIcon(MainPalette, RevealKindItem, static_cast<std::int16_t>(entry + 1), icons.kinds[entry]);
    }
    else
    {
        // From outside only one kind is offered, and the icon stays icons.outside, since each
        // inside icon also needs the inside side.
        DG::PopupSetItemCount(MainPalette, RevealKindItem, 1);
    }
    const std::int16_t kind = EntryOf(RevealKindItem);
    std::int16_t revealIcon = icons.outside;
    std::int16_t help = 1;
    if (inside && kind == 1) revealIcon = icons.straightInside;
    if (inside && kind == 2) revealIcon = icons.splayedInside;
    if (inside && kind == 3)
    {
        revealIcon = icons.bothSidesInside;
        help = 2;
    }
    SetRevealHelp(help);
    SetDialogItemIcon(MainPalette, RevealItem, revealIcon);
    // Hiding by kind ignores the side: kind 1 hides all four width and depth items, kind 2 only
    // the second pair, and kind 3 hides none, which leaves ApplyVisibility's choice.
    if (kind == 1)
        for (const std::int16_t item : {RevealWidthItem, RevealWidthLabelItem, SecondRevealWidthItem, SecondRevealDepthItem})
            DG::HideItem(MainPalette, item);
    if (kind == 2)
        for (const std::int16_t item : {SecondRevealWidthItem, SecondRevealDepthItem}) DG::HideItem(MainPalette, item);
    // The niche and sill items are changed only for the window tool.
    if (!window) return;
    const bool outside = EntryOf(OpeningSideItem) == OutsideEntry;
    for (const std::int16_t item : {NicheDepthItem, NicheHeightItem, RadiatorNicheItem})
        DG::ShowItem(MainPalette, item, !outside);
    SetDialogItemIcon(MainPalette, WindowSillItem, outside ? OutsideSillIcon : SillIcon);
}

void UpdateToolSpecifics(const Survanto& survanto, const ToolView& view)
{
    const std::int32_t tool = survanto.currentTool;
    if (tool == API_MeshID)
    {
        const std::int16_t stationMode = measuringState.stationMode;
        // A solid mesh, bumped in station mode 2, stays enabled; the same mesh bumped in mode 3 is
        // disabled.
        const bool enabled = EntryOf(MeshKindItem) == SolidMeshEntry && !(survanto.instrumentBumped && stationMode != 2);
        // Both items switch together, judged by the state of the height-mode item alone.
        if (DG::IsItemEnabled(MainPalette, FreeAreaHeightModeItem) != enabled)
        {
            DG::EnableItem(MainPalette, FreeAreaHeightModeItem, enabled);
            DG::EnableItem(MainPalette, FreeAreaHeightItem, enabled);
        }
    }
    if (tool == API_ColumnID)
    {
        std::int32_t anchorCode = 0;
        // Only the anchor code is asked for; the first out-parameter is left null.
        survanto.GetSelectedAnchor(nullptr, &anchorCode);
        SetDialogItemIcon(MainPalette, FifthOptionItem, AnchorIconOf(anchorCode));
    }
    if (view.reveal) UpdateReveals(*view.reveal, tool == API_WindowID);
}

// The wall needs a point more than the other tools before its polygon may end.
void UpdatePolygonFinishing(const Survanto& survanto)
{
    const std::int32_t tool = survanto.currentTool;
    const bool finish = CollectsPolygon(tool, IsOn(FirstOptionItem), IsOn(SecondOptionItem));
    const bool connect = ConnectsPoints(tool, IsOn(MorphPointsItem));
    const std::uint32_t points = survanto.actionPoints.GetSize();
    // Each button needs the point count PointsToFinish gives for its tool, so the same points can
    // enable one button and not another.
    SetEnabled(FinishOpenPolygonItem, finish && points >= PointsToFinish(FinishOpenPolygonItem, tool));
    SetEnabled(FinishClosedPolygonItem, finish && points >= PointsToFinish(FinishClosedPolygonItem, tool));
    SetEnabled(ConnectItem, connect && points >= PointsToFinish(ConnectItem, tool));
    // For morphs the third option is enabled on every refresh, whatever came before.
    if (tool == API_MorphID) DG::EnableItem(MainPalette, ThirdOptionItem);
}

// The button shows whether its sub-palette is open, unless that palette is closing.
void SyncButton(const Survanto& survanto, std::int16_t item, const CDialogBase& subPalette, bool closing)
{
    // Nothing is changed while the main palette itself is closed.
    if (survanto.GetOpenMode() == CDialogBase::Closed) return;
    const bool open = subPalette.GetOpenMode() != CDialogBase::Closed && !closing;
    DG::SetItemValue(MainPalette, item, open ? 1.0 : 0.0);
}

}  // namespace

// Nothing changes while the palette is closed or the host's tool is not the current one.
void Survanto::UpdateMainPalette()
{
    if (GetOpenMode() == Closed) return;
    // This runs before the tool check, so the shot-height item follows the front window even when
    // the toolbox holds another tool.
    DG::EnableItem(MainPalette, ShotHeightItem, IsFloorPlanInFront());
    const API_ToolBoxItem toolboxItem = CurrentToolboxItem();
    if (toolboxItem.typeID != currentTool) return;
    if (IsLockedDown(*this))
    {
        LockDown();
        return;
    }
    // refreshItems is cleared after one re-enabling, so later refreshes keep the enable states
    // that the steps below set.
    if (refreshItems)
    {
        EnableItemsAgain(*this);
        refreshItems = false;
    }
    const ToolView& view = ToolViewOf(currentTool, toolboxItem.variationID);
    DG::EnableItem(MainPalette, OrthophotoImportItem);
    ApplyVisibility(view);
    ApplyLook(view);
    UpdateToolSpecifics(*this, view);
    UpdatePolygonFinishing(*this);
    // The pending flags enable these items after the earlier steps, overriding anything that
    // disabled them.
    if (measuringState.alignmentPending != 0) DG::EnableItem(MainPalette, AlignInstrumentItem);
    if (measuringState.referenceHeightPending != 0) DG::EnableItem(MainPalette, ReferenceHeightModeItem);
    UpdateAnchorPopup();
    curvePalette.UpdateItems();
}

// The anchor chosen before stays chosen while it is offered.
void Survanto::UpdateAnchorPopup()
{
    const std::int16_t selected = EntryOf(AnchorItem);
    // The icon is remembered rather than the entry number, because the entry list is rebuilt
    // below; with nothing selected it is 0.
    const std::int16_t remembered = selected > 0 ? DG::PopupGetItemIcon(MainPalette, AnchorItem, selected) : 0;
    const std::vector<std::int16_t>& icons = AnchorIconsFor(currentTool, measuringMode);
    DG::PopupSetItemCount(MainPalette, AnchorItem, static_cast<short>(icons.size()));
    // When the remembered icon is no longer offered, entry 1 is chosen; if it appears twice, the
    // later entry wins.
    std::int16_t chosen = 1;
    for (std::size_t i = 0; i < icons.size(); ++i)
    {
        const auto entry = static_cast<std::int16_t>(i + 1);
        SetPushMenuItemIcon(MainPalette, AnchorItem, entry, icons[i]);
        if (icons[i] == remembered) chosen = entry;
    }
    DG::PopupSelectItem(MainPalette, AnchorItem, chosen);
}

void Survanto::SyncCurvePaletteButton(bool closing)
{
    if (currentTool == API_PolyLineID) SyncButton(*this, FirstOptionItem, curvePalette, closing);
    if (currentTool == API_MorphID || currentTool == API_WallID || currentTool == API_HatchID || currentTool == API_SlabID)
        SyncButton(*this, SecondOptionItem, curvePalette, closing);
}

void Survanto::SyncImportPaletteButton(bool closing) { SyncButton(*this, OrthophotoImportItem, importPalette, closing); }

void Survanto::SyncPhotoFolderButton(bool closing) { SyncButton(*this, PhotoFolderItem, photoFolderDialog, closing); }

void Survanto::SyncPhotoPreviewButton(bool closing)
{
    SyncButton(*this, PhotoPreviewItem, photoFolderDialog.photoPalette, closing);
}

void Survanto::ShowMeasuringPrompt()
{
    PromptSituation situation;
    situation.tool = currentTool;
    situation.variation = CurrentToolboxItem().variationID;
    situation.mode = measuringMode;
    situation.step = pointStep;
    // The chooser reads the palette's toggles and popups through these two functions.
    situation.isOn = IsOn;
    situation.entryOf = EntryOf;
    DG::GetDialog(MainPalette, resourceModules[0]);
    const std::int16_t prompt = ChooseMeasuringPrompt(situation);
    DG::SetItemText(MainPalette, PromptItem, RS::GetIndString(PromptStringListId, prompt, CurrentResourceModule()));
    // The reference-height field is usable only while its mode toggle is on.
    DG::EnableItem(MainPalette, ReferenceHeightItem, IsOn(ReferenceHeightModeItem));
}
