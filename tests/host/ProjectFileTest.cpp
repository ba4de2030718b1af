// The host keeps the project in its project file and merges module data through
// the add-on's handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostFiles.hpp"
#include "InProcessHost.hpp"
#include "ModuleDataServices.hpp"
#include "ProjectFile.hpp"
#include "framework/CDataStore.hpp"

#if defined(__SANITIZE_ADDRESS__)
// Declared only in AddressSanitizer builds. The hooks receive the size of every allocation, and
// the code below treats a non-zero return as meaning they were installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The largest single allocation while a body runs, seen through the sanitizer's
// allocator hooks; none without them.
class LargestAllocation
{
public:
    // Runs the body and returns the largest single allocation seen by Seen while it ran. It
    // returns nullopt when the build has no sanitizer or the hooks could not be installed. The
    // body runs in every build, so a test's assertions inside it always take effect.
    static std::optional<std::size_t> During(const std::function<void()>& body)
    {
#if defined(__SANITIZE_ADDRESS__)
        // A function-local static, so the hooks are installed once for the whole process, on the
        // first call, and never again.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Seen, Freed) != 0;
        // Reset before each body, so one measurement does not carry into the next one.
        largest = 0;
        watching = true;
        body();
        watching = false;
        // Without installed hooks, largest would stay 0 and look like a real result, so nullopt is
        // returned instead.
        return installed ? std::optional<std::size_t>(largest.load()) : std::nullopt;
#else
        body();
        return std::nullopt;
#endif
    }

private:
    // Does nothing with frees. The install call takes a free hook alongside the malloc hook.
    static void Freed(const volatile void*) {}
    static void Seen(const volatile void*, std::size_t size)
    {
        // Allocations made outside During are ignored.
        if (!watching) return;
        // Keeps the maximum even when allocations race on several threads. On failure,
        // compare_exchange_weak reloads seen, and the loop stops once size is no longer larger.
        // Example: largest is 100 and size is 300, so 300 is stored. If another thread stored 500
        // first, seen becomes 500 and the loop ends.
        std::size_t seen = largest;
        while (size > seen && !largest.compare_exchange_weak(seen, size))
        {}
    }

    // Inline static atomics, so the plain hook functions, which have no object, can reach them.
    static inline std::atomic<bool> watching {false};
    static inline std::atomic<std::size_t> largest {0};
};

// The tag the note is registered under. NoteMerge registers under the same tag, so its read finds
// the note written by NoteBlock.
constexpr std::int32_t MAIN = FourCC("MAIN");

// One UniString carried through the recorder. Write and Read must mirror each other, or a block
// read back would not match.
class Note : public IFileIO
{
public:
    GS::UniString text;
    bool Write(CDataRecorder& recorder) override { return recorder.WriteUniString(text); }
    bool Read(CDataRecorder& recorder) override { return recorder.ReadUniString(text); }
};

// A block as the add-on's store writes it: one note under "MAIN".
Bytes NoteBlock(const std::string& text)
{
    Note note;
    note.text = GS::UniString(text);
    // The same store name and number are used again in NoteMerge, so blocks written here and
    // blocks merged there have the same shape.
    CDataStore store("Survanto", 40000);
    store.Register(&note, MAIN, false);
    // First pass: count mode only measures how many bytes the objects take.
    store.GetRecorder().SetMode(CDataRecorder::ModeCount);
    store.WriteObjects();
    // The buffer is sized exactly from the count pass, so the memory pass fills it completely.
    Bytes block(static_cast<std::size_t>(store.GetRecorder().GetSize()));
    // Second pass: writes the same objects into the buffer. Tests compare these bytes directly, so
    // equal text must give equal blocks.
    store.GetRecorder().SetMode(CDataRecorder::ModeMemory);
    store.GetRecorder().SetMemory(block.data(), static_cast<std::int32_t>(block.size()));
    store.WriteObjects();
    return block;
}

