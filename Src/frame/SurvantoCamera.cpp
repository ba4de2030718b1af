/*
 * Steps the panorama camera's palette sliders for view cone, direction and tilt by fixed amounts,
 * and tracks which scan camera a newly opened 3D view shows. StepPanoramaCamera writes a new
 * slider value and then asks the camera palette to apply it. OnCameraViewOpened resolves the
 * navigator item to a camera guid and writes it into navigatorPalette.trackedCamera and
 * keptProjection. FollowStationCamera then attaches or detaches the camera observer on the 3D
 * window's sight according to that guid. Finally the camera palette is opened or closed to match,
 * all inside one CameraUpdateScope.
 */
#include <algorithm>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "Modeler/Sight.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/CameraUpdateScope.hpp"
#include "frame/Survanto.hpp"
#include "framework/FloorPlanDatabaseScope.hpp"
#include "palettes/CameraChangeObserver.hpp"
#include "palettes/CameraControPalette.hpp"
#include "palettes/VaroNavigatorPalette.hpp"

namespace
{

// Slider increment per command; on the direction slider, in tenths of a degree, this is one
// degree.
constexpr double Step = 10.0;
constexpr std::int32_t CameraPaletteFlags = 4;

// A scan camera is followed only while its point-cloud object links to it in the floor plan.
bool HasLinkedElements(const API_Guid& camera)
{
    const FloorPlanDatabaseScope floorPlan;
    std::vector<API_Guid> linked;
    // A failed host request counts as unlinked, the same as an empty link list.
    return HostGetElementLinks(&camera, &linked) == NoError && !linked.empty();
}

double Slider(std::int16_t item) { return DG::GetItemValue(CameraControPalette::DialogId, item); }

void SetSlider(std::int16_t item, double value) { DG::SetItemValue(CameraControPalette::DialogId, item, value); }

// A full turn is 3600 tenths of a degree; 3600 itself stays.
double WrappedDirection(double value)
{
    // Only one turn is added or removed: 5 - 10 = -5 becomes 3595, and 3595 + 10 = 3605 becomes 5.
    if (value < 0.0) return value + 3600.0;
    if (value > 3600.0) return value - 3600.0;
    return value;
}

}  // namespace

std::int32_t Survanto::StepPanoramaCamera(std::int32_t step)
{
    // With the palette closed, no slider is touched and the closed mode is returned.
    if (cameraPalette.GetOpenMode() == Closed) return cameraPalette.GetOpenMode();
    switch (step)
    {
        case 1:
        case 2:
            // Step 1 narrows and step 2 widens the cone, held to 1..1600; 5 - 10 gives -5, clamped
            // to 1. This case returns ApplyViewCone's result rather than the open mode.
            SetSlider(CameraControPalette::ViewConeItem,
                      std::clamp(Slider(CameraControPalette::ViewConeItem) + (step == 1 ? -Step : Step), 1.0, 1600.0));
            return cameraPalette.ApplyViewCone();
        case 3:
        case 4:
            SetSlider(CameraControPalette::DirectionItem,
                      WrappedDirection(Slider(CameraControPalette::DirectionItem) + (step == 3 ? -Step : Step)));
            cameraPalette.ApplyViewDirection();
            break;
        case 5:
        case 6:
            // Step 5 raises and step 6 lowers the tilt, held to 0..1800; tilt, like direction, is
            // applied through ApplyViewDirection.
            SetSlider(CameraControPalette::TiltItem,
                      std::clamp(Slider(CameraControPalette::TiltItem) + (step == 5 ? Step : -Step), 0.0, 1800.0));
            cameraPalette.ApplyViewDirection();
            break;
        default: break;
    }
    return cameraPalette.GetOpenMode();
}

// A navigator item the host cannot give counts as no camera.
void Survanto::OnCameraViewOpened(const API_NotifyViewEventType& event)
{
    const CameraUpdateScope update;
    API_Guid& station = navigatorPalette.trackedCamera;
    // Cleared first, so any failed lookup leaves no tracked camera.
    station = API_Guid {};
    API_Guid itemGuid = event.itemGuid;
    auto item = ClearedRecord<API_NavigatorItem>();
    if (HostNavigatorRequest(FourCC("GNIT"), &itemGuid, &item) == NoError && item.itemType == API_CameraNavItem &&
        item.elementGuid != API_Guid {})
    {
        // An unlinked camera leaves station empty, and the FollowStationCamera call that follows
        // then detaches the observer.
        station = HasLinkedElements(item.elementGuid) ? item.elementGuid : API_Guid {};
        keptProjection.cameraGuid = station;
        // station refers to navigatorPalette.trackedCamera, which FollowStationCamera reads, so
        // the guid must already be written.
        FollowStationCamera();
    }
    if (station == API_Guid {})
    {
        if (cameraPalette.GetOpenMode() != Closed) cameraPalette.Close();
    }
    else
    {
        if (cameraPalette.GetOpenMode() == Closed) cameraPalette.OpenPalette(CameraPaletteFlags);
        cameraPalette.ShowCameraDirection();
    }
    UpdateMainPalette();
}

// The observer follows the 3D window's sight while a station camera is remembered,
// whose view the main object keeps a copy of.
void Survanto::FollowStationCamera()
{
    Modeler::Sight* sight = nullptr;
    // Without a 3D window sight, the observer is neither attached nor detached.
    if (HostGet3DWindowSight(&sight) != NoError || sight == nullptr) return;
    if (navigatorPalette.trackedCamera == API_Guid {})
    {
        sight->Detach(cameraObserver);
        return;
    }
    // The sight's current camera is stored before attaching the observer.
    trackedCamera = sight->GetCamera();
    sight->Attach(cameraObserver);
}
