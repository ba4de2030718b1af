/*
 * Simulates the host's cut-plane elements (sections, elevations and interior elevations) inside
 * the project model. Two host services let an add-on read a section or elevation's defaults and
 * create one with its main marker. Two scenario verbs place such an element directly or set a
 * tool's default reference id. Each created element is appended to the model's element list and
 * then given its view through MakeElementView. The CutPlaneKinds table links each scenario word to
 * its element type and window kind, for both the verbs and CutPlaneTypeOfWindow.
 */
#include "SectionViews.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "ElementDescriptions.hpp"
#include "ServiceTable.hpp"
#include "ViewDatabases.hpp"

namespace SimHost
{

namespace
{

// How far add-section places the distance line from the first segment, on the side the scenario
// names.
constexpr double DistanceLineOffset = 1.0;

struct CutPlaneKind
{
    const char* name;
    API_ElemTypeID type;
    std::int32_t window;
};

// The order of this table sets which kind each lookup finds first; the names and window kinds are
// all distinct.
constexpr CutPlaneKind CutPlaneKinds[] = {
    {"section", API_CutPlaneID, APIWind_SectionID},
    {"elevation", API_ElevationID, APIWind_ElevationID},
    {"interior-elevation", API_InteriorElevationID, APIWind_InteriorElevationID},
};

// Null for an unknown word, which both verbs turn into a usage failure.
const CutPlaneKind* KindNamed(const std::string& name)
{
    for (const CutPlaneKind& kind : CutPlaneKinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

// The points, the side word behind them and the name that follows it.
bool ReadLine(std::istringstream& args, std::vector<API_Coord>& points, bool& left, std::string& name)
{
    // Words are gathered up to the first "left" or "right"; whatever comes after the side word
    // becomes the view name, blanks included.
    std::vector<std::string> words;
    std::string word;
    while (args >> word && word != "left" && word != "right") words.push_back(word);
    // False when the line ran out without a side word.
    if (word != "left" && word != "right") return false;
    left = word == "left";
    name = Scenario::Rest(args);
    // At least two points, given as x y pairs: "0 0 5 0 left A" gives (0,0), (5,0), left, and name
    // "A".
    if (words.size() < 4 || words.size() % 2 != 0) return false;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2)
    {
        API_Coord p;
        std::istringstream x(words[i]), y(words[i + 1]);
        // Each coordinate must be a whole word read as a finite number; "3m" fails because its
        // stream does not reach its end.
        if (!(x >> p.x) || !(y >> p.y) || !x.eof() || !y.eof() || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        points.push_back(p);
    }
    // Two equal consecutive points would make a segment without a direction, so they are refused.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y) == 0.0) return false;
    return true;
}

}  // namespace

bool IsCutPlaneType(API_ElemTypeID type)
{
    return type == API_CutPlaneID || type == API_ElevationID || type == API_InteriorElevationID;
}

// Zero when the window kind is none of the three cut-plane windows.
API_ElemTypeID CutPlaneTypeOfWindow(std::int32_t windowKind)
{
    for (const CutPlaneKind& kind : CutPlaneKinds)
        if (kind.window == windowKind) return kind.type;
    return 0;
}

namespace
{

// Only sections and elevations go through the marker services; interior elevations do not.
bool IsMadeWithMarker(API_ElemTypeID type) { return type == API_CutPlaneID || type == API_ElevationID; }

// Exactly two finite points that differ, so the line has a length and a direction.
bool IsLine(const std::vector<API_Coord>& coords)
{
    return coords.size() == 2 && std::isfinite(coords[0].x) && std::isfinite(coords[0].y) && std::isfinite(coords[1].x) &&
           std::isfinite(coords[1].y) && std::hypot(coords[1].x - coords[0].x, coords[1].y - coords[0].y) > 0.0;
}

// Exactly one sub-element, and it must be the main marker.
bool HasMainMarker(std::int32_t subCount, const API_SubElement* subElements)
{
    return subCount == 1 && subElements != nullptr && subElements[0].subType == APISubElement_MainMarker;
}

// Copies the model's defaults for the type (variation 0) into the element and the optional memo,
// and resets each sub-element to a cleared object record with an empty memo. A negative count, or
// a positive count with no array, is refused.
GSErrCode GetDefaultsWithMarker(HostToken token, API_Element* element, API_ElementMemo* memo, std::int32_t subCount,
                                API_SubElement* subElements)
{
    if (element == nullptr || !IsMadeWithMarker(element->header.typeID) || subCount < 0 ||
        (subCount > 0 && subElements == nullptr))
        return APIERR_BADPARS;
    const ToolDefaults& defaults = Host::From(token).model_.DefaultsFor(element->header.typeID, 0);
    *element = defaults.record;
    if (memo != nullptr) *memo = defaults.memo;
    for (std::int32_t i = 0; i < subCount; ++i)
    {
        subElements[i].subElem = ClearedRecord<API_Element>();
        subElements[i].subElem.header.typeID = API_ObjectID;
        subElements[i].memo = API_ElementMemo {};
    }
    return NoError;
}

GSErrCode CreateWithMarker(HostToken token, API_Element* element, API_ElementMemo* memo, std::int32_t subCount,
                           API_SubElement* subElements)
{
    Host& host = Host::From(token);
    ProjectModel& model = host.model_;
    if (element == nullptr || memo == nullptr || !IsMadeWithMarker(element->header.typeID) ||
        !HasMainMarker(subCount, subElements))
        return APIERR_BADPARS;
    // Creation is refused unless the current database is the floor plan.
    if (model.currentDatabase.typeID != APIWind_FloorPlanID) return APIERR_REFUSEDCMD;
    const API_CutPlaneType& cut = element->cutPlane;
    // A layer the model does not know is a bad parameter, while an unknown storey is a bad index.
    if (model.content.layers.count(element->header.layer) == 0) return APIERR_BADPARS;
    if (model.content.storeyLevels.count(element->header.floorInd) == 0) return APIERR_BADINDEX;
    // The depth line is optional, but when it is given it must be a proper line; the lower limit
    // may not exceed the upper limit.
    if (!IsLine(memo->sectionMainCoords) || !IsLine(memo->sectionDistCoords) ||
        (!memo->sectionDepthCoords.empty() && !IsLine(memo->sectionDepthCoords)) || !std::isfinite(cut.lowerLimit) ||
        !std::isfinite(cut.upperLimit) || cut.lowerLimit > cut.upperLimit)
        return APIERR_BADPARS;
    StoredElement stored;
    stored.record = *element;
    // The stored element always gets a fresh guid and exactly one two-point segment, whatever the
    // caller sent.
    stored.record.header.guid = model.NewGuid();
    stored.record.header.hasMemo = true;
    stored.record.cutPlane.segmentCount = 1;
    stored.memo = *memo;
    stored.memo.sectionSegments = {API_SectionSegment {2}};
    model.content.elements.push_back(std::move(stored));
    MakeElementView(model, model.content.elements.back());
    *element = model.content.elements.back().record;
    model.MarkChanged();
    host.Log("HostCreateElementWithSubElements " + ElemTypeName(element->header.typeID));
    return NoError;
}

}  // namespace

void FillSectionServices(HostServiceTable& table)
{
    SIMHOST_SET_SERVICE(table, HostGetElementDefaultsWithSubElements, GetDefaultsWithMarker);
    SIMHOST_SET_SERVICE(table, HostCreateElementWithSubElements, CreateWithMarker);
}

void AddSectionVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("add-section <section|elevation|interior-elevation> x1 y1 x2 y2 [x3 y3 ...] left|right [name]",
              [](Scenario& s, std::istringstream& args) {
                  const char* usage = "add-section <section|elevation|interior-elevation> x1 y1 x2 y2 [x3 y3 ...] left|right";
                  Host* host = s.GetHost();
                  if (host == nullptr) return s.Fail("this action needs a started host");
                  std::string name;
                  args >> name;
                  const CutPlaneKind* kind = KindNamed(name);
                  std::vector<API_Coord> points;
                  bool left = true;
                  std::string viewName;
                  // An unknown kind or a malformed line fails with the usage line, which leaves
                  // out the optional name.
                  if (kind == nullptr || !ReadLine(args, points, left, viewName)) return s.Fail(usage);
                  // Only an interior elevation may have more than one segment.
                  if (kind->type != API_InteriorElevationID && points.size() != 2)
                      return s.Fail("a section or elevation has one segment");

                  ProjectModel& model = host->model_;
                  StoredElement element;
                  element.record.header.typeID = kind->type;
                  element.record.header.guid = model.NewGuid();
                  // Placed on the lowest-keyed layer and storey, or on 0 when the model has none.
                  element.record.header.layer = model.content.layers.empty() ? 0 : model.content.layers.begin()->first;
                  element.record.header.floorInd =
                      model.content.storeyLevels.empty() ? 0 : model.content.storeyLevels.begin()->first;
                  element.record.cutPlane.segmentCount = static_cast<std::int32_t>(points.size() - 1);
                  // A view name longer than the field is cut to fit.
                  std::snprintf(element.record.cutPlane.name, sizeof element.record.cutPlane.name, "%s", viewName.c_str());
                  for (std::size_t i = 0; i + 1 < points.size(); ++i)
                  {
                      element.memo.sectionSegments.push_back({2});
                      element.memo.sectionMainCoords.push_back(points[i]);
                      element.memo.sectionMainCoords.push_back(points[i + 1]);
                  }
                  // The distance line runs parallel to the first segment only: from (0,0) to (4,0)
                  // with left, the shift is (0,1), giving (0,1) to (4,1); with right it gives
                  // (0,-1) to (4,-1).
                  const double dx = points[1].x - points[0].x, dy = points[1].y - points[0].y;
                  const double length = std::hypot(dx, dy);
                  const double side = left ? DistanceLineOffset : -DistanceLineOffset;
                  const API_Coord shift {-dy / length * side, dx / length * side};
                  for (std::size_t i = 0; i < 2; ++i)
                      element.memo.sectionDistCoords.push_back({points[i].x + shift.x, points[i].y + shift.y});
                  model.content.elements.push_back(std::move(element));
                  MakeElementView(model, model.content.elements.back());
                  NotifyViewEvent(*host, 1);
                  return true;
              });
    verbs.Add("tool-reference <section|elevation> <reference id>", [](Scenario& s, std::istringstream& args) {
        Host* host = s.GetHost();
        if (host == nullptr) return s.Fail("this action needs a started host");
        std::string name;
        args >> name;
        const CutPlaneKind* kind = KindNamed(name);
        const std::string reference = Scenario::Rest(args);
        // The reference must be non-empty and short enough to fit the field with its terminating
        // zero.
        if (kind == nullptr || reference.empty() || reference.size() >= sizeof(API_CutPlaneType::referenceId))
            return s.FailUsage();
        // Stored in the variation-0 defaults, the same record GetDefaultsWithMarker hands to the
        // add-on.
        API_CutPlaneType& defaults = host->model_.DefaultsFor(kind->type, 0).record.cutPlane;
        std::snprintf(defaults.referenceId, sizeof defaults.referenceId, "%s", reference.c_str());
        return true;
    });
}

}  // namespace SimHost
