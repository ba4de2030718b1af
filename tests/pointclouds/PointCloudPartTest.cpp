/*
 * Tests that writing a point-cloud part through the main object makes a placeable child of the
 * point-cloud template, with sections copied from it, parameters taken from the box, the scanner
 * and the level count, and point files named in its 3D script. The PointCloudPart fixture holds
 * three points on levels 0, 1 and 2, plus a PointList that delivers them, and Write hands both to
 * the writer together with the points' box. Some tests swap a host service through
 * ReplacedServices for a wrapper that calls the saved host function, so the writer meets refused
 * scripts or a failed section list. The last tests place the written part as an object inside an
 * undoable command.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HostFiles.hpp"
#include "LibraryParts.hpp"
#include "PointCloudFixture.hpp"
#include "ReplacedServices.hpp"
#include "UndoableCommand.hpp"
#include "framework/HostApiHelpers.hpp"
#include "pointclouds/PointCloudObject.hpp"
#include "pointclouds/PointCloudTemplate.hpp"

namespace fs = std::filesystem;

// Declared with C linkage so that the test in which the host refuses to create parts can pass them
// to Host().LoadStatic.
extern "C" GSErrCode GetExportedFuncAddrs(std::int32_t, API_ExportedFuncs*);
extern "C" GSErrCode SetImportedFuncAddrs(std::int32_t, const HostServiceTable*);

namespace
{

// Packs a four-character section type into one integer, first character in the top byte: "1DSC"
// gives '1' << 24 | 'D' << 16 | 'S' << 8 | 'C'. It reads exactly four characters, so the caller
// must pass at least four.
std::int32_t Code(const char* type)
{
    // Each character goes through uint8_t first, so a character above 127 is not sign-extended
    // into the upper bytes.
    return static_cast<std::int32_t>(std::uint32_t(std::uint8_t(type[0])) << 24 | std::uint32_t(std::uint8_t(type[1])) << 16 |
                                     std::uint32_t(std::uint8_t(type[2])) << 8 | std::uint8_t(type[3]));
}

// The host refusing to hand out a library part's scripts, serving its other sections.
HostServiceSignature::HostGetLibraryPartSection hostSection = nullptr;
// A request that asks for text is treated as a script request and refused; a request for data only
// goes on to the saved host function. hostSection must be set by REPLACE_HOST_SERVICE before the
// writer runs.
GSErrCode ScriptsRefused(HostToken token, std::int32_t libInd, const API_LibPartSection* section, std::vector<char>* data,
                         GS::UniString* text)
{
    return text != nullptr ? APIERR_GENERAL : hostSection(token, libInd, section, data, text);
}

// The host listing a part's sections and then reporting that the list failed.
HostServiceSignature::HostGetLibraryPartSectionList hostSectionList = nullptr;
// The real host fills the list first. Its own error is kept, and a success becomes APIERR_GENERAL,
// so the caller gets a filled list that is marked as failed.
GSErrCode SectionListFailed(HostToken token, std::int32_t libInd, std::vector<API_LibPartSection>* sections)
{
    const GSErrCode listed = hostSectionList(token, libInd, sections);
    return listed != NoError ? listed : APIERR_GENERAL;
}

class PointCloudPart : public PointCloudFixture
{
protected:
    // Returns the new library part's index; the tests treat 0 as no part. The box is always taken
    // from cloud_, so cloud_ and points_ must be changed together.
    std::int32_t Write(const char* name, std::uint32_t levels, bool hasPosition = true, API_Coord3D scanner = {2, 3, 4})
    {
        return Main().WritePointCloudPart(GS::UniString(name), Target(), points_, BoxOf(cloud_), scanner, hasPosition, levels);
    }

    // The box of these points runs from (1, 2, 3) to (4, 6, 8), so its sizes are 3, 4 and 5.
    std::vector<CloudPoint> cloud_ {Point(1, 2, 3, 10, 20, 30, 0), Point(4, 6, 8, 40, 50, 60, 1), Point(2, 3, 4, 1, 1, 1, 2)};
    // Declared after cloud_, so cloud_ is already built when the PointList copies it. Later
    // changes to cloud_ do not reach points_ unless it is assigned again.
    PointList points_ {cloud_};
};

TEST_F(PointCloudPart, IsAChildOfTheTemplateWithItsSectionsInTheFolder)
{
    const std::int32_t index = Write("Scan", 1);
    ASSERT_GT(index, 0);
    const SimHost::LibraryPartEntry* part = Part("Scan");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Model().libraryParts.at(index).name, "Scan");
    EXPECT_EQ(part->path, TargetFile("Scan.gsm"));
    // The part must name the point-cloud template as its parent.
    EXPECT_EQ(part->parentUniqueId, PointCloudTemplateId);
    EXPECT_TRUE(part->placeable);
    EXPECT_EQ(part->platformSign, ('W' << 8) | 'W');
    const SimHost::LibraryPartEntry& model = Model().libraryParts.at(TemplateIndex());
    // These four scripts must match the template's byte for byte.
    for (const char* type : {"1DSC", "2DSC", "VLSC", "UISC"})
    {
        const std::int32_t code = Code(type);
        EXPECT_EQ(part->Section(code, 0)->bytes, model.Section(code, 0)->bytes) << type;
    }
    // The pictures are copied too, and the GDLP section is looked up at sub-index 1, not 0.
    for (const auto& [type, sub] : {std::pair {"GIFF", 0}, {"PICT", 0}, {"GDLP", 1}})
    {
        const std::int32_t code = Code(type);
        ASSERT_NE(part->Section(code, static_cast<std::int16_t>(sub)), nullptr) << type;
        EXPECT_EQ(part->Section(code, static_cast<std::int16_t>(sub))->bytes,
                  model.Section(code, static_cast<std::int16_t>(sub))->bytes);
    }
    EXPECT_EQ(SectionText(*part, "1DSC").find("MATERIAL mat"), std::string::npos);
    // The file a new host finds says the same.
    SimHost::LibraryPartEntry read;
    std::string error;
    // Reading the file back without the host model checks what was saved to disk.
    ASSERT_TRUE(SimHost::ReadLibraryPartFile(TargetFile("Scan.gsm"), read, error)) << error;
    EXPECT_EQ(read.sections.size(), part->sections.size());
    EXPECT_EQ(read.uniqueId, part->uniqueId);
}

TEST_F(PointCloudPart, ParametersTellTheBoxTheScannerAndTheLevels)
{
    // The box gives A, B and ZZYZX as 4 - 1, 6 - 2 and 8 - 3. The scanner is stored relative to
    // the box minimum: (2, 3, 4) - (1, 2, 3) = (1, 1, 1). project0 is the box minimum itself.
    ASSERT_GT(Write("Scan", 3, true, {2, 3, 4}), 0);
    const SimHost::LibraryPartEntry& part = *Part("Scan");
    const std::pair<const char*, double> expected[] = {
        {"A", 3},
        {"B", 4},
        {"ZZYZX", 5},
        {"originalXSize", 3},
        {"originalYSize", 4},
        {"originalZSize", 5},
        {"scannerX", 1},
        {"scannerY", 1},
        {"scannerZ", 1},
        {"bOverrideCutplane", 1},
        {"upperPlaneHeight", 6},
        {"lowerPlaneHeight", -1},
        {"project0X", 1},
        {"project0Y", 2},
        {"project0Z", 3},
        {"hasScannerPos", 1},
        {"hideReduction", 0},
        {"cameraReduction", 0},
        {"show3D", 1},
    };
    for (const auto& [name, value] : expected) EXPECT_DOUBLE_EQ(PartParameter(part, name).value, value) << name;
}

TEST_F(PointCloudPart, LevelCountSetsTheReductionFlags)
{
    const struct
    {
        std::uint32_t levels;
        double hide, camera;
    } cases[] = {{1, 1, 0}, {2, 0, 1}, {3, 0, 0}};
    for (const auto& c : cases)
    {
        // Each case gets its own name, so each one checks a newly made part.
        const std::string name = "Scan" + std::to_string(c.levels);
        // Passing false for the position must give hasScannerPos 0.
        ASSERT_GT(Write(name.c_str(), c.levels, false), 0);
        EXPECT_EQ(PartParameter(*Part(name), "hideReduction").value, c.hide) << c.levels;
        EXPECT_EQ(PartParameter(*Part(name), "cameraReduction").value, c.camera) << c.levels;
        EXPECT_EQ(PartParameter(*Part(name), "hasScannerPos").value, 0.0);
    }
}

// "_25_2" is filled in before "_25", which would take its start.
TEST_F(PointCloudPart, TheLevelsPointFilesAreCalledInTheScript)
{
    const struct
    {
        std::uint32_t levels;
        std::vector<std::string> calls;
    } cases[] = {
        {1, {"POINTCLOUD \"Scan_data.gspc\""}},
        {2, {"POINTCLOUD \"Scan_data_1.gspc\"", "POINTCLOUD \"Scan_data_2.gspc\""}},
        {3, {"POINTCLOUD \"Scan_data_50.gspc\"", "POINTCLOUD \"Scan_data_25.gspc\"", "POINTCLOUD \"Scan_data_25_2.gspc\""}}};
    for (const auto& c : cases)
    {
        // The same name is written again in each case; a second write of a name replaces the part.
        ASSERT_GT(Write("Scan", c.levels), 0);
        const std::string script = SectionText(*Part("Scan"), "3DSC");
        // A call counts as active only at the start of a line or after a space. A call written as
        // "!POINTCLOUD" is a GDL comment and matches neither search.
        std::size_t active = 0;
        for (std::size_t at = script.find("\nPOINTCLOUD"); at != std::string::npos; at = script.find("\nPOINTCLOUD", at + 1))
            ++active;
        for (std::size_t at = script.find(" POINTCLOUD"); at != std::string::npos; at = script.find(" POINTCLOUD", at + 1))
            ++active;
        EXPECT_EQ(active, c.calls.size()) << script;
        for (const std::string& call : c.calls)
        {
            const auto at = script.find(call);
            ASSERT_NE(at, std::string::npos) << call << " in\n" << script;
            // A '!' just before the call would leave it commented out.
            EXPECT_NE(script[at - 1], '!') << call;
        }
        // Filling in "_25" first and then appending "_2" would give this broken name.
        EXPECT_EQ(script.find("_25.gspc_2"), std::string::npos);
    }
}

// Scripts the template does not hand out are not written as empty ones: the part
// keeps the scripts it was made with.
TEST_F(PointCloudPart, TemplateScriptsTheHostDoesNotHandOutLeaveThePartsFirstScripts)
{
    ReplacedServices replaced(Host());
    // The real section service is kept in hostSection, so ScriptsRefused can pass on the requests
    // it does not refuse.
    hostSection = REPLACE_HOST_SERVICE(replaced, HostGetLibraryPartSection, ScriptsRefused);
    ASSERT_GT(Write("Scan", 1), 0);
    // This text comes from the part's first scripts, not from the template.
    EXPECT_NE(SectionText(*Part("Scan"), "3DSC").find("CYLIND zzyzx - 3, MIN (a, b) * 0.5"), std::string::npos);
    EXPECT_NE(SectionText(*Part("Scan"), "2DSC").find("PROJECT2 3, 270, 2"), std::string::npos);
}

// A list of the template's sections that the host reports as failed is not
// walked: the part is made without the pictures only that list names.
TEST_F(PointCloudPart, ASectionListTheHostReportsFailedCopiesNothingFromIt)
{
    ReplacedServices replaced(Host());
    hostSectionList = REPLACE_HOST_SERVICE(replaced, HostGetLibraryPartSectionList, SectionListFailed);
    ASSERT_GT(Write("Scan", 1), 0);
    const SimHost::LibraryPartEntry* part = Part("Scan");
    ASSERT_NE(part, nullptr);
    // The GIFF and PICT sections still arrive, while the GDLP picture, which only the failed list
    // names, is left out.
    EXPECT_NE(part->Section(Code("GIFF"), 0), nullptr);
    EXPECT_NE(part->Section(Code("PICT"), 0), nullptr);
    EXPECT_EQ(part->Section(Code("GDLP"), 1), nullptr);
}

TEST_F(PointCloudPart, ASecondImportOfTheSameNameReplacesThePart)
{
    const std::int32_t first = Write("Scan", 1);
    ASSERT_GT(first, 0);
    cloud_.push_back(Point(10, 10, 10));
    // points_ holds its own copy, so it is rebuilt to deliver the fourth point.
    points_ = PointList(cloud_);
    EXPECT_EQ(Write("Scan", 1), first);
    // The added point moves the box maximum x to 10, so A = 10 - 1 = 9.
    EXPECT_EQ(PartParameter(*Part("Scan"), "A").value, 9.0);
    // A 32-byte header plus four points of 15 bytes each.
    EXPECT_EQ(FileBytes(TargetFile("Scan_data.gspc")).size(), 32u + 4 * 15);
    // Replacing the part must not leave the host's overwrite setting switched on.
    EXPECT_EQ(Model().overwriteLibraryParts, false);
}

TEST_F(PointCloudPart, WithoutTheTemplateNothingIsWritten)
{
    // Without the template the writer stops before asking for points and leaves the folder empty.
    Model().libraryParts.erase(TemplateIndex());
    EXPECT_EQ(Write("Scan", 1), 0);
    EXPECT_EQ(points_.deliveries, 0);
    EXPECT_TRUE(fs::is_empty(TargetPath()));
}

// A part made without its point files would have a script that names files that
// are not there.
TEST_F(PointCloudPart, PointFilesThatCannotBeWrittenWholeMakeNoPart)
{
    // Writes to /dev/full fail, so the file for the second level cannot be written whole.
    fs::create_symlink("/dev/full", TargetFile("Scan_data_2.gspc"));
    EXPECT_EQ(Write("Scan", 2), 0);
    EXPECT_EQ(Part("Scan"), nullptr);
    EXPECT_FALSE(fs::exists(TargetFile("Scan.gsm")));
}

TEST_F(PointCloudPart, APartTheHostRefusesToCreateLeavesItsPointFiles)
{
    Host().FailService(HostSlot::HostCreateLibraryPart);
    // The add-on's exported and imported function tables are loaded again after the service is set
    // to fail.
    Host().LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    EXPECT_EQ(Write("Scan", 1), 0);
    EXPECT_EQ(Part("Scan"), nullptr);
    // The three points' file stays on disk: 32 + 3 * 15 bytes.
    EXPECT_EQ(FileBytes(TargetFile("Scan_data.gspc")).size(), 32u + 3 * 15);
}

TEST_F(PointCloudPart, WithOverwritingOffAnExistingFileIsRefused)
{
    std::string error;
    ASSERT_TRUE(SimHost::WriteFileSafely(TargetFile("Old.gsm"), "something", error));
    auto part = ClearedRecord<API_LibPart>();
    part.typeID = APILib_ObjectID;
    part.name = GS::UniString("Old");
    part.location = std::make_unique<IO::Location>(TargetFile("Old.gsm"));
    // The host itself refuses to create a part over an existing file. The writer still succeeds
    // for that name, so it must deal with the existing file itself.
    EXPECT_EQ(HostCreateLibraryPart(&part), APIERR_REFUSEDCMD);
    EXPECT_GT(Write("Old", 1), 0);
}

TEST_F(PointCloudPart, TheObjectStandsAtTheBoxMinimumOnItsStorey)
{
    // Storey 1 is set at level 3.0, the same as the box minimum z, so the expected elevation is 3
    // - 3 = 0.
    Model().content.storeyLevels[1] = 3.0;
    const std::int32_t index = Write("Scan", 1);
    API_Guid placed {};
    ASSERT_EQ(InUndoableCommand([&] { return PlacePointCloudObject(index, BoxOf(cloud_), 1, placed); }), NoError);
    const SimHost::StoredElement* object = Model().Find(placed);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->record.object.libraryPartIndex, index);
    // The object stands at the box minimum's x and y, (1, 2).
    EXPECT_EQ(object->record.object.position.x, 1.0);
    EXPECT_EQ(object->record.object.position.y, 2.0);
    EXPECT_EQ(object->record.header.floorInd, 1);
    EXPECT_EQ(object->record.object.elevation, 0.0);
    EXPECT_TRUE(object->observed);
    const std::pair<const char*, double> values[] = {
        {"upperPlaneHeight2", 1.1}, {"lowerPlaneHeight2", 1.0}, {"bOverrideCutplane", 1}, {"zzyzx", 5}, {"project0Z", 3}};
    for (const auto& [name, value] : values)
    {
        const API_AddParType* parameter = object->FindParameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        EXPECT_DOUBLE_EQ(parameter->value, value) << name;
    }
    ASSERT_TRUE(Model().zoom.has_value());
    // The zoom is expected to cover the box: xMin is the box minimum x, 1, and yMax is the box
    // maximum y, 6.
    EXPECT_EQ(Model().zoom->xMin, 1.0);
    EXPECT_EQ(Model().zoom->yMax, 6.0);
}

TEST_F(PointCloudPart, PlacingOnAStoreyTheProjectLacksFails)
{
    API_Guid placed {};
    // Storey 5 does not exist, so placing fails and placed keeps the null GUID.
    EXPECT_NE(InUndoableCommand([&] { return PlacePointCloudObject(Write("Scan", 1), BoxOf(cloud_), 5, placed); }), NoError);
    EXPECT_EQ(placed, APINULLGuid);
}

}  // namespace
