/*
 * Finds the section-type view in the front window, reads the main-line segment that view shows
 * from the element behind it, and maps between plan points and horizontal positions in the view.
 * OfFrontWindow builds the object; ViewX and PlanPointAt then measure along that segment's line
 * from the foot of the plan origin, mirrored when the view does not look to the left, so
 * PlanPointAt undoes ViewX for points on the line.
 */
#include "creation/SectionViewLine.hpp"

#include <cstdint>

#include "API/AddOnInterface.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/ScopedElementMemo.hpp"
#include "framework/Tolerance.hpp"

namespace
{

constexpr std::uint64_t SectionMemoParts = 0x07FFFFFFBFFFFFFF;

bool ShowsSectionView(const API_DatabaseInfo& window, const API_DatabaseInfo& database)
{
    return IsSectionTypeWindow(window.typeID) && database.elementGuid != APINULLGuid;
}

// The segment of the main line the view shows: an interior elevation's segments
// follow each other in one list of points. None when the memo lacks it or it has
// no length.
std::optional<Geometry::Sector> ShownSegment(const API_Element& element, const API_ElementMemo& memo,
                                             const API_DatabaseInfo& database)
{
    // Index of the segment's first point in the shared list: for an interior elevation the counts
    // of all earlier segments are added, e.g. counts 3 and 4 before segment 2 give 7, so the line
    // runs from point 7 to point 8.
    std::size_t first = 0;
    if (database.typeID == APIWind_InteriorElevationID)
    {
        const auto& segments = memo.sectionSegments;
        for (std::int32_t i = 0; i < element.cutPlane.segmentCount && i < database.segmentNumber; ++i)
        {
            const auto segment = static_cast<std::size_t>(i);
            if (segment >= segments.size() || segments[segment].mainCoordCount < 0) return std::nullopt;
            first += static_cast<std::size_t>(segments[segment].mainCoordCount);
        }
    }
    const auto& main = memo.sectionMainCoords;
    // Two points are needed from first on, and a line shorter than the tolerance has no direction
    // to normalize.
    if (first + 1 >= main.size()) return std::nullopt;
    const Geometry::Sector line {{main[first].x, main[first].y}, {main[first + 1].x, main[first + 1].y}};
    if (Vektor2D(line.c2.x - line.c1.x, line.c2.y - line.c1.y).GetLength() < GeometricTolerance) return std::nullopt;
    return line;
}

}  // namespace

std::optional<SectionViewLine> SectionViewLine::OfFrontWindow()
{
    auto window = ClearedRecord<API_DatabaseInfo>();
    auto database = ClearedRecord<API_DatabaseInfo>();
    if (HostDatabaseRequest(FourCC("GWIN"), &window, nullptr) != NoError ||
        HostDatabaseRequest(FourCC("GDAT"), &database, nullptr) != NoError || !ShowsSectionView(window, database))
        return std::nullopt;
    // Held for the rest of the call, so the element and its memo are read within the floor plan
    // database scope.
    const FloorPlanDatabaseScope floorPlan;
    auto element = ClearedRecord<API_Element>();
    element.header.guid = database.elementGuid;
    ScopedElementMemo memo;
    if (HostGetElement(&element) != NoError || HostGetElementMemo(&element.header.guid, &*memo, SectionMemoParts) != NoError)
        return std::nullopt;
    const std::optional<Geometry::Sector> line = ShownSegment(element, *memo, database);
    if (!line) return std::nullopt;
    return SectionViewLine(*line, IsSectionViewToLeft(element, *memo, database));
}

Vektor2D SectionViewLine::Direction() const
{
    Vektor2D direction(line_.c2.x - line_.c1.x, line_.c2.y - line_.c1.y);
    direction.Normalize();
    return direction;
}

Vektor2D SectionViewLine::OriginFoot() const
{
    const Geometry::Coord origin = Geometry::CoordProjSector({0.0, 0.0}, line_);
    return {origin.x, origin.y};
}

double SectionViewLine::ViewX(const Vektor2D& plan) const
{
    const Geometry::Coord foot = Geometry::CoordProjSector({plan.x, plan.y}, line_);
    const Vektor2D along = Vektor2D(foot.x, foot.y) - OriginFoot();
    // The sign comes from the direction and the size from the length, so a foot within the
    // tolerance behind the origin's foot still counts as ahead.
    const double distance = along.DotProduct(Direction()) < -GeometricTolerance ? -along.GetLength() : along.GetLength();
    return viewToLeft_ ? distance : -distance;
}

Vektor2D SectionViewLine::PlanPointAt(double viewX) const { return OriginFoot() + Direction() * (viewToLeft_ ? viewX : -viewX); }
