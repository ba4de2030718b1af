/*
 * Checks the host's library services as the add-on calls them: finding a part by unique id or by
 * name, reading its defaults, parameters and sections, and listing parts by index. It covers the
 * add-on's own library, parts set directly in the model, and folders of hand-written or saved part
 * files. It also checks that a folder with one bad file loads nothing, and that parts keep their
 * versions and defaults through a project file. Each test gets a fresh host, so no library state
 * carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "API/AddOnInterface.hpp"
#include "InProcessHost.hpp"
#include "LibraryServices.hpp"
#include "MarkerFixture.hpp"
#include "MarkerSupport.hpp"
#include "ProjectFile.hpp"

namespace
{

// A well-formed {main GUID}-{revision GUID} pair that every hand-written test part carries.
constexpr char PartId[] = "{8E1A2B3C-0000-4000-8000-00000000A001}-{8E1A2B3C-0000-4000-8000-00000000B002}";

// The file is opened in binary mode, so newlines are written unchanged. The temporary stream is
// flushed and closed at the end of the statement, before anything loads the folder.
void WritePart(const std::string& folder, const std::string& name, const std::string& text)
{
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

std::string Part(const std::string& parameters)
{
    return std::string("GDL object \"Teil\"\nunique-id ") + PartId + "\nparameters\n" + parameters + "end\n";
}

class LibraryFolder : public ::testing::Test
{
protected:
    SimHost::Host& Host() { return host_->host(); }

    // Each test builds its own host and destroys it afterwards, so parts loaded in one test never
    // reach another.
    std::unique_ptr<InProcessHost> host_ = std::make_unique<InProcessHost>();
};

}  // namespace

// The add-on's own library: its parts found by unique id, with their defaults.
TEST_F(LibraryFolder, TheAddOnsLibraryIsFoundByUniqueId)
{
    // The later lines expect the add-on's library to hold five parts, two of which share one main
    // GUID.
    LoadOwnLibrary(Host());
    auto part = ClearedRecord<API_LibPart>();
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s",
                  "{2B4469A5-2D30-426D-B5E1-C290A9528079}-{CE7708ED-B319-4A93-9422-0E3411D692F7}");
    ASSERT_EQ(HostSearchLibraryPart(&part), NoError);
    EXPECT_EQ(part.name.ToUtf8(), "Survanto Version");
    double a = 0, b = 0;
    std::vector<API_AddParType> params;
    ASSERT_EQ(HostGetLibraryPartParameters(part.index, &a, &b, &params), NoError);
    // The part's A default is 0.1, and its third parameter is the integer version 6.
    EXPECT_EQ(a, 0.1);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_STREQ(params[2].name, "version");
    EXPECT_EQ(params[2].typeID, APIParT_Integer);
    EXPECT_EQ(params[2].value, 6.0);

    // Only the revision half differs. The search still succeeds, but it returns the first part
    // with that main GUID, not the one whose full id was given.
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s",
                  "{2B4469A5-2D30-426D-B5E1-C290A9528079}-{00000000-B319-4A93-9422-0E3411D692F7}");
    EXPECT_EQ(HostSearchLibraryPart(&part), NoError) << "another revision finds the part by its main GUID";
    EXPECT_EQ(part.name.ToUtf8(), "Survanto Messpunkt") << "the first part of that main GUID";
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s",
                  "{00000000-2D30-426D-B5E1-C290A9528079}-{CE7708ED-B319-4A93-9422-0E3411D692F7}");
    EXPECT_NE(HostSearchLibraryPart(&part), NoError) << "another main GUID is another part";
    // Index 99 holds no part, so the parameter read fails rather than returning empty defaults.
    EXPECT_NE(HostGetLibraryPartParameters(99, &a, &b, &params), NoError);
}

// A part added on its own and the parts of a library folder are one library:
// each service finds both, by index or by unique id.
TEST_F(LibraryFolder, AddedAndLoadedPartsAreOneLibrary)
{
    // The part is put at index 9 before the folder loads, so loading must keep it in place and
    // must not renumber it.
    Host().model_.libraryParts[9].uniqueId = PartId;
    Host().model_.libraryParts[9].version = 32;
    LoadOwnLibrary(Host());
    auto part = ClearedRecord<API_LibPart>();
    std::snprintf(part.uniqueId, sizeof part.uniqueId, "%s", PartId);
    ASSERT_EQ(HostSearchLibraryPart(&part), NoError);
    EXPECT_EQ(part.index, 9);
    EXPECT_EQ(part.version, 32);

    auto loaded = ClearedRecord<API_LibPart>();
    loaded.index = 10;
    // With 9 as the highest index so far, the first loaded part gets index 10.
    ASSERT_EQ(HostGetLibraryPart(&loaded), NoError) << "the folder's parts follow the highest index";
    EXPECT_EQ(loaded.name.ToUtf8(), "Survanto Messpunkt");
    EXPECT_STREQ(loaded.uniqueId, "{2B4469A5-2D30-426D-B5E1-C290A9528079}-{FE5C8B03-8CAB-48E2-92B7-DBE442FC35BB}");
    // Parts read from the folder start at version 0, whereas the part added directly keeps its
    // version of 32.
    EXPECT_EQ(loaded.version, 0);
}

// Loading again adds nothing twice; the add-on hears of every change.
TEST_F(LibraryFolder, LoadingAgainKeepsEachPartOnce)
{
    LoadOwnLibrary(Host());
    // The host's text summary of the library is taken before the second load and compared after
    // it, so a duplicate or changed entry would show.
    const std::string first = Host().Fact("library-parts");
    LoadOwnLibrary(Host());
    EXPECT_EQ(Host().Fact("library-parts"), first);
    EXPECT_EQ(Host().model_.libraryParts.size(), 5u);
}

// A folder with one broken part file loads nothing and names the file and line.
TEST_F(LibraryFolder, ABrokenPartFileLoadsNothing)
{
    const struct
    {
        const char* label;
        std::string text;
        std::string error;
    } cases[] = {
        {"unknown kind", Part("  A \"Breite\" colour 1\n"), "b.gsm:4: unknown parameter kind 'colour'"},
        {"no number", Part("  A \"Breite\" length 1,5\n"), "b.gsm:4: '1,5' is no number"},
        {"unquoted string", Part("  s \"Text\" string abc\n"), "b.gsm:4: a string parameter's value is quoted"},
        {"open quote", Part("  s \"Text string x\n"), "b.gsm:4: a quote is not closed"},
        {"missing value", Part("  A \"Breite\" length\n"), "b.gsm:4: a parameter is <name> \"<description>\" <kind> <value>"},
        {"long name", Part("  " + std::string(32, 'n') + " \"x\" real 1\n"), "b.gsm:4: a parameter name has 1 to 31 characters"},
        {"bad unique id", "GDL object \"T\"\nunique-id {1}-{2}\n", "b.gsm:2: '{1}-{2}' is no {main GUID}-{revision GUID}"},
        {"no end", "GDL object \"T\"\nunique-id " + std::string(PartId) + "\nparameters\n",
         "b.gsm: a part needs its name, its unique-id and its parameters up to 'end'"},
    };
    // Each case gets a new folder that holds a valid a.gsm beside the broken b.gsm. An empty
    // library afterwards therefore proves that the valid file was dropped too.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        WritePart(folder.path(), "a.gsm", Part("  A \"Breite\" length 1\n"));
        WritePart(folder.path(), "b.gsm", c.text);
        std::string error;
        EXPECT_FALSE(SimHost::LoadLibraryFolder(Host(), folder.path(), error));
        // Only the end of the message is compared, because it may begin with the folder path.
        // std::min keeps substr in range when the message is shorter than expected, and then the
        // whole message is compared and the check fails.
        EXPECT_EQ(error.substr(error.size() - std::min(error.size(), c.error.size())), c.error);
        EXPECT_TRUE(Host().model_.libraryParts.empty());
    }
    std::string error;
    // A missing folder fails with a message of its own.
    EXPECT_FALSE(SimHost::LoadLibraryFolder(Host(), "/no/such/folder", error));
    EXPECT_EQ(error, "no library folder /no/such/folder");
}

// A project file keeps its library parts with their versions and defaults.
TEST_F(LibraryFolder, LibraryPartsTravelWithTheProjectFile)
{
    TempFolder folder;
    LoadOwnLibrary(Host());
    // A version other than 0 on one part shows that versions are written out and not reset when
    // read.
    Host().model_.libraryParts.at(3).version = 40;
    const std::string file = folder.path() + "/p.json";
    std::string error;
    ASSERT_TRUE(SimHost::SaveProjectFile(Host().model_, file, error)) << error;
    SimHost::ProjectModel read;
    // Reading into a fresh ProjectModel means every field compared below must come from the file.
    ASSERT_TRUE(SimHost::ReadProjectFile(file, read, error)) << error;
    ASSERT_EQ(read.libraryParts.size(), 5u);
    const SimHost::LibraryPartEntry& stored = Host().model_.libraryParts.at(3);
    const SimHost::LibraryPartEntry& back = read.libraryParts.at(3);
    EXPECT_EQ(back.uniqueId, stored.uniqueId);
    EXPECT_EQ(back.name, stored.name);
    EXPECT_EQ(back.version, stored.version);
    EXPECT_EQ(back.sizeA, stored.sizeA);
    ASSERT_EQ(back.params.size(), stored.params.size());
    EXPECT_EQ(back.params[3].text.ToUtf8(), stored.params[3].text.ToUtf8());
}

// Parts written by hand and parts the host saved, in a folder and its subfolders,
// are one library: found by unique id or by name, the saved one with the sizes and
// parameters of its parameter section.
TEST_F(LibraryFolder, HandWrittenAndSavedPartsAreOneLibrary)
{
    TempFolder folder;
    // The saved part goes into a subfolder, so the later load must search below the top folder.
    std::filesystem::create_directories(folder.path() + "/generated");
    WritePart(folder.path(), "a.gsm", Part("  A \"Breite\" length 1\n"));
    SimHost::LibraryPartEntry saved;
    saved.uniqueId = "{8E1A2B3C-0000-4000-8000-00000000C003}-{8E1A2B3C-0000-4000-8000-00000000D004}";
    saved.name = "Gespeichert";
    saved.path = folder.path() + "/generated/saved.gsm";
    auto show = ClearedRecord<API_AddParType>();
    std::snprintf(show.name, sizeof show.name, "%s", "show3D");
    show.typeID = APIParT_Boolean;
    show.value = 1.0;
    SimHost::ParameterList list {2.5, 3.5, {show}};
    // The sizes 2.5 and 3.5 and the one boolean parameter travel only inside this section's bytes.
    // They come back below only if the loader decodes the section.
    saved.SetSection({FourCC("PARD"), 0, SimHost::ParameterSectionBytes(list)});
    saved.SetSection({FourCC("3DSC"), 0, {'!', ' ', 'x'}});
    std::string error;
    // The file is written to saved.path before the folder is loaded. It is found like any other
    // file in the folder.
    ASSERT_TRUE(SimHost::SaveLibraryPartFile(saved, error)) << error;

    ASSERT_TRUE(SimHost::LoadLibraryFolder(Host(), folder.path(), error)) << error;
    auto byName = ClearedRecord<API_LibPart>();
    byName.name = GS::UniString("Gespeichert");
    ASSERT_EQ(HostSearchLibraryPart(&byName), NoError);
    EXPECT_STREQ(byName.uniqueId, saved.uniqueId.c_str());
    ASSERT_NE(byName.location, nullptr);
    EXPECT_EQ(byName.location->ToPath(), saved.path);
    double a = 0, b = 0;
    std::vector<API_AddParType> params;
    ASSERT_EQ(HostGetLibraryPartParameters(byName.index, &a, &b, &params), NoError);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 3.5);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_STREQ(params[0].name, "show3D");
    std::vector<char> script;
    auto section = ClearedRecord<API_LibPartSection>();
    section.sectType = FourCC("3DSC");
    // The script section comes back byte for byte as it was set: "! x".
    ASSERT_EQ(HostGetLibraryPartSection(byName.index, &section, &script, nullptr), NoError);
    EXPECT_EQ(std::string(script.begin(), script.end()), "! x");

    auto byId = ClearedRecord<API_LibPart>();
    std::snprintf(byId.uniqueId, sizeof byId.uniqueId, "%s", PartId);
    ASSERT_EQ(HostSearchLibraryPart(&byId), NoError);
    EXPECT_EQ(byId.name.ToUtf8(), "Teil");
    // Exactly two parts: the hand-written a.gsm and the saved one, with nothing counted twice.
    EXPECT_EQ(Host().model_.libraryParts.size(), 2u);
}

// A part written by hand keeps each parameter's description: the add-on reads it
// with the part's parameters and with those of a measured point's marker.
TEST_F(LibraryFolder, AHandWrittenPartKeepsItsParameterDescriptions)
{
    TempFolder folder;
    WritePart(folder.path(), "a.gsm", Part("  A \"Breite\" length 1\n  s \"Gemessen von\" string \"x\"\n"));
    std::string error;
    ASSERT_TRUE(SimHost::LoadLibraryFolder(Host(), folder.path(), error)) << error;
    double a = 0, b = 0;
    std::vector<API_AddParType> params;
    // With one part loaded, the map's first key is that part's index, whatever number the loader
    // gave it.
    ASSERT_EQ(HostGetLibraryPartParameters(Host().model_.libraryParts.begin()->first, &a, &b, &params), NoError);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].description.ToUtf8(), "Breite");
    EXPECT_EQ(params[1].description.ToUtf8(), "Gemessen von");
}

namespace
{

class MarkerParameterDescriptions : public MarkerFixture
{};

}  // namespace

TEST_F(MarkerParameterDescriptions, AMeasuredPointsMarkerShowsItsPartsDescriptions)
{
    Main().currentTool = API_WallID;
    Main().measuringMode = 14;
    // The point is measured at (1.5, 2.5, 0.75) with the wall tool and mode set above. Then a
    // marker is placed for it.
    MeasurePoint(1.5, 2.5, 0.75);
    Main().PlaceMeasuredPointMarker();
    ASSERT_EQ(PointMarkers().size(), 1u);
    const SimHost::StoredElement& marker = *PointMarkers().back();
    API_ElementMemo memo;
    ASSERT_EQ(HostGetElementMemo(&marker.record.header.guid, &memo, APIMemoMask_AddPars), NoError);
    std::map<std::string, std::string> descriptions;
    // Keyed by name, so the checks below do not depend on the order of the marker's parameters.
    for (const API_AddParType& p : memo.params) descriptions[p.name] = p.description.ToUtf8();
    EXPECT_EQ(descriptions["A"], "Breite");
    EXPECT_EQ(descriptions["idvisible"], "Punktnummer zeigen");
    EXPECT_EQ(descriptions["penHotPointFRA"], "Stift der französischen Ansicht");
}
