/*
 * Creates section and elevation views in the host from a line on the floor plan and the side it
 * looks to. Both kinds go through one path: the tool's defaults and marker are read, name, limits
 * and marker kind are written, the side lines are set one unit off the main line, and the element
 * is made with the floor plan current. The tool's reference id then moves on, and the earlier
 * database becomes current again.
 */
#include "pointclouds/OrthophotoViews.hpp"

#include <cstdio>

#include "API/AddOnInterface.hpp"
#include "framework/AngleConstants.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "framework/Vektor2D.hpp"

namespace
{

constexpr std::int32_t SectionMarkerKind = 2;
constexpr std::int32_t ElevationMarkerKind = 1;
constexpr double QuarterTurn = HalfPi;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// snprintf cuts text that does not fit and still ends the field with a terminator.
void CopyText(char* target, std::size_t size, const std::string& text) { std::snprintf(target, size, "%s", text.c_str()); }

// The tool's defaults get the next reference id; the mask covers only that field.
void AdvanceToolReferenceId(API_Element defaults)
{
    CopyText(defaults.cutPlane.referenceId, sizeof defaults.cutPlane.referenceId,
             NextReferenceId(std::string(defaults.cutPlane.referenceId)));
    auto mask = ClearedRecord<API_Element>();
    MarkToChange(mask.cutPlane.referenceId);
    // The tool's defaults only spare the next element's settings; what was made stands either way.
    IgnoreHostAnswer(HostChangeElementDefaults(&defaults, nullptr, &mask));
}

// Returns APINULLGuid when the tool's defaults cannot be read or the host refuses the element.
API_Guid CreateCutPlaneView(API_ElemTypeID type, std::int32_t markerKind, const GS::UniString& name, const API_Coord& begin,
                            const API_Coord& end, bool leftSide, double lowerLimit, double upperLimit)
{
    auto element = ClearedRecord<API_Element>();
    ScopedElementMemo memo;
    auto marker = ClearedRecord<API_SubElement>();
    marker.subElem = ClearedRecord<API_Element>();
    marker.subType = APISubElement_MainMarker;
    if (ReadElementToolDefaults(type, element, &*memo, &marker) != NoError) return APINULLGuid;
    // Kept before the name, limits and kind are written, so the tool's defaults change only in
    // their reference id.
    const API_Element defaults = element;
    CopyText(element.cutPlane.name, sizeof element.cutPlane.name, name.ToUtf8());
    element.cutPlane.lowerLimit = lowerLimit;
    element.cutPlane.upperLimit = upperLimit;
    element.cutPlane.kind = markerKind;

    // The line's unit direction turned a quarter turn, one way or the other by leftSide: begin
    // (0,0) and end (2,0) give direction (1,0), so the side line runs one unit off to
    // (0,±1)–(2,±1).
    Vektor2D normal(end.x - begin.x, end.y - begin.y);
    normal.Normalize();
    normal.Rotate(leftSide ? QuarterTurn : -QuarterTurn);
    const API_Coord shiftedBegin {begin.x + normal.x, begin.y + normal.y};
    const API_Coord shiftedEnd {end.x + normal.x, end.y + normal.y};
    // The distance and depth lines are both set to the shifted line.
    memo->sectionMainCoords = {begin, end};
    memo->sectionDistCoords = {shiftedBegin, shiftedEnd};
    memo->sectionDepthCoords = {shiftedBegin, shiftedEnd};

    auto kept = ClearedRecord<API_DatabaseInfo>();
    // The floor plan is made current only when the current database could be read and is another
    // one; kept then holds the one to return to.
    const bool switched = HostDatabaseRequest(FourCC("GDAT"), &kept, nullptr) == NoError && kept.typeID != APIWind_FloorPlanID;
    if (switched)
    {
        auto floorPlan = ClearedRecord<API_DatabaseInfo>();
        floorPlan.typeID = APIWind_FloorPlanID;
        // Without the floor plan current the creation below fails, and that answer is checked.
        IgnoreHostAnswer(HostDatabaseRequest(FourCC("CDAT"), &floorPlan, nullptr));
    }
    const bool created = HostCreateElementWithSubElements(&element, &*memo, 1, &marker) == NoError;
    // The memo is released before the result is used, so it is freed on failure too.
    memo.Dispose();
    // Nothing is left for the caller to do when the host will not take back what it handed out.
    IgnoreHostAnswer(HostDisposeElementMemo(&marker.memo));
    AdvanceToolReferenceId(defaults);
    // A database the host will not switch back leaves another one current; the next call makes its own current.
    if (switched) IgnoreHostAnswer(HostDatabaseRequest(FourCC("CDAT"), &kept, nullptr));
    return created ? element.header.guid : APINULLGuid;
}

}  // namespace

// Counts up the trailing digits with carry, and appends "1" when there are none: "A9" becomes
// "A10", "S-12" becomes "S-13", "99" becomes "100", "AB" becomes "AB1" and "" becomes "1".
std::string NextReferenceId(const std::string& id)
{
    std::size_t digitsFrom = id.size();
    while (digitsFrom > 0 && IsDigit(id[digitsFrom - 1])) --digitsFrom;
    if (digitsFrom == id.size()) return id + "1";
    std::string next = id;
    std::size_t at = next.size();
    while (at > digitsFrom)
    {
        --at;
        if (next[at] != '9')
        {
            ++next[at];
            return next;
        }
        next[at] = '0';
    }
    next.insert(digitsFrom, "1");
    return next;
}

// Only the element type and the marker kind tell this apart from CreateElevationView.
API_Guid CreateSectionView(const GS::UniString& name, double beginX, double beginY, double endX, double endY, bool leftSide,
                           double lowerLimit, double upperLimit)
{
    return CreateCutPlaneView(API_CutPlaneID, SectionMarkerKind, name, {beginX, beginY}, {endX, endY}, leftSide, lowerLimit,
                              upperLimit);
}

API_Guid CreateElevationView(const GS::UniString& name, double beginX, double beginY, double endX, double endY, bool leftSide,
                             double lowerLimit, double upperLimit)
{
    return CreateCutPlaneView(API_ElevationID, ElevationMarkerKind, name, {beginX, beginY}, {endX, endY}, leftSide, lowerLimit,
                              upperLimit);
}
