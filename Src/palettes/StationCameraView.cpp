/*
 * Reads and writes the 3D view the panorama camera uses. Read gathers the front window, its
 * projection, the remembered station camera guid, that element and the 3D sight, and stops with
 * nullopt at the first failing step. Show writes a camera into the sight and a projection record,
 * filled through SetProjectionPoints, back to the 3D window.
 */
#include "palettes/StationCameraView.hpp"

#include "Modeler/Sight.hpp"
#include "framework/HostAnswer.hpp"
#include "palettes/CameraChangeObserver.hpp"

Geometry::Vector3<double> StationCameraView::StationPosition() const
{
    // The height comes from the camera's cameraZ, not from its position.
    return {station.position.x, station.position.y, station.cameraZ};
}

void StationCameraView::Show(const Modeler::Camera& camera, const API_3DProjectionInfo& record) const
{
    sight->SetCamera(camera);
    // The record is copied because the request takes a writable record.
    API_3DProjectionInfo written = record;
    // The camera is set on the view itself; the projection and redraw only show it sooner.
    IgnoreHostAnswer(HostEnvironmentRequest(FourCC("CP3D"), &written, nullptr));
    IgnoreHostAnswer(HostAutomationRequest(FourCC("RDRW"), nullptr, nullptr));
}

std::optional<StationCameraView> StationCameraView::Read()
{
    auto window = ClearedRecord<API_DatabaseInfo>();
    if (HostDatabaseRequest(FourCC("GWIN"), &window, nullptr) != NoError || window.typeID != APIWind_3DModelID)
        return std::nullopt;
    StationCameraView view;
    if (HostEnvironmentRequest(FourCC("GP3D"), &view.projection, nullptr) != NoError) return std::nullopt;
    view.stationGuid = CameraChangeObserver::GetStationCameraGuid();
    // A null guid means no station camera is remembered.
    if (view.stationGuid == API_Guid {}) return std::nullopt;
    auto element = ClearedRecord<API_Element>();
    element.header.guid = view.stationGuid;
    if (HostGetElement(&element) != NoError || element.header.typeID != API_CameraID) return std::nullopt;
    view.station = element.camera;
    // A null sight also fails, so Show can use sight without testing it.
    if (HostGet3DWindowSight(&view.sight) != NoError || view.sight == nullptr) return std::nullopt;
    return view;
}

void SetProjectionPoints(API_3DProjectionInfo& record, double distance, const Geometry::Vector3<double>& cameraPoint,
                         const Geometry::Vector3<double>& target, double viewCone)
{
    record.persp.distance = distance;
    record.persp.pos = {cameraPoint.x, cameraPoint.y};
    record.persp.cameraZ = cameraPoint.z;
    record.persp.target = {target.x, target.y};
    record.persp.targetZ = target.z;
    record.persp.viewCone = viewCone;
}
