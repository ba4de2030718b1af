// What scenarios read of the libraries, their parts and the placed markers, and
// the verbs that load libraries, add parts, place objects and copy files in.
#include "LibraryServices.hpp"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "LibraryParts.hpp"
#include "NumberText.hpp"
#include "ProjectFile.hpp"

namespace fs = std::filesystem;

namespace SimHost
{

namespace
{

// Paths inside the work folder are shown relative to it so that facts stay the same wherever the
// work folder lies; an empty path shows as "-".
std::string Shown(const Host& host, const std::string& path)
{
    if (path.empty()) return "-";
    return LiesIn(path, host.WorkFolder()) ? fs::path(path).lexically_relative(host.WorkFolder()).string() : path;
}

// Packs the first four characters big-endian into a section type code, padding a shorter text with
// spaces, so "TEX" is read as "TEX ".
std::int32_t CodeOf(const std::string& text)
{
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
    return static_cast<std::int32_t>(code);
}

// Writes each newline as the two characters backslash and n, so that a whole section fits on the
// one line a fact needs.
std::string OneLine(const std::vector<char>& bytes)
{
    std::string text;
    for (const char c : bytes) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    return text;
}

// Gives "<index>: type <typeID> "<name>" <unique id>", then the parent id only when there is one,
// the file, and the type of each section in stored order.
std::string PartText(const Host& host, std::int32_t index, const LibraryPartEntry& part)
{
    std::ostringstream out;
    out << index << ": type " << part.typeID << " \"" << part.name << "\" " << part.uniqueId;
    if (!part.parentUniqueId.empty()) out << " parent " << part.parentUniqueId;
    out << " file " << Shown(host, part.path);
    if (!part.sections.empty())
    {
        out << " sections";
        for (const LibraryPartSection& section : part.sections) out << " " << FourCCText(section.type);
    }
    return out.str();
}

// Reads the parameter section with sub-ident 0. The names "a" and "b" ask for the part's own sizes
// with 6 digits. Any other name takes the first parameter of that name: string parameters as their
// text, all others as a number with 12 digits. Failures come back as text in angle brackets, not
// as an absent fact.
std::optional<std::string> ParameterText(const LibraryPartEntry& part, const std::string& name)
{
    const LibraryPartSection* section = part.Section(FourCC("PARD"), 0);
    ParameterList list;
    if (section == nullptr || !ReadParameterSection(section->bytes, list)) return "<no parameters>";
    if (name == "a" || name == "b") return NumberText(name == "a" ? list.a : list.b, 6, NearZero::AsIs);
    for (const API_AddParType& p : list.parameters)
        if (std::string(p.name) == name)
        {
            if (p.typeID == APIParT_String) return p.text.ToUtf8();
            return NumberText(p.value, 12, NearZero::AsIs);
        }
    return "<no parameter " + name + ">";
}

// Used in refusals, so the user sees which part holds an index, with its name only when it has
// one.
std::string PartName(const LibraryPartEntry& part)
{
    return part.name.empty() ? part.uniqueId : "\"" + part.name + "\" " + part.uniqueId;
}

// Every verb here needs a running host; without one the verb fails with one shared message and the
// body never runs.
ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

// ---- Markers ------------------------------------------------------------------

const API_AddParType* Parameter(const StoredElement& element, const char* name) { return element.FindParameter(name); }

// "-" stands for a missing parameter, so marker lines keep the same number of fields.
std::string NumberParameter(const StoredElement& element, const char* name)
{
    const API_AddParType* p = Parameter(element, name);
    return p == nullptr ? "-" : NumberText(p->value, 6);
}

std::string TextParameter(const StoredElement& element, const char* name)
{
    const API_AddParType* p = Parameter(element, name);
    return p == nullptr ? "-" : "\"" + p->text.ToUtf8() + "\"";
}

// A marker counts as a station whenever it carries "strStandortID"; the point test below first
// excludes stations, so an element with both parameters is always a station.
bool IsStationMarker(const StoredElement& element) { return Parameter(element, "strStandortID") != nullptr; }
bool IsPointMarker(const StoredElement& element)
{
    return !IsStationMarker(element) && Parameter(element, "penHotPoint") != nullptr;
}

// The storey is passed separately because it lives in the element header, not in the object
// record.
std::string Place(const API_ObjectType& object, std::int16_t storey)
{
    return "(" + NumberText(object.position.x, 6) + "," + NumberText(object.position.y, 6) + ") elevation " +
           NumberText(object.elevation, 6) + " storey " + std::to_string(storey);
}

// Station markers also report their pen, active flag and draw order; point markers report their
// three hot-point pens, their id visibility and the station they were measured from.
std::string DescribeMarker(const StoredElement& element)
{
    const API_Element& e = element.record;
    const std::string place =
        Place(e.object, e.header.floorInd) + " layer " + std::to_string(e.header.layer) + " pen " + std::to_string(e.object.pen);
    if (IsStationMarker(element))
        return "station " + TextParameter(element, "strStandortID") + " " + place + " standort-pen " +
               NumberParameter(element, "penStandort") + " active " + NumberParameter(element, "bIsActual") + " order " +
               std::to_string(e.header.drawIndex);
    return "point " + place + " pens " + NumberParameter(element, "penHotPoint") + "/" +
           NumberParameter(element, "penHotPointGER") + "/" + NumberParameter(element, "penHotPointFRA") + " idvisible " +
           NumberParameter(element, "idvisible") + " from " + TextParameter(element, "strMeasuredfromStdID");
}

// The two station marker parts: the instrument's station and a point-cloud station.
constexpr const char* InstrumentStationPart = "{DC8764CE-AE59-4E76-A3A3-B41A0616EE75}";
constexpr const char* PointCloudStationPart = "{1D3CF370-3BA8-41B9-8F19-4801D90E50B1}";

// The test with rfind at position 0 is a prefix test, so a unique id "{main GUID}-{revision GUID}"
// matches whatever its revision part is. A part index that is not loaded gives "unknown part", and
// any other part gives its unique id.
std::string StationKind(const ProjectModel& model, const StoredElement& element)
{
    const auto part = model.libraryParts.find(element.record.object.libraryPartIndex);
    if (part == model.libraryParts.end()) return "unknown part";
    if (part->second.uniqueId.rfind(InstrumentStationPart, 0) == 0) return "instrument";
    if (part->second.uniqueId.rfind(PointCloudStationPart, 0) == 0) return "point-cloud";
    return "part " + part->second.uniqueId;
}

// The active station as its marker shows it: the marker's top is the station's height.
std::string DescribeStation(const ProjectModel& model, const StoredElement& element, std::size_t number)
{
    // Worked example: elevation 1.2 on a storey at level 3.0 with "zzyzx" 0.3 gives a height of
    // 4.5. Without "zzyzx" the top is the elevation plus the storey level.
    const API_Element& e = element.record;
    const API_AddParType* zzyzx = Parameter(element, "zzyzx");
    const double top = e.object.elevation + (zzyzx != nullptr ? zzyzx->value : 0.0) + model.StoreyLevel(e.header.floorInd);
    return TextParameter(element, "strStandortID") + " at (" + NumberText(e.object.position.x, 6) + "," +
           NumberText(e.object.position.y, 6) + ") height " + NumberText(top, 6) + " " + StationKind(model, element) +
           " element " + std::to_string(number);
}

}  // namespace

// One pass over the elements gathers the marker facts. Markers are numbered from 1 among markers
// only, while the station's element number is its position among all elements, counted from 1.
void AddLibraryFacts(const Host& host, Facts& facts)
{
    std::string kinds, active, station;
    int count = 0;
    const auto& elements = host.model_.content.elements;
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        const StoredElement& element = elements[i];
        // Only object elements with a station or point parameter are markers; walls, other objects
        // and so on are skipped and take no marker number.
        if (element.record.header.typeID != API_ObjectID || (!IsStationMarker(element) && !IsPointMarker(element))) continue;
        ++count;
        kinds += std::string(kinds.empty() ? "" : " ") + (IsStationMarker(element) ? "station" : "point");
        facts["marker " + std::to_string(count)] = DescribeMarker(element);
        const API_AddParType* flag = Parameter(element, "bIsActual");
        // Every active station joins "active-stations", but "station" keeps only the last one
        // found, so with two active markers it describes the later element.
        if (IsStationMarker(element) && flag != nullptr && flag->value != 0.0)
        {
            active += (active.empty() ? "" : " ") + TextParameter(element, "strStandortID");
            station = DescribeStation(host.model_, element, i + 1);
        }
    }
    facts["station"] = station.empty() ? "none" : station;
    facts["markers"] = kinds.empty() ? "none" : kinds;
    facts["active-stations"] = active.empty() ? "none" : active;
    // The version is added only when it is not 0.
    std::string parts;
    for (const auto& [index, part] : host.model_.libraryParts)
        parts += (parts.empty() ? "" : " ") + std::to_string(index) + ":" + part.uniqueId +
                 (part.version != 0 ? " version " + std::to_string(part.version) : "");
    facts["library-parts"] = parts.empty() ? "none" : parts;
    std::string libraries;
    // Libraries are separated by " | " because a library name may contain spaces.
    for (const API_LibraryInfo& info : LoadedLibraries(host))
    {
        libraries += (libraries.empty() ? "" : " | ") + info.name.ToUtf8() + "=" + Shown(host, info.location.ToPath());
        if (info.libraryType == APILibrary_Embedded) libraries += " (embedded)";
        if (info.readOnly) libraries += " (read-only)";
        if (!info.available) libraries += " (unavailable)";
    }
    facts["libraries"] = libraries;
    facts["library-overwrite"] = host.model_.overwriteLibraryParts ? "on" : "off";
}

