// Windows and doors owned by their walls, the walls' outlines, the parameter
// lists of the opening parts and the parameter scripts the add-on runs.
#include "OpeningElements.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>

#include "API/OpeningFrame.hpp"
#include "ElementDescriptions.hpp"
#include "ElementGeometry.hpp"
#include "GS/BM.hpp"
#include "NumberText.hpp"

namespace SimHost
{

namespace
{

// Values of the wall's geometryKind that this code tells apart; 0 is the straight or curved wall,
// whose outline comes from its line and thickness.
constexpr std::int32_t TrapezoidWall = 1;
constexpr std::int32_t PolygonalWall = 2;
// Lengths below this count as zero, in Unit, in PointAlongWall's radius test and in the
// parallel-edge test of DepthToOutline.
constexpr double Eps = 1e-9;

// A point or vector in plan; the operators below treat it as a 2D vector.
struct Plan
{
    double x = 0.0, y = 0.0;
};

Plan operator+(Plan a, Plan b) { return {a.x + b.x, a.y + b.y}; }
Plan operator-(Plan a, Plan b) { return {a.x - b.x, a.y - b.y}; }
Plan operator*(Plan a, double k) { return {a.x * k, a.y * k}; }
double Dot(Plan a, Plan b) { return a.x * b.x + a.y * b.y; }
// Positive when b turns counterclockwise from a, zero when they are parallel.
double Cross(Plan a, Plan b) { return a.x * b.y - a.y * b.x; }
// Turns a vector a quarter counterclockwise: (1,0) becomes (0,1), so on a line from begin to end
// it points to the left side.
Plan Left(Plan a) { return {-a.y, a.x}; }
Plan Of(const API_Coord& c) { return {c.x, c.y}; }

// Gives the zero vector for a near-zero length instead of dividing by it, so a wall whose begin
// equals its end yields direction (0,0) and no NaN.
Plan Unit(Plan a)
{
    const double length = std::hypot(a.x, a.y);
    return length < Eps ? Plan {} : a * (1.0 / length);
}

// Doors are read through the window member as well; null when the owner is not in the model or is
// not a wall.
const StoredElement* OwnerWall(const ProjectModel& model, const API_Element& opening)
{
    const StoredElement* wall = model.Find(opening.window.owner);
    return wall != nullptr && wall->record.header.typeID == API_WallID ? wall : nullptr;
}

// A point of the wall's reference line at a distance along it, with the line's direction there.
struct LinePoint
{
    Plan point;
    Plan along;
};

// A curved wall measures position as arc length from the arc's begin angle: with r 2, begAng 0 and
// position π the angle is π/2, the point origo+(0,2) and the direction (-1,0). The straight path
// is also used when the arc cannot be built or its radius is near zero. Position is not clamped,
// so a straight wall extrapolates past either end.
LinePoint PointAlongWall(const API_WallType& wall, double position)
{
    Geometry::GenArc arc;
    if (IsCurvedWall(wall) && Geometry::SetGenArc({wall.begC.x, wall.begC.y}, {wall.endC.x, wall.endC.y}, wall.arcAngle, &arc) &&
        arc.r > Eps)
    {
        const double angle = arc.begAng + position / arc.r;
        const Plan radial {std::cos(angle), std::sin(angle)};
        return {Plan {arc.origo.x, arc.origo.y} + radial * arc.r, Left(radial)};
    }
    const Plan along = Unit(Of(wall.endC) - Of(wall.begC));
    return {Of(wall.begC) + along * position, along};
}

// Where the wall's body lies across its reference line, as offsets to its left,
// for a thickness. Unflipped, the outside face is the left one seen from begin to end.
std::pair<double, double> BodyAcross(const API_WallType& wall, double t)
{
    std::pair<double, double> body {-t, 0.0};
    const std::int32_t face = wall.referenceLineCode % 3;
    if (face == 1) body = {-t / 2, t / 2};
    if (face == 2) body = {0.0, t};
    if (wall.flipped) body = {-body.second, -body.first};
    return body;
}

// An opening in a polygonal wall: its start point on the outer face and its unit
// direction across the wall, in plan.
std::optional<LinePoint> PlacementInPolygonalWall(const API_WallType& wall, const API_WindowType& opening)
{
    Geometry::TRANMAT frame;
    if (!PolygonalWallFrame(wall.begC, wall.endC, &frame)) return std::nullopt;
    const Geometry::Coord3D start = Geometry::TMBVect(frame, {opening.startPoint.x, opening.startPoint.y, 0.0});
    const Geometry::Coord3D across = Geometry::TMBVect(frame, {opening.direction.x, opening.direction.y, 0.0});
    return LinePoint {Of(wall.begC) + Plan {start.x, start.y}, Unit({across.x, across.y})};
}

// How far the outline lies ahead of the point along the direction; 0 when it does not.
double DepthToOutline(const std::vector<API_Coord>& coords, Plan from, Plan direction)
{
    std::optional<double> nearest;
    for (std::size_t j = 1; j + 1 < coords.size(); ++j)
    {
        const Plan a = Of(coords[j]), edge = Of(coords[j + 1]) - a;
        const double denominator = Cross(direction, edge);
        if (std::fabs(denominator) < Eps) continue;
        const double s = Cross(a - from, edge) / denominator;
        const double r = Cross(a - from, direction) / denominator;
        if (s > 1e-6 && r >= -Eps && r <= 1.0 + Eps && (!nearest || s < *nearest)) nearest = s;
    }
    return nearest.value_or(0.0);
}

// Corners 0 and 1 lie on one face and 2 and 3 on the other, with 0 and 2 on the same side of the
// opening; OpeningPlanOutline reorders them to walk around the box.
struct BoxPlan
{
    Plan corners[4];
};

// A polygonal wall spans the width across the direction and runs from the start point to the
// opposite face of the outline. Other walls centre the width on position along the line and take
// the full body at the begin thickness. Example: a wall from (0,0) to (4,0), thickness 0.3, code
// 0, position 2, width 1 gives (1.5,-0.3), (2.5,-0.3), (1.5,0), (2.5,0).
std::optional<BoxPlan> OpeningFootprint(const StoredElement& wall, const API_WindowType& opening)
{
    const double half = opening.width / 2;
    if (wall.record.wall.geometryKind == PolygonalWall)
    {
        const std::optional<LinePoint> start = PlacementInPolygonalWall(wall.record.wall, opening);
        if (!start) return std::nullopt;
        const Plan side = Left(start->along) * half;
        const Plan through = start->along * DepthToOutline(wall.memo.coords, start->point, start->along);
        return BoxPlan {{start->point - side, start->point + side, start->point + through - side, start->point + through + side}};
    }
    const LinePoint at = PointAlongWall(wall.record.wall, opening.position);
    const auto [near, far] = BodyAcross(wall.record.wall, wall.record.wall.thickness);
    const Plan left = Left(at.along);
    const Plan side = at.along * half;
    return BoxPlan {{at.point - side + left * near, at.point + side + left * near, at.point - side + left * far,
                     at.point + side + left * far}};
}

std::string PointText(const API_Coord& c) { return "(" + NumberText(c.x, 6) + "," + NumberText(c.y, 6) + ")"; }

// The element's 1-based place in the project's element order, found by a linear scan; 0 when no
// element has the guid.
int NumberOf(const ProjectModel& model, const API_Guid& guid)
{
    for (std::size_t i = 0; i < model.content.elements.size(); ++i)
        if (model.content.elements[i].record.header.guid == guid) return static_cast<int>(i) + 1;
    return 0;
}

// Each name is cut at the first NUL within its fixed array, so an unterminated name is not read
// past the array. String values are quoted and every other type is written as a number. The result
// is "none" when the element has no parameters.
std::string ParametersText(const StoredElement& element)
{
    std::string text;
    for (const API_AddParType& p : element.Parameters())
    {
        const std::string name(p.name, strnlen(p.name, sizeof p.name));
        text += (text.empty() ? "" : " ") + name + "=" +
                (p.typeID == APIParT_String ? "\"" + p.text.ToUtf8() + "\"" : NumberText(p.value, 6));
    }
    return text.empty() ? "none" : text;
}

// The wall number is 0 when the owner is missing. The placement shows start and direction for a
// polygonal wall and position otherwise. The script run count, which is not stored, follows "||".
std::string OpeningRow(const ProjectModel& model, const StoredElement& element)
{
    const API_WindowType& o = element.record.window;
    const StoredElement* wall = OwnerWall(model, element.record);
    std::ostringstream row;
    row << ElemTypeName(element.record.header.typeID) << " in wall "
        << (wall != nullptr ? NumberOf(model, wall->record.header.guid) : 0) << " | ";
    if (wall != nullptr && wall->record.wall.geometryKind == PolygonalWall)
        row << "start " << PointText(o.startPoint) << " direction " << PointText(o.direction);
    else
        row << "at " << NumberText(o.position, 6);
    row << " | width " << NumberText(o.width, 6) << " | height " << NumberText(o.height, 6) << " | sill "
        << NumberText(o.sillHeight, 6) << " | reveal " << NumberText(o.revealDepth, 6) << " | mirrored " << o.mirrored
        << " opening-side " << o.openingSide << " reference-side " << o.referenceSide << " | setting " << o.placementSetting
        << " flag " << o.placementFlag << " | storey " << element.record.header.floorInd << " | " << ParametersText(element)
        << " || this session: parameter scripts run " << element.parameterScriptRuns;
    return row.str();
}

// par1 points to a 32-bit library part index, which must be among model.libraryParts. The index
// stays open for "GPVL" until "CPAR" sets it back to 0, the value that means no list is open.
GSErrCode OpenParameterList(ProjectModel& model, const void* par1)
{
    if (par1 == nullptr) return APIERR_BADPARS;
    const std::int32_t index = *static_cast<const std::int32_t*>(par1);
    if (model.libraryParts.count(index) == 0) return APIERR_BADINDEX;
    model.openParameterList = index;
    return NoError;
}

// Each text's UTF-16 units are followed by a NUL, so "ab" and "c" fill 5 units, 10 bytes. The
// handle is allocated zero-filled. An empty list yields a zero-size handle and the copy is
// skipped.
GSHandle TextsHandle(const std::vector<GS::UniString>& texts)
{
    std::u16string units;
    for (const GS::UniString& text : texts) units += text.Units() + u'\0';
    GSHandle handle = BMAllocateHandle(static_cast<GSSize>(units.size() * sizeof(char16_t)), ALLCLEAR);
    if (handle != nullptr && !units.empty()) std::memcpy(*handle, units.data(), units.size() * sizeof(char16_t));
    return handle;
}

// Fails with APIERR_GENERAL when no list is open and with APIERR_BADPARS when the requested name
// is not a parameter of the open part. A parameter without a value list answers zero values.
// realValues gets one zero-filled double per text.
GSErrCode GetParameterValueList(ProjectModel& model, void* par1)
{
    if (par1 == nullptr) return APIERR_BADPARS;
    const auto part = model.libraryParts.find(model.openParameterList);
    if (model.openParameterList == 0 || part == model.libraryParts.end()) return APIERR_GENERAL;
    auto& request = *static_cast<API_GetParamValuesType*>(par1);
    const std::string name(request.name, strnlen(request.name, sizeof request.name));
    const auto& parameters = part->second.params;
    if (std::none_of(parameters.begin(), parameters.end(), [&](const API_AddParType& p) { return name == p.name; }))
        return APIERR_BADPARS;
    const auto list = part->second.valueLists.find(name);
    const std::vector<GS::UniString> texts = list != part->second.valueLists.end() ? list->second : std::vector<GS::UniString> {};
    request.nValues = static_cast<std::int32_t>(texts.size());
    request.realValues = BMAllocateHandle(static_cast<GSSize>(texts.size() * sizeof(double)), ALLCLEAR);
    request.uniStringValues = TextsHandle(texts);
    return NoError;
}

// par1 is read as an element header, and only its guid is used. Windows, doors, objects and lamps
// are accepted. A run changes no parameter; it only raises the session count that OpeningRow
// reports.
GSErrCode RunParameterScript(ProjectModel& model, const void* par1)
{
    if (par1 == nullptr) return APIERR_BADPARS;
    StoredElement* element = model.Find(static_cast<const API_Elem_Head*>(par1)->guid);
    if (element == nullptr) return APIERR_BADID;
    const API_ElemTypeID type = element->record.header.typeID;
    if (!IsOpening(type) && type != API_ObjectID && type != API_LampID) return APIERR_BADPARS;
    ++element->parameterScriptRuns;
    return NoError;
}

using ModelVerb = std::function<bool(Scenario&, ProjectModel&, std::istringstream&)>;

// Adapts a model verb to a scenario verb: it fails the scenario when no host has been started and
// otherwise hands the body the host's model.
ScenarioVerb OnModel(ModelVerb body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        if (host == nullptr) return scenario.Fail("this action needs a started host");
        return body(scenario, host->model_, args);
    };
}

// The user draws a wall: one undo step.
bool AddWall(Scenario& scenario, ProjectModel& model, StoredElement wall)
{
    if (model.content.storeyLevels.count(wall.record.header.floorInd) == 0)
        return scenario.Fail("no storey " + std::to_string(wall.record.header.floorInd));
    wall.record.header.guid = model.NewGuid();
    ReportWallOutline(wall.record);
    FitPolygonalWallToOutline(wall.record, wall.memo);
    const GSErrCode result = model.RunUndoable([&] {
        model.content.elements.push_back(wall);
        model.MarkChanged();
        return NoError;
    });
    return result == NoError || scenario.Fail("the host refused the wall");
}

// Fails the scenario with the index in its message and returns null when the part is unknown.
LibraryPartEntry* PartOf(Scenario& scenario, ProjectModel& model, std::int32_t index)
{
    const auto it = model.libraryParts.find(index);
    if (it != model.libraryParts.end()) return &it->second;
    scenario.Fail("no library part " + std::to_string(index));
    return nullptr;
}

// Every word of the rest of the line as a number; false when one is none.
bool ReadNumbers(std::istringstream& args, std::vector<double>& values)
{
    std::string word;
    while (args >> word)
    {
        std::istringstream in(word);
        double value = 0.0;
        if (!(in >> value) || !(in >> std::ws).eof()) return false;
        values.push_back(value);
    }
    return true;
}

// Surrounding whitespace is allowed, so " 3 " parses. An empty text or "3 4" does not.
bool ParseNumber(const std::string& text, double& value)
{
    std::istringstream in(text);
    return static_cast<bool>(in >> value) && (in >> std::ws).eof();
}

}  // namespace

