/*
 * Keeps the project's view databases and the state of its front window and current database, and
 * answers the add-on's database requests against them. Views of sections, elevations and interior
 * elevations are tied to an owning element through `owner`, while layouts and worksheets stand
 * alone. `CompleteDatabase` turns a partly filled `API_DatabaseInfo` into a full one, and
 * `MakeCurrent`, `ChangeWindow` and `ContainingDatabase` rely on it. `ViewDatabaseRequest`
 * dispatches each request code to one helper. The scenario verbs and facts at the end change and
 * report the same `ProjectModel` fields.
 */
#include "ViewDatabases.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "HostAngles.hpp"

namespace SimHost
{

namespace
{

// Event bits tested against each catch's mask in `NotifyViewEvent`; `add-view` sends
// `ViewInserted` and `delete-view` sends `ViewDeleted`.
constexpr std::int32_t ViewInserted = 1;
constexpr std::int32_t ViewDeleted = 4;

// The element type whose views a database kind shows, 0 for kinds of their own.
API_ElemTypeID OwnerTypeOf(std::int32_t type)
{
    switch (type)
    {
        case APIWind_SectionID: return API_CutPlaneID;
        case APIWind_ElevationID: return API_ElevationID;
        case APIWind_InteriorElevationID: return API_InteriorElevationID;
        default: return 0;
    }
}

// The inverse of `OwnerTypeOf`: it maps an element type to the view kind that `MakeElementView`
// gives it, or to 0 for elements that get no view.
std::int32_t ViewKindOfElement(API_ElemTypeID type)
{
    switch (type)
    {
        case API_CutPlaneID: return APIWind_SectionID;
        case API_ElevationID: return APIWind_ElevationID;
        case API_InteriorElevationID: return APIWind_InteriorElevationID;
        default: return 0;
    }
}

// These kinds have no owning element, so a view of them can only be found by its `unId`.
bool IsOwnKind(std::int32_t type) { return type == APIWind_LayoutID || type == APIWind_WorksheetID; }

// Floor plan, 3D model, the element-owned kinds and the own kinds; `MakeCurrent` and
// `ChangeWindow` reject every other type with `APIERR_BADPARS`.
bool IsDatabaseKind(std::int32_t type)
{
    return type == APIWind_FloorPlanID || type == APIWind_3DModelID || OwnerTypeOf(type) != 0 || IsOwnKind(type);
}

// The kind of the database list a request asks for.
std::int32_t ListedKind(std::int32_t code)
{
    // Any other code gives 0, which both `IsViewDatabaseRequest` and the dispatcher read as "not a
    // list request".
    if (code == FourCC("GSDI")) return APIWind_SectionID;
    if (code == FourCC("GEDI")) return APIWind_ElevationID;
    if (code == FourCC("GIED")) return APIWind_InteriorElevationID;
    if (code == FourCC("GLDI")) return APIWind_LayoutID;
    if (code == FourCC("GWDI")) return APIWind_WorksheetID;
    return 0;
}

// Stops at the first NUL or at `size`, whichever comes first, so a record buffer without a
// terminator is read only within its bounds.
std::string CText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// Only the identity, owner and names are written, so a caller's `segmentNumber` and other fields
// are left as they were.
void FillFrom(const ViewDatabase& view, API_DatabaseInfo& database)
{
    database.typeID = view.type;
    database.databaseUnId = view.unId;
    database.elementGuid = view.owner;
    database.name = GS::UniString(view.name);
    database.ref = GS::UniString(view.ref);
}

// A 1-based position in the element list, so the third stored element gives 3; 0 means the guid
// was not found.
int ElementNumber(const ProjectModel& model, const API_Guid& guid)
{
    for (std::size_t i = 0; i < model.content.elements.size(); ++i)
        if (model.content.elements[i].record.header.guid == guid) return static_cast<int>(i) + 1;
    return 0;
}

// With no stored view for `frontWindowUnId`, for example the floor plan, only the type and id are
// filled and the names stay cleared.
GSErrCode FrontWindow(const ProjectModel& model, API_DatabaseInfo& window)
{
    window = ClearedRecord<API_DatabaseInfo>();
    window.typeID = model.frontWindow;
    window.databaseUnId = model.frontWindowUnId;
    if (const ViewDatabase* view = FindView(model, model.frontWindowUnId)) FillFrom(*view, window);
    return NoError;
}

// Validation works on a copy, so `currentDatabase` changes only when the whole request succeeds.
GSErrCode MakeCurrent(ProjectModel& model, const API_DatabaseInfo& wanted)
{
    if (!IsDatabaseKind(wanted.typeID)) return APIERR_BADPARS;
    API_DatabaseInfo database = wanted;
    if (!CompleteDatabase(model, database)) return APIERR_BADID;
    model.currentDatabase = database;
    return NoError;
}

// The caller's type must match the stored view's type; a known `unId` asked for under another kind
// gives `APIERR_BADID`.
GSErrCode DatabaseInfo(const ProjectModel& model, API_DatabaseInfo& database)
{
    const ViewDatabase* view = FindView(model, database.databaseUnId);
    if (view == nullptr || view->type != database.typeID) return APIERR_BADID;
    FillFrom(*view, database);
    return NoError;
}

// The list is cleared first, so a kind with no views returns an empty list along with `NoError`.
GSErrCode ListViews(const ProjectModel& model, std::int32_t kind, std::vector<API_Guid>& list)
{
    list.clear();
    for (const ViewDatabase& view : model.content.views)
        if (view.type == kind) list.push_back(view.unId);
    return NoError;
}

// Only layouts and worksheets can be made here, because element-owned views come from
// `MakeElementView`. The caller's record is then filled with the new `unId`.
GSErrCode NewView(ProjectModel& model, API_DatabaseInfo& database)
{
    if (!IsOwnKind(database.typeID)) return APIERR_BADPARS;
    ViewDatabase view;
    view.type = database.typeID;
    view.unId = model.NewGuid();
    view.name = database.name.ToUtf8();
    view.ref = database.ref.ToUtf8();
    model.content.views.push_back(view);
    model.MarkChanged();
    FillFrom(view, database);
    return NoError;
}

// An element without a stored view is reported as drawn on the floor plan. The result of
// `CompleteDatabase` is ignored, so a stale view record is still returned as stored.
GSErrCode ContainingDatabase(const ProjectModel& model, const API_Guid& element, API_DatabaseInfo& database)
{
    const StoredElement* stored = model.Find(element);
    if (stored == nullptr) return APIERR_BADID;
    database = ClearedRecord<API_DatabaseInfo>();
    if (stored->view)
    {
        database = *stored->view;
        CompleteDatabase(model, database);
    }
    else
    {
        database.typeID = APIWind_FloorPlanID;
    }
    return NoError;
}

// Only the floor plan's view is turned; every other view shows its plane as it is.
void ViewTransformation(const ProjectModel& model, API_Tranmat& tranmat)
{
    // Only the floor plan uses `planRotation`; e.g. after `view-rotation 90` the angle is π/2, c
    // is 0 and s is 1, so x maps to y.
    const double angle = model.currentDatabase.typeID == APIWind_FloorPlanID ? model.planRotation : 0.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // A 3×4 row-major matrix that turns about z and has zero translation in the fourth column of
    // each row.
    const double rows[12] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0};
    std::copy(std::begin(rows), std::end(rows), std::begin(tranmat.tmx));
}

GSErrCode Zoom(const ProjectModel& model, API_Box* box, API_Tranmat* tranmat)
{
    // Without a stored zoom the box defaults to 0,0 to 10,10. Either output pointer may be null,
    // and a null pointer is skipped.
    if (box != nullptr) *box = model.zoom ? *model.zoom : API_Box {0.0, 0.0, 10.0, 10.0};
    if (tranmat != nullptr) ViewTransformation(model, *tranmat);
    return NoError;
}

// Removes the owning element, every element drawn in the view, then the view itself, and marks the
// model changed.
void DeleteView(ProjectModel& model, const ViewDatabase& view)
{
    // Both ids are copied first, because the erasures below may remove the record that `view`
    // refers to.
    const API_Guid unId = view.unId;
    const API_Guid owner = view.owner;
    model.content.elements.EraseIf([&](const StoredElement& e) {
        return (owner != APINULLGuid && e.record.header.guid == owner) || (e.view && e.view->databaseUnId == unId);
    });
    // For an element-owned view this also removes the view record and any elements that still name
    // the owner.
    if (owner != APINULLGuid) DropElementView(model, owner);
    auto& views = model.content.views;
    views.erase(std::remove_if(views.begin(), views.end(), [&](const ViewDatabase& v) { return v.unId == unId; }), views.end());
    model.MarkChanged();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// A null `unId` never matches, even if some view was stored with a null id.
const ViewDatabase* FindView(const ProjectModel& model, const API_Guid& unId)
{
    if (unId == APINULLGuid) return nullptr;
    for (const ViewDatabase& view : model.content.views)
        if (view.unId == unId) return &view;
    return nullptr;
}

// A null owner never matches, so layouts and worksheets, whose owner is null, are never found
// here.
const ViewDatabase* ViewOfElement(const ProjectModel& model, const API_Guid& owner)
{
    if (owner == APINULLGuid) return nullptr;
    for (const ViewDatabase& view : model.content.views)
        if (view.owner == owner) return &view;
    return nullptr;
}

void MakeElementView(ProjectModel& model, StoredElement& element)
{
    const std::int32_t kind = ViewKindOfElement(element.record.header.typeID);
    // Leaves the element unchanged when its type has no view kind or when it already owns a view,
    // so one element never gets two views.
    if (kind == 0 || ViewOfElement(model, element.record.header.guid) != nullptr) return;
    ViewDatabase view;
    view.type = kind;
    view.unId = model.NewGuid();
    view.owner = element.record.header.guid;
    // All three element kinds take their name and reference id from the `cutPlane` part of the
    // record.
    view.name = CText(element.record.cutPlane.name, sizeof element.record.cutPlane.name);
    view.ref = CText(element.record.cutPlane.referenceId, sizeof element.record.cutPlane.referenceId);
    model.content.views.push_back(view);
    // The new `unId` is written back to the element, so the element and its view point at each
    // other.
    element.record.cutPlane.viewDatabase = view.unId;
}

void DropElementView(ProjectModel& model, const API_Guid& owner)
{
    auto& views = model.content.views;
    // Only the first view with this owner is removed, and nothing happens if there is none.
    const auto found = std::find_if(views.begin(), views.end(), [&](const ViewDatabase& v) { return v.owner == owner; });
    if (found == views.end()) return;
    const API_Guid unId = found->unId;
    views.erase(found);
    // Removes elements drawn in the view, found either through the owner guid or through the
    // view's `unId`.
    model.content.elements.EraseIf(
        [&](const StoredElement& e) { return e.view && (e.view->elementGuid == owner || e.view->databaseUnId == unId); });
}

bool CompleteDatabase(const ProjectModel& model, API_DatabaseInfo& database)
{
    // Floor plan and 3D model need no lookup and are accepted as given.
    if (database.typeID == APIWind_FloorPlanID || database.typeID == APIWind_3DModelID) return true;
    const ViewDatabase* view = FindView(model, database.databaseUnId);
    // The element guid is used for the lookup only when no `unId` was given, so a wrong non-null
    // `unId` is never replaced by the owner's view.
    if (view == nullptr && database.databaseUnId == APINULLGuid) view = ViewOfElement(model, database.elementGuid);
    if (view != nullptr && view->type == database.typeID)
    {
        // The caller's segment is carried across the fill, so an interior elevation keeps the
        // segment it asked for.
        const std::int32_t segment = database.segmentNumber;
        FillFrom(*view, database);
        database.segmentNumber = segment;
        return true;
    }
    // A view named by an element the project does not know stays as it was given.
    return database.databaseUnId == APINULLGuid && !IsOwnKind(database.typeID);
}

// An element-owned kind counts as a view when it names its element, and an own kind counts when it
// names its `unId`.
bool IsViewDatabase(const API_DatabaseInfo& database)
{
    if (OwnerTypeOf(database.typeID) != 0) return database.elementGuid != APINULLGuid;
    return IsOwnKind(database.typeID) && database.databaseUnId != APINULLGuid;
}

// Must be checked before calling `ViewDatabaseRequest`, which handles every code that does not
// match an earlier branch as `GCDB`.
bool IsViewDatabaseRequest(std::int32_t code)
{
    return code == FourCC("GWIN") || code == FourCC("CDAT") || code == FourCC("GDBI") || ListedKind(code) != 0 ||
           code == FourCC("NDAT") || code == FourCC("GCDB") || code == FourCC("GZOM");
}

GSErrCode ViewDatabaseRequest(Host& host, std::int32_t code, void* par1, void* par2)
{
    ProjectModel& model = host.model_;
    host.Log("HostDatabaseRequest " + FourCCText(code));
    // Handled before the `par1` check, because `GZOM` takes either output as optional.
    if (code == FourCC("GZOM")) return Zoom(model, static_cast<API_Box*>(par1), static_cast<API_Tranmat*>(par2));
    // Every remaining request needs `par1`. Only the last branch, `GCDB`, also needs `par2`.
    if (par1 == nullptr) return APIERR_BADPARS;
    if (code == FourCC("GWIN")) return FrontWindow(model, *static_cast<API_DatabaseInfo*>(par1));
    if (code == FourCC("CDAT")) return MakeCurrent(model, *static_cast<const API_DatabaseInfo*>(par1));
    if (code == FourCC("GDBI")) return DatabaseInfo(model, *static_cast<API_DatabaseInfo*>(par1));
    if (ListedKind(code) != 0) return ListViews(model, ListedKind(code), *static_cast<std::vector<API_Guid>*>(par1));
    if (code == FourCC("NDAT")) return NewView(model, *static_cast<API_DatabaseInfo*>(par1));
    if (par2 == nullptr) return APIERR_BADPARS;
    return ContainingDatabase(model, *static_cast<const API_Guid*>(par1), *static_cast<API_DatabaseInfo*>(par2));
}

// The window info is copied into a database record and then checked the same way as in
// `MakeCurrent`.
GSErrCode ChangeWindow(Host& host, const API_WindowInfo& window)
{
    ProjectModel& model = host.model_;
    host.Log("HostAutomationRequest CHWD " + DatabaseKindName(window.typeID));
    API_DatabaseInfo database = window;
    if (!IsDatabaseKind(database.typeID)) return APIERR_BADPARS;
    if (!CompleteDatabase(model, database)) return APIERR_BADID;
    // This catches a section given with neither `unId` nor element, which `CompleteDatabase` lets
    // through: it names no view.
    if (database.typeID != APIWind_FloorPlanID && database.typeID != APIWind_3DModelID && !IsViewDatabase(database))
        return APIERR_BADID;
    BringToFront(model, database);
    return NoError;
}

// The front window and the current database are always set together here.
void BringToFront(ProjectModel& model, const API_DatabaseInfo& database)
{
    model.frontWindow = database.typeID;
    model.frontWindowUnId = database.databaseUnId;
    model.currentDatabase = database;
}

void BringFloorPlanToFront(ProjectModel& model)
{
    auto floorPlan = ClearedRecord<API_DatabaseInfo>();
    floorPlan.typeID = APIWind_FloorPlanID;
    BringToFront(model, floorPlan);
}

void NotifyViewEvent(Host& host, std::int32_t event)
{
    constexpr std::int32_t ProjectMap = 1;
    // Iterates over a copy, so a handler that adds or removes catches cannot disturb the loop.
    const std::vector<ViewEventCatch> catches = host.viewEvents_;
    for (const ViewEventCatch& caught : catches)
    {
        // Only catches on the project map whose mask contains this event bit and that have a
        // handler are called.
        if ((caught.mask & event) == 0 || caught.map != ProjectMap || caught.handler == nullptr) continue;
        auto notification = ClearedRecord<API_NotifyViewEventType>();
        notification.notifID = event;
        notification.mapId = caught.map;
        caught.handler(&notification);
    }
}

std::string DatabaseKindName(std::int32_t type)
{
    switch (type)
    {
        case APIWind_FloorPlanID: return "floorplan";
        case APIWind_SectionID: return "section";
        case APIWind_3DModelID: return "3d";
        case APIWind_LayoutID: return "layout";
        case APIWind_ElevationID: return "elevation";
        case APIWind_InteriorElevationID: return "interior-elevation";
        case APIWind_WorksheetID: return "worksheet";
        default: return std::to_string(type);
    }
}

// Elements not drawn in a view give an empty suffix, so the caller's text is unchanged.
std::string ViewText(const ProjectModel& model, const StoredElement& element)
{
    if (!element.view) return "";
    const API_DatabaseInfo& view = *element.view;
    if (IsOwnKind(view.typeID))
    {
        const ViewDatabase* own = FindView(model, view.databaseUnId);
        return " in " + DatabaseKindName(view.typeID) + " " + Quoted(own != nullptr ? own->name : "?");
    }
    std::string text =
        " in " + DatabaseKindName(view.typeID) + " of element " + std::to_string(ElementNumber(model, view.elementGuid));
    // Segments are stored from 0 and shown from 1; segment number 0 prints "segment 1".
    if (view.typeID == APIWind_InteriorElevationID) text += " segment " + std::to_string(view.segmentNumber + 1);
    return text;
}

namespace
{

// Views without a stored record, such as the floor plan, show only the kind name.
std::string ViewName(const ProjectModel& model, std::int32_t kind, const API_Guid& unId)
{
    std::string text = DatabaseKindName(kind);
    if (const ViewDatabase* view = FindView(model, unId)) text += " " + Quoted(view->name);
    return text;
}

// Wraps a verb body so that it runs only once a host is started; otherwise the scenario fails with
// a message.
ScenarioVerb OnHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

}  // namespace

void AddViewFacts(const Host& host, Facts& facts)
{
    const ProjectModel& model = host.model_;
    std::string views;
    for (const ViewDatabase& view : model.content.views)
        views += (views.empty() ? "" : " ") + DatabaseKindName(view.type) + ":" + Quoted(view.name) + "[" + view.ref + "]";
    facts["views"] = views.empty() ? "none" : views;
    facts["front-view"] = ViewName(model, model.frontWindow, model.frontWindowUnId);
    facts["current-view"] = ViewName(model, model.currentDatabase.typeID, model.currentDatabase.databaseUnId);
}

void AddViewVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("add-view layout|worksheet <name>", OnHost([](Scenario& s, Host& host, std::istringstream& args) {
                  std::string kind;
                  args >> kind;
                  const std::string name = Scenario::Rest(args);
                  auto database = ClearedRecord<API_DatabaseInfo>();
                  // Any other kind word becomes 0 and gives a usage failure, as does a missing
                  // name.
                  database.typeID = kind == "layout" ? APIWind_LayoutID : kind == "worksheet" ? APIWind_WorksheetID : 0;
                  if (database.typeID == 0 || name.empty()) return s.FailUsage();
                  database.name = GS::UniString(name);
                  database.ref = GS::UniString(name);
                  // The reference id is set to the name, and the insertion event is sent only
                  // after the view exists.
                  if (NewView(host.model_, database) != NoError) return s.Fail("the host made no view");
                  NotifyViewEvent(host, ViewInserted);
                  return true;
              }));
    verbs.Add("delete-view <name>", OnHost([](Scenario& s, Host& host, std::istringstream& args) {
                  const std::string name = Scenario::Rest(args);
                  for (const ViewDatabase& view : host.model_.content.views)
                      if (view.name == name)
                      {
                          // Passes a copy, because `DeleteView` erases the vector being iterated;
                          // the loop returns at once, so it never advances over the erased entry.
                          DeleteView(host.model_, ViewDatabase(view));
                          NotifyViewEvent(host, ViewDeleted);
                          return true;
                      }
                  return s.Fail("no view named \"" + name + "\"");
              }));
    verbs.Add("view-rotation <degrees>", OnHost([](Scenario& s, Host& host, std::istringstream& args) {
                  double degrees = 0.0;
                  if (!(args >> degrees) || !std::isfinite(degrees)) return s.FailUsage();
                  // Stored in radians, e.g. 180 degrees becomes π; non-finite input is rejected.
                  host.model_.planRotation = degrees * Pi / 180.0;
                  return true;
              }));
}

}  // namespace SimHost