// Answers nullopt for any name that is not one of its own, so the caller can ask elsewhere. Names
// it does recognise always get text back, with failures in angle brackets.
std::optional<std::string> LibraryFact(const Host& host, const std::string& name)
{
    std::istringstream words(name);
    std::string kind;
    words >> kind;
    const auto& parts = host.model_.libraryParts;
    if (kind == "library-part-named")
    {
        // The whole rest of the name is the wanted name, so names with spaces work. With duplicate
        // names, the lowest index wins, because the map is walked in key order.
        const std::string wanted = Scenario::Rest(words);
        for (const auto& [index, part] : parts)
            if (part.name == wanted) return std::to_string(index);
        return "<no library part named " + wanted + ">";
    }
    std::int32_t index = 0;
    if (kind != "library-part" || !(words >> index)) return std::nullopt;
    const auto it = parts.find(index);
    if (it == parts.end()) return "<no library part " + std::to_string(index) + ">";
    std::string detail, which;
    // A bare "library-part <index>" gives the summary line of PartText.
    if (!(words >> detail)) return PartText(host, index, it->second);
    // Everything after the detail word is kept whole, so parameter names may contain spaces.
    std::getline(words >> std::ws, which);
    if (detail == "parameter") return ParameterText(it->second, which);
    // Example: "library-part 3 section TEXT 1" reads the TEXT section with sub-ident 1. A missing
    // sub-ident reads as 0.
    if (detail != "section" || which.size() < 4) return "<library-part <index> section <type> | parameter <name>>";
    std::istringstream sectionWords(which);
    std::string type;
    int subIdent = 0;
    sectionWords >> type >> subIdent;
    const LibraryPartSection* section = it->second.Section(CodeOf(type), static_cast<std::int16_t>(subIdent));
    return section == nullptr ? "<no section " + which + ">" : OneLine(section->bytes);
}

