/*
 * Drives the 3D window's camera from projection records, from camera elements and from walk, turn,
 * orbit and zoom steps. Every change builds a new camera with `WithPoints`, which keeps the
 * projection, roll and view factors and replaces only the points and view cone. The new camera
 * then goes through `Change` into `sight_`. `followedCamera_` records which camera element the
 * window is looking through, and `GetProjection` reports it back.
 */
#include "Window3D.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HostAngles.hpp"

namespace SimHost
{

namespace
{

using Vector = Geometry::Vector3<double>;

Vector Plus(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector Minus(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Small vector helpers that work component by component.
Vector Times(const Vector& a, double k) { return {a.x * k, a.y * k, a.z * k}; }

// Angles are in degrees; turning (1,0,0) by 90 gives (0,1,0), i.e. to the left of a forward
// direction along x.
Vector TurnedAboutZ(const Vector& v, double degrees)
{
    const double a = degrees / DegreesPerRadian;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

// Copies every camera setting except the view point, target and view cone, which are taken from
// the arguments.
Modeler::Camera WithPoints(const Modeler::Camera& camera, const Vector& viewPoint, const Vector& target, double viewCone)
{
    Modeler::Camera changed = camera;
    const Modeler::ViewFactors& f = camera.GetViewFactors();
    changed.SetView(camera.GetProjectionCode(), camera.GetProjectionAngle(), viewPoint, target, camera.GetRoll(), viewCone, f[0],
                    f[1], f[2], f[3], f[4], f[5]);
    return changed;
}

// Open range: 0 and 180 are both rejected.
bool IsViewCone(double degrees) { return degrees > 0.0 && degrees < 180.0; }

// Rounding noise shows as 0, never as -0.000.
double Shown(double value) { return std::fabs(value) < 0.0005 ? 0.0 : value; }

}  // namespace

// Reads the current camera back into the projection record, with heights in `cameraZ` and
// `targetZ` and plan positions in `pos` and `target`.
API_3DProjectionInfo Window3D::GetProjection() const
{
    const Modeler::Camera& camera = GetCamera();
    const Modeler::PerspectiveData perspective = camera.GetPerspectiveData();
    auto projection = ClearedRecord<API_3DProjectionInfo>();
    projection.cameraGuid = followedCamera_;
    projection.isPersp = camera.GetProjectionCode() == Modeler::Camera::PerspectiveProjection;
    projection.persp.viewCone = perspective.viewCone;
    projection.persp.distance = perspective.distance;
    projection.persp.cameraZ = camera.GetViewPoint().z;
    projection.persp.targetZ = camera.GetTargetPoint().z;
    projection.persp.pos = {camera.GetViewPoint().x, camera.GetViewPoint().y};
    projection.persp.target = {camera.GetTargetPoint().x, camera.GetTargetPoint().y};
    return projection;
}

GSErrCode Window3D::SetProjection(const API_3DProjectionInfo& projection)
{
    const API_PerspPars& p = projection.persp;
    const Vector viewPoint {p.pos.x, p.pos.y, p.cameraZ};
    const Vector target {p.target.x, p.target.y, p.targetZ};
    // Rejects a view cone outside (0,180) and a target that coincides with the view point; in both
    // cases the followed camera is left unchanged.
    if (!IsViewCone(p.viewCone) || Minus(target, viewPoint).GetLength() == 0.0) return APIERR_BADPARS;
    followedCamera_ = projection.cameraGuid;
    Change(WithPoints(GetCamera(), viewPoint, target, p.viewCone));
    return NoError;
}

void Window3D::FollowCamera(const API_Guid& cameraGuid, const Modeler::Camera* elementView)
{
    followedCamera_ = cameraGuid;
    // A null view only changes which camera is followed and keeps the current camera.
    if (elementView != nullptr) Change(*elementView);
}

void Window3D::Walk(double forward, double left, double up)
{
    const Modeler::Camera& camera = GetCamera();
    // The viewing direction is projected onto the plan, so forward and left steps stay horizontal
    // and only `up` changes height.
    const Vector plan =
        Vector {camera.GetPerspectiveData().direction.x, camera.GetPerspectiveData().direction.y, 0.0}.UnitVector();
    // Left is the plan direction turned 90 degrees; moving view point and target by the same step
    // keeps the direction.
    const Vector step = Plus(Plus(Times(plan, forward), Times(TurnedAboutZ(plan, 90.0), left)), Vector {0.0, 0.0, up});
    Change(WithPoints(camera, Plus(camera.GetViewPoint(), step), Plus(camera.GetTargetPoint(), step),
                      camera.GetPerspectiveData().viewCone));
}

void Window3D::Turn(double leftDegrees, double upDegrees)
{
    const Modeler::Camera& camera = GetCamera();
    const Modeler::PerspectiveData perspective = camera.GetPerspectiveData();
    const Vector& d = perspective.direction;
    // Works in spherical angles: azimuth from the plan direction and elevation from asin of the z
    // part. The inner clamp keeps asin within its domain.
    const double azimuth = std::atan2(d.y, d.x) + leftDegrees / DegreesPerRadian;
    // The elevation is clamped to straight up or down; e.g. looking level and turning up 120
    // degrees stops at 90.
    const double elevation =
        std::clamp(std::asin(std::clamp(d.z, -1.0, 1.0)) + upDegrees / DegreesPerRadian, -Pi / 2.0, Pi / 2.0);
    const Vector turned {std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth), std::sin(elevation)};
    // The target is put back at the same distance along the new direction, so only the angle
    // changes.
    Change(WithPoints(camera, camera.GetViewPoint(), Plus(camera.GetViewPoint(), Times(turned, perspective.distance)),
                      perspective.viewCone));
}

void Window3D::Orbit(double degrees)
{
    const Modeler::Camera& camera = GetCamera();
    const Vector& target = camera.GetTargetPoint();
    // Turns the view point about the vertical through the target, keeping both its height and its
    // distance to the target.
    const Vector viewPoint = Plus(target, TurnedAboutZ(Minus(camera.GetViewPoint(), target), degrees));
    Change(WithPoints(camera, viewPoint, target, camera.GetPerspectiveData().viewCone));
}

bool Window3D::Zoom(double viewCone)
{
    if (!IsViewCone(viewCone)) return false;
    const Modeler::Camera& camera = GetCamera();
    Change(WithPoints(camera, camera.GetViewPoint(), camera.GetTargetPoint(), viewCone));
    return true;
}

std::string Window3D::Describe() const
{
    const Modeler::Camera& camera = GetCamera();
    const Vector& p = camera.GetViewPoint();
    const Modeler::PerspectiveData perspective = camera.GetPerspectiveData();
    const Vector& d = perspective.direction;
    char text[160];
    std::snprintf(text, sizeof text, "position (%.3f, %.3f, %.3f) direction (%.3f, %.3f, %.3f) cone %.1f", Shown(p.x), Shown(p.y),
                  Shown(p.z), Shown(d.x), Shown(d.y), Shown(d.z), perspective.viewCone);
    return text;
}

void Window3D::Change(const Modeler::Camera& camera)
{
    // An equal camera is not passed to the sight.
    if (camera != GetCamera()) sight_.SetCamera(camera);
}

}  // namespace SimHost