// A wall whose fields are compared byte for byte after a save and a reopen, so every value must
// survive the file unchanged.
SimHost::StoredElement SampleWall()
{
    SimHost::StoredElement wall;
    wall.record.header.typeID = API_WallID;
    wall.record.header.guid = APIGuidFromString("{5EED0001-51D0-4000-8000-53696D487374}");
    wall.record.header.layer = 3;
    wall.record.header.floorInd = 1;
    // 1/3 has no exact decimal form, 4.1e-7 is tiny and 1e300 is near the top of the double range.
    // The record memcmp after reading only passes if the file keeps every bit of them.
    wall.record.wall.begC = {1.0 / 3.0, -2.5};
    wall.record.wall.endC = {4.1e-7, 1e300};
    wall.record.wall.thickness = 0.3;
    // Three coordinates with polygon ends {0, 2}, and one arc between points 1 and 2 with a
    // negative angle, so the sign must survive as well.
    wall.memo.coords = {{0, 0}, {0.1, 0.2}, {0.3, 0.4}};
    wall.memo.pends = {0, 2};
    wall.memo.parcs = {{1, 2, -0.75}};
    auto parameter = ClearedRecord<API_AddParType>();
    std::strcpy(parameter.name, "strStandortID");
    parameter.typeID = APIParT_String;
    // Non-ASCII UTF-8 bytes, which the file must carry through unchanged; the test compares the
    // read text with this one.
    parameter.text = GS::UniString("Standort \xC3\xA4");
    wall.memo.params = {parameter};
    wall.memo.sectionSegments = {{2}};
    wall.memo.sectionMainCoords = {{5, 6}};
    wall.userData.dataVersion = 3;
    wall.userData.platformSign = 0x5757;
    wall.userData.data = {9, 8, 7};
    // The observed flag is checked after reopening as well.
    wall.observed = true;
    return wall;
}

// A morph of one triangle with its material.
SimHost::StoredElement SampleMorph()
{
    SimHost::StoredElement morph;
    morph.record.header.typeID = API_MorphID;
    morph.record.header.guid = APIGuidFromString("{5EED0003-51D0-4000-8000-53696D487374}");
    // Sets indices 0, 5 and 10 to 1, the diagonal of a matrix stored four to a row.
    morph.record.morph.transformation[0] = morph.record.morph.transformation[5] = morph.record.morph.transformation[10] = 1.0;
    morph.memo.morphBody.vertices = {{0, 0, 0.25}, {2, 0, 0.5}, {0, 1.0 / 3.0, 0}};
    // Edges name vertices by 1-based index, and the polygon names edges 1 to 3. The broken-file
    // test changes this polygon's material from 0 to 1 and expects the file to be refused.
    morph.memo.morphBody.edges = {{1, 2}, {2, 3}, {3, 1}};
    morph.memo.morphBody.polygons = {{{1, 2, 3}, 0}};
    morph.memo.morphMaterialMapTable = {{7, true}};
    return morph;
}

// A dome's revolved shell: one shape of two points.
SimHost::StoredElement SampleShell()
{
    SimHost::StoredElement shell;
    shell.record.header.typeID = API_ShellID;
    shell.record.header.guid = APIGuidFromString("{5EED0004-51D0-4000-8000-53696D487374}");
    shell.record.shell.shellClass = 1;
    // A full turn of revolution, 2π.
    shell.record.shell.revolved.revolutionAngle = 6.283185307179586;
    SimHost::ShellPolygon shape;
    // Three coordinates with shape ends {0, 2}. The broken-file test moves the second end to 9,
    // past the coordinates.
    shape.coords = {{0, 0}, {0, 2}, {2, 0}};
    shape.ends = {0, 2};
    shell.shell.shapes = {shape};
    return shell;
}

// Each test gets its own temporary folder, a host working in it, and a project file path inside
// it.
class ProjectFileTest : public ::testing::Test
{
protected:
    // Declared before host and path because both use work.path() in their initializers, and
    // members are initialized in declaration order.
    TempFolder work;
    InProcessHost host {Options()};
    std::string path = work.path() + "/project.json";

    SimHost::Host::Options Options() const
    {
        SimHost::Host::Options options;
        options.workFolder = work.path();
        return options;
    }
};