void AddLibraryVerbs(ScenarioVerbs& verbs)
{
    // Flags are peeled off the front of the argument text in any order and any number, until a
    // pass takes none. "read-only unavailable libs/extra" sets both flags and leaves "libs/extra".
    // A flag counts only when it stands alone or is followed by a space, so a folder named
    // "read-onlyish" stays a folder.
    verbs.Add("load-library [read-only] [unavailable] [folder]", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  bool readOnly = false, available = true;
                  std::string path = Scenario::Rest(args);
                  const auto takeFlag = [&path](const std::string& flag) {
                      if (path != flag && path.compare(0, flag.size() + 1, flag + " ") != 0) return false;
                      path.erase(0, std::min(path.size(), flag.size() + 1));
                      return true;
                  };
                  for (bool taken = true; taken;)
                  {
                      taken = false;
                      if (takeFlag("read-only")) readOnly = taken = true;
                      if (takeFlag("unavailable"))
                      {
                          available = false;
                          taken = true;
                      }
                  }
                  // With no folder left, the add-on's installed library is loaded. A given folder
                  // is taken relative to the work folder.
                  const std::string folder = path.empty() ? host.InstalledLibraryFolder() : WorkPath(host, path);
                  std::string error;
                  return LoadLibraryFolder(host, folder, error, readOnly, available) || s.Fail(error);
              }));
    verbs.Add("add-library-part <index from 1> <{main GUID}-{revision GUID}> [version]",
              WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  std::int32_t index = 0;
                  LibraryPartEntry part;
                  // The index must be at least 1 and the id must have the two-GUID form. The
                  // version is optional, and the part gets no sections or defaults.
                  if (!(args >> index >> part.uniqueId) || index < 1 || !IsLibraryPartUniqueId(part.uniqueId) ||
                      !Scenario::OptionalNumber(args, part.version))
                      return s.FailUsage();
                  // Replacing a loaded part would turn what the project places with it into something else.
                  const auto& parts = host.model_.libraryParts;
                  // The suggested index is one past the highest index in use, found from the
                  // ordered map's last key.
                  const auto taken = parts.find(index);
                  if (taken != parts.end())
                      return s.Fail("library part " + std::to_string(index) + " is taken by " + PartName(taken->second) +
                                    "; the next free index is " + std::to_string(parts.rbegin()->first + 1));
                  host.model_.libraryParts[index] = std::move(part);
                  return true;
              }));
    verbs.Add("place-object <library index> <x> <y> <elevation> [storey]",
              WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  ProjectModel& model = host.model_;
                  std::int32_t index = 0;
                  API_Coord position;
                  double elevation = 0.0;
                  std::int16_t storey = 0;
                  // Storey defaults to 0, and trailing words are refused so that a mistyped line
                  // does not place an object silently.
                  if (!(args >> index >> position.x >> position.y >> elevation) || !Scenario::OptionalNumber(args, storey) ||
                      !Scenario::Rest(args).empty())
                      return s.FailUsage();
                  // Both the part and the storey must already exist, because the stored element
                  // refers to them only by number.
                  if (model.libraryParts.count(index) == 0) return s.Fail("no library part " + std::to_string(index));
                  if (model.content.storeyLevels.count(storey) == 0) return s.Fail("no storey " + std::to_string(storey));
                  // The placement runs as one undoable step. The new element starts from the
                  // object defaults, gets a fresh guid, and is marked as a change.
                  const GSErrCode result = model.RunUndoable([&] {
                      StoredElement placed;
                      placed.record = model.DefaultsFor(API_ObjectID, 0).record;
                      placed.record.header.guid = model.NewGuid();
                      placed.record.header.floorInd = storey;
                      placed.record.object.libraryPartIndex = index;
                      placed.record.object.position = position;
                      placed.record.object.elevation = elevation;
                      model.content.elements.push_back(std::move(placed));
                      model.MarkChanged();
                      return NoError;
                  });
                  return result == NoError || s.Fail("the host refused the object");
              }));
    verbs.Add("copy-in <source> <target>", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  std::string source, target;
                  if (!(args >> source >> target)) return s.FailUsage();
                  // A relative source is resolved against the folder of the scenario file, not the
                  // current directory, so scenarios can carry their own fixtures.
                  const fs::path from =
                      fs::path(source).is_absolute() ? fs::path(source) : fs::path(s.Origin()).parent_path() / source;
                  const fs::path to = WorkPath(host, target);
                  std::error_code ec;
                  // Missing folders above the target are made first. Then the copy descends into
                  // folders and replaces files that already exist.
                  fs::create_directories(to.parent_path(), ec);
                  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
                  return !ec || s.Fail("cannot copy " + from.string() + ": " + ec.message());
              }));
}

}  // namespace SimHost
