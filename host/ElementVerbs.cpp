// The facts scenarios read of the project's elements, layers, storeys and views,
// and the verbs with which a scenario sets them up or acts as the user.
#include "ElementServices.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

#include "ElementDefaults.hpp"
#include "ElementDescriptions.hpp"
#include "HostAngles.hpp"
#include "NumberText.hpp"
#include "OpeningElements.hpp"
#include "PictureElements.hpp"
#include "SectionViews.hpp"
#include "SelectionServices.hpp"
#include "ViewDatabases.hpp"

namespace SimHost
{

namespace
{

// Joins the parts with single spaces, so {"wall:2", "slab:1"} gives "wall:2 slab:1"; an empty list
// gives the `none` text, "none" unless the caller passes another.
std::string Join(const std::vector<std::string>& parts, const std::string& none = "none")
{
    if (parts.empty()) return none;
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

// The name the facts and the front-window verb use for a window or database kind; front-window
// matches its argument against these names.
std::string DatabaseName(std::int32_t type) { return DatabaseKindName(type); }

// Finds the first parameter called `name` in the tool's memo and prints its value to 12 digits;
// "-" when the tool has no such parameter.
std::string ParameterOf(const ToolDefaults& defaults, const char* name)
{
    for (const API_AddParType& p : defaults.memo.params)
        if (std::string(p.name) == name) return NumberText(p.value, 12);
    return "-";
}

// The sizes and angles that the measuring tools write into a tool's defaults.
std::string DefaultSizes(API_ElemTypeID type, const ToolDefaults& defaults)
{
    // The record holds every kind's fields, and the switch picks the fields that belong to the
    // tool.
    const API_Element& e = defaults.record;
    switch (type)
    {
        case API_BeamID: return "width " + NumberText(e.beam.width, 12) + " height " + NumberText(e.beam.height, 12);
        case API_ColumnID:
            return "size " + NumberText(e.column.width, 12) + "x" + NumberText(e.column.depth, 12) + " rotation " +
                   NumberText(e.column.axisRotationAngle, 12);
        // Every other type reads the object record's angle and the "a" and "b" memo parameters;
        // AddElementFacts sends objects and lamps here.
        default:
            return "angle " + NumberText(e.object.angle, 12) + " a " + ParameterOf(defaults, "a") + " b " +
                   ParameterOf(defaults, "b");
    }
}

// The element's number as the verbs count it: its position in the element list plus one, so the
// first element is 1. Returns 0 for a guid not in the list.
int ElementNumber(const ProjectModel& model, const API_Guid& guid)
{
    for (std::size_t i = 0; i < model.content.elements.size(); ++i)
        if (model.content.elements[i].record.header.guid == guid) return static_cast<int>(i) + 1;
    return 0;
}

// The storey's index, and its name in quotes when it has one.
std::string StoreyText(const ProjectModel& model, std::int16_t index)
{
    const std::string name = model.StoreyName(index);
    // For example, storey 2 named Roof gives `2 "Roof"`, and storey 0 with no name gives `0`.
    return std::to_string(index) + (name.empty() ? "" : " \"" + name + "\"");
}

using KindCounts = std::map<API_ElemTypeID, int>;

// How many elements of each kind stand on each storey, as "elements" counts them;
// what is drawn in a view belongs to that view.
std::map<std::int16_t, KindCounts> ElementsByStorey(const ProjectModel& model)
{
    // Both map levels default-construct on first use, so a storey or kind gets an entry only when
    // some element counts toward it.
    std::map<std::int16_t, KindCounts> storeys;
    for (const StoredElement& e : model.content.elements)
        if (!e.view) ++storeys[e.record.header.floorInd][e.record.header.typeID];
    return storeys;
}

// Builds the same "kind:count" form as the "elements" fact, ordered by type id, and gives "none"
// for a storey with no elements.
std::string KindCountsText(const KindCounts& counts)
{
    std::vector<std::string> parts;
    for (const auto& [type, count] : counts) parts.push_back(ElemTypeName(type) + ":" + std::to_string(count));
    return Join(parts);
}

bool ReadStoreyIndex(std::istringstream& args, const ProjectModel& model, std::int16_t& index)
{
    // The value is read as an int and range-checked before narrowing, so 40000 fails here instead
    // of wrapping to a negative storey index.
    int read = 0;
    if (!(args >> read) || read < std::numeric_limits<std::int16_t>::min() || read > std::numeric_limits<std::int16_t>::max())
        return false;
    // `index` is written before the existence check, so on a false return it may hold a valid
    // number for a storey the model lacks.
    index = static_cast<std::int16_t>(read);
    return model.content.storeyLevels.count(index) != 0;
}

using ModelVerb = std::function<bool(Scenario&, Host&, ProjectModel&, std::istringstream&)>;

// Wraps a verb body that works on the model. A scenario run before the host starts fails with one
// message instead of reaching the body, and the body gets the host's own model to change in place.
ScenarioVerb OnModel(ModelVerb body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        if (host == nullptr) return scenario.Fail("this action needs a started host");
        return body(scenario, *host, host->model_, args);
    };
}

// Builds the hide, show, lock and unlock layer verbs from a single body: `set` ORs the flag into
// the layer's flags and clearing ANDs it out, leaving the other flags as they were.
ScenarioVerb LayerFlagVerb(std::int32_t flag, bool set)
{
    return OnModel([flag, set](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
        int index = 0;
        if (!(args >> index)) return scenario.Fail("a layer index is needed");
        // The layer must already exist; unlike add-layer, this verb never creates one.
        const auto it = model.content.layers.find(static_cast<std::int16_t>(index));
        if (it == model.content.layers.end()) return scenario.Fail("no layer " + std::to_string(index));
        it->second.flags = set ? (it->second.flags | flag) : (it->second.flags & ~flag);
        return true;
    });
}

// Reads a 1-based element number and returns a pointer into the element list; it stays valid only
// while that list is not resized. On a bad or out-of-range number it has already reported the
// failure, so callers just return false.
StoredElement* NthElement(Scenario& scenario, ProjectModel& model, std::istringstream& args)
{
    std::size_t n = 0;
    if (!(args >> n) || n < 1 || n > model.content.elements.size())
    {
        scenario.Fail("no such element");
        return nullptr;
    }
    return &model.content.elements[n - 1];
}

// The element whose view a section-type window shows, and for an interior
// elevation the segment (from 1); a window without an element shows none.
bool ReadViewOwner(Scenario& scenario, ProjectModel& model, std::istringstream& args, API_DatabaseInfo& view)
{
    // With no number left on the line the window shows no element, and the view keeps the cleared
    // guid the caller started with.
    std::size_t n = 0;
    if (!(args >> n)) return true;
    // The element must exist and its type must be the cut-plane type that this window kind shows;
    // a window kind with no cut-plane type (0) rejects any number.
    if (n < 1 || n > model.content.elements.size() || CutPlaneTypeOfWindow(view.typeID) == 0 ||
        model.content.elements[n - 1].record.header.typeID != CutPlaneTypeOfWindow(view.typeID))
        return scenario.Fail("element " + std::to_string(n) + " has no view of that kind");
    const StoredElement& owner = model.content.elements[n - 1];
    view.elementGuid = owner.record.header.guid;
    std::int32_t segment = 1;
    // The segment must lie between 1 and the element's segment count, with at least 1 allowed when
    // the count is 0, and it is stored 0-based: segment 2 becomes segmentNumber 1.
    if (!Scenario::OptionalNumber(args, segment, 1, std::max(1, owner.record.cutPlane.segmentCount)))
        return scenario.Fail("no such segment");
    view.segmentNumber = segment - 1;
    return true;
}

// "3" or "3,4": elements by their number (from 1).
bool ElementsListed(Scenario& scenario, ProjectModel& model, std::istringstream& args, std::vector<API_Guid>& guids)
{
    // The list is a single token without spaces, so "3,4" works but "3, 4" reads only "3,".
    std::string list;
    args >> list;
    std::istringstream numbers(list);
    for (std::string number; std::getline(numbers, number, ',');)
    {
        std::istringstream one(number);
        // Each piece is checked by NthElement first, which also reports the failure, so stoul only
        // sees a number that is already known to be in range.
        if (NthElement(scenario, model, one) == nullptr) return false;
        guids.push_back(model.content.elements[std::stoul(number) - 1].record.header.guid);
    }
    // An empty list, as when the line ends early, fails here; Fail is only called when no guid was
    // collected.
    return !guids.empty() || scenario.Fail("no such element");
}

bool ReadUserTransformation(std::istringstream& args, API_ActTranPars& t)
{
    std::string kind;
    args >> kind;
    // The record is cleared first, so fields that the chosen edit does not read stay zero.
    t = ClearedRecord<API_ActTranPars>();
    if (kind == "drag")
    {
        t.typeID = FourCC("DRAG");
        return static_cast<bool>(args >> t.displacement.x >> t.displacement.y >> t.displacementZ);
    }
    if (kind == "elevate")
    {
        t.typeID = FourCC("ELEV");
        return static_cast<bool>(args >> t.displacementZ);
    }
    if (kind == "rotate")
    {
        // Rotation is stored as a cosine and sine, not an angle: 90 degrees gives cosAngle 0 and
        // sinAngle 1.
        double degrees = 0.0;
        t.typeID = FourCC("ROTZ");
        if (!(args >> t.origin.x >> t.origin.y >> degrees)) return false;
        t.cosAngle = std::cos(degrees * Pi / 180.0);
        t.sinAngle = std::sin(degrees * Pi / 180.0);
        return true;
    }
    if (kind == "mirror")
    {
        // A mirror is given by a point on the axis and the axis direction.
        t.typeID = FourCC("MIRR");
        return static_cast<bool>(args >> t.origin.x >> t.origin.y >> t.axisVector.x >> t.axisVector.y);
    }
    // An unknown edit name fails, and so does a known one whose numbers are missing.
    return false;
}

}  // namespace

void AddElementFacts(const Host& host, Facts& facts)
{
    const ProjectModel& model = host.model_;
    std::map<API_ElemTypeID, int> counts;
    // This count includes the elements that belong to views, unlike the per-storey counts below.
    for (const StoredElement& e : model.content.elements) ++counts[e.record.header.typeID];
    std::vector<std::string> parts;
    for (const auto& [type, count] : counts) parts.push_back(ElemTypeName(type) + ":" + std::to_string(count));
    facts["elements"] = Join(parts);
    for (std::size_t i = 0; i < model.content.elements.size(); ++i)
    {
        const StoredElement& element = model.content.elements[i];
        // Each element's key uses its 1-based number, the same number the element verbs take.
        facts["element " + std::to_string(i + 1)] = DescribeElement(element) + ViewText(model, element);
        // The thickness to full precision, where the description rounds it.
        if (element.record.header.typeID == API_WallID)
            facts["thickness " + std::to_string(i + 1)] = NumberText(element.record.wall.thickness, 12);
    }
    facts["undo-steps"] = std::to_string(model.undoSteps.size());
    // Only these four tools report their sizes, and only for the defaults stored under subtype 0.
    for (const API_ElemTypeID type : {API_BeamID, API_ColumnID, API_ObjectID, API_LampID})
    {
        // A tool nobody has touched yet has the host's own defaults.
        const auto defaults = model.content.defaults.find({type, 0});
        // Built every time through the loop but used only when the model has no stored defaults
        // for the tool.
        ToolDefaults initial;
        initial.record = InitialDefaults(type, 0);
        facts["defaults " + ElemTypeName(type)] =
            DefaultSizes(type, defaults != model.content.defaults.end() ? defaults->second : initial);
    }
    parts.clear();
    for (const auto& [index, layer] : model.content.layers)
    {
        std::string text = std::to_string(index) + ":" + layer.name;
        if ((layer.flags & APILay_Hidden) != 0) text += "[hidden]";
        if ((layer.flags & APILay_Locked) != 0) text += "[locked]";
        parts.push_back(text);
    }
    facts["layers"] = Join(parts);
    parts.clear();
    // A selected guid that is not in the element list shows as 0.
    for (const API_Neig& n : model.selection) parts.push_back(std::to_string(ElementNumber(model, n.guid)));
    facts["selection"] = Join(parts);
    // The zoom is optional; without one the fact reads "none".
    facts["zoom"] = model.zoom ? "(" + NumberText(model.zoom->xMin, 12) + "," + NumberText(model.zoom->yMin, 12) + ")-(" +
                                     NumberText(model.zoom->xMax, 12) + "," + NumberText(model.zoom->yMax, 12) + ")"
                               : "none";
    parts.clear();
    for (const auto& [index, level] : model.content.storeyLevels)
        parts.push_back(std::to_string(index) + ":" + NumberText(level, 12));
    facts["storeys"] = Join(parts);
    facts["storey"] = StoreyText(model, model.currentStorey);
    std::map<std::int16_t, KindCounts> onStorey = ElementsByStorey(model);
    // Every storey gets a key, even one with no elements: onStorey's operator[] adds an empty
    // count, which prints as "none".
    for (const auto& [index, level] : model.content.storeyLevels)
        facts["elements on storey " + std::to_string(index)] = KindCountsText(onStorey[index]);
    facts["front-window"] = DatabaseName(model.frontWindow);
    facts["database"] = DatabaseName(model.currentDatabase.typeID);
    facts["offset"] = NumberText(model.content.locationOffset.x, 12) + " " + NumberText(model.content.locationOffset.y, 12);
    // The other fact groups are added after these, so a key they share with this function takes
    // their value.
    AddSelectionFacts(host, facts);
    AddViewFacts(host, facts);
    AddPictureFacts(host, facts);
    AddOpeningFacts(host, facts);
}

// Verbs:
//   add-layer <index> <name>  |  hide-layer, show-layer, lock-layer, unlock-layer, delete-layer <index>
//   tool-layer <type> <layer>        the tool default's layer
//   add-storey <index> <level> [name]   storeys stay contiguous
//   name-storey <index> <name>
//   storey-numbers-from-one          the storey numbering counts storey 0 as 1
//   go-to-storey <index>             the storey's floor plan in front: what is made
//                                    from the floor plan goes on that storey
//   front-window <floorplan|section|3d|elevation|interior-elevation> [n [segment]]
//                                    a section-type window shows the view of the nth
//                                    element (from 1), an interior elevation one segment (from 1)
//   offset <x> <y>                   the project location offset
//   lock-element <n>                 the nth element (from 1)
//   unlock-element <n>
//   user-edit <n>[,<m>...] drag dx dy dz | elevate dz | rotate cx cy degrees | mirror px py ax ay
//                                    one edit of all of them
//   user-delete <n>
//   user-copy <n>[,<m>...] <dx> <dy> <dz>   copies, moved
//   user-place <library index> <x> <y> <z> [degrees]   an object placed from the library
//   undo
void AddElementVerbs(ScenarioVerbs& verbs)
{
    // The other verb groups are registered first, before the verbs of this file.
    AddSelectionVerbs(verbs);
    AddSectionVerbs(verbs);
    AddViewVerbs(verbs);
    AddPictureVerbs(verbs);
    AddOpeningVerbs(verbs);
    verbs.Add("add-layer <index from 1> <name>",
              OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  int index = 0;
                  // Index 0 and negative indices are refused, and 32767 is the largest value that
                  // fits the 16-bit layer key.
                  if (!(args >> index) || index <= 0 || index > 32767) return scenario.Fail("a layer index from 1 is needed");
                  // Adding over an existing index replaces that layer, and its hidden and locked
                  // flags are cleared.
                  model.content.layers[static_cast<std::int16_t>(index)] = LayerEntry {Scenario::Rest(args), 0};
                  return true;
              }));
    verbs.Add("hide-layer <index>", LayerFlagVerb(APILay_Hidden, true));
    verbs.Add("show-layer <index>", LayerFlagVerb(APILay_Hidden, false));
    verbs.Add("lock-layer <index>", LayerFlagVerb(APILay_Locked, true));
    verbs.Add("unlock-layer <index>", LayerFlagVerb(APILay_Locked, false));
    verbs.Add("delete-layer <index>", OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  int index = 0;
                  // erase returns how many entries it removed, so an index without a layer fails
                  // here, just as unreadable input does.
                  if (!(args >> index) || model.content.layers.erase(static_cast<std::int16_t>(index)) == 0)
                      return scenario.Fail("no such layer");
                  return true;
              }));
    verbs.Add("tool-layer <type> <layer>", OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  int type = 0, layer = 0;
                  // The type is given as its numeric id and must be one the host knows; the layer
                  // number is not checked against the layers.
                  if (!(args >> type >> layer) || !IsKnownType(type)) return scenario.Fail("tool-layer <type> <layer>");
                  model.DefaultsFor(type, 0).record.header.layer = static_cast<std::int16_t>(layer);
                  return true;
              }));
    verbs.Add("add-storey <index> <level> [name]",
              OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  int index = 0;
                  double level = 0.0;
                  if (!(args >> index >> level)) return scenario.Fail("add-storey <index> <level> [name]");
                  auto& levels = model.content.storeyLevels;
                  // The first storey can have any index, and an existing index may be set again; a
                  // new index must sit right below the lowest or right above the highest. With
                  // storeys 0 and 1, both 2 and -1 are accepted, but 3 fails.
                  if (!levels.empty() && levels.count(static_cast<std::int16_t>(index)) == 0 &&
                      index != levels.begin()->first - 1 && index != levels.rbegin()->first + 1)
                      return scenario.Fail("storeys must stay contiguous");
                  levels[static_cast<std::int16_t>(index)] = level;
                  // The name is whatever remains on the line, so re-adding a storey without a name
                  // clears its old name.
                  model.content.storeyNames[static_cast<std::int16_t>(index)] = Scenario::Rest(args);
                  return true;
              }));
    verbs.Add("name-storey <index of a storey> <name>",
              OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  int index = 0;
                  if (!(args >> index) || model.content.storeyLevels.count(static_cast<std::int16_t>(index)) == 0)
                      return scenario.Fail("name-storey <index of a storey> <name>");
                  model.content.storeyNames[static_cast<std::int16_t>(index)] = Scenario::Rest(args);
                  return true;
              }));
    verbs.Add("storey-numbers-from-one", OnModel([](Scenario&, Host&, ProjectModel& model, std::istringstream&) {
                  model.storeysNumberedFromOne = true;
                  return true;
              }));
    verbs.Add("go-to-storey <index of a storey>",
              OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  std::int16_t index = 0;
                  if (!ReadStoreyIndex(args, model, index)) return scenario.FailUsage();
                  // The storey is made current before the floor plan comes to the front, so the
                  // floor plan that comes forward is that storey's.
                  MakeStoreyCurrent(model, index);
                  BringFloorPlanToFront(model);
                  return true;
              }));
    verbs.Add(
        "front-window floorplan|section|3d|elevation|interior-elevation [n [segment]]",
        OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
            std::string name;
            args >> name;
            // The window name is matched against these five kinds only, even though DatabaseName
            // can name other kinds.
            for (const std::int32_t type :
                 {APIWind_FloorPlanID, APIWind_SectionID, APIWind_3DModelID, APIWind_ElevationID, APIWind_InteriorElevationID})
                if (DatabaseName(type) == name)
                {
                    auto view = ClearedRecord<API_DatabaseInfo>();
                    view.typeID = type;
                    // ReadViewOwner has already reported its own failure, so this just passes on
                    // false.
                    if (!ReadViewOwner(scenario, model, args, view)) return false;
                    // The view is completed from the model before it is brought to the front.
                    CompleteDatabase(model, view);
                    BringToFront(model, view);
                    return true;
                }
            // For an unknown name the message adds the close window names, when there are any.
            const std::string nearest = NearestNamesText(name, {"floorplan", "section", "3d", "elevation", "interior-elevation"});
            return scenario.Fail("unknown window '" + name + "'" + (nearest.empty() ? "" : " (" + nearest + ")"));
        }));
    verbs.Add("offset <x> <y>", OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  // The coordinate is only used after both numbers have been read.
                  API_Coord offset;
                  if (!(args >> offset.x >> offset.y)) return scenario.Fail("offset <x> <y>");
                  model.content.locationOffset = offset;
                  return true;
              }));
    verbs.Add("lock-element <n>", OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  StoredElement* element = NthElement(scenario, model, args);
                  if (element == nullptr) return false;
                  // lockId 1 marks the element as locked and 0 as free; no other lock id is used
                  // here.
                  element->record.header.lockId = 1;
                  return true;
              }));
    verbs.Add("unlock-element <n>", OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream& args) {
                  StoredElement* element = NthElement(scenario, model, args);
                  if (element == nullptr) return false;
                  element->record.header.lockId = 0;
                  return true;
              }));
    verbs.Add(
        "user-edit <n>[,<m>...] drag <dx> <dy> <dz> | elevate <dz> | rotate <cx> <cy> <degrees> | mirror <px> <py> <ax> <ay>",
        OnModel([](Scenario& scenario, Host& host, ProjectModel& model, std::istringstream& args) {
            std::vector<API_Guid> guids;
            auto transformation = ClearedRecord<API_ActTranPars>();
            // The element list comes before the edit kind on the line, so it must be read first.
            if (!ElementsListed(scenario, model, args, guids)) return false;
            if (!ReadUserTransformation(args, transformation)) return scenario.Fail("unknown or incomplete edit");
            const GSErrCode result = UserEditElements(host, guids, transformation);
            // The host's error code goes into the message; Fail is only called when the edit did
            // not return NoError.
            return result == NoError || scenario.Fail("the host refused the edit: " + std::to_string(result));
        }));
    verbs.Add("user-copy <n>[,<m>...] <dx> <dy> <dz>",
              OnModel([](Scenario& scenario, Host& host, ProjectModel& model, std::istringstream& args) {
                  std::vector<API_Guid> guids;
                  API_Coord3D displacement;
                  if (!ElementsListed(scenario, model, args, guids)) return false;
                  // All three offsets are required, including dz.
                  if (!(args >> displacement.x >> displacement.y >> displacement.z))
                      return scenario.Fail("user-copy <n>[,<m>...] <dx> <dy> <dz>");
                  // Every listed element is copied by the same displacement in a single call.
                  const GSErrCode result = UserCopyElements(host, guids, displacement);
                  return result == NoError || scenario.Fail("the host refused the copy: " + std::to_string(result));
              }));
    verbs.Add("user-place <library index> <x> <y> <z> [degrees]",
              OnModel([](Scenario& scenario, Host& host, ProjectModel&, std::istringstream& args) {
                  std::int32_t index = 0;
                  API_Coord3D position;
                  double angle = 0.0;
                  if (!(args >> index >> position.x >> position.y >> position.z))
                      return scenario.Fail("user-place <library index> <x> <y> <z> [degrees]");
                  // The angle is optional and given in degrees; it is converted to radians, so 90
                  // becomes Pi/2, and without it the object is placed at 0.
                  if (args >> angle) angle *= Pi / 180.0;
                  // The library index is passed on unchecked; the host decides whether it names an
                  // object.
                  const GSErrCode result = UserPlaceObject(host, index, position, angle);
                  return result == NoError || scenario.Fail("the host refused the placement: " + std::to_string(result));
              }));
    verbs.Add("user-delete <n>", OnModel([](Scenario& scenario, Host& host, ProjectModel& model, std::istringstream& args) {
                  StoredElement* element = NthElement(scenario, model, args);
                  if (element == nullptr) return false;
                  // The element is found by its number but removed by its guid, so the host
                  // deletes it as the user would.
                  const GSErrCode result = UserDeleteElement(host, element->record.header.guid);
                  return result == NoError || scenario.Fail("the host refused the deletion: " + std::to_string(result));
              }));
    verbs.Add("undo", OnModel([](Scenario& scenario, Host&, ProjectModel& model, std::istringstream&) {
                  // Undo reports false when the model has no step to undo, and only then is the
                  // failure recorded.
                  return model.Undo() || scenario.Fail("nothing to undo");
              }));
}

}  // namespace SimHost
