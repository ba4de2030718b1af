/*
 * Creates a window or door from measured points in a fixed order of steps, and the first step that
 * fails ends the run. The steps read the points and the palette, find the host wall, read the tool
 * defaults, read the part's parameters, place the opening by the rules, apply the placement and
 * create the opening in an undoable command. The measurement in m_ is filled step by step and
 * handed whole to PlaceWindow or PlaceDoor. The tool defaults fill opening_ and memo_, which later
 * steps overwrite and which the command finally consumes. memo_ is disposed inside the command
 * whatever its outcome.
 */
#include <cstdint>
#include <optional>
#include <string>

#include "API/AddOnInterface.hpp"
#include "creation/OpeningRules.hpp"
#include "creation/ParameterValueList.hpp"
#include "creation/WallSearch.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/OwnChangeScope.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

// Windows and doors measured in their host wall: the measurement is read from
// the points, the palette, the wall and the tool's defaults, placed by the
// opening rules and made in one undoable command. Openings take their wall's
// storey and owner; neither the layer check nor the storey fit applies.

namespace
{

using namespace MainPaletteItems;

// These two reference-line codes are the only ones FindHostWall accepts; any other code raises an
// alert and ends the action.
constexpr std::int32_t OnOutsideFace = 0;
constexpr std::int32_t OnInsideFace = 2;
constexpr std::int32_t PlacementSetting = 1;
constexpr std::uint64_t AllMemoParts = 0x07FFFFFFBFFFFFFFull;

enum AlertEntry : std::int32_t
{
    TextReferenceLineNotOnFace = 10,
    TextWallNotFound = 13,
};

void ShowOpeningAlert(std::int32_t text)
{
    ShowAlert(AlertError, AlertStringListId, AlertErrorTitle, text, NoAlertText, AlertOkButton, NoAlertText, NoAlertText,
              CurrentResourceModule(), AlertStringType);
}

OpeningMeasurement::Palette ReadPalette(const Survanto& s)
{
    OpeningMeasurement::Palette palette;
    // Both point-layout switches count as on for any value other than 0.0.
    palette.diagonalPoints = s.MainPaletteItemValue(DiagonalPointsItem) != 0.0;
    palette.sidePoints = s.MainPaletteItemValue(SidePointsItem) != 0.0;
    palette.measuredFrom = s.MainPaletteEntry(OpeningSideItem);
    palette.revealKind = s.MainPaletteEntry(RevealKindItem);
    palette.revealDepthLeft = s.MainPaletteItemValue(RevealDepthItem);
    palette.revealWidthLeft = s.MainPaletteItemValue(RevealWidthItem);
    // The second reveal items give the right side and the first items give the left side.
    palette.revealDepthRight = s.MainPaletteItemValue(SecondRevealDepthItem);
    palette.revealWidthRight = s.MainPaletteItemValue(SecondRevealWidthItem);
    palette.nicheDepth = s.MainPaletteItemValue(NicheDepthItem);
    palette.nicheHeight = s.MainPaletteItemValue(NicheHeightItem);
    palette.sillBoardDepth = s.MainPaletteItemValue(SillDepthItem);
    palette.sillBoardThickness = s.MainPaletteItemValue(SillThicknessItem);
    return palette;
}

std::optional<double> ParameterValue(const API_ElementMemo& memo, const char* name)
{
    const std::int32_t index = FindMemoParamIndex(name, memo);
    // A parameter the part lacks gives no value, which keeps it apart from a parameter whose value
    // is 0.
    if (index < 0) return std::nullopt;
    return memo.params[static_cast<std::size_t>(index)].value;
}

// Reads from the tool-default memo, so it can only run after ReadDefaults has filled memo_.
OpeningMeasurement::Part ReadPart(const API_ElementMemo& memo)
{
    OpeningMeasurement::Part part;
    part.frameThickness = ParameterValue(memo, "gs_frame_thk");
    part.revealType = ParameterValue(memo, "gs_reveal_type_int");
    part.revealLeft = ParameterValue(memo, "gs_reveal_left");
    part.revealRight = ParameterValue(memo, "gs_reveal_right");
    part.revealTop = ParameterValue(memo, "gs_reveal_top");
    part.revealBottom = ParameterValue(memo, "gs_reveal_bottom");
    return part;
}

void WriteParameters(const OpeningPlacement& placement, API_ElementMemo& memo)
{
    for (const auto& [name, value] : placement.parameters)
    {
        const std::int32_t index = FindMemoParamIndex(name.c_str(), memo);
        // Placement parameters whose names the part does not have are skipped without notice.
        if (index >= 0) memo.params[static_cast<std::size_t>(index)].value = value;
    }
}

// The chosen entry of the reveal type's value list goes into the parameter's
// text, cut to what the parameter holds.
void WriteRevealTypeText(std::int32_t libraryPartIndex, std::int32_t entry, API_ElementMemo& memo)
{
    const std::int32_t index = FindMemoParamIndex("gs_reveal_type_new", memo);
    // Nothing is written when the part has no such parameter or when the entry is below 0.
    if (index < 0 || entry < 0) return;
    const ParameterValueList list(libraryPartIndex, "gs_reveal_type_new");
    if (const std::optional<std::u16string> text = list.Text(entry, API_AddParTextLength - 1))
        memo.params[static_cast<std::size_t>(index)].text = GS::UniString(*text);
}

// The first two parameters of an opening's part are its width and height.
void WriteSizeParameters(API_Element& opening, API_ElementMemo& memo)
{
    // Runs inside the command after ApplyPlacement has set width and height, so these two
    // parameters match the placed size. Doors go through the same window record.
    if (memo.params.size() > 0) memo.params[0].value = opening.window.width;
    if (memo.params.size() > 1) memo.params[1].value = opening.window.height;
}

class OpeningCreation
{
public:
    OpeningCreation(Survanto& survanto, API_ElemTypeID type) : s_(survanto), type_(type) {}

