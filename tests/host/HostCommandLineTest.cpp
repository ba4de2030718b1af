#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildHost.hpp"
#include "InProcessHost.hpp"
#include "Scenario.hpp"

// survanto-host against what a person may type on its command line or put where
// the host reads: each ends the run with a message and a failure, never with a
// pass, a crash or a wait without end. Every run is a child process, so a hang
// ends at the deadline instead of stopping the tests.

namespace fs = std::filesystem;

namespace
{

bool FailedCleanly(const ChildRun& run) { return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1; }

bool Says(const ChildRun& run, const std::string& text) { return run.out.find(text) != std::string::npos; }

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The indented lines after the README's line that ends so, up to the first blank one.
std::string ReadmeBlockAfter(const std::string& ending)
{
    std::ifstream readme(fs::path(SURVANTO_SOURCE_DIR) / "README.md");
    std::string line, block;
    bool found = false;
    while (std::getline(readme, line))
    {
        if (!found)
        {
            found = line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
            continue;
        }
        if (line.empty() && block.empty()) continue;
        if (line.rfind("    ", 0) != 0) break;
        block += line.substr(4) + "\n";
    }
    return block;
}

}  // namespace

TEST(HostCommandLine, AScenarioThatIsNoFileOrRunsNothingFails)
{
    TempFolder folder;
    const fs::path base(folder.path());
    fs::create_directories(base / "a folder");
    WriteText(base / "empty.scn", "");
    WriteText(base / "comments.scn", "# only a comment\n\n   \n");
    ASSERT_EQ(::mkfifo((base / "pipe.scn").c_str(), 0600), 0);
    struct Case
    {
        std::string scenario;
        std::string message;
    };
    const Case cases[] = {
        {(base / "a folder").string(), "scenario " + (base / "a folder").string() + " is not a regular file"},
        {(base / "pipe.scn").string(), "scenario " + (base / "pipe.scn").string() + " is not a regular file"},
        {(base / "empty.scn").string(), (base / "empty.scn").string() + ": no action: the scenario ran nothing"},
        {(base / "comments.scn").string(), (base / "comments.scn").string() + ": no action: the scenario ran nothing"},
    };
    for (const Case& c : cases)
    {
        const ChildRun run = RunHostArguments(folder.path(), {"--work", (base / "work").string(), c.scenario});
        EXPECT_TRUE(FailedCleanly(run)) << c.scenario << "\n" << run.out << run.err;
        EXPECT_TRUE(Says(run, c.message + "\n")) << run.out;
        EXPECT_TRUE(Says(run, "FAILED " + c.scenario + "\n")) << run.out;
        EXPECT_FALSE(Says(run, "passed")) << run.out;
    }
}

TEST(HostCommandLine, AWorkFolderThatCannotBeMadeIsNamedWithTheReason)
{
    TempFolder folder;
    const fs::path base(folder.path());
    WriteText(base / "a file", "not a folder\n");
    WriteText(base / "start.scn", "start\nnew-project\n");
    const std::string belowAFile = (base / "a file" / "work").string();
    const std::pair<std::string, std::string> cases[] = {
        {"/proc/nope", "cannot use work folder /proc/nope: "},
        {belowAFile, "cannot use work folder " + belowAFile + ": Not a directory\n"},
    };
    for (const auto& [work, message] : cases)
    {
        const ChildRun run = RunHostArguments(folder.path(), {"--work", work, (base / "start.scn").string()});
        EXPECT_TRUE(FailedCleanly(run)) << work << "\n" << run.out << run.err;
        EXPECT_TRUE(Says(run, message)) << run.out;
    }
}

// The exchange file, and a file a fact names, replaced by a pipe that no program
// writes: the host's readers refuse it as the add-on does.
TEST(HostCommandLine, APipeInAFilesPlaceIsRefusedUnread)
{
    TempFolder folder;
    const fs::path work = fs::path(folder.path()) / "work";
    fs::create_directories(work / "AppData");
    ASSERT_EQ(::mkfifo((work / "AppData" / "vezadovi4vuz.lse").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((work / "pipe").c_str(), 0600), 0);

    const ChildRun facts = RunHostProcess(folder.path(), "keep-work-state\nstart\nnew-project\n"
                                                         "expect exchange-annotations = unread: the file is not a regular file\n"
                                                         "expect file pipe = none\n"
                                                         "free\n");
    EXPECT_TRUE(facts.ended && WIFEXITED(facts.status) && WEXITSTATUS(facts.status) == 0) << facts.out << facts.err;

    const ChildRun annotation = RunHostProcess(folder.path(), "keep-work-state\nstart\nnew-project\n"
                                                              "annotation a1 1 2 3 1\n"
                                                              "free\n");
    EXPECT_TRUE(FailedCleanly(annotation)) << annotation.out << annotation.err;
    EXPECT_TRUE(Says(annotation, "vezadovi4vuz.lse is not a regular file\n")) << annotation.out;
}

// Asked for, the usage is the answer: on the standard output, and the run passes;
// a mistyped option gets the same text as an error.
TEST(HostCommandLine, HelpIsAnAnswerAndAWrongOptionAnError)
{
    TempFolder folder;
    const ChildRun help = RunHostArguments(folder.path(), {"--help"});
    EXPECT_TRUE(help.ended && WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0) << help.out << help.err;
    EXPECT_EQ(help.out.rfind("usage: survanto-host [--addon PATH] [--work DIR] SCENARIO...\n", 0), 0u) << help.out;
    EXPECT_TRUE(Says(help, "Without --work each\n                scenario gets a new temporary folder, removed at its end."))
        << help.out;
    EXPECT_EQ(help.err, "");

    const ChildRun wrong = RunHostArguments(folder.path(), {"--hepl"});
    EXPECT_TRUE(wrong.ended && WIFEXITED(wrong.status) && WEXITSTATUS(wrong.status) == 2) << wrong.out << wrong.err;
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, help.out);
}

// Every verb a scenario line may start with, with its arguments, from the program
// itself (an installed copy has no sources beside it), in the order of their
// names; the README lists the same lines.
TEST(HostCommandLine, VerbsListsEveryVerbWithItsArguments)
{
    TempFolder folder;
    const ChildRun run = RunHostArguments(folder.path(), {"--verbs"});
    EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");

    std::string listed;
    const SimHost::ScenarioVerbs verbs = SimHost::AllScenarioVerbs();
    for (const auto& [name, verb] : verbs.All()) listed += verb.usage + "\n";
    EXPECT_EQ(run.out, listed);
    for (const char* line : {"add-storey <index> <level> [name]", "storey-numbers-from-one", "lock-element <n>", "undo",
                             "user-place <library index> <x> <y> <z> [degrees]", "pick-click <dialog> <item>",
                             "save-project <file>", "tool <type> [variation]", "answer-alert <button 1 to 3>"})
        EXPECT_TRUE(Says(run, std::string("\n") + line + "\n")) << line;
    EXPECT_EQ(ReadmeBlockAfter("`survanto-host --verbs` prints them:"), run.out);
}
