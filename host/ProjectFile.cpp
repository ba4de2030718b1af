/*
 * Saves the project model as one JSON object and reads it back. Writing streams through an aside
 * file, flushing after each element, with libraries and library parts placed before the elements
 * so that a reader has the parts first. Reading runs nlohmann's event parser through
 * ProjectReading. Every value builds a tree except the entries of the top-level elements list,
 * each of which becomes a stored element as soon as it closes. ReadTables then takes the rest from
 * that tree, reading the parts late and sharing their parameters again if they came after the
 * elements.
 */
#include "ProjectFile.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "AsideFile.hpp"
#include "ElementDescriptions.hpp"
#include "FileBlocks.hpp"
#include "HostFiles.hpp"
#include "IO/RegularFileReader.hpp"
#include "JsonWriter.hpp"
#include "LibraryServices.hpp"
#include "MorphBodies.hpp"
#include "ShellElements.hpp"

namespace SimHost
{

namespace
{

using nlohmann::json;

// A whole number of the field's own type; anything else (a fraction, a number
// out of the type's range, a text) refuses the file rather than wrapping.
template <typename T>
T IntegerFrom(const json& value, const std::string& what)
{
    static_assert(std::is_integral_v<T>);
    const auto outOfRange = [&] { return std::runtime_error(what + " is out of range: " + value.dump()); };
    // Unsigned is tested first because nlohmann also counts unsigned numbers as integers. For
    // std::int16_t, 40000 is refused here, -40000 below, 2.5 as a fraction and "7" as no number.
    if (value.is_number_unsigned())
    {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw outOfRange();
    }
    else if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        // The upper bound is compared through uint64 so that a type whose maximum exceeds int64 is
        // still compared correctly; the number > 0 guard keeps negatives from wrapping in that
        // cast.
        if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            throw outOfRange();
    }
    else if (value.is_number())
    {
        throw outOfRange();
    }
    else
    {
        throw std::runtime_error(what + " is no number: " + value.dump());
    }
    // The range was checked above, so get<T> cannot wrap.
    return value.get<T>();
}

// A member of an object as `value` gives it, without copying it; a value that is
// no object has no members.
const json& MemberOr(const json& object, const char* key, const json& fallback)
{
    // json::at throws on a value that is no object, so a memo or list field of such a value fails
    // the read rather than being taken as empty.
    if (!object.is_object()) return object.at(key);
    const auto found = object.find(key);
    return found != object.end() ? *found : fallback;
}

const json& NoList()
{
    // Static, so the reference MemberOr returns as its fallback outlives the call.
    static const json none = json::array();
    return none;
}

template <typename T>
std::vector<T> IntegersFrom(const json& list, const std::string& what)
{
    // A missing list must come through MemberOr's empty fallback; any other value that is no array
    // refuses the file.
    if (!list.is_array()) throw std::runtime_error(what + " is no list");
    std::vector<T> numbers;
    for (const json& value : list) numbers.push_back(IntegerFrom<T>(value, what));
    return numbers;
}

// An optional whole number, its fallback when the field is missing.
template <typename T>
T IntegerOr(const json& object, const char* key, T fallback, const std::string& what)
{
    // A field that is present but of the wrong kind still refuses the file; only a missing one
    // takes the fallback.
    return object.contains(key) ? IntegerFrom<T>(object.at(key), what) : fallback;
}

std::vector<API_Coord> CoordsFrom(const json& list)
{
    std::vector<API_Coord> coords;
    // Each coordinate is a list whose first two numbers are x and y; a shorter one throws.
    for (const json& c : list) coords.push_back({c.at(0).get<double>(), c.at(1).get<double>()});
    return coords;
}

// Whole hex pairs with blanks anywhere between them, as the host's files write bytes.
std::vector<std::uint8_t> HexFrom(const json& value, const std::string& what)
{
    std::vector<std::uint8_t> bytes;
    // A value that is not text throws from get_ref before any byte is read.
    if (!BytesFromHex(value.get_ref<const std::string&>(), bytes)) throw std::runtime_error(what + " is no hex text");
    return bytes;
}

std::string GuidText(const API_Guid& guid) { return APIGuid2GSGuid(guid).ToText(true); }

API_Guid GuidFrom(const json& text, const std::string& what)
{
    const std::string braced = text.get<std::string>();
    GS::Guid guid;
    // The text must be 38 characters long; the 36 between the first and the last are parsed.
    if (braced.size() != 38 || !guid.FromText(braced.substr(1, 36))) throw std::runtime_error(what + " is no GUID: " + braced);
    return GSGuid2APIGuid(guid);
}

void MorphBodyFrom(const json& in, API_ElementMemo& memo)
{
    API_MorphBody& body = memo.morphBody;
    // All four lists are required. Edges are pairs of vertex indices, polygons list edge indices
    // with a material index, and materials pair an attribute index with an overridden flag;
    // whether they fit together is checked afterwards in ElementFrom.
    for (const json& v : in.at("vertices"))
        body.vertices.push_back({v.at(0).get<double>(), v.at(1).get<double>(), v.at(2).get<double>()});
    for (const json& edge : in.at("edges"))
        body.edges.push_back(
            {IntegerFrom<std::int32_t>(edge.at(0), "a morph edge"), IntegerFrom<std::int32_t>(edge.at(1), "a morph edge")});
    for (const json& polygon : in.at("polygons"))
        body.polygons.push_back({IntegersFrom<std::int32_t>(polygon.at("edges"), "a morph polygon's edge"),
                                 IntegerFrom<std::int32_t>(polygon.at("material"), "a morph polygon's material")});
    for (const json& material : in.at("materials"))
        memo.morphMaterialMapTable.push_back(
            {IntegerFrom<std::int16_t>(material.at(0), "a morph material"), material.at(1).get<bool>()});
}

std::vector<API_AddParType> ParamsFrom(const json& list)
{
    std::vector<API_AddParType> params;
    for (const json& p : list)
    {
        auto parameter = ClearedRecord<API_AddParType>();
        const std::string name = p.at("name").get<std::string>();
        // The name must leave room for a terminating byte: a field of n bytes takes at most n - 1
        // characters.
        if (name.size() >= sizeof parameter.name) throw std::runtime_error("parameter name too long: " + name);
        std::memcpy(parameter.name, name.data(), name.size());
        parameter.typeID = IntegerFrom<std::int32_t>(p.at("type"), "a parameter's type");
        // name, type, value and text are required; the other fields fall back to zero or empty,
        // the values WriteParams leaves out.
        parameter.value = p.at("value").get<double>();
        parameter.text = GS::UniString(p.at("text").get<std::string>());
        parameter.description = GS::UniString(p.value("description", std::string()));
        parameter.flags = IntegerOr<std::int32_t>(p, "flags", 0, "a parameter's flags");
        parameter.dim1 = IntegerOr<std::int32_t>(p, "dim1", 0, "a parameter's first dimension");
        parameter.dim2 = IntegerOr<std::int32_t>(p, "dim2", 0, "a parameter's second dimension");
        if (parameter.dim1 < 0 || parameter.dim2 < 0) throw std::runtime_error("parameter " + name + " has a negative dimension");
        // A missing arrayValues reads as an empty list; a present one must be a list of numbers.
        parameter.arrayValues = MemberOr(p, "arrayValues", NoList()).get<std::vector<double>>();
        if (p.contains("arrayTexts")) parameter.arrayTexts = HexFrom(p.at("arrayTexts"), "a parameter's texts");
        params.push_back(std::move(parameter));
    }
    return params;
}

API_PolyArc ArcFrom(const json& arc)
{
    // An arc is [first point index, last point index, angle].
    return {IntegerFrom<std::int32_t>(arc.at(0), "an arc's first point"),
            IntegerFrom<std::int32_t>(arc.at(1), "an arc's last point"), arc.at(2).get<double>()};
}

API_ElementMemo MemoFrom(const json& in)
{
    // Every memo part is optional and stays empty when missing, but a present morphBody needs all
    // of its own lists.
    API_ElementMemo memo;
    memo.coords = CoordsFrom(MemberOr(in, "coords", NoList()));
    memo.pends = IntegersFrom<std::int32_t>(MemberOr(in, "pends", NoList()), "a polygon's end");
    for (const json& arc : MemberOr(in, "parcs", NoList())) memo.parcs.push_back(ArcFrom(arc));
    memo.params = ParamsFrom(MemberOr(in, "params", NoList()));
    for (const json& count : MemberOr(in, "sectionSegments", NoList()))
        memo.sectionSegments.push_back({IntegerFrom<std::int32_t>(count, "a section segment's point count")});
    memo.sectionMainCoords = CoordsFrom(MemberOr(in, "sectionMainCoords", NoList()));
    memo.sectionDistCoords = CoordsFrom(MemberOr(in, "sectionDistCoords", NoList()));
    memo.sectionDepthCoords = CoordsFrom(MemberOr(in, "sectionDepthCoords", NoList()));
    if (in.contains("pictureData")) memo.pictureData = HexFrom(in.at("pictureData"), "picture data");
    if (in.contains("morphBody")) MorphBodyFrom(in.at("morphBody"), memo);
    return memo;
}

ShellPolygon ShellPolygonFrom(const json& in)
{
    ShellPolygon polygon;
    polygon.coords = CoordsFrom(in.at("coords"));
    polygon.ends = IntegersFrom<std::int32_t>(in.at("ends"), "a shell polygon's end");
    // Flags are single bytes, so a flag above 255 refuses the file.
    polygon.bodyFlags = IntegersFrom<std::uint8_t>(in.at("flags"), "a shell polygon's flag");
    const std::vector<double> plane = in.at("plane").get<std::vector<double>>();
    // All five keys are required, and the plane must be exactly twelve numbers, copied into its
    // fixed array.
    if (plane.size() != 12) throw std::runtime_error("a shell polygon's plane has not 12 values");
    std::copy(plane.begin(), plane.end(), std::begin(polygon.plane));
    for (const json& arc : in.at("arcs")) polygon.arcs.push_back(ArcFrom(arc));
    return polygon;
}

StoredElement ElementFrom(const json& in)
{
    StoredElement element;
    const std::vector<std::uint8_t> record = HexFrom(in.at("record"), "an element record");
    // The record is the element's raw bytes, so a file only reads where API_Element has the size
    // it was written with; a record of another length is refused before the copy.
    if (record.size() != sizeof(API_Element))
        throw std::runtime_error("an element record has " + std::to_string(record.size()) + " bytes, not " +
                                 std::to_string(sizeof(API_Element)));
    std::memcpy(static_cast<void*>(&element.record), record.data(), record.size());
    // A static empty object, so MemoFrom gets a reference that outlives this call when the memo is
    // missing.
    static const json noMemo = json::object();
    element.memo = MemoFrom(MemberOr(in, "memo", noMemo));
    // The morph body is checked against the material table just read, before the element is kept.
    if (element.record.header.typeID == API_MorphID &&
        !IsUsableMorphBody(element.memo.morphBody, element.memo.morphMaterialMapTable.size()))
        throw std::runtime_error("a morph without a usable body");
    for (const json& shape : MemberOr(in, "shellShapes", NoList())) element.shell.shapes.push_back(ShellPolygonFrom(shape));
    for (const json& contour : MemberOr(in, "shellContours", NoList()))
        element.shell.contours.push_back(ShellPolygonFrom(contour));
    // Shells are checked only after both their shapes and their contours are in.
    if (element.record.header.typeID == API_ShellID && !IsSoundShellGeometry(element.record, element.shell))
        throw std::runtime_error("a shell whose shapes or contour cannot be read");
    element.observed = in.value("observed", false);
    for (const json& link : MemberOr(in, "links", NoList()))
        element.links.push_back(
            {GuidFrom(link.at("to"), "a link's element"), IntegerFrom<std::uint32_t>(link.at("flags"), "a link's flags")});
    // A view needs type and element. Without database, the cleared record's value stays; segment
    // falls back to 0.
    if (in.contains("view"))
    {
        const json& view = in.at("view");
        auto database = ClearedRecord<API_DatabaseInfo>();
        database.typeID = IntegerFrom<std::int32_t>(view.at("type"), "a view's type");
        database.elementGuid = GuidFrom(view.at("element"), "a view's element");
        if (view.contains("database")) database.databaseUnId = GuidFrom(view.at("database"), "a view's database");
        database.segmentNumber = IntegerOr<std::int32_t>(view, "segment", 0, "a view's segment");
        element.view = database;
    }
    // userData is optional, but once present it needs all three of its fields.
    if (in.contains("userData"))
    {
        const json& user = in.at("userData");
        element.userData.dataVersion = IntegerFrom<std::int32_t>(user.at("version"), "a user data version");
        element.userData.platformSign = IntegerFrom<std::int32_t>(user.at("platformSign"), "a user data platform sign");
        element.userData.data = HexFrom(user.at("data"), "element user data");
    }
    return element;
}

void WriteCoords(JsonWriter& out, const std::vector<API_Coord>& coords)
{
    out.BeginArray();
    for (const API_Coord& c : coords) out.BeginArray().Number(c.x).Number(c.y).EndArray();
    out.EndArray();
}

template <typename T>
void WriteIntegers(JsonWriter& out, const std::vector<T>& numbers)
{
    out.BeginArray();
    for (const T number : numbers) out.Integer(number);
    out.EndArray();
}

void WriteArcs(JsonWriter& out, const std::vector<API_PolyArc>& arcs)
{
    out.BeginArray();
    for (const API_PolyArc& arc : arcs)
        out.BeginArray().Integer(arc.begIndex).Integer(arc.endIndex).Number(arc.arcAngle).EndArray();
    out.EndArray();
}

// A morph's body and its material table.
void WriteMorphBody(JsonWriter& out, const API_ElementMemo& memo)
{
    const API_MorphBody& body = memo.morphBody;
    // The same four lists in the same order as MorphBodyFrom reads them.
    out.BeginObject().Key("vertices").BeginArray();
    for (const API_Coord3D& v : body.vertices) out.BeginArray().Number(v.x).Number(v.y).Number(v.z).EndArray();
    out.EndArray().Key("edges").BeginArray();
    for (const auto& edge : body.edges) out.BeginArray().Integer(edge[0]).Integer(edge[1]).EndArray();
    out.EndArray().Key("polygons").BeginArray();
    for (const API_MorphPolygon& polygon : body.polygons)
    {
        out.BeginObject().Key("edges");
        WriteIntegers(out, polygon.edges);
        out.Key("material").Integer(polygon.materialIndex).EndObject();
    }
    out.EndArray().Key("materials").BeginArray();
    for (const API_OverriddenAttribute& material : memo.morphMaterialMapTable)
        out.BeginArray().Integer(material.attributeIndex).Bool(material.overridden).EndArray();
    out.EndArray().EndObject();
}

// Every kind of parameter: numbers and texts, and arrays of either with their
// dimensions (a photo object keeps its location's names in text arrays). What
// a parameter does not have is left out, as a reader takes it for none.
void WriteParams(JsonWriter& out, const std::vector<API_AddParType>& params)
{
    out.BeginArray();
    for (const API_AddParType& p : params)
    {
        // strnlen is bounded by the field's size, so a name that fills the whole field is written
        // without reading past it.
        out.BeginObject()
            .Key("name")
            .String(std::string_view(p.name, strnlen(p.name, sizeof p.name)))
            .Key("type")
            .Integer(p.typeID)
            .Key("value")
            .Number(p.value)
            .Key("text")
            .String(p.text.ToUtf8());
        // Optional fields are written only when non-zero or non-empty, matching the fallbacks
        // ParamsFrom gives when they are missing.
        if (!p.description.IsEmpty()) out.Key("description").String(p.description.ToUtf8());
        if (p.flags != 0) out.Key("flags").Integer(p.flags);
        if (p.dim1 != 0) out.Key("dim1").Integer(p.dim1);
        if (p.dim2 != 0) out.Key("dim2").Integer(p.dim2);
        if (!p.arrayValues.empty())
        {
            out.Key("arrayValues").BeginArray();
            for (const double value : p.arrayValues) out.Number(value);
            out.EndArray();
        }
        if (!p.arrayTexts.empty()) out.Key("arrayTexts").Hex(p.arrayTexts);
        out.EndObject();
    }
    out.EndArray();
}

// The memo's parts the element has, its parameters where the element keeps them.
void WriteMemo(JsonWriter& out, const StoredElement& element)
{
    const API_ElementMemo& memo = element.memo;
    out.BeginObject();
    if (!memo.coords.empty()) WriteCoords(out.Key("coords"), memo.coords);
    if (!memo.pends.empty()) WriteIntegers(out.Key("pends"), memo.pends);
    if (!memo.parcs.empty()) WriteArcs(out.Key("parcs"), memo.parcs);
    // Parameters from element.Parameters() are written when there are any; otherwise the memo's
    // own are.
    const std::vector<API_AddParType> params = element.Parameters();
    if (!params.empty() || !memo.params.empty()) WriteParams(out.Key("params"), !params.empty() ? params : memo.params);
    if (!memo.sectionSegments.empty())
    {
        out.Key("sectionSegments").BeginArray();
        for (const API_SectionSegment& segment : memo.sectionSegments) out.Integer(segment.mainCoordCount);
        out.EndArray();
    }
    if (!memo.sectionMainCoords.empty()) WriteCoords(out.Key("sectionMainCoords"), memo.sectionMainCoords);
    if (!memo.sectionDistCoords.empty()) WriteCoords(out.Key("sectionDistCoords"), memo.sectionDistCoords);
    if (!memo.sectionDepthCoords.empty()) WriteCoords(out.Key("sectionDepthCoords"), memo.sectionDepthCoords);
    if (!memo.pictureData.empty()) out.Key("pictureData").Hex(memo.pictureData);
    // A morph body is written only when it has polygons.
    if (!memo.morphBody.polygons.empty()) WriteMorphBody(out.Key("morphBody"), memo);
    out.EndObject();
}

void WriteShellPolygons(JsonWriter& out, const std::vector<ShellPolygon>& polygons)
{
    out.BeginArray();
    for (const ShellPolygon& polygon : polygons)
    {
        WriteCoords(out.BeginObject().Key("coords"), polygon.coords);
        WriteIntegers(out.Key("ends"), polygon.ends);
        WriteIntegers(out.Key("flags"), polygon.bodyFlags);
        out.Key("plane").BeginArray();
        for (const double value : polygon.plane) out.Number(value);
        out.EndArray();
        WriteArcs(out.Key("arcs"), polygon.arcs);
        out.EndObject();
    }
    out.EndArray();
}

void WriteElement(JsonWriter& out, const StoredElement& element)
{
    // description and guid are for whoever reads the file; ElementFrom takes neither, because the
    // record already holds the element and its GUID.
    out.BeginObject()
        .Key("description")
        .String(DescribeElement(element))
        .Key("guid")
        .String(GuidText(element.record.header.guid))
        .Key("record")
        .Hex(reinterpret_cast<const std::uint8_t*>(&element.record), sizeof(API_Element));
    WriteMemo(out.Key("memo"), element);
    out.Key("observed").Bool(element.observed);
    if (!element.shell.shapes.empty()) WriteShellPolygons(out.Key("shellShapes"), element.shell.shapes);
    if (!element.shell.contours.empty()) WriteShellPolygons(out.Key("shellContours"), element.shell.contours);
    if (!element.links.empty())
    {
        out.Key("links").BeginArray();
        for (const ElementLink& link : element.links)
            out.BeginObject().Key("to").String(GuidText(link.to)).Key("flags").Integer(link.flags).EndObject();
        out.EndArray();
    }
    // The database GUID is always written, though a reader accepts a view without it.
    if (element.view)
        out.Key("view")
            .BeginObject()
            .Key("type")
            .Integer(element.view->typeID)
            .Key("element")
            .String(GuidText(element.view->elementGuid))
            .Key("database")
            .String(GuidText(element.view->databaseUnId))
            .Key("segment")
            .Integer(element.view->segmentNumber)
            .EndObject();
    const API_ElementUserData& user = element.userData;
    // User data is left out when version, platform sign and data are all zero or empty.
    if (user.dataVersion != 0 || user.platformSign != 0 || !user.data.empty())
        out.Key("userData")
            .BeginObject()
            .Key("version")
            .Integer(user.dataVersion)
            .Key("platformSign")
            .Integer(user.platformSign)
            .Key("data")
            .Hex(user.data)
            .EndObject();
    out.EndObject();
}

void WriteLibraries(JsonWriter& out, const ProjectModel& model)
{
    out.BeginArray();
    for (const LibraryFolder& folder : model.libraryFolders)
        out.BeginObject()
            .Key("path")
            .String(folder.path)
            .Key("name")
            .String(folder.name)
            .Key("type")
            .Integer(folder.type)
            .Key("available")
            .Bool(folder.available)
            .Key("readOnly")
            .Bool(folder.readOnly)
            .EndObject();
    out.EndArray();
}

void WriteLibraryParts(JsonWriter& out, const ProjectModel& model)
{
    out.BeginArray();
    // Each part is written with its index, so the reader puts it back under the same key.
    for (const auto& [index, part] : model.libraryParts)
    {
        out.BeginObject()
            .Key("index")
            .Integer(index)
            .Key("uniqueId")
            .String(part.uniqueId)
            .Key("version")
            .Integer(part.version)
            .Key("name")
            .String(part.name)
            .Key("a")
            .Number(part.sizeA)
            .Key("b")
            .Number(part.sizeB);
        WriteParams(out.Key("params"), part.params);
        out.Key("type").Integer(part.typeID).Key("path").String(part.path).EndObject();
    }
    out.EndArray();
}

// The project beside its elements and library.
void WriteTables(JsonWriter& out, const ProjectModel& model)
{
    out.Key("views").BeginArray();
    for (const ViewDatabase& view : model.content.views)
        out.BeginObject()
            .Key("type")
            .Integer(view.type)
            .Key("database")
            .String(GuidText(view.unId))
            .Key("element")
            .String(GuidText(view.owner))
            .Key("name")
            .String(view.name)
            .Key("ref")
            .String(view.ref)
            .EndObject();
    out.EndArray().Key("layers").BeginArray();
    for (const auto& [index, layer] : model.content.layers)
        out.BeginObject()
            .Key("index")
            .Integer(index)
            .Key("name")
            .String(layer.name)
            .Key("flags")
            .Integer(layer.flags)
            .EndObject();
    out.EndArray().Key("storeys").BeginArray();
    for (const auto& [index, level] : model.content.storeyLevels)
    {
        // A storey without a name is written with an empty one.
        const auto name = model.content.storeyNames.find(index);
        out.BeginObject()
            .Key("index")
            .Integer(index)
            .Key("level")
            .Number(level)
            .Key("name")
            .String(name != model.content.storeyNames.end() ? name->second : std::string())
            .EndObject();
    }
    out.EndArray().Key("moduleData").BeginArray();
    for (const auto& [name, stored] : model.moduleData)
    {
        out.BeginObject().Key("name").String(name.ToUtf8()).Key("version").Integer(stored.dataVersion).Key("platformSign");
        // The platform sign is written as letters when PlatformSignLetters gives them, and as a
        // number otherwise; PlatformSignFrom reads either form.
        if (const std::optional<std::string> letters = PlatformSignLetters(stored.platformSign))
            out.String(*letters);
        else
            out.Integer(stored.platformSign);
        out.Key("data").Hex(stored.bytes).EndObject();
    }
    out.EndArray();
}

void ReadLibraries(const json& in, ProjectModel& model)
{
    // Folders are appended to any already in the model, and every field is required.
    for (const json& folder : in)
        model.libraryFolders.push_back({folder.at("path").get<std::string>(), folder.at("name").get<std::string>(),
                                        IntegerFrom<std::int32_t>(folder.at("type"), "a library's type"),
                                        folder.at("available").get<bool>(), folder.at("readOnly").get<bool>()});
}

void ReadLibraryParts(const json& in, ProjectModel& model)
{
    for (const json& part : in)
    {
        // Only uniqueId and index are required; version defaults to 0, name to empty, the sizes to
        // 0 and type to APILib_ObjectID. When an index repeats, the last part read is kept.
        LibraryPartEntry entry {part.at("uniqueId").get<std::string>(),
                                IntegerOr<std::int32_t>(part, "version", 0, "a library part's version"),
                                part.value("name", std::string()),
                                part.value("a", 0.0),
                                part.value("b", 0.0),
                                ParamsFrom(part.value("params", json::array()))};
        entry.typeID = IntegerOr<std::int32_t>(part, "type", APILib_ObjectID, "a library part's type");
        entry.path = part.value("path", std::string());
        model.libraryParts[IntegerFrom<std::int32_t>(part.at("index"), "a library part's index")] = std::move(entry);
    }
}

// A placed object shares the parameters its part has, as one placed in this session.
void AddElement(StoredElement element, ProjectModel& model)
{
    model.KeepMemoParameters(element);
    model.content.elements.push_back(std::move(element));
}

// The project beside the elements read as they came; elements that were not a list
// are read here, as the tree holds them.
void ReadTables(const json& in, ProjectModel& model, bool partsRead)
{
    // When the elements were streamed, the elements entry here is the empty placeholder list, so
    // this loop adds nothing. When the elements value was an object instead, its member values are
    // read here one by one.
    if (!in.is_object()) throw std::runtime_error("not a project");
    for (const json& element : in.at("elements")) AddElement(ElementFrom(element), model);
    for (const json& view : in.value("views", json::array()))
        model.content.views.push_back(ViewDatabase {IntegerFrom<std::int32_t>(view.at("type"), "a view's type"),
                                                    GuidFrom(view.at("database"), "a view"),
                                                    GuidFrom(view.at("element"), "a view's element"),
                                                    view.at("name").get<std::string>(), view.at("ref").get<std::string>()});
    // Layers and storeys replace what the model had, while views and libraries are appended.
    // elements, layers, storeys and moduleData are required; the rest are optional.
    model.content.layers.clear();
    for (const json& layer : in.at("layers"))
        model.content.layers[IntegerFrom<std::int16_t>(layer.at("index"), "a layer index")] =
            LayerEntry {layer.at("name").get<std::string>(), IntegerFrom<std::int32_t>(layer.at("flags"), "a layer's flags")};
    model.content.storeyLevels.clear();
    model.content.storeyNames.clear();
    for (const json& storey : in.at("storeys"))
    {
        const auto index = IntegerFrom<std::int16_t>(storey.at("index"), "a storey index");
        model.content.storeyLevels[index] = storey.at("level").get<double>();
        model.content.storeyNames[index] = storey.value("name", std::string());
    }
    ReadLibraries(in.value("libraries", json::array()), model);
    // Parts that came after the elements were not read while streaming. They are read now, and
    // each element with a part gets its shared parameters again, which it could not have when it
    // was added.
    if (!partsRead)
    {
        ReadLibraryParts(in.value("libraryParts", json::array()), model);
        for (std::size_t i = 0; i < model.content.elements.size(); ++i)
        {
            StoredElement& element = model.content.elements[i];
            if (model.LibraryPartOf(element.record) != nullptr)
                element.SetParameters(element.Parameters(), model.SharedParameters(element.record));
        }
    }
    // Runs whether or not the parts were read during streaming.
    ReloadLibraryParts(model);
    for (const json& data : in.at("moduleData"))
        model.moduleData[GS::UniString(data.at("name").get<std::string>())] =
            StoredModuleData {IntegerFrom<std::int32_t>(data.at("version"), "a module data version"),
                              PlatformSignFrom(data.at("platformSign")), HexFrom(data.at("data"), "module data")};
}

// Builds JSON values from a parser's events.
class JsonBuilder
{
public:
    void Scalar(json value) { Place(std::move(value)); }
    // The new container is placed and then becomes the innermost open one, taking the values that
    // follow until Close.
    void Open(json container) { open_.push_back(Place(std::move(container))); }
    void Close() { open_.pop_back(); }
    // In an object, Key creates the member and Place then fills it, so each object value must
    // follow its key.
    void Key(const std::string& key) { slot_ = &(*open_.back())[key]; }
    // Between values: nothing open.
    bool Idle() const { return open_.empty(); }
    // Depth 1 means the parser is directly inside the root object.
    std::size_t Depth() const { return open_.size(); }
    json& Built() { return built_; }

private:
    // Pointers in open_ stay valid because values only ever go into the innermost open container,
    // and its ancestors, which hold it, are not changed meanwhile. With nothing open, the value
    // becomes the whole built result.
    json* Place(json value)
    {
        if (open_.empty())
        {
            built_ = std::move(value);
            return &built_;
        }
        json& container = *open_.back();
        if (container.is_array())
        {
            container.push_back(std::move(value));
            return &container.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    json built_;
    std::vector<json*> open_;
    // The member the last Key created, waiting for its value.
    json* slot_ = nullptr;
};

// Reads a project file as the parser goes through it: each element is taken into
// the project as soon as it is read, so that no tree of the whole file is built.
class ProjectReading
{
public:
    explicit ProjectReading(ProjectModel& model) : model_(model) {}

    bool null() { return Scalar(nullptr); }
    bool boolean(bool value) { return Scalar(value); }
    bool number_integer(json::number_integer_t value) { return Scalar(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Scalar(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Scalar(value); }
    bool string(json::string_t& value) { return Scalar(std::move(value)); }
    bool binary(json::binary_t& value) { return Scalar(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t)
    {
        // Only the array directly after the root key elements is streamed. The document gets an
        // empty placeholder array, elements read so far are dropped, and each entry goes into
        // element_ instead. Arrays nested inside an entry are built as usual.
        if (!elementsNext_ || streaming_) return Open(json::array());
        elementsNext_ = false;
        streaming_ = true;
        model_.content.elements.clear();
        document_.Open(json::array());
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array()
    {
        // While streaming, an end that finds element_ idle is the end of the elements list itself:
        // streaming stops first, so that Close closes the placeholder in the document.
        if (!streaming_ || !element_.Idle()) return Close();
        streaming_ = false;
        return Close();
    }
    bool key(json::string_t& key)
    {
        if (streaming_)
        {
            element_.Key(key);
            return true;
        }
        // Every event other than a key clears elementsNext_, so elements must be followed directly
        // by its array to be streamed. topKey_ keeps the last key seen at the root.
        elementsNext_ = document_.Depth() == 1 && key == "elements";
        topKey_ = document_.Depth() == 1 ? key : topKey_;
        document_.Key(key);
        return true;
    }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        // The parser's own exception is thrown on, so ReadProjectFile reports its message.
        throw error;
    }

    json& Document() { return document_.Built(); }
    // True when the parts were read during streaming, which tells ReadTables not to read them
    // again.
    bool PartsRead() const { return partsRead_; }

private:
    bool Scalar(json value)
    {
        elementsNext_ = false;
        if (!streaming_)
        {
            document_.Scalar(std::move(value));
            return Ended();
        }
        element_.Scalar(std::move(value));
        return ElementEnded();
    }
    bool Open(json container)
    {
        // Opening any container ends the wait for the elements array.
        elementsNext_ = false;
        (streaming_ ? element_ : document_).Open(std::move(container));
        return true;
    }
    bool Close()
    {
        if (!streaming_)
        {
            document_.Close();
            return Ended();
        }
        element_.Close();
        return ElementEnded();
    }
    bool ElementEnded()
    {
        // element_ turns idle once a whole entry has closed or a lone scalar was placed. The entry
        // becomes an element at that point, so only one entry's tree exists at a time.
        if (element_.Idle()) AddElement(ElementFrom(element_.Built()), model_);
        return true;
    }
    // The parts are taken as soon as they are read: the elements after them share
    // their parameters from the start.
    bool Ended()
    {
        // When a root member closes, and it was libraryParts and came before any element, the
        // parts are read at once. With the library written first, as WriteProject does, elements
        // streamed later find their parts; parts after the elements are left to ReadTables.
        if (document_.Depth() == 1 && topKey_ == "libraryParts" && model_.content.elements.empty())
        {
            ReadLibraryParts(document_.Built().at("libraryParts"), model_);
            partsRead_ = true;
        }
        return true;
    }

    ProjectModel& model_;
    JsonBuilder document_;
    JsonBuilder element_;
    std::string topKey_;
    // Set by the root key elements, and cleared by any following event that is not its array.
    bool elementsNext_ = false;
    bool streaming_ = false;
    bool partsRead_ = false;
};

// Compact JSON, an element at a time; the library comes before the elements, so
// that a reader has their parts when the elements come.
void WriteProject(const ProjectModel& model, AsideFile& file)
{
    // The JSON is written straight into the file's block buffer.
    std::string& text = file.Block();
    JsonWriter out(text);
    out.BeginObject();
    if (!model.libraryFolders.empty()) WriteLibraries(out.Key("libraries"), model);
    if (!model.libraryParts.empty()) WriteLibraryParts(out.Key("libraryParts"), model);
    out.Key("elements").BeginArray();
    for (const StoredElement& element : model.content.elements)
    {
        WriteElement(out, element);
        // Flushed after each whole element rather than once at the end.
        file.Flush();
    }
    out.EndArray();
    WriteTables(out, model);
    out.EndObject();
    // The file ends with a newline after the closing brace.
    text += '\n';
}

ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, const std::string&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        if (host == nullptr) return scenario.Fail("this action needs a started host");
        // The rest of the line, spaces included, is the file name; an empty one fails before the
        // body runs.
        const std::string file = Scenario::Rest(args);
        return !file.empty() ? body(scenario, *host, file) : scenario.Fail("a project file is needed");
    };
}

}  // namespace

std::uint16_t PlatformSignFrom(const json& sign)
{
    // A number must fit in 16 bits. Text must be two characters, the first giving the high byte:
    // AB gives 0x4142.
    if (sign.is_number()) return IntegerFrom<std::uint16_t>(sign, "a platform sign");
    const std::string text = sign.get<std::string>();
    if (text.size() != 2) throw std::runtime_error("a platform sign is two characters: " + text);
    return static_cast<std::uint16_t>((static_cast<unsigned char>(text[0]) << 8) | static_cast<unsigned char>(text[1]));
}

json PlatformSignJson(std::uint16_t sign)
{
    const std::optional<std::string> letters = PlatformSignLetters(sign);
    // Letters when PlatformSignLetters gives them, otherwise the number: the two forms
    // PlatformSignFrom reads.
    return letters ? json(*letters) : json(sign);
}

bool SaveProjectFile(const ProjectModel& model, const std::string& path, std::string& error)
{
    AsideFile file(path);
    try
    {
        // Any exception thrown while writing becomes the error text.
        WriteProject(model, file);
    }
    catch (const std::exception& e)
    {
        error = "cannot write " + path + ": " + e.what();
        return false;
    }
    // The outcome of placing the aside file decides the result and sets its error text.
    return file.Place(error);
}

bool ReadProjectFile(const std::string& path, ProjectModel& model, std::string& error)
{
    IO::RegularFileReader reader(path);
    const FileReading opening = CheckOpenedFile(path, reader);
    // errno is taken right after the open check, before later calls can change it.
    const int openError = errno;
    if (opening != FileReading::Read)
    {
        error = "cannot read project file " + path + ": " + FileReadingReason(opening, openError);
        return false;
    }
    FileBlocks blocks(reader);
    // A fresh model is read, so the caller's model stays as it was after any failure.
    ProjectModel read;
    try
    {
        ProjectReading reading(read);
        const bool parsed = json::sax_parse(blocks.begin(), blocks.end(), &reading);
        // A read failure is checked before the parse result, so it is reported as a read error
        // rather than as a parse error.
        if (blocks.Failed())
        {
            error = "cannot read project file " + path + ": " + FileReadingReason(FileReading::Failed, blocks.ReadError());
            return false;
        }
        if (!parsed) throw std::runtime_error("parse error");
        // The tree holds everything except the streamed elements.
        ReadTables(reading.Document(), read, reading.PartsRead());
    }
    catch (const std::exception& e)
    {
        error = "project file " + path + ": " + e.what();
        return false;
    }
    model = std::move(read);
    return true;
}

std::string WorkPath(const Host& host, const std::string& path)
{
    const std::filesystem::path given(path);
    // A relative path is taken from the host's work folder, so out.json becomes out.json inside
    // that folder; an absolute path is kept as it is.
    return given.is_absolute() ? path : (std::filesystem::path(host.WorkFolder()) / given).string();
}

std::optional<std::string> FileFact(const Host& host, const std::string& name)
{
    const std::string prefix = "file ";
    // Only facts named "file <path>" are answered, with the file's bytes as hex, or none when it
    // cannot be read; other names give no value.
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string content;
    if (!ReadWholeFile(WorkPath(host, name.substr(prefix.size())), content)) return std::string("none");
    return HexText(std::vector<std::uint8_t>(content.begin(), content.end()));
}

void AddProjectFileVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("save-project <file>", WithHost([](Scenario& scenario, Host& host, const std::string& file) {
                  std::string error;
                  if (!SaveProjectFile(host.model_, WorkPath(host, file), error)) return scenario.Fail(error);
                  // The project file is recorded only after a successful save.
                  host.model_.projectFile = WorkPath(host, file);
                  return true;
              }));
    verbs.Add("open-project <file>", WithHost([](Scenario& scenario, Host& host, const std::string& file) {
                  ProjectModel model;
                  std::string error;
                  // The file is read into a new model, so the host's project changes only when the
                  // read succeeded.
                  if (!ReadProjectFile(WorkPath(host, file), model, error)) return scenario.Fail(error);
                  model.projectFile = WorkPath(host, file);
                  // projectFile holds the full path, while OpenProject gets the name as it was
                  // given.
                  host.OpenProject(file, std::move(model));
                  return true;
              }));
}

}  // namespace SimHost