    void Run();

private:
    bool ReadPoints();
    [[nodiscard]] bool FindHostWall();
    bool HostWallIsGone() const;
    [[nodiscard]] bool ReadDefaults();
    void ApplyPlacement(const OpeningPlacement& placement);
    void CreateInCommand();

    Survanto& s_;
    const API_ElemTypeID type_;
    OpeningMeasurement m_;
    API_Element wall_ = ClearedRecord<API_Element>();
    API_Element opening_ = ClearedRecord<API_Element>();
    ScopedElementMemo memo_;
};

bool OpeningCreation::ReadPoints()
{
    // Only a door needs a third point. For a window, p2 is left as a zeroed coordinate.
    const std::uint32_t needed = type_ == API_DoorID ? 3 : 2;
    if (s_.actionPoints.GetSize() < needed) return false;
    m_.p0 = s_.actionPoints[0];
    m_.p1 = s_.actionPoints[1];
    m_.p2 = type_ == API_DoorID ? s_.actionPoints[2] : API_Coord3D {};
    const API_Coord offset = GetLocationOffset();
    // The station's plan position is shifted by the location offset, just like the measured
    // points.
    m_.station = {measuringState.stationX - offset.x, measuringState.stationY - offset.y};
    m_.palette = ReadPalette(s_);
    return true;
}

bool OpeningCreation::ReadDefaults()
{
    // The defaults' sill height, height and storey level are handed to the placement rules.
    if (ReadElementToolDefaults(type_, opening_, &*memo_) != NoError) return false;
    m_.defaultSillHeight = opening_.window.sillHeight;
    m_.defaultHeight = opening_.window.height;
    m_.defaultStoreyLevel = GetStoryLevel(opening_.header.floorInd);
    return true;
}

// No wall holds the opening: the window tells so; either way the action starts
// again, so that its points do not pile up.
bool OpeningCreation::FindHostWall()
{
    double low = 0.0, high = 0.0;
    s_.GetOpeningSearchHeights(low, high);
    double depth = 0.0;
    bool stationSide = true;
    // The wall is searched at the plan midpoint of the first two points: (0,0) and (2,0) give
    // (1,0).
    const double x = (m_.p0.x + m_.p1.x) / 2.0, y = (m_.p0.y + m_.p1.y) / 2.0;
    if (!FindWallAtPoint(s_, x, y, low, high, wall_, m_.positionAlongWall, depth, stationSide))
    {
        // For a door the search fails without an alert.
        if (type_ == API_WindowID) ShowOpeningAlert(TextWallNotFound);
        return false;
    }
    const std::int32_t referenceLine = wall_.wall.referenceLineCode;
    if (referenceLine != OnOutsideFace && referenceLine != OnInsideFace)
    {
        ShowOpeningAlert(TextReferenceLineNotOnFace);
        return false;
    }
    m_.wall = wall_.wall;
    m_.wallStoreyLevel = GetStoryLevel(wall_.header.floorInd);
    ScopedElementMemo wallMemo;
    // The outline is written only when the wall's memo can be read; otherwise m_.outline keeps its
    // default.
    if (HostGetElementMemo(&wall_.header.guid, &*wallMemo, AllMemoParts) == NoError)
        MemoPolygonToPolygon2DData(*wallMemo, m_.outline);
    return true;
}

void OpeningCreation::ApplyPlacement(const OpeningPlacement& placement)
{
    API_WindowType& o = opening_.window;
    opening_.header.floorInd = wall_.header.floorInd;
    o.owner = wall_.header.guid;
    o.placementSetting = PlacementSetting;
    if (type_ == API_WindowID)
    {
        o.placementGuid = APINULLGuid;
        // A window is flagged only when its part has a reveal-type parameter, while a door is
        // always flagged.
        if (m_.part.revealType) o.placementFlag = true;
    }
    else
    {
        o.placementFlag = true;
    }
    o.width = placement.width;
    o.height = placement.height;
    o.sillHeight = placement.sillHeight;
    o.revealDepth = placement.revealDepth;
    WriteParameters(placement, *memo_);
    // In a polygonal wall the opening is set by start point and direction. The return skips the
    // position, the side setting and the reveal-type text.
    if (placement.inPolygonalWall)
    {
        o.startPoint = placement.startPoint;
        o.direction = placement.direction;
        if (type_ == API_DoorID)
        {
            o.mirrored = placement.mirrored;
            o.openingSide = placement.openingSide;
            o.referenceSide = placement.referenceSide;
        }
        return;
    }
    o.position = placement.position;
    s_.SetOpeningSides(wall_, opening_, placement.outsideMeasured, placement.invertBoth, placement.invertFirst);
    WriteRevealTypeText(o.libraryPartIndex, placement.revealTypeEntry, *memo_);
}

bool OpeningCreation::HostWallIsGone() const
{
    auto wall = ClearedRecord<API_Element>();
    wall.header.guid = wall_.header.guid;
    // The wall counts as gone when the host can no longer read it or when its guid now names an
    // element that is not a wall.
    return HostGetElement(&wall) != NoError || wall.header.typeID != API_WallID;
}

// The command answers 0 whatever the host did when the wall is gone; only an
// opening the host made counts as made. Any other failure ends the command with
// an error, so that the host takes back what it did.
void OpeningCreation::CreateInCommand()
{
    bool created = false;
    // The host's answer is ignored; only the created flag decides whether the opening counts as
    // made.
    IgnoreHostAnswer(HostCallUndoableCommand(GS::UniString(), [this, &created]() -> GSErrCode {
        // Held for the whole callback, so every change made here happens inside the scope.
        const OwnChangeScope ownChange;
        GSErrCode result = NoError;
        try
        {
            WriteSizeParameters(opening_, *memo_);
            created = HostCreateElement(&opening_, &*memo_) == NoError;
            // Rebuilding only brings the view up to date; the opening stands either way.
            if (created) IgnoreHostAnswer(HostUtilityRequest(FourCC("RPAS"), &opening_.header, nullptr));
        }
        catch (...)
        {
            // A throw after a successful creation still clears created and returns an error while
            // the wall exists. When the wall is gone, the result stays NoError.
            if (!HostWallIsGone())
            {
                created = false;
                result = APIERR_GENERAL;
            }
            else if (type_ == API_WindowID)
            {
                ShowOpeningAlert(TextWallNotFound);
            }
        }
        // Disposed on every path, including after a caught exception, so the memo is never kept
        // past the command.
        memo_.Dispose();
        return result;
    }));
    // Set only when the host made the opening, never just because the command returned.
    if (created) s_.elementCreated = true;
}

void OpeningCreation::Run()
{
    // Held for the whole run, so the wall search and the creation both work in the floor plan
    // database.
    const FloorPlanDatabaseScope floorPlan;
    // The order matters: the wall search uses the points, and ReadPart needs the memo that
    // ReadDefaults fills.
    if (!ReadPoints() || !FindHostWall() || !ReadDefaults()) return;
    m_.part = ReadPart(*memo_);
    const OpeningPlacement placement = type_ == API_WindowID ? PlaceWindow(m_) : PlaceDoor(m_);
    // A measurement the rules cannot place ends the run here without an alert.
    if (!placement.placed) return;
    ApplyPlacement(placement);
    CreateInCommand();
}

}  // namespace