TEST_F(ProjectFileTest, SavingAndOpeningRestoresElementsAndModuleDataByteForByte)
{
    // The new project's own content, including its first layer and storey, is saved together with
    // what is added below.
    host->NewProject();
    SimHost::ProjectModel& model = host->model_;
    model.content.elements.push_back(SampleWall());
    SimHost::StoredElement drawing;
    drawing.record.header.typeID = API_LineID;
    drawing.record.header.guid = APIGuidFromString("{5EED0002-51D0-4000-8000-53696D487374}");
    // Giving an element a view puts it in that view, an interior elevation segment of the wall,
    // and not in the model.
    drawing.view = ClearedRecord<API_DatabaseInfo>();
    drawing.view->typeID = APIWind_InteriorElevationID;
    drawing.view->elementGuid = SampleWall().record.header.guid;
    drawing.view->segmentNumber = 2;
    model.content.elements.push_back(drawing);
    model.content.elements.push_back(SampleMorph());
    model.content.layers[3] = SimHost::LayerEntry {"Vermessung", APILay_Hidden};
    model.content.storeyLevels[1] = 3.25;
    // Module data under the empty name holds a real note block, while the block under "REPORT" is
    // two raw bytes.
    model.moduleData[GS::UniString()] = SimHost::StoredModuleData {1, 0x5757, NoteBlock("eins")};
    model.moduleData[GS::UniString("REPORT")] = SimHost::StoredModuleData {2, 0x4D4D, {0x00, 0xFF}};
    // Copies are taken before saving because OpenProject replaces host->model_, and model refers
    // to it.
    const SimHost::ProjectContent saved = model.content;
    const auto savedData = model.moduleData;
    std::string error;
    ASSERT_TRUE(SimHost::SaveProjectFile(model, path, error)) << error;

    SimHost::ProjectModel opened;
    ASSERT_TRUE(SimHost::ReadProjectFile(path, opened, error)) << error;
    // Opening posts a command. Running the pending commands runs exactly that one, recorded as
    // "OPNE".
    host->OpenProject("project.json", std::move(opened));
    EXPECT_EQ(host->RunPendingCommands(), 1);
    EXPECT_EQ(host->Fact("posted-commands-run"), "OPNE");

    const SimHost::ProjectContent& content = host->model_.content;
    ASSERT_EQ(content.elements.size(), 3u);
    const SimHost::StoredElement& wall = content.elements.front();
    EXPECT_FALSE(wall.view) << "an element of the model";
    const std::optional<API_DatabaseInfo>& view = content.elements[1].view;
    ASSERT_TRUE(view) << "a drawing stays in its view";
    EXPECT_EQ(view->typeID, APIWind_InteriorElevationID);
    EXPECT_EQ(view->elementGuid, wall.record.header.guid);
    EXPECT_EQ(view->segmentNumber, 2);
    const SimHost::StoredElement& original = saved.elements.front();
    // The whole record must come back with identical bytes, not just equal-looking fields.
    EXPECT_EQ(std::memcmp(&wall.record, &original.record, sizeof(API_Element)), 0);
    ASSERT_EQ(wall.memo.coords.size(), 3u);
    EXPECT_EQ(std::memcmp(wall.memo.coords.data(), original.memo.coords.data(), 3 * sizeof(API_Coord)), 0);
    EXPECT_EQ(wall.memo.pends, original.memo.pends);
    ASSERT_EQ(wall.memo.parcs.size(), 1u);
    EXPECT_EQ(wall.memo.parcs[0].arcAngle, -0.75);
    ASSERT_EQ(wall.Parameters().size(), 1u);
    EXPECT_STREQ(wall.Parameters()[0].name, "strStandortID");
    EXPECT_EQ(wall.Parameters()[0].text, original.Parameters()[0].text);
    ASSERT_EQ(wall.memo.sectionSegments.size(), 1u);
    EXPECT_EQ(wall.memo.sectionSegments[0].mainCoordCount, 2);
    EXPECT_EQ(wall.memo.sectionMainCoords.size(), 1u);
    EXPECT_EQ(wall.userData.data, original.userData.data);
    EXPECT_EQ(wall.userData.platformSign, 0x5757);
    EXPECT_TRUE(wall.observed);
    const API_ElementMemo& morph = content.elements[2].memo;
    const API_ElementMemo& savedMorph = saved.elements[2].memo;
    ASSERT_EQ(morph.morphBody.vertices.size(), 3u);
    EXPECT_EQ(std::memcmp(morph.morphBody.vertices.data(), savedMorph.morphBody.vertices.data(), 3 * sizeof(API_Coord3D)), 0);
    EXPECT_EQ(morph.morphBody.edges, savedMorph.morphBody.edges);
    ASSERT_EQ(morph.morphBody.polygons.size(), 1u);
    EXPECT_EQ(morph.morphBody.polygons[0].edges, savedMorph.morphBody.polygons[0].edges);
    ASSERT_EQ(morph.morphMaterialMapTable.size(), 1u);
    EXPECT_EQ(morph.morphMaterialMapTable[0].attributeIndex, 7);
    EXPECT_TRUE(morph.morphMaterialMapTable[0].overridden);
    // Layer 1 comes from the new project's content; layer 3 keeps its name and its hidden flag.
    EXPECT_EQ(host->Fact("layers"), "1:Archicad-Ebene 3:Vermessung[hidden]");
    EXPECT_EQ(host->Fact("storeys"), "0:0 1:3.25");
    for (const auto& [name, stored] : savedData)
    {
        SCOPED_TRACE(name.ToUtf8());
        const SimHost::StoredModuleData& back = host->model_.moduleData.at(name);
        EXPECT_EQ(back.bytes, stored.bytes);
        EXPECT_EQ(back.dataVersion, stored.dataVersion);
        EXPECT_EQ(back.platformSign, stored.platformSign);
    }
    // The fact lists each block as name:size, with the empty name shown as "".
    EXPECT_EQ(host->Fact("module-data"), "\"\":" + std::to_string(savedData.at(GS::UniString()).bytes.size()) + " \"REPORT\":2");
    EXPECT_EQ(host->Fact("module-data \"REPORT\""), "00 FF");
    // After opening, new GUIDs must not repeat one that was loaded.
    EXPECT_NE(host->model_.NewGuid(), wall.record.header.guid);
}

