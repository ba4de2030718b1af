/*
 * Cuts a sphere at a base height and creates the resulting cap as a revolved shell. Cut checks the
 * inputs and turns them into a profile in the plane of the revolution axis: the rim, where the
 * base plane meets the sphere, and the apex, one radius along the axis, with the arc angle between
 * them about the centre. Create places a shell at the centre, revolves that profile a full circle
 * and hands it, with any contour, to the host.
 */
#include "creation/DomeShell.hpp"

#include <cmath>

#include "API/AddOnInterface.hpp"
#include "Geometry/CurveGeometry.hpp"
#include "creation/ShellMemo.hpp"
#include "frame/Survanto.hpp"
#include "framework/AngleConstants.hpp"
#include "framework/HostApiHelpers.hpp"

namespace
{

constexpr std::int32_t RevolvedClass = 1;

}  // namespace

std::optional<DomeShell> DomeShell::Cut(const API_Coord3D& centre, double radius, double baseHeight)
{
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
        !std::isfinite(centre.z))
        return std::nullopt;
    const double b = baseHeight - centre.z;
    // The base must cut the sphere, not miss or touch it; for example radius 5 and a base 3 above
    // the centre give rim {3, 4} and apex {5, 0}.
    if (!std::isfinite(b) || std::fabs(b) >= radius) return std::nullopt;
    DomeShell dome;
    dome.centre = centre;
    dome.rim = {b, std::sqrt(radius * radius - b * b)};
    dome.apex = {radius, 0.0};
    dome.arcAngle = Geometry::GetVectorsRelAngle({dome.rim.x, dome.rim.y}, {dome.apex.x, dome.apex.y});
    return dome;
}

void DomeShell::Create(Survanto& survanto) const
{
    auto element = ClearedRecord<API_Element>();
    if (ReadElementToolDefaults({API_ShellID, 0, RevolvedClass}, element) != NoError) return;
    API_ShellType& shell = element.shell;
    SetIdentityTransformation(shell.basePlane);
    // Heights are the home storey's.
    shell.basePlane[3] = centre.x;
    shell.basePlane[7] = centre.y;
    shell.basePlane[11] = centre.z - GetStoryLevel(element.header.floorInd);
    if (unflipped) shell.isFlipped = false;
    const bool hasContour = !contour.empty();
    if (hasContour) shell.hasContour = true;
    API_RevolvedShellData& revolved = shell.revolved;
    revolved.slantAngle = 0.0;
    revolved.revolutionAngle = TwoPi;
    revolved.distortionAngle = HalfPi;
    revolved.segmentedSurfaces = false;
    revolved.segmentType = 0;
    revolved.segmentsByCircle = 36;
    revolved.shapePoly = {3, 1, 1};
    SetIdentityTransformation(revolved.axisBase);
    revolved.distortionVector = {0.0, 0.0};
    revolved.begAngle = 0.0;

    ShellMemo shellMemo;
    // A failed allocation ends the creation with no element made.
    if (!shellMemo.AllocateShape(0, revolved.shapePoly)) return;
    const API_Polygon contourCounts {static_cast<std::int32_t>(contour.size()), 1, 0};
    if (hasContour && !shellMemo.AllocateContour(contourCounts)) return;
    // The profile runs from the rim to the apex and closes on the rim it began at.
    shellMemo.FillShape(0, {rim, apex, rim}, 2, arcAngle);
    if (hasContour) shellMemo.FillContour(contour);
    if (HostCreateElement(&element, &*shellMemo.memo) == NoError) survanto.FitElementToStorey(element);
}
