// Profiles taken over from fills drawn in the project, and profiles put back as
// fills to be edited there.
#include <new>
#include <optional>
#include <vector>

#include "frame/CurrentResourceModule.hpp"
#include "frame/UInterface.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/OwnChangeScope.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "profiles/SectionPalette.hpp"

namespace
{

// Entries of the alert string list, one for each reason an import from fills is refused.
constexpr std::int32_t NoHotspotText = 40;
constexpr std::int32_t TwoHotspotsText = 41;
constexpr std::int32_t NoFillText = 42;
constexpr std::uint64_t FillMemoMask = 0x07FFFFFFBFFFFFFF;

void ShowFillAlert(std::int32_t text)
{
    ShowAlert(AlertError, AlertStringListId, AlertErrorTitle, text, NoAlertText, AlertOkButton, NoAlertText, NoAlertText,
              CurrentResourceModule(), AlertStringType);
}

[[nodiscard]] bool ReadElement(const API_Guid& guid, API_Element& element)
{
    element = ClearedRecord<API_Element>();
    element.header.guid = guid;
    return HostGetElement(&element) == NoError;
}

// A memo that holds fewer entries than the fill's counts name is not read at all.
bool MemoHoldsPolygon(const API_ElementMemo& memo, const API_Polygon& poly)
{
    // Coordinates and subpolygon ends are 1-based with a slot 0, so they need count+1 entries,
    // while arcs need exactly count. For example, nCoords 5 needs at least 6 coordinates. Negative
    // counts are refused.
    return poly.nCoords >= 0 && poly.nSubPolys >= 0 && poly.nArcs >= 0 && memo.coords.size() > std::size_t(poly.nCoords) &&
           memo.pends.size() > std::size_t(poly.nSubPolys) && memo.parcs.size() >= std::size_t(poly.nArcs);
}

// The fill as a profile polygon about the origin; false when its memo cannot be read.
[[nodiscard]] bool PolygonOfFill(const API_Guid& guid, const API_Coord& origin, SectionPalette::SectionDataType& polygon)
{
    auto fill = ClearedRecord<API_Element>();
    if (!ReadElement(guid, fill)) return false;
    ScopedElementMemo memo;
    // The polygon is copied only if the host returns the memo and the memo holds as many entries
    // as the fill's counts name.
    const bool read = HostGetElementMemo(&guid, &*memo, FillMemoMask) == NoError && MemoHoldsPolygon(*memo, fill.hatch.poly);
    if (read)
    {
        const API_Polygon& poly = fill.hatch.poly;
        polygon.coordCount = poly.nCoords;
        // Slots 0 through nCoords are copied, each shifted so that the hotspot becomes the origin;
        // slot 0 is shifted too.
        for (std::int32_t i = 0; i <= poly.nCoords; ++i)
        {
            const API_Coord& c = memo->coords[std::size_t(i)];
            polygon.coords.Add({c.x - origin.x, c.y - origin.y});
        }
        polygon.arcCount = poly.nArcs;
        for (std::int32_t i = 0; i < poly.nArcs; ++i) polygon.arcs.Add(memo->parcs[std::size_t(i)]);
        polygon.endCount = poly.nSubPolys;
        for (std::int32_t i = 0; i <= poly.nSubPolys; ++i) polygon.ends.Add(memo->pends[std::size_t(i)]);
        polygon.contourPen = fill.hatch.pen;
        polygon.fillPen = fill.hatch.fillPen;
        polygon.backgroundPen = fill.hatch.fillBGPen;
        polygon.fillPattern = fill.hatch.fillInd;
        polygon.contourLineType = fill.hatch.ltypeInd;
    }
    // The memo is disposed of whether or not it was read.
    memo.Dispose();
    // The copied lists are checked once more against the counts stored with them.
    return read && polygon.HoldsItsCounts();
}

// The fill's memo moved by the point; false when a list cannot be had.
bool FillMemoAt(const SectionPalette::SectionDataType& polygon, const API_Coord& point, API_ElementMemo& memo)
{
    try
    {
        // The lists are sized as the memo needs them: count+1 for the 1-based coordinates and
        // ends, and exactly count for the arcs. On allocation failure no fill is created.
        memo.coords.assign(std::size_t(polygon.coordCount) + 1, API_Coord {});
        memo.pends.assign(std::size_t(polygon.endCount) + 1, 0);
        memo.parcs.assign(std::size_t(polygon.arcCount), API_PolyArc {});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Slot 0 of the coordinates and of the ends stays zero. Entries 1..count are moved by the
    // point, reversing the origin shift from import: a vertex (1,2) placed at (10,0) becomes
    // (11,2).
    for (std::int32_t i = 1; i <= polygon.coordCount; ++i)
    {
        const API_Coord& c = polygon.coords[std::uint32_t(i)];
        memo.coords[std::size_t(i)] = {c.x + point.x, c.y + point.y};
    }
    for (std::int32_t i = 1; i <= polygon.endCount; ++i) memo.pends[std::size_t(i)] = polygon.ends[std::uint32_t(i)];
    // Arcs refer to vertex indices rather than positions, so they are copied unchanged.
    for (std::int32_t i = 0; i < polygon.arcCount; ++i) memo.parcs[std::size_t(i)] = polygon.arcs[std::uint32_t(i)];
    return true;
}

}  // namespace

bool SectionPalette::PolygonsFromSelectedFills()
{
    // The current polygons are cleared first, so a refused import leaves them empty.
    currentPolygons.Clear();
    auto info = ClearedRecord<API_SelectionInfo>();
    std::vector<API_Neig> selected;
    // The selection is read twice, first without the list of elements and then with it; a failure
    // of either is reported as having no fill.
    if (HostGetSelection(&info, nullptr, false, true) != NoError || HostGetSelection(&info, &selected, false, true) != NoError)
    {
        ShowFillAlert(NoFillText);
        return false;
    }
    std::vector<API_Guid> fills;
    bool hasOrigin = false;
    API_Coord origin {};
    for (const API_Neig& neig : selected)
    {
        const API_ElemTypeID type = NeigToElemType(neig.neigID);
        // Selected elements that are neither fills nor hotspots are ignored.
        if (type == API_HatchID) fills.push_back(neig.guid);
        if (type != API_HotspotID) continue;
        // A second hotspot refuses the import at once, whatever fills were gathered. A hotspot
        // whose element cannot be read does not count.
        if (hasOrigin)
        {
            ShowFillAlert(TwoHotspotsText);
            return false;
        }
        auto hotspot = ClearedRecord<API_Element>();
        if (!ReadElement(neig.guid, hotspot)) continue;
        hasOrigin = true;
        origin = hotspot.hotspot.position;
    }
    if (!hasOrigin || fills.empty())
    {
        // A missing hotspot is reported before missing fills.
        ShowFillAlert(hasOrigin ? NoFillText : NoHotspotText);
        return false;
    }
    for (const API_Guid& guid : fills)
    {
        SectionDataType polygon;
        // Fills whose polygon cannot be read are skipped; the import is refused only when none
        // succeeds.
        if (PolygonOfFill(guid, origin, polygon)) currentPolygons.Add(polygon);
    }
    if (currentPolygons.IsEmpty())
    {
        ShowFillAlert(NoFillText);
        return false;
    }
    return true;
}

void SectionPalette::PlaceForEditing()
{
    const std::int16_t current = ValidCurrentProfile();
    // The current profile is 1-based, with 0 meaning none.
    if (current == 0 || std::uint32_t(current) > profileImages.GetSize()) return;
    // The stored drawing's hatches replace the current polygons, which are what gets placed.
    ImageToPolygons(profileImages[std::uint32_t(current - 1)]);
    auto input = ClearedRecord<API_GetPointType>();
    // If the host does not return a point, nothing is placed.
    if (HostInterfaceRequest(FourCC("IPOI"), &input, nullptr) != NoError) return;
    const API_Coord point {input.pos.x, input.pos.y};
    // Whatever is placed inside stays placed; there is no later step to skip.
    IgnoreHostAnswer(HostCallUndoableCommand(GS::UniString(), [this, &point]() -> GSErrCode {
        const OwnChangeScope ownChange;
        PlaceCurrentPolygonsAt(point);
        return NoError;
    }));
}

// The fills take the fill tool's settings, not the profile's attributes.
void SectionPalette::PlaceCurrentPolygonsAt(const API_Coord& point)
{
    for (const SectionDataType& polygon : currentPolygons)
    {
        // Polygons whose lists are shorter than their counts are not placed.
        if (!polygon.HoldsItsCounts()) continue;
        const std::optional<API_Element> defaults = ElementToolDefaults(API_HatchID);
        if (!defaults) continue;
        API_Element fill = *defaults;
        // The counts go into the element and the lists into the memo, which FillMemoAt builds at
        // the clicked point.
        fill.hatch.poly = {polygon.coordCount, polygon.endCount, polygon.arcCount};
        ScopedElementMemo memo;
        // A fill the host refuses leaves the others and the hotspot placed.
        if (FillMemoAt(polygon, point, *memo)) IgnoreHostAnswer(HostCreateElement(&fill, &*memo));
    }
    // The hotspot is placed even when every fill failed.
    const std::optional<API_Element> defaults = ElementToolDefaults(API_HotspotID);
    if (!defaults) return;
    API_Element hotspot = *defaults;
    hotspot.hotspot.position = point;
    // The fills are placed already; the hotspot only marks the point they were placed at.
    IgnoreHostAnswer(HostCreateElement(&hotspot, nullptr));
}