// Each broken file must be refused with a message naming the fault, and the model it was read into
// must be left as it was.
TEST_F(ProjectFileTest, ABrokenProjectFileIsRefusedWithItsReason)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string reason;
    };
    // The other top-level lists, present and empty, so each case differs only by its own fault.
    const std::string empty = R"("layers": [], "storeys": [], "moduleData": [])";
    const std::vector<Case> cases {
        {"not JSON", "{elements", "parse error"},
        {"no elements", "{" + empty + "}", "elements"},
        {"a short record", R"({"elements": [{"record": "01 02"}], )" + empty + "}", "an element record has 2 bytes"},
        {"module data not hex",
         R"({"elements": [], "layers": [], "storeys": [], "moduleData": [{"name": "", "version": 1, "platformSign": "WW", "data": "1G"}]})",
         "module data is no hex text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Truncated on every case, so no text from the previous case remains.
        std::ofstream(path, std::ios::trunc) << c.text;
        SimHost::ProjectModel model;
        // A level set before reading. Seeing the same two levels afterwards shows that a refused
        // file changed nothing.
        model.content.storeyLevels[1] = 3.0;
        std::string error;
        EXPECT_FALSE(SimHost::ReadProjectFile(path, model, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(model.content.storeyLevels.size(), 2u);
    }
    std::string error;
    SimHost::ProjectModel withMorph;
    withMorph.content.elements.push_back(SampleMorph());
    ASSERT_TRUE(SimHost::SaveProjectFile(withMorph, path, error)) << error;
    std::string text;
    ASSERT_TRUE(SimHost::ReadWholeFile(path, text));
    // Saves a valid morph, then edits the first polygon's material in the JSON from 0 to 1 and
    // writes it back.
    nlohmann::json morph = nlohmann::json::parse(text);
    nlohmann::json& material = morph["elements"][0]["memo"]["morphBody"]["polygons"][0]["material"];
    ASSERT_EQ(material, 0);
    material = 1;
    std::ofstream(path, std::ios::trunc) << morph.dump();
    SimHost::ProjectModel model;
    EXPECT_FALSE(SimHost::ReadProjectFile(path, model, error));
    EXPECT_NE(error.find("a morph without a usable body"), std::string::npos) << error;
    // A shell whose shape ends past its coordinates would be read out of bounds; a
    // contour the record does not ask for is not the shell that was saved.
    SimHost::ProjectModel withShell;
    withShell.content.elements.push_back(SampleShell());
    ASSERT_TRUE(SimHost::SaveProjectFile(withShell, path, error)) << error;
    // The untampered shell file is read first, so each refusal below comes from its tampering
    // alone.
    ASSERT_TRUE(SimHost::ReadProjectFile(path, model, error)) << error;
    ASSERT_TRUE(SimHost::ReadWholeFile(path, text));
    const nlohmann::json saved = nlohmann::json::parse(text);
    // The unary + turns each captureless lambda into a plain function pointer, so both have one
    // type and fit in one initializer list.
    for (const auto& tamper : {+[](nlohmann::json& shell) { shell["shellShapes"][0]["ends"][1] = 9; },
                               +[](nlohmann::json& shell) { shell["shellContours"] = shell["shellShapes"]; }})
    {
        nlohmann::json broken = saved;
        tamper(broken["elements"][0]);
        std::ofstream(path, std::ios::trunc) << broken.dump();
        EXPECT_FALSE(SimHost::ReadProjectFile(path, model, error));
        EXPECT_NE(error.find("a shell whose shapes or contour cannot be read"), std::string::npos) << error;
    }
    // A missing file is reported with its path and the system's message.
    EXPECT_FALSE(SimHost::ReadProjectFile(work.path() + "/missing.json", model, error));
    EXPECT_EQ(error, "cannot read project file " + work.path() + "/missing.json: No such file or directory");
}

// A module's data keeps its platform sign through a save: two printable
// characters are written as text, any other sign as its number, a two-digit
// number too, which read as text would be two other characters.
TEST_F(ProjectFileTest, APlatformSignIsWrittenAsTextOnlyWhenItIsTwoPrintableCharacters)
{
    struct Case
    {
        std::uint16_t sign;
        nlohmann::json written;
    };
    // 0x5757 and 0x4D31 are two printable bytes, so they are written as "WW" and "M1". 10, 49 and
    // 99 are written as numbers: 49 as the text "49" would read back as two other characters.
    // 0x0A57 has the unprintable byte 0x0A, so it is written as 10·256 + 87 = 2647.
    const std::vector<Case> cases {{0x5757, "WW"}, {0x4D31, "M1"}, {10, 10}, {49, 49}, {99, 99}, {0x0A57, 2647}};
    SimHost::ProjectModel model;
    // Each block is named by its sign in decimal, so every case can be found after reading.
    for (const Case& c : cases)
        model.moduleData[GS::UniString(std::to_string(c.sign))] = SimHost::StoredModuleData {1, c.sign, {0x01}};
    std::string error;
    ASSERT_TRUE(SimHost::SaveProjectFile(model, path, error)) << error;
    std::string text;
    ASSERT_TRUE(SimHost::ReadWholeFile(path, text));
    std::map<std::string, nlohmann::json> written;
    const nlohmann::json saved = nlohmann::json::parse(text);
    // Collects the raw JSON written for each sign, so the test can see whether it is a string or a
    // number.
    for (const nlohmann::json& data : saved.at("moduleData"))
        written[data.at("name").get<std::string>()] = data.at("platformSign");
    SimHost::ProjectModel opened;
    ASSERT_TRUE(SimHost::ReadProjectFile(path, opened, error)) << error;
    for (const Case& c : cases)
    {
        const std::string name = std::to_string(c.sign);
        SCOPED_TRACE(name);
        EXPECT_EQ(written[name], c.written);
        EXPECT_EQ(opened.moduleData.at(GS::UniString(name)).platformSign, c.sign);
    }
}

// Every whole number is read in its own field's range: a layer index of 70000
// does not wrap to another layer, a version of 1e300 is not cut to an int.
TEST_F(ProjectFileTest, ANumberOutsideItsFieldsRangeRefusesTheFile)
{
    // The link, the shell, the layer, the storey and the module data make sure every path that a
    // case tampers with exists in the saved JSON.
    SimHost::ProjectModel model;
    SimHost::StoredElement wall = SampleWall();
    wall.links.push_back({SampleShell().record.header.guid, 1});
    model.content.elements.push_back(wall);
    model.content.elements.push_back(SampleShell());
    model.content.layers[3] = SimHost::LayerEntry {"Vermessung", 0};
    model.content.storeyLevels[1] = 3.0;
    model.moduleData[GS::UniString()] = SimHost::StoredModuleData {1, 0x5757, {1, 2}};
    std::string error;
    ASSERT_TRUE(SimHost::SaveProjectFile(model, path, error)) << error;
    std::string text;
    ASSERT_TRUE(SimHost::ReadWholeFile(path, text));
    const nlohmann::json saved = nlohmann::json::parse(text);

    using Json = nlohmann::json;
    struct Case
    {
        const char* name;
        std::function<void(Json&)> tamper;
        std::string reason;  // empty: the file is read
    };
    const std::vector<Case> cases {
        {"a layer index past int16", [](Json& p) { p["layers"][1]["index"] = 70000; }, "a layer index is out of range: 70000"},
        {"the largest layer index", [](Json& p) { p["layers"][1]["index"] = 32767; }, ""},
        {"a layer index below int16", [](Json& p) { p["layers"][1]["index"] = -32769; }, "a layer index is out of range: -32769"},
        {"a layer index as text", [](Json& p) { p["layers"][1]["index"] = "3"; }, "a layer index is no number: \"3\""},
        {"a storey index of 1e300", [](Json& p) { p["storeys"][1]["index"] = 1e300; }, "a storey index is out of range: 1e+300"},
        {"a module data version of 1e300", [](Json& p) { p["moduleData"][0]["version"] = 1e300; },
         "a module data version is out of range: 1e+300"},
        {"a module data version past int32", [](Json& p) { p["moduleData"][0]["version"] = 2147483648u; },
         "a module data version is out of range: 2147483648"},
        {"a platform sign past uint16", [](Json& p) { p["moduleData"][0]["platformSign"] = 65536; },
         "a platform sign is out of range: 65536"},
        {"a parameter type of a fraction", [](Json& p) { p["elements"][0]["memo"]["params"][0]["type"] = 1.5; },
         "a parameter's type is out of range: 1.5"},
        {"a parameter of negative size", [](Json& p) { p["elements"][0]["memo"]["params"][0]["dim1"] = -1; },
         "parameter strStandortID has a negative dimension"},
        {"a polygon end past uint64", [](Json& p) { p["elements"][0]["memo"]["pends"][1] = 1e20; },
         "a polygon's end is out of range: 1e+20"},
        {"a negative link flag", [](Json& p) { p["elements"][0]["links"][0]["flags"] = -1; },
         "a link's flags is out of range: -1"},
        {"a shell flag past a byte",
         [](Json& p) {
             // The braced list becomes a JSON array, [256, 0, 0].
             p["elements"][1]["shellShapes"][0]["flags"] = {256, 0, 0};
         },
         "a shell polygon's flag is out of range: 256"},
        {"user data version past int32", [](Json& p) { p["elements"][0]["userData"]["version"] = -2147483649LL; },
         "a user data version is out of range: -2147483649"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json broken = saved;
        c.tamper(broken);
        std::ofstream(path, std::ios::trunc) << broken.dump();
        SimHost::ProjectModel read;
        // A level the file does not have. It is still present after a refusal only if the read
        // left the model untouched.
        read.content.storeyLevels[7] = 7.0;
        const bool accepted = SimHost::ReadProjectFile(path, read, error);
        if (c.reason.empty())
        {
            EXPECT_TRUE(accepted) << error;
            // The boundary value 32767 is accepted, and the layer is stored under that index.
            EXPECT_EQ(read.content.layers.count(32767), 1u);
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(read.content.storeyLevels.count(7), 1u) << "the model stays as it was";
    }
}

// A project of each kind of element, placed objects of a part with their
// parameters (one changed), views, layers, named storeys and module data.
SimHost::ProjectModel SampleProject()
{
    SimHost::ProjectModel model;
    model.content.elements.push_back(SampleWall());
    SimHost::StoredElement drawing;
    drawing.record.header.typeID = API_LineID;
    drawing.record.header.guid = APIGuidFromString("{5EED0002-51D0-4000-8000-53696D487374}");
    drawing.view = ClearedRecord<API_DatabaseInfo>();
    drawing.view->typeID = APIWind_SectionID;
    drawing.view->elementGuid = SampleWall().record.header.guid;
    model.content.elements.push_back(drawing);
    model.content.elements.push_back(SampleMorph());
    model.content.elements.push_back(SampleShell());
    SimHost::LibraryPartEntry part;
    part.uniqueId = "{11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-AAAAAAAAAAAA}";
    part.name = "Messpunkt";
    part.sizeA = 0.25;
    // Three parameters, each with a description that needs escaping in JSON: a quote, a tab and
    // non-ASCII bytes.
    for (const char* name : {"A", "penHotPoint", "idvisible"})
    {
        auto parameter = ClearedRecord<API_AddParType>();
        std::strcpy(parameter.name, name);
        parameter.typeID = APIParT_Real;
        parameter.value = 0.1;
        parameter.description = GS::UniString("Stift \xC3\xBC \"1\"\t");
        part.params.push_back(parameter);
    }
    // 1/3, negative zero and 1e300 must be written the same way on both saves for the bytes to
    // match.
    part.params[2].arrayValues = {1.0 / 3.0, -0.0, 1e300};
    part.params[2].dim1 = 3;
    model.libraryParts[3] = part;
    for (int i = 0; i < 3; ++i)
    {
        SimHost::StoredElement object;
        object.record.header.typeID = API_ObjectID;
        // NewGuid keeps each object's GUID distinct from the others.
        object.record.header.guid = model.NewGuid();
        object.record.object.libraryPartIndex = 3;
        object.record.object.position = {i * 0.1, -i * 1e-9};
        object.memo.params = part.params;
        // Only the second object differs from the part's values, with 31 for penHotPoint.
        object.memo.params[1].value = i == 1 ? 31 : 0.1;
        model.content.elements.push_back(object);
    }
    // The folder is only saved as text, and the test never opens it.
    model.libraryFolders.push_back({"/nonexistent/Bibliothek", "Bibliothek", APILibrary_Local, false, true});
    // A layout view with a non-ASCII name, which must be written identically each time.
    model.content.views.push_back({APIWind_LayoutID, model.NewGuid(), APINULLGuid, "Blatt \xE2\x80\x93 1", "A1"});
    model.content.layers[3] = SimHost::LayerEntry {"Vermessung", APILay_Hidden};
    model.content.storeyLevels[1] = 3.25;
    model.content.storeyNames[1] = "Obergeschoss";
    model.moduleData[GS::UniString()] = SimHost::StoredModuleData {1, 0x5757, NoteBlock("eins")};
    model.moduleData[GS::UniString("REPORT")] = SimHost::StoredModuleData {2, 0x0102, {0x00, 0xFF}};
    return model;
}

// Saved, reopened and saved again, a project's file is the same byte for byte. It
// is written compact; a file as earlier versions wrote it, indented and with each
// parameter's every field, opens to the same project.
TEST_F(ProjectFileTest, AReopenedProjectSavesToTheSameBytes)
{
    std::string error;
    ASSERT_TRUE(SimHost::SaveProjectFile(SampleProject(), path, error)) << error;
    std::string saved;
    ASSERT_TRUE(SimHost::ReadWholeFile(path, saved));
    // Compact output: the whole file holds exactly one newline character.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1) << "one line";

    // Reads a file, saves it to another one and returns that text. EXPECT is used because ASSERT
    // cannot be used in a lambda that returns a value.
    const auto resaved = [&](const std::string& file) {
        SimHost::ProjectModel read;
        EXPECT_TRUE(SimHost::ReadProjectFile(file, read, error)) << error;
        const std::string again = work.path() + "/again.json";
        EXPECT_TRUE(SimHost::SaveProjectFile(read, again, error)) << error;
        std::string text;
        EXPECT_TRUE(SimHost::ReadWholeFile(again, text));
        return text;
    };
    EXPECT_EQ(resaved(path), saved);

    // Rebuilds the earlier form: every parameter in the library part and in each element's memo
    // gets the fields that the compact writer omits, filled with their default values.
    nlohmann::json earlier = nlohmann::json::parse(saved);
    const nlohmann::json omitted {
        {"description", ""}, {"flags", 0}, {"dim1", 0}, {"dim2", 0}, {"arrayValues", nlohmann::json::array()},
        {"arrayTexts", ""}};
    std::vector<nlohmann::json*> lists {&earlier["libraryParts"][0]["params"]};
    for (nlohmann::json& element : earlier["elements"])
        if (element["memo"].contains("params")) lists.push_back(&element["memo"]["params"]);
    for (nlohmann::json* list : lists)
        for (nlohmann::json& parameter : *list)
            for (const auto& [key, none] : omitted.items())
                if (!parameter.contains(key)) parameter[key] = none;
    const std::string indented = work.path() + "/indented.json";
    // Indented by two spaces with a trailing newline. It must still read back to a project that
    // saves to the same compact bytes.
    std::ofstream(indented) << earlier.dump(2) << "\n";
    EXPECT_EQ(resaved(indented), saved);
}

// A large project is written and read a block at a time: neither the save nor the
// reopen holds the whole file in memory at once.
TEST_F(ProjectFileTest, ALargeProjectIsNeverWholeInMemoryAsText)
{
    // Enough walls that the file is far larger than any single allocation the test allows.
    constexpr std::size_t Walls = 6000;
    SimHost::ProjectModel model;
    for (std::size_t i = 0; i < Walls; ++i)
    {
        SimHost::StoredElement wall = SampleWall();
        wall.record.header.guid = model.NewGuid();
        model.content.elements.push_back(std::move(wall));
    }
    std::string error;
    const std::optional<std::size_t> writing =
        LargestAllocation::During([&] { ASSERT_TRUE(SimHost::SaveProjectFile(model, path, error)) << error; });
    const std::size_t size = std::filesystem::file_size(path);
    // Each record is written as hex, two characters per byte, so the file exceeds twice the raw
    // record bytes.
    ASSERT_GT(size, Walls * sizeof(API_Element) * 2) << "each record as hex";

    SimHost::ProjectModel read;
    const std::optional<std::size_t> reading =
        LargestAllocation::During([&] { ASSERT_TRUE(SimHost::ReadProjectFile(path, read, error)) << error; });
    EXPECT_EQ(read.content.elements.size(), Walls);
    // The element count is checked in every build; only the memory limits need the sanitizer.
    if (!writing || !reading) GTEST_SKIP() << "allocations are watched in the sanitizer build";
    // No single allocation may reach a quarter of the file's size, so neither the writer nor the
    // reader held the whole text at once.
    EXPECT_LT(*writing, size / 4);
    EXPECT_LT(*reading, size / 4);
}

struct MergeCall
{
    std::int32_t mode = 0;
    std::string name;
    Bytes base, toMerge;
};
// Filled by NoteMerge on every call and inspected by the test after each MergeModuleData.
MergeCall lastCall;

// Copies a handle's bytes, and gives an empty vector when the block or its handle is null.
Bytes HandleBytes(const API_ModulData* block)
{
    if (block == nullptr || block->dataHdl == nullptr) return {};
    return Bytes(*block->dataHdl, *block->dataHdl + BMGetHandleSize(block->dataHdl));
}

// Merges as the add-on does: reads the incoming block, keeps its own addition, and
// writes the result into a new handle by a counting and a writing pass.
GSErrCode NoteMerge(std::int32_t mode, const GS::UniString* name, const API_ModulData* base, const API_ModulData* toMerge,
                    API_ModulData* destination)
{
    // Recorded before the mode check, so calls that do not merge are captured too.
    lastCall = {mode, name->ToUtf8(), HandleBytes(base), HandleBytes(toMerge)};
    // Only mode 11 fills the destination. With mode 10 the test sees the host's block stay as the
    // base.
    if (mode != 11) return NoError;
    Note note;
    CDataStore store("Survanto", 40000);
    store.Register(&note, MAIN, false);
    store.GetRecorder().SetMode(CDataRecorder::ModeMemory);
    // Reads the incoming block, not the base.
    store.GetRecorder().SetMemory(*toMerge->dataHdl, static_cast<std::int32_t>(BMGetHandleSize(toMerge->dataHdl)));
    store.ReadObjects();
    // The appended "+mine" makes the result differ from both inputs, so the test can tell whose
    // block was kept.
    note.text += GS::UniString("+mine");
    store.GetRecorder().SetMode(CDataRecorder::ModeCount);
    // Count pass with no memory, to learn the size of the new handle.
    store.GetRecorder().SetMemory(nullptr, 0);
    store.WriteObjects();
    // The handle gets exactly the counted size and starts zero-filled. The host takes it as the
    // destination block.
    destination->dataHdl = BMAllocateHandle(store.GetRecorder().GetSize(), ALLCLEAR);
    store.GetRecorder().SetMode(CDataRecorder::ModeMemory);
    store.GetRecorder().SetMemory(*destination->dataHdl, store.GetRecorder().GetSize());
    store.WriteObjects();
    return NoError;
}

TEST_F(ProjectFileTest, MergeHandsOverTheBlocksAndKeepsTheDestination)
{
    host->NewProject();
    SimHost::ProjectModel incoming;
    incoming.moduleData[GS::UniString()] = SimHost::StoredModuleData {1, 0x5757, NoteBlock("theirs")};
    host->model_.moduleData[GS::UniString()] = SimHost::StoredModuleData {1, 0x5757, NoteBlock("base")};
    host->mergeHandler_ = NoteMerge;
    GSErrCode result = -1;

    // Mode 10 hands the handler both blocks but must leave the host's block as the base.
    ASSERT_TRUE(SimHost::MergeModuleData(host.host(), 10, GS::UniString(), incoming, result));
    EXPECT_EQ(result, NoError);
    EXPECT_EQ(lastCall.base, NoteBlock("base"));
    EXPECT_EQ(lastCall.toMerge, NoteBlock("theirs"));
    EXPECT_EQ(host->model_.moduleData[GS::UniString()].bytes, NoteBlock("base"));

    ASSERT_TRUE(SimHost::MergeModuleData(host.host(), 11, GS::UniString(), incoming, result));
    // Mode 11 stores the handler's result: the incoming text plus the handler's own addition.
    EXPECT_EQ(host->model_.moduleData[GS::UniString()].bytes, NoteBlock("theirs+mine"));
    // The merged block keeps version 1 and the sign WW.
    EXPECT_EQ(host->Fact("module-data-header \"\""), "version 1, sign WW");
    EXPECT_EQ(host->Fact("merge-result"), "0");

    // With no handler set, the merge is reported as not done.
    host->mergeHandler_ = nullptr;
    EXPECT_FALSE(SimHost::MergeModuleData(host.host(), 11, GS::UniString(), incoming, result));
}

}  // namespace
