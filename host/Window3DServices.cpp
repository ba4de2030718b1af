/*
 * Connects the 3D window to the add-on and to scenarios. `Projection3DRequest` reads or sets the
 * projection, and on setting either applies the given points or looks through a camera element by
 * way of `LookThroughCameraElement`. The sight service hands out the window's own sight. Scenario
 * verbs move the camera, and `print-3d` also reads dialog item values. Facts report the camera
 * description and the redraw and sight-notification counts.
 */
#include "Window3DServices.hpp"

#include <sstream>

#include "DG/DG.hpp"
#include "HostAngles.hpp"
#include "ServiceTable.hpp"

namespace SimHost
{

namespace
{

GSErrCode Get3DWindowSight(HostToken token, Modeler::Sight** sight)
{
    Host& host = Host::From(token);
    host.Log("HostGet3DWindowSight");
    if (sight == nullptr) return APIERR_BADPARS;
    *sight = &host.window3D_.GetSight();
    return NoError;
}

ScenarioVerb OnWindow(std::function<bool(Scenario&, Window3D&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, host->window3D_, args) : scenario.Fail("this action needs a started host");
    };
}

// Reads a dialog number and then item numbers, appending each item's value as " n". With no dialog
// number read, `read` stays true and no values come back. A dialog without items, or a token that
// is not a number after it, sets `read` to false.
std::string ItemValues(std::istringstream& args, bool& read)
{
    short dialog = 0, item = 0;
    std::string values;
    read = true;
    if (!(args >> dialog)) return values;
    while (args >> item) values += " " + std::to_string(static_cast<long>(DG::GetItemValue(dialog, item)));
    read = args.eof() && !values.empty();
    return values;
}

// A camera element's view: its points, roll and view cone turned into degrees.
Modeler::Camera ViewOf(const API_CameraType& element)
{
    // The element's roll and view cone are multiplied by `DegreesPerRadian` into the degrees that
    // `SetView` receives here; the projection is always perspective.
    Modeler::Camera camera;
    camera.SetView(Modeler::Camera::PerspectiveProjection, 0.0, {element.position.x, element.position.y, element.cameraZ},
                   {element.target.x, element.target.y, element.targetZ}, element.rollAngle * DegreesPerRadian,
                   element.viewCone * DegreesPerRadian, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0);
    return camera;
}

}  // namespace

void LookThroughCameraElement(Host& host, const API_Guid& camera)
{
    const StoredElement* element = host.model_.Find(camera);
    // A guid that is not a camera element is still followed, but the window keeps its current
    // camera.
    const bool isCamera = element != nullptr && element->record.header.typeID == API_CameraID;
    const Modeler::Camera view = isCamera ? ViewOf(element->record.camera) : Modeler::Camera {};
    host.window3D_.FollowCamera(camera, isCamera ? &view : nullptr);
}

void FillWindow3DServices(HostServiceTable& table) { SIMHOST_SET_SERVICE(table, HostGet3DWindowSight, Get3DWindowSight); }

GSErrCode Projection3DRequest(Host& host, std::int32_t code, void* par1, void* par2)
{
    if (par1 == nullptr) return APIERR_BADPARS;
    // `GP3D` reads the projection; any other code reaches here as a set request.
    if (code == FourCC("GP3D"))
    {
        *static_cast<API_3DProjectionInfo*>(par1) = host.window3D_.GetProjection();
        return NoError;
    }
    const auto& projection = *static_cast<const API_3DProjectionInfo*>(par1);
    // `par2` is optional; when null, the given points are applied.
    const bool followsCamera = par2 != nullptr && *static_cast<const bool*>(par2);
    // Every set request is recorded before it is applied, including ones that `SetProjection` then
    // rejects.
    host.projections_.push_back({projection, followsCamera});
    if (!followsCamera) return host.window3D_.SetProjection(projection);
    LookThroughCameraElement(host, projection.cameraGuid);
    return NoError;
}

GSErrCode Redraw3DWindow(Host& host)
{
    host.Log("HostAutomationRequest RDRW");
    // Each call adds to the count that the `redraws-3d` fact and `print-3d` report.
    host.window3D_.Redraw();
    return NoError;
}

void AddWindow3DFacts(const Host& host, Facts& facts)
{
    const Window3D& window = host.window3D_;
    facts["camera-3d"] = window.Describe();
    facts["redraws-3d"] = std::to_string(window.GetRedrawCount());
    facts["sight-notifications"] = std::to_string(window.GetSight().GetNotificationCount());
}

void AddWindow3DVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("walk-3d <forward> [<left> [<up>]]", OnWindow([](Scenario& s, Window3D& window, std::istringstream& args) {
                  double forward = 0.0, left = 0.0, up = 0.0;
                  // `left` and `up` are optional: a missing value at the end of input keeps 0, and
                  // a value that is not a number gives a usage failure.
                  if (!(args >> forward) || (!(args >> left) && !args.eof()) || (!(args >> up) && !args.eof()))
                      return s.FailUsage();
                  window.Walk(forward, left, up);
                  return true;
              }));
    verbs.Add("turn-3d <left degrees> [<up degrees>]", OnWindow([](Scenario& s, Window3D& window, std::istringstream& args) {
                  double left = 0.0, up = 0.0;
                  if (!(args >> left) || (!(args >> up) && !args.eof())) return s.FailUsage();
                  window.Turn(left, up);
                  return true;
              }));
    verbs.Add("orbit-3d <degrees>", OnWindow([](Scenario& s, Window3D& window, std::istringstream& args) {
                  double degrees = 0.0;
                  if (!(args >> degrees)) return s.FailUsage();
                  window.Orbit(degrees);
                  return true;
              }));
    verbs.Add("zoom-3d <view cone in degrees, above 0 and below 180>",
              OnWindow([](Scenario& s, Window3D& window, std::istringstream& args) {
                  double cone = 0.0;
                  // `Zoom` returns false outside (0,180), and that also gives a usage failure.
                  if (!(args >> cone) || !window.Zoom(cone)) return s.FailUsage();
                  return true;
              }));
    verbs.Add("print-3d [<dialog> <item>...]", OnWindow([](Scenario& s, Window3D& window, std::istringstream& args) {
                  bool read = false;
                  const std::string values = ItemValues(args, read);
                  if (!read) return s.FailUsage();
                  // Items are printed only when some were asked for, e.g. "... items 1 0 redraws
                  // 2".
                  s.Out() << window.Describe() << (values.empty() ? "" : " items" + values) << " redraws "
                          << window.GetRedrawCount() << "\n";
                  return true;
              }));
}

}  // namespace SimHost