bool IsOpening(API_ElemTypeID type) { return type == API_WindowID || type == API_DoorID; }

// A polygonal wall needs at least five coordinates: the unused slot 0, three corners and a closing
// repeat. The last coordinate must equal coords[1] exactly, with no tolerance, or the result is
// APIERR_IRREGULARPOLY. Any other element passes.
GSErrCode CheckWallOrOpening(const ProjectModel& model, const API_Element& element, const API_ElementMemo& memo)
{
    if (IsOpening(element.header.typeID)) return OwnerWall(model, element) != nullptr ? NoError : APIERR_BADPARS;
    if (element.header.typeID != API_WallID || element.wall.geometryKind != PolygonalWall) return NoError;
    const auto& coords = memo.coords;
    if (coords.size() < 5) return APIERR_BADPARS;
    const bool closed = coords[1].x == coords.back().x && coords[1].y == coords.back().y;
    return closed ? NoError : APIERR_IRREGULARPOLY;
}

// Needs at least three coordinates, because index 0 is unused.
void FitPolygonalWallToOutline(API_Element& element, const API_ElementMemo& memo)
{
    if (element.header.typeID != API_WallID || element.wall.geometryKind != PolygonalWall || memo.coords.size() < 3) return;
    element.wall.begC = memo.coords[1];
    element.wall.endC = memo.coords[2];
}