void Survanto::GetOpeningSearchHeights(double& low, double& high) const
{
    OpeningMeasurement m;
    m.palette.diagonalPoints = MainPaletteItemValue(DiagonalPointsItem) != 0.0;
    m.palette.sidePoints = MainPaletteItemValue(SidePointsItem) != 0.0;
    // With fewer than two action points, p0 and p1 keep their defaults.
    if (actionPoints.GetSize() >= 2)
    {
        m.p0 = actionPoints[0];
        m.p1 = actionPoints[1];
    }
    // Tool defaults are read only for side points without diagonal points, and only while the
    // window or door tool is current.
    if (!m.palette.diagonalPoints && m.palette.sidePoints && (currentTool == API_WindowID || currentTool == API_DoorID))
    {
        const std::optional<API_Element> defaults = ElementToolDefaults(currentTool);
        // When the defaults cannot be read, the function returns without touching low and high, so
        // the caller's values (0.0 in FindHostWall) are kept.
        if (!defaults) return;
        m.defaultSillHeight = defaults->window.sillHeight;
        m.defaultHeight = defaults->window.height;
        m.defaultStoreyLevel = GetStoryLevel(defaults->header.floorInd);
    }
    const OpeningSearchHeights heights = SearchHeightsOf(m, currentTool);
    low = heights.low;
    high = heights.high;
}

void Survanto::CreateWindowFromPoints()
{
    OpeningCreation(*this, API_WindowID).Run();
    // Reset whether or not an opening was made, so the point collection starts again.
    pointStep = 0;
}

void Survanto::CreateDoorFromPoints()
{
    OpeningCreation(*this, API_DoorID).Run();
    pointStep = 0;
}
