/*
 * Holds the tables that decide which main-palette items and icons each host tool gets, plus small
 * queries over them. ToolViews holds one ToolView per tool, or per tool and variation, built once
 * on first use. ToolViewOf picks the first entry that matches and falls back to the last one. The
 * free functions answer per-item questions for the palette code: whether an item is shown, how
 * many points a finish button needs, which anchor icons a tool offers, and whether a tool collects
 * a polygon or connects points. ToolDependentItems and AlwaysAppliedItems are fixed item lists
 * built the same way.
 */
#include "measuring/PaletteToolViews.hpp"

#include <algorithm>
#include <array>

#include "API/Types.hpp"
#include "measuring/MainPaletteItems.hpp"

using namespace MainPaletteItems;

namespace
{

// Variation value that only the first window entry matches, so a window with this variation gets
// the view with no shown items; any other window variation falls through to the next window entry,
// whose variation is 0.
constexpr std::int32_t WindowWithoutOptions = FourCC("WAEN");
// Variation value that selects the photo view of the object tool, ahead of the general object
// entry.
constexpr std::int32_t PhotoSubtype = FourCC("SVPH");

// Views with a variation come before the view of the same tool for any variation.
const std::vector<ToolView>& ToolViews()
{
    // ToolViewOf takes the first match, so an entry with a variation must stay above the
    // variation-0 entry of its tool, or the 0 entry would catch it first. NoTool must stay last,
    // because ToolViewOf returns views.back() when nothing matches. Example: a window with the
    // variation above matches the first window entry, and with any other variation it matches the
    // second.
    static const std::vector<ToolView> views {
        {API_WallID,
         0,
         {FirstOptionItem, SecondOptionItem, ThirdOptionItem, FourthOptionItem, FifthOptionItem, FinishOpenPolygonItem,
          FinishClosedPolygonItem, WallThicknessItem, TrapezoidWallItem, PolygonWallItem},
         {{FinishOpenPolygonItem, FinishOpenPolygonIcon},
          {FinishClosedPolygonItem, FinishClosedPolygonIcon},
          {FirstOptionItem, SingleWallIcon},
          {SecondOptionItem, PolyWallIcon},
          {ThirdOptionItem, CurvedWallIcon},
          {FourthOptionItem, RoundWallIcon},
          {FifthOptionItem, InclinedWallIcon},
          {WallThicknessItem, WallThicknessIcon},
          {TrapezoidWallItem, TrapezoidWallIcon}},
         {{FirstOptionItem, 1}, {SecondOptionItem, 1}, {ThirdOptionItem, 1}, {FourthOptionItem, 1}, {FifthOptionItem, 2}},
         {},
         {}},
        {API_ColumnID,
         0,
         {FirstOptionItem, SecondOptionItem, ThirdOptionItem, FourthOptionItem, FifthOptionItem, WidthModeItem, DepthModeItem,
          RotationModeItem, AnchorItem},
         {{FirstOptionItem, RectangularColumnIcon},
          {SecondOptionItem, RoundColumnIcon},
          {ThirdOptionItem, InclinedColumnIcon},
          {FourthOptionItem, InclinedColumnOnEdgeIcon}},
         {{FirstOptionItem, 2},
          {SecondOptionItem, 2},
          {ThirdOptionItem, 2},
          {FourthOptionItem, 2},
          {FifthOptionItem, 4},
          {WidthModeItem, 1},
          {DepthModeItem, 1},
          {RotationModeItem, 1},
          {AnchorItem, 1}},
         {},
         {}},
        {API_BeamID,
         0,
         {FirstOptionItem, SecondOptionItem, ThirdOptionItem, FourthOptionItem, FinishOpenPolygonItem, FinishClosedPolygonItem,
          AnchorItem, BeamWidthItem, BeamHeightItem},
         {{FirstOptionItem, SimpleBeamIcon},
          {SecondOptionItem, BeamChainIcon},
          {ThirdOptionItem, SlopingBeamIcon},
          {FourthOptionItem, BeamLengthIcon}},
         {{FirstOptionItem, 5}, {SecondOptionItem, 4}, {ThirdOptionItem, 3}, {FourthOptionItem, 3}},
         {},
         {}},
        {API_WindowID,
         WindowWithoutOptions,
         {},
         {{FinishOpenPolygonItem, FinishOpenPolygonIcon},
          {FinishClosedPolygonItem, FinishClosedPolygonIcon},
          {FirstOptionItem, StartMeasuringIcon}},
         {{FirstOptionItem, 4}, {FinishOpenPolygonItem, 1}, {FinishClosedPolygonItem, 1}},
         {},
         {}},
        {API_WindowID,
         0,
         {FirstOptionItem, SecondOptionItem, OpeningSideItem, RevealItem, RevealKindItem, RevealDepthItem, RevealWidthItem,
          SecondRevealDepthItem, SecondRevealWidthItem, RevealDepthLabelItem, RevealWidthLabelItem, RadiatorNicheItem,
          NicheDepthItem, NicheHeightItem, WindowSillItem, SillDepthItem, SillThicknessItem, SillDepthLabelItem,
          SillHeightLabelItem},
         {{FirstOptionItem, WindowByDiagonalPointsIcon}, {SecondOptionItem, WindowBySidePointsIcon}},
         {{FirstOptionItem, 3}, {SecondOptionItem, 3}, {OpeningSideItem, 1}},
         {{OpeningSideItem, {WindowFromInsideIcon, WindowFromOutsideIcon}}},
         RevealIcons {WindowStraightRevealIcon,
                      WindowSplayedRevealIcon,
                      WindowRevealFromOutsideIcon,
                      BothRevealsIcon,
                      {WindowStraightRevealKindIcon, WindowSplayedRevealKindIcon, BothRevealsKindIcon}}},
        {API_DoorID,
         0,
         {FirstOptionItem, SecondOptionItem, OpeningSideItem, RevealItem, RevealKindItem, RevealDepthItem, RevealWidthItem,
          SecondRevealDepthItem, SecondRevealWidthItem, RevealDepthLabelItem, RevealWidthLabelItem},
         {{FirstOptionItem, DoorByDiagonalPointsIcon}, {SecondOptionItem, DoorBySidePointsIcon}},
         {{FirstOptionItem, 3}, {SecondOptionItem, 3}, {OpeningSideItem, 2}},
         {{OpeningSideItem, {DoorFromInsideIcon, DoorFromOutsideIcon}}},
         RevealIcons {DoorStraightRevealIcon,
                      DoorSplayedRevealIcon,
                      DoorRevealFromOutsideIcon,
                      BothRevealsIcon,
                      {DoorStraightRevealKindIcon, DoorSplayedRevealKindIcon, BothRevealsKindIcon}}},
        {API_ObjectID,
         PhotoSubtype,
         {FirstOptionItem, PhotoFolderItem, AutomaticPicturesItem, PhotoPreviewItem},
         {{FirstOptionItem, StartMeasuringIcon}, {SecondOptionItem, ObjectByThreePointsIcon}},
         {{FirstOptionItem, 7}, {SecondOptionItem, 7}, {WidthModeItem, 2}, {DepthModeItem, 2}, {RotationModeItem, 2}},
         {},
         {}},
        {API_ObjectID,
         0,
         {FirstOptionItem, SecondOptionItem, WidthModeItem, DepthModeItem, RotationModeItem, AnchorItem},
         {{FirstOptionItem, ObjectByInsertionPointIcon}, {SecondOptionItem, ObjectByThreePointsIcon}},
         {{FirstOptionItem, 7}, {SecondOptionItem, 7}, {WidthModeItem, 2}, {DepthModeItem, 2}, {RotationModeItem, 2}},
         {},
         {}},
        {API_LampID,
         0,
         {FirstOptionItem, SecondOptionItem, WidthModeItem, DepthModeItem, RotationModeItem, AnchorItem},
         {{FinishOpenPolygonItem, FinishOpenPolygonIcon},
          {FinishClosedPolygonItem, FinishClosedPolygonIcon},
          {FirstOptionItem, ObjectByInsertionPointIcon},
          {SecondOptionItem, ObjectByThreePointsIcon}},
         {{FirstOptionItem, 4},
          {SecondOptionItem, 9},
          {FinishOpenPolygonItem, 1},
          {FinishClosedPolygonItem, 1},
          {WidthModeItem, 2},
          {DepthModeItem, 2},
          {RotationModeItem, 2}},
         {},
         {}},
        {API_SlabID,
         0,
         {FirstOptionItem, SecondOptionItem, FinishOpenPolygonItem, FinishClosedPolygonItem},
         {{FinishOpenPolygonItem, SlabFinishOpenIcon},
          {FinishClosedPolygonItem, FinishClosedPolygonIcon},
          {FirstOptionItem, StartMeasuringIcon},
          {SecondOptionItem, SlabCurvePaletteIcon}},
         {{FirstOptionItem, 4}, {SecondOptionItem, 11}, {FinishOpenPolygonItem, 2}, {FinishClosedPolygonItem, 2}},
         {},
         {}},
        {API_RoofID, 0, {FirstOptionItem}, {{FirstOptionItem, RoofThreePointsIcon}}, {{FirstOptionItem, 11}}, {}, {}},
        {API_MeshID,
         0,
         {FirstOptionItem, SecondOptionItem, ThirdOptionItem, FinishClosedPolygonItem, FreeAreaHeightModeItem, FreeAreaHeightItem,
          MeshKindItem, ImportPointListItem},
         {{FirstOptionItem, StartMeasuringIcon}, {SecondOptionItem, MeshFromPointsIcon}, {ThirdOptionItem, MeshWithBoundaryIcon}},
         {{FirstOptionItem, 4}, {SecondOptionItem, 5}, {ThirdOptionItem, 4}},
         {},
         {}},
        {API_HatchID,
         0,
         {FirstOptionItem, SecondOptionItem, FinishOpenPolygonItem, FinishClosedPolygonItem},
         {{FinishOpenPolygonItem, FillFinishOpenIcon},
          {FinishClosedPolygonItem, FillFinishClosedIcon},
          {FirstOptionItem, StartMeasuringIcon},
          {SecondOptionItem, FillCurvePaletteIcon}},
         {{FirstOptionItem, 4}, {SecondOptionItem, 9}},
         {},
         {}},
        {API_PolyLineID, 0, {FirstOptionItem}, {{FirstOptionItem, CurvePaletteIcon}}, {{FirstOptionItem, 10}}, {}, {}},
        {API_ArcID,
         0,
         {FirstOptionItem, SecondOptionItem},
         {{FirstOptionItem, CircleIcon}, {SecondOptionItem, ArcIcon}},
         {{FirstOptionItem, 6}, {SecondOptionItem, 6}},
         {},
         {}},
        {API_SplineID,
         0,
         {FirstOptionItem, FinishOpenPolygonItem, FinishClosedPolygonItem},
         {{FinishOpenPolygonItem, SplineFinishOpenIcon},
          {FinishClosedPolygonItem, SplineFinishClosedIcon},
          {FirstOptionItem, StartMeasuringIcon}},
         {{FirstOptionItem, 4}},
         {},
         {}},
        {API_ShellID,
         0,
         {FirstOptionItem, SecondOptionItem, ThirdOptionItem, FourthOptionItem, FifthOptionItem},
         {{FirstOptionItem, ShellFittedToWallsIcon},
          {SecondOptionItem, ExtrudedShellIcon},
          {ThirdOptionItem, FivePointDomeIcon},
          {FourthOptionItem, DomeOnCurvedWallIcon},
          {FifthOptionItem, DomeSegmentIcon}},
         {{FirstOptionItem, 8}, {SecondOptionItem, 8}, {ThirdOptionItem, 5}, {FourthOptionItem, 4}, {FifthOptionItem, 3}},
         {},
         {}},
        {API_MorphID,
         0,
         {FirstOptionItem, SecondOptionItem, MorphPointsItem, MorphFromMarkersItem, MorphDepthLabelItem, MorphDepthItem,
          MorphSidePlanesItem, MorphKindItem, ConnectItem},
         {{FirstOptionItem, ProfilePaletteIcon}, {SecondOptionItem, CurvePaletteIcon}, {ThirdOptionItem, MorphAlongRailIcon}},
         {{FirstOptionItem, 9}, {SecondOptionItem, 9}, {ThirdOptionItem, 6}},
         {},
         {}},
        {NoTool,
         0,
         {FirstOptionItem},
         {{FinishOpenPolygonItem, FinishOpenPolygonIcon},
          {FinishClosedPolygonItem, FinishClosedPolygonIcon},
          {FirstOptionItem, StartMeasuringIcon}},
         {{FirstOptionItem, 4}, {FinishOpenPolygonItem, 1}, {FinishClosedPolygonItem, 1}},
         {},
         {}},
    };
    // A function-local static, so the returned reference stays valid for the rest of the run.
    return views;
}

// Polygon buttons: the wall needs one point more before it may finish open.
struct FinishButton
{
    // The palette item that acts as this finish button.
    std::int16_t item;
    // Points needed before the button may finish, for every tool but the wall.
    std::uint32_t points;
    // Points needed when the tool is the wall.
    std::uint32_t wallPoints;
};

// Example: FinishOpenPolygonItem needs 4 points for a wall and 3 for a slab.
// FinishClosedPolygonItem needs 6 for every tool, and ConnectItem needs 3.
constexpr FinishButton FinishButtons[] = {{FinishOpenPolygonItem, 3, 4}, {FinishClosedPolygonItem, 6, 6}, {ConnectItem, 3, 3}};

// The eight anchor icons and the host's anchor codes they stand for; the centre
// (code 4) has none.
const std::vector<std::int16_t> AnchorIcons {TopLeftAnchorIcon,      TopMiddleAnchorIcon,   TopRightAnchorIcon,
                                             MiddleLeftAnchorIcon,   MiddleRightAnchorIcon, BottomLeftAnchorIcon,
                                             BottomMiddleAnchorIcon, BottomRightAnchorIcon};
// Parallel to AnchorIcons by position: the icon at index i stands for code AnchorCodes[i]. For
// example, code 5 sits at index 4 and maps to MiddleRightAnchorIcon. Both lists must keep the same
// length and order.
constexpr std::array<std::int32_t, 8> AnchorCodes {0, 1, 2, 3, 5, 6, 7, 8};

// Linear search; the lists are short.
bool Has(const std::vector<std::int16_t>& items, std::int16_t item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

const std::vector<std::int16_t>& ToolDependentItems()
{
    // Kept in the order given and built once on first call.
    static const std::vector<std::int16_t> items {FirstOptionItem,
                                                  SecondOptionItem,
                                                  ThirdOptionItem,
                                                  FourthOptionItem,
                                                  FifthOptionItem,
                                                  FinishOpenPolygonItem,
                                                  FinishClosedPolygonItem,
                                                  ConnectItem,
                                                  OpeningSideItem,
                                                  RevealItem,
                                                  WallThicknessItem,
                                                  TrapezoidWallItem,
                                                  AnchorItem,
                                                  RevealKindItem,
                                                  RevealDepthItem,
                                                  RevealDepthLabelItem,
                                                  RevealWidthItem,
                                                  RevealWidthLabelItem,
                                                  SecondRevealDepthItem,
                                                  SecondRevealWidthItem,
                                                  FreeAreaHeightModeItem,
                                                  FreeAreaHeightItem,
                                                  MeshKindItem,
                                                  WidthModeItem,
                                                  DepthModeItem,
                                                  RotationModeItem,
                                                  PhotoFolderItem,
                                                  AutomaticPicturesItem,
                                                  PhotoPreviewItem,
                                                  PolygonWallItem,
                                                  AnchorItem,
                                                  RadiatorNicheItem,
                                                  NicheDepthItem,
                                                  NicheHeightItem,
                                                  WindowSillItem,
                                                  SillDepthItem,
                                                  SillThicknessItem,
                                                  SillDepthLabelItem,
                                                  SillHeightLabelItem,
                                                  MorphPointsItem,
                                                  MorphFromMarkersItem};
    return items;
}

const std::vector<std::int16_t>& AlwaysAppliedItems()
{
    // Built once on first call, like the list above.
    static const std::vector<std::int16_t> items {
        BeamWidthItem,          BeamHeightItem, MorphDepthLabelItem, MorphDepthItem,      MorphSidePlanesItem,  MorphKindItem,
        CollectMorphPointsItem, ConnectItem,    ImportPointListItem, ExportPointListItem, OrthophotoImportItem, E57ImportItem};
    return items;
}

// A variation-0 entry matches its tool whatever variation is passed; a nonzero entry needs an
// exact match. Example: the lamp tool gets the lamp entry, and a tool absent from the table gets
// the NoTool entry.
const ToolView& ToolViewOf(std::int32_t tool, std::int32_t variation)
{
    const auto& views = ToolViews();
    const auto found = std::find_if(views.begin(), views.end(), [tool, variation](const ToolView& view) {
        return view.tool == tool && (view.variation == 0 || view.variation == variation);
    });
    // Returns a reference into the static table, never a copy.
    return found != views.end() ? *found : views.back();
}

bool IsShownFor(const ToolView& view, std::int16_t item)
{
    // The export, orthophoto and E57 items show under every view. Other items show only when they
    // are in the view's shown list: a roof, for example, shows FirstOptionItem plus these three.
    return item == ExportPointListItem || item == OrthophotoImportItem || item == E57ImportItem || Has(view.shown, item);
}

std::uint32_t PointsToFinish(std::int16_t item, std::int32_t tool)
{
    for (const FinishButton& button : FinishButtons)
        if (button.item == item) return tool == API_WallID ? button.wallPoints : button.points;
    // Any item that is not a finish button gets 0.
    return 0;
}

const std::vector<std::int16_t>& AnchorIconsFor(std::int32_t tool, std::int16_t mode)
{
    static const std::vector<std::int16_t> beamEdges {TopMiddleAnchorIcon, MiddleLeftAnchorIcon, MiddleRightAnchorIcon,
                                                      BottomMiddleAnchorIcon};
    // A beam in any mode other than SlopingBeamItem gets only the four middle-of-edge icons; every
    // other case gets all eight.
    return tool == API_BeamID && mode != SlopingBeamItem ? beamEdges : AnchorIcons;
}

std::int16_t AnchorIconOf(std::int32_t hostAnchorCode)
{
    for (std::size_t i = 0; i < AnchorCodes.size(); ++i)
        if (AnchorCodes[i] == hostAnchorCode) return AnchorIcons[i];
    // A code with no icon, such as the centre code 4, falls back to the top-left icon.
    return AnchorIcons.front();
}

bool CollectsPolygon(std::int32_t tool, bool firstOptionOn, bool secondOptionOn)
{
    const bool byEdges = tool == API_WallID || tool == API_BeamID;
    const bool byCorners = tool == API_MeshID || tool == API_SlabID || tool == API_HatchID || tool == API_SplineID;
    // Walls and beams collect a polygon with the second option on; meshes, slabs, hatches and
    // splines with the first option on; any other tool never does. Example: a wall with only the
    // first option on gives false.
    return (byEdges && secondOptionOn) || (byCorners && firstOptionOn);
}

// Only the morph tool connects points, and only with its morph-points switch on.
bool ConnectsPoints(std::int32_t tool, bool morphPointsOn) { return tool == API_MorphID && morphPointsOn; }