// The outline counts are five coordinates (four corners and the closing one), one contour, and two
// arcs when the wall is curved.
void ReportWallOutline(API_Element& element)
{
    API_WallType& wall = element.wall;
    if (element.header.typeID != API_WallID || wall.geometryKind != 0) return;
    wall.poly = {5, 1, IsCurvedWall(wall) ? 2 : 0};
}

// Only straight trapezoid walls qualify. The begin end uses thickness and the far end uses
// thickness1. Example: from (0,0) to (4,0) with 0.3 and 0.5 and code 0, the coords after the empty
// slot are (0,0), (4,0), (4,-0.5), (0,-0.3), (0,0). pends {0,5} marks one contour ending at index
// 5.
void FitTrapezoidWallOutline(API_Element& element, API_ElementMemo& memo)
{
    const API_WallType& wall = element.wall;
    if (element.header.typeID != API_WallID || wall.geometryKind != TrapezoidWall || IsCurvedWall(wall)) return;
    const Plan begin = Of(wall.begC), end = Of(wall.endC);
    const Plan left = Left(Unit(end - begin));
    const auto [beginRight, beginLeft] = BodyAcross(wall, wall.thickness);
    const auto [endRight, endLeft] = BodyAcross(wall, wall.thickness1);
    const auto at = [&left](Plan p, double across) {
        const Plan c = p + left * across;
        return API_Coord {c.x, c.y};
    };
    memo.coords = {{}, at(begin, beginLeft), at(end, endLeft), at(end, endRight), at(begin, beginRight), at(begin, beginLeft)};
    memo.pends = {0, 5};
    memo.parcs.clear();
    element.wall.poly = {5, 1, 0};
    element.header.hasMemo = true;
}

