/*
 * CreateMeshFromActivatedPoints gathers the selected measured points into meshPoints[0],
 * optionally lets the user draw a boundary into meshPoints[1], and then calls CreateMesh.
 * CreateMesh runs CreateMeshElement inside one undoable creation command. CreateMeshElement reads
 * the reference height and mesh kind from the main palette, takes the height range, builds the
 * outline, and fills the memo in a fixed order: outline, then corner heights, then level points.
 * Both point lists are cleared before gathering and again afterwards, and busy stays true
 * throughout.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "API/Database.hpp"
#include "Geometry/Geometry.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "framework/Tolerance.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MarkerPart.hpp"

// A free-area mesh from measured terrain points: its outline is the drawn boundary
// or the points' convex hull, points on the outline give its heights, the others
// become level points. The skirt reaches down to the reference height.

namespace
{

using namespace MainPaletteItems;

constexpr std::int16_t SurfaceOnlyEntry = 1;  // "Nur Oberfläche"; entry 2 is "Vollkörper"
// These are the skirt codes written to the mesh record. A reference height lying between the
// lowest and highest point always forces the surface-only code.
constexpr std::int16_t SurfaceOnlySkirt = 3;
constexpr std::int16_t SolidSkirt = 1;
// This is the entry of the alert string list shown when the reference lies between the points.
constexpr std::int32_t TextReferenceBetweenPoints = 8;
// With fewer measured points than this, CreateMeshElement makes nothing and leaves the points as
// they are.
constexpr std::uint32_t FewestMeshPoints = 4;
// Markers count however few elements the selection holds.
constexpr std::int32_t AnySelection = 0;
// The outline needs at least this many corners that differ in plan.
constexpr std::size_t FewestCorners = 3;

// Index 0 holds the measured points; index 1 holds the drawn boundary, which stays empty when none
// was drawn.
TypVektor<API_Coord3D>& MeshPoints(Survanto& survanto) { return survanto.meshPoints[0]; }
TypVektor<API_Coord3D>& MeshBoundary(Survanto& survanto) { return survanto.meshPoints[1]; }

// The mesh tool's defaults with their memo; no element when the host refuses them.
class MeshElement
{
public:
    // memo is declared before element, so it is built first and can receive the defaults' memo;
    // reordering the fields would hand over an unbuilt memo. Copying is deleted so that only one
    // object holds the memo.
    MeshElement() : element(ElementToolDefaults(API_MeshID, &*memo)) {}
    MeshElement(const MeshElement&) = delete;
    MeshElement& operator=(const MeshElement&) = delete;

    ScopedElementMemo memo;
    std::optional<API_Element> element;
};

struct HeightRange
{
    double low;
    double high;
};

HeightRange RangeOf(const TypVektor<API_Coord3D>& points)
{
    // The caller guarantees at least one point. A point moves a bound only when it lies beyond it
    // by more than the tolerance. Example: heights 10, 9.9 and 10.5 give low 9.9 and high 10.5.
    HeightRange range {points[0].z, points[0].z};
    for (std::uint32_t i = 1; i < points.GetSize(); ++i)
    {
        if (points[i].z < range.low - GeometricTolerance)
            range.low = points[i].z;
        else if (points[i].z > range.high + GeometricTolerance)
            range.high = points[i].z;
    }
    return range;
}

std::vector<API_Coord3D> OutlineOf(Survanto& survanto)
{
    TypVektor<API_Coord3D>& boundary = MeshBoundary(survanto);
    std::vector<API_Coord3D> outline;
    if (boundary.GetSize() > 0)
    {
        // Every boundary point except the last is used; WriteOutline closes the polygon itself.
        for (std::uint32_t i = 0; i + 1 < boundary.GetSize(); ++i) outline.push_back(boundary[i]);
        return outline;
    }
    // Without a boundary, the outline is the convex hull of all measured points in plan, and each
    // corner keeps its height.
    Geometry::ConvexHull2DCreator hull;
    const TypVektor<API_Coord3D>& points = MeshPoints(survanto);
    for (std::uint32_t i = 0; i < points.GetSize(); ++i) hull.AddPoint(points[i].x, points[i].y, points[i].z);
    for (const Geometry::Coord3D& c : hull.CalcConvexHull()) outline.push_back({c.x, c.y, c.z});
    return outline;
}

bool CountsOnce(const std::vector<API_Coord3D>& outline)
{
    std::size_t distinct = 0;
    // Each point counts only if no earlier point matches it in plan. Example: a square whose first
    // corner also ends the list counts 4.
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j)
            seen = std::fabs(outline[i].x - outline[j].x) < GeometricTolerance &&
                   std::fabs(outline[i].y - outline[j].y) < GeometricTolerance;
        if (!seen) ++distinct;
    }
    return distinct >= FewestCorners;
}

void WriteOutline(const std::vector<API_Coord3D>& outline, API_MeshType& mesh, API_ElementMemo& memo)
{
    const auto k = static_cast<std::int32_t>(outline.size());
    // Index 0 is an unused slot. Entries 1 to k are the outline, and entry k+1 repeats entry 1 to
    // close it. Example: k = 4 gives six coordinates and pends {0, 5}.
    memo.coords.assign(1, API_Coord {});
    memo.vertexIDs.assign(1, 0);
    for (std::int32_t i = 0; i < k; ++i)
    {
        memo.coords.push_back({outline[static_cast<std::size_t>(i)].x, outline[static_cast<std::size_t>(i)].y});
        memo.vertexIDs.push_back(i + 1);
    }
    memo.coords.push_back(memo.coords[1]);
    memo.vertexIDs.push_back(1);
    memo.pends = {0, k + 1};
    memo.parcs.clear();
    mesh.poly = {k + 1, 1, 0};
}

// Outline heights above the lowest point; a measured point on an outline corner
// gives it its height and is no level point.
void WriteHeights(const std::vector<API_Coord3D>& outline, double low, TypVektor<API_Coord3D>& points, API_ElementMemo& memo)
{
    // The heights run parallel to the coordinates, with slots 0 and k+1 left at 0.
    memo.meshPolyZ.assign(outline.size() + 2, 0.0);
    std::vector<API_Coord3D> left(points.begin(), points.end());
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        double& height = memo.meshPolyZ[i + 1];
        // By default a corner's height is its own height above the lowest point. Example: low 100
        // and corner height 101.2 give 1.2.
        height = outline[i].z - low;
        std::vector<API_Coord3D> kept;
        for (const API_Coord3D& p : left)
        {
            // A measured point on this corner in plan overrides that height and is removed; if
            // several points match, the last one wins.
            if (std::fabs(p.x - outline[i].x) < GeometricTolerance && std::fabs(p.y - outline[i].y) < GeometricTolerance)
                height = p.z - low;
            else
                kept.push_back(p);
        }
        left = std::move(kept);
    }
    // From here on, the caller's point list holds only the points that lie on no corner, and these
    // become the level points.
    points.Clear();
    for (const API_Coord3D& p : left) points.Add(p);
}

void WriteLevelPoints(const TypVektor<API_Coord3D>& inner, double low, API_MeshType& mesh, API_ElementMemo& memo)
{
    // These are the outline ids plus the closing entry, that is k+1. The level points take the ids
    // after them. Example: k = 4 and two inner points give ids 6 and 7, and vertexIDs[0] becomes
    // 8.
    const auto outlineIds = static_cast<std::int32_t>(memo.coords.size() - 1);
    memo.meshLevelCoords.clear();
    memo.meshLevelEnds.clear();
    for (std::uint32_t q = 0; q < inner.GetSize(); ++q)
    {
        const std::int32_t id = outlineIds + static_cast<std::int32_t>(q) + 1;
        memo.meshLevelCoords.push_back({{inner[q].x, inner[q].y, inner[q].z - low}, id});
        // Each level line ends after one more point, so every line holds a single point.
        memo.meshLevelEnds.push_back(static_cast<std::int32_t>(q) + 1);
        memo.vertexIDs.push_back(id);
    }
    const auto count = static_cast<std::int32_t>(inner.GetSize());
    memo.vertexIDs[0] = outlineIds + count + 1;
    mesh.levelPointCount = count;
    mesh.levelLineCount = count;
}

void ShowReferenceBetweenPointsAlert()
{
    ShowAlert(AlertError, AlertStringListId, AlertErrorTitle, TextReferenceBetweenPoints, NoAlertText, AlertOkButton, NoAlertText,
              NoAlertText, CurrentResourceModule(), AlertStringType);
}

void CreateMeshElement(Survanto& survanto)
{
    TypVektor<API_Coord3D>& points = MeshPoints(survanto);
    if (points.GetSize() < FewestMeshPoints) return;
    double reference = survanto.MainPaletteItemValue(FreeAreaHeightItem);
    const HeightRange range = RangeOf(points);
    MeshElement mesh;
    if (!mesh.element) return;
    std::int16_t skirt = survanto.MainPaletteEntry(MeshKindItem) == SurfaceOnlyEntry ? SurfaceOnlySkirt : SolidSkirt;
    // A reference strictly inside the range, beyond tolerance, is pulled down to the lowest point
    // and forces a surface-only mesh. The alert appears only when a solid mesh was chosen.
    // Example: heights 10 to 12 with reference 11 give reference 10 and skirt height 0.
    if (reference > range.low + GeometricTolerance && reference < range.high - GeometricTolerance)
    {
        reference = range.low;
        if (skirt == SolidSkirt) ShowReferenceBetweenPointsAlert();
        skirt = SurfaceOnlySkirt;
    }
    const std::vector<API_Coord3D> outline = OutlineOf(survanto);
    if (!CountsOnce(outline)) return;
    API_MeshType& record = mesh.element->mesh;
    record.skirt = skirt;
    // The order is required. WriteLevelPoints reads the coordinate count WriteOutline left and
    // extends its vertex ids, and WriteHeights first removes the corner points from the level
    // points.
    WriteOutline(outline, record, *mesh.memo);
    WriteHeights(outline, range.low, points, *mesh.memo);
    WriteLevelPoints(points, range.low, record, *mesh.memo);
    // The mesh sits at the lowest point. The skirt reaches down to the reference: low 10 and
    // reference 8 give skirt height 2.
    record.bottomOffset = range.low - GetStoryLevel(record.head.floorInd);
    record.skirtHeight = range.low - reference;
    survanto.CompleteCreation(HostCreateElement(&*mesh.element, &*mesh.memo), *mesh.element, true);
    // The measured points are cleared after the host call, whether or not the mesh was made.
    points.Clear();
}

double NearestHeight(const TypVektor<API_Coord3D>& points, const API_Coord& c)
{
    // The caller guarantees at least one point. A later point wins only when it is nearer by more
    // than the tolerance, so near ties keep the earlier point.
    double height = points[0].z;
    double nearest = std::hypot(points[0].x - c.x, points[0].y - c.y);
    for (std::uint32_t i = 1; i < points.GetSize(); ++i)
    {
        const double distance = std::hypot(points[i].x - c.x, points[i].y - c.y);
        if (distance < nearest - GeometricTolerance)
        {
            nearest = distance;
            height = points[i].z;
        }
    }
    return height;
}

// The boundary the user draws on the level of the lowest point; none when the
// input is cancelled.
void DrawBoundary(Survanto& survanto)
{
    const TypVektor<API_Coord3D>& points = MeshPoints(survanto);
    auto start = ClearedRecord<API_GetPointType>();
    start.changePlane = true;
    // Picking the start point on a horizontal plane at the lowest height keeps the drawn polygon
    // on that level.
    start.planeOrigin = {0.0, 0.0, RangeOf(points).low};
    start.planeNormal = {0.0, 0.0, 1.0};
    // If either request fails, the boundary stays empty and OutlineOf falls back to the hull.
    if (HostInterfaceRequest(FourCC("IPOI"), &start, nullptr) != NoError) return;
    auto outline = ClearedRecord<API_GetPolyType>();
    outline.planeNormal = {0.0, 0.0, 1.0};
    outline.startCoord = start.pos;
    outline.useStartCoord = true;
    outline.onPlane = true;
    if (HostInterfaceRequest(FourCC("IPOL"), &outline, nullptr) != NoError) return;
    // Coordinates are read from index 1 up to nCoords, bounded by the vector's size. Each boundary
    // point takes the height of the measured point nearest to it in plan.
    for (std::int32_t i = 1; i <= outline.nCoords && static_cast<std::size_t>(i) < outline.coords.size(); ++i)
    {
        const API_Coord& c = outline.coords[static_cast<std::size_t>(i)];
        MeshBoundary(survanto).Add({c.x, c.y, NearestHeight(points, c)});
    }
}

}  // namespace

void Survanto::CreateMesh()
{
    if (AcceptToolLayer(API_MeshID)) RunCreationCommand([this] { CreateMeshElement(*this); });
    // The point step returns to 0 whether or not the layer was accepted.
    pointStep = 0;
}

void Survanto::CreateMeshFromActivatedPoints(bool withBoundary)
{
    if (!AcceptToolLayer(API_MeshID)) return;
    // Both lists are emptied first, so nothing from an earlier mesh carries over.
    MeshPoints(*this).Clear();
    MeshBoundary(*this).Clear();
    busy = true;
    MarkerPart::GatherSelectedMeasuredPoints(MeshPoints(*this), AnySelection);
    // A boundary is asked for only when some measured points were gathered.
    if (withBoundary && MeshPoints(*this).GetSize() > 0) DrawBoundary(*this);
    if (MeshPoints(*this).GetSize() > 0) CreateMesh();
    busy = false;
    MeshPoints(*this).Clear();
    MeshBoundary(*this).Clear();
}