// Corners 0, 1, 3, 2 walk around the box; the stored order 0, 1, 2, 3 would cross it.
std::vector<API_Coord> OpeningPlanOutline(const ProjectModel& model, const StoredElement& opening)
{
    const StoredElement* wall = OwnerWall(model, opening.record);
    const std::optional<BoxPlan> footprint = wall != nullptr ? OpeningFootprint(*wall, opening.record.window) : std::nullopt;
    if (!footprint) return {};
    const Plan* c = footprint->corners;
    return {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[3].x, c[3].y}, {c[2].x, c[2].y}};
}

// A curved wall is sampled at 25 points per face and a straight wall at its two ends, so the
// result has 50 or 4 points. The first point is not repeated at the end. The result is empty when
// the arc cannot be built.
std::vector<API_Coord> WallFootprint(const API_WallType& wall)
{
    constexpr int ArcSteps = 24;
    const bool curved = IsCurvedWall(wall);
    Geometry::GenArc arc;
    if (curved && !Geometry::SetGenArc({wall.begC.x, wall.begC.y}, {wall.endC.x, wall.endC.y}, wall.arcAngle, &arc)) return {};
    const double length =
        curved ? arc.r * std::fabs(wall.arcAngle) : std::hypot(wall.endC.x - wall.begC.x, wall.endC.y - wall.begC.y);
    const int steps = curved ? ArcSteps : 1;
    std::vector<API_Coord> left, right;
    for (int i = 0; i <= steps; ++i)
    {
        // The distance along the line, used both to place the sample and to blend the thickness.
        const double along = length * i / steps;
        const LinePoint at = PointAlongWall(wall, along);
        // A trapezoid wall blends linearly from thickness at the begin to thickness1 at the end;
        // other kinds keep thickness throughout.
        const double thickness =
            wall.thickness + (wall.thickness1 - wall.thickness) * (wall.geometryKind == TrapezoidWall ? along / length : 0.0);
        const auto [near, far] = BodyAcross(wall, thickness);
        const Plan l = at.point + Left(at.along) * far, r = at.point + Left(at.along) * near;
        left.push_back({l.x, l.y});
        right.push_back({r.x, r.y});
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

// pends holds the last index of each contour, starting with 0. Contour i takes indices
// pends[i-1]+1 up to pends[i]-1, so pends {0,5} yields indices 1 to 4. Indices past coords are
// skipped, and empty contours are dropped.
std::vector<std::vector<API_Coord>> MemoContours(const API_ElementMemo& memo)
{
    std::vector<std::vector<API_Coord>> contours;
    const auto& ends = memo.pends;
    for (std::size_t i = 1; i < ends.size(); ++i)
    {
        std::vector<API_Coord> contour;
        for (std::int32_t k = ends[i - 1] + 1; k < ends[i] && static_cast<std::size_t>(k) < memo.coords.size(); ++k)
            contour.push_back(memo.coords[static_cast<std::size_t>(k)]);
        if (!contour.empty()) contours.push_back(contour);
    }
    return contours;
}

// Uses the memo only when it holds more than one coordinate and the wall is not kind 0; otherwise
// it returns a single contour computed from the wall's line.
std::vector<std::vector<API_Coord>> WallContours(const StoredElement& wall)
{
    if (wall.memo.coords.size() > 1 && wall.record.wall.geometryKind != 0) return MemoContours(wall.memo);
    return {WallFootprint(wall.record.wall)};
}

// Any type other than window or door yields an empty list.
std::vector<API_Guid> OpeningsOfWall(const ProjectModel& model, const API_Guid& wall, API_ElemTypeID type)
{
    std::vector<API_Guid> openings;
    for (const StoredElement& e : model.content.elements)
        if (e.record.header.typeID == type && IsOpening(type) && e.record.window.owner == wall)
            openings.push_back(e.record.header.guid);
    return openings;
}

// x and y bound the four footprint corners. z runs from the storey level plus the wall's bottom
// offset plus the sill, up by the opening's height.
bool OpeningBox(const ProjectModel& model, const StoredElement& opening, API_Box3D& box)
{
    const StoredElement* wall = OwnerWall(model, opening.record);
    if (wall == nullptr) return false;
    const API_WindowType& o = opening.record.window;
    const std::optional<BoxPlan> footprint = OpeningFootprint(*wall, o);
    if (!footprint) return false;
    box.xMin = box.xMax = footprint->corners[0].x;
    box.yMin = box.yMax = footprint->corners[0].y;
    for (const Plan& corner : footprint->corners)
    {
        box.xMin = std::min(box.xMin, corner.x), box.xMax = std::max(box.xMax, corner.x);
        box.yMin = std::min(box.yMin, corner.y), box.yMax = std::max(box.yMax, corner.y);
    }
    const double base = model.StoreyLevel(wall->record.header.floorInd) + wall->record.wall.bottomOffset + o.sillHeight;
    box.zMin = base;
    box.zMax = base + o.height;
    return true;
}

// Only "ELEV" and "DRAG" are accepted; any other code returns APIERR_REFUSEDCMD. Both change the
// sill by the z difference of the edit.
GSErrCode EditOpening(const ProjectModel& model, StoredElement& opening, const API_EditPars& edit)
{
    const StoredElement* wall = OwnerWall(model, opening.record);
    if (wall == nullptr) return APIERR_BADID;
    API_WindowType& o = opening.record.window;
    const double rise = edit.endC.z - edit.begC.z;
    if (edit.typeID == FourCC("ELEV"))
    {
        o.sillHeight += rise;
        return NoError;
    }
    if (edit.typeID != FourCC("DRAG")) return APIERR_REFUSEDCMD;
    // Only the plan part of the drag moves the opening; the part across the wall is dropped by the
    // projections below.
    const Plan move {edit.endC.x - edit.begC.x, edit.endC.y - edit.begC.y};
    if (wall->record.wall.geometryKind == PolygonalWall)
    {
        const std::optional<LinePoint> start = PlacementInPolygonalWall(wall->record.wall, o);
        Geometry::TRANMAT frame, inverse;
        if (!start || !PolygonalWallFrame(wall->record.wall.begC, wall->record.wall.endC, &frame) ||
            !Geometry::InvMat(&inverse, frame))
            return APIERR_BADPARS;
        // Turns the direction across the wall into the direction along it. The projected shift is
        // carried back into the wall's frame through the inverse matrix before it is added to
        // startPoint.
        const Plan along = Left(start->along);
        const Plan shift = along * Dot(move, along);
        const Geometry::Coord3D inFrame = Geometry::TMBVect(inverse, {shift.x, shift.y, 0.0});
        o.startPoint = {o.startPoint.x + inFrame.x, o.startPoint.y + inFrame.y};
    }
    else
    {
        // The drag is projected onto the tangent at the current position. A drag from (1,1,0) to
        // (1.6,1.3,0.1) on a wall running along (1,0) moves the opening 0.6 and raises the sill
        // 0.1.
        o.position += Dot(move, PointAlongWall(wall->record.wall, o.position).along);
    }
    o.sillHeight += rise;
    return NoError;
}

// Windows and doors alike, in project order.
std::vector<API_Guid> OpeningsOfWalls(const ProjectModel& model, const std::vector<API_Guid>& walls)
{
    std::vector<API_Guid> openings;
    for (const StoredElement& e : model.content.elements)
        if (IsOpening(e.record.header.typeID) && std::find(walls.begin(), walls.end(), e.record.window.owner) != walls.end())
            openings.push_back(e.record.header.guid);
    return openings;
}

bool IsOpeningUtilityRequest(std::int32_t code)
{
    return code == FourCC("OPAR") || code == FourCC("GPVL") || code == FourCC("CPAR") || code == FourCC("RPAS");
}

// "CPAR" closes the open parameter list and fails when none is open. Any other code returns
// APIERR_BADID.
GSErrCode OpeningUtilityRequest(ProjectModel& model, std::int32_t code, void* par1)
{
    if (code == FourCC("OPAR")) return OpenParameterList(model, par1);
    if (code == FourCC("GPVL")) return GetParameterValueList(model, par1);
    if (code == FourCC("RPAS")) return RunParameterScript(model, par1);
    if (code != FourCC("CPAR")) return APIERR_BADID;
    if (model.openParameterList == 0) return APIERR_GENERAL;
    model.openParameterList = 0;
    return NoError;
}

// Walls are visited in project order and k counts each wall's openings from 1. Openings whose
// owner is not a wall appear in no row. Each row is also added to the table after a newline and
// two spaces.
void AddOpeningFacts(const Host& host, Facts& facts)
{
    const ProjectModel& model = host.model_;
    std::string table;
    for (const StoredElement& wall : model.content.elements)
    {
        if (wall.record.header.typeID != API_WallID) continue;
        const std::string number = std::to_string(NumberOf(model, wall.record.header.guid));
        int k = 0;
        for (const StoredElement& e : model.content.elements)
        {
            if (!IsOpening(e.record.header.typeID) || e.record.window.owner != wall.record.header.guid) continue;
            const std::string row = OpeningRow(model, e);
            facts["opening " + number + "." + std::to_string(++k)] = row;
            table += "\n  " + row;
        }
    }
    facts["openings"] = table.empty() ? "none" : table;
}

void AddOpeningVerbs(ScenarioVerbs& verbs)
{
    // Takes 4 to 8 numbers and needs a positive thickness when one is given. Setting thickness1 to
    // the same value keeps the two ends equal. The reference-line code and storey are truncated to
    // integers, and geometryKind is forced to 0.
    verbs.Add("add-wall <x1> <y1> <x2> <y2> [thickness [reference-line [storey [bottom-offset]]]]",
              OnModel([](Scenario& scenario, ProjectModel& model, std::istringstream& args) {
                  StoredElement wall;
                  wall.record = model.DefaultsFor(API_WallID, 0).record;
                  API_WallType& w = wall.record.wall;
                  std::vector<double> values;
                  if (!ReadNumbers(args, values) || values.size() < 4 || values.size() > 8 ||
                      (values.size() > 4 && values[4] <= 0.0))
                      return scenario.FailUsage();
                  w.begC = {values[0], values[1]};
                  w.endC = {values[2], values[3]};
                  if (values.size() > 4) w.thickness = w.thickness1 = values[4];
                  if (values.size() > 5) w.referenceLineCode = static_cast<std::int32_t>(values[5]);
                  if (values.size() > 6) wall.record.header.floorInd = static_cast<std::int16_t>(values[6]);
                  if (values.size() > 7) w.bottomOffset = values[7];
                  w.geometryKind = 0;
                  return AddWall(scenario, model, std::move(wall));
              }));
    // Takes 7 or 8 numbers. An arc angle below 1e-5 in size is rejected, as is a thickness or
    // height that is not positive.
    verbs.Add("add-curved-wall <x1> <y1> <x2> <y2> <arc angle> <thickness> <height> [storey]",
              OnModel([](Scenario& scenario, ProjectModel& model, std::istringstream& args) {
                  StoredElement wall;
                  wall.record = model.DefaultsFor(API_WallID, 0).record;
                  API_WallType& w = wall.record.wall;
                  std::vector<double> values;
                  if (!ReadNumbers(args, values) || values.size() < 7 || values.size() > 8 || std::fabs(values[4]) < 1e-5 ||
                      values[5] <= 0.0 || values[6] <= 0.0)
                      return scenario.FailUsage();
                  w.begC = {values[0], values[1]};
                  w.endC = {values[2], values[3]};
                  w.arcAngle = values[4];
                  w.thickness = w.thickness1 = values[5];
                  w.height = values[6];
                  if (values.size() > 7) wall.record.header.floorInd = static_cast<std::int16_t>(values[7]);
                  w.geometryKind = 0;
                  return AddWall(scenario, model, std::move(wall));
              }));
    // Needs the storey and at least three points, so the count of values is odd and at least 7.
    // Three points give coords of size 5 (the empty slot, three points and the repeat of the
    // first), pends {0,4} and four counted coordinates.
    verbs.Add("add-polygon-wall <storey> <x1> <y1> <x2> <y2> <x3> <y3> [...]",
              OnModel([](Scenario& scenario, ProjectModel& model, std::istringstream& args) {
                  StoredElement wall;
                  wall.record = model.DefaultsFor(API_WallID, 0).record;
                  std::vector<double> values;
                  if (!ReadNumbers(args, values) || values.size() < 7 || values.size() % 2 == 0) return scenario.FailUsage();
                  wall.memo.coords.push_back({});
                  for (std::size_t i = 1; i + 1 < values.size(); i += 2) wall.memo.coords.push_back({values[i], values[i + 1]});
                  wall.memo.coords.push_back(wall.memo.coords[1]);
                  wall.memo.pends = {0, static_cast<std::int32_t>(wall.memo.coords.size() - 1)};
                  wall.record.header.floorInd = static_cast<std::int16_t>(values[0]);
                  wall.record.header.hasMemo = true;
                  wall.record.wall.poly = {static_cast<std::int32_t>(wall.memo.coords.size() - 1), 1, 0};
                  wall.record.wall.geometryKind = PolygonalWall;
                  return AddWall(scenario, model, std::move(wall));
              }));
    // The name must be shorter than the field so the zero-filled record keeps its terminating NUL.
    // The value is the rest of the line. A number stores a real parameter and anything else a
    // string. A parameter of the same name is replaced rather than duplicated.
    verbs.Add("part-parameter <index> <name> <number>|<text>",
              OnModel([](Scenario& scenario, ProjectModel& model, std::istringstream& args) {
                  std::int32_t index = 0;
                  std::string name;
                  if (!(args >> index >> name) || name.size() >= sizeof(API_AddParType::name)) return scenario.FailUsage();
                  LibraryPartEntry* part = PartOf(scenario, model, index);
                  if (part == nullptr) return false;
                  const std::string value = Scenario::Rest(args);
                  auto parameter = ClearedRecord<API_AddParType>();
                  std::memcpy(parameter.name, name.data(), name.size());
                  if (ParseNumber(value, parameter.value))
                  {
                      parameter.typeID = APIParT_Real;
                  }
                  else
                  {
                      parameter.typeID = APIParT_String;
                      parameter.text = GS::UniString(value);
                  }
                  auto& parameters = part->params;
                  const auto same =
                      std::find_if(parameters.begin(), parameters.end(), [&](const API_AddParType& p) { return name == p.name; });
                  if (same != parameters.end())
                      *same = parameter;
                  else
                      parameters.push_back(parameter);
                  return true;
              }));
    // Replaces any earlier list for the name. The rest of the line is split on '|': "a||b" gives
    // three texts with an empty middle one, and an empty rest gives none. The name is not checked
    // here; "GPVL" checks it against the part's parameters.
    verbs.Add("part-value-list <index> <name> <text>[|<text>...]",
              OnModel([](Scenario& scenario, ProjectModel& model, std::istringstream& args) {
                  std::int32_t index = 0;
                  std::string name;
                  if (!(args >> index >> name)) return scenario.FailUsage();
                  LibraryPartEntry* part = PartOf(scenario, model, index);
                  if (part == nullptr) return false;
                  std::vector<GS::UniString> texts;
                  std::istringstream entries(Scenario::Rest(args));
                  for (std::string entry; std::getline(entries, entry, '|');) texts.emplace_back(entry);
                  part->valueLists[name] = texts;
                  return true;
              }));
    // Objects and lamps store the index in the object record and windows and doors in the window
    // record. The part's current parameters are assigned to the tool's default memo.
    verbs.Add("tool-part <4|5|6|7> <index>", OnModel([](Scenario& scenario, ProjectModel& model, std::istringstream& args) {
                  API_ElemTypeID type = 0;
                  std::int32_t index = 0;
                  const bool read = static_cast<bool>(args >> type >> index);
                  const bool placesObject = type == API_ObjectID || type == API_LampID;
                  if (!read || !(IsOpening(type) || placesObject)) return scenario.FailUsage();
                  const LibraryPartEntry* part = PartOf(scenario, model, index);
                  if (part == nullptr) return false;
                  ToolDefaults& defaults = model.DefaultsFor(type, 0);
                  if (placesObject)
                      defaults.record.object.libraryPartIndex = index;
                  else
                      defaults.record.window.libraryPartIndex = index;
                  defaults.memo.params = part->params;
                  return true;
              }));
}

}  // namespace SimHost
