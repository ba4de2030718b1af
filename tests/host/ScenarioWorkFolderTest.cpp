/*
 * Tests of the work folder the host keeps between runs, and of what verbs say about a dialog they
 * cannot reach. Most tests start separate host processes with RunHostProcess on a TempFolder and
 * judge each run by its exit status and output. In the first test the runs share that folder, so
 * each run sees the state the one before it left. The refusal test keeps an in-process Scenario
 * alive while a child host is started on the same folder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ChildHost.hpp"
#include "InProcessHost.hpp"
#include "Scenario.hpp"

// What a scenario finds in its work folder, and what its verbs say of a palette a
// user's hand cannot reach.

namespace fs = std::filesystem;

namespace
{

// A run passes only if it ended and exited normally with status 0; a run killed by a signal fails.
bool PassedAlone(const ChildRun& run) { return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

// The user opens the main palette from the menu; the host quits with it open, and so
// keeps its open state in the work folder.
const char* const OpensTheMainPalette = "start\nnew-project\n"
                                        "expect-dialog 32450 = closed\n"
                                        "menu 32500\n"
                                        "expect-dialog 32450 = open\n"
                                        "quit\nfree\n";

}  // namespace

TEST(ScenarioWorkFolder, ASecondRunStartsCleanUnlessItKeepsTheState)
{
    TempFolder folder;
    const ChildRun first = RunHostProcess(folder.path(), OpensTheMainPalette);
    ASSERT_TRUE(PassedAlone(first)) << first.out << first.err;
    // The later runs depend on the first run having left this file under work/.
    ASSERT_TRUE(fs::exists(fs::path(folder.path()) / "work" / "Preferences.json")) << "the palette's state was not kept";

    // The script expects the palette closed after new-project, so passing shows a plain run
    // ignores the state the first run kept.
    const ChildRun again = RunHostProcess(folder.path(), OpensTheMainPalette);
    EXPECT_TRUE(PassedAlone(again)) << again.out << again.err;

    // Only with keep-work-state does the palette the first run left open come back open right
    // after new-project.
    const ChildRun kept = RunHostProcess(folder.path(), "keep-work-state\nstart\nnew-project\n"
                                                        "expect-dialog 32450 = open\nquit\nfree\n");
    EXPECT_TRUE(PassedAlone(kept)) << kept.out << kept.err;

    // This run must fail, since keep-work-state comes after start.
    const ChildRun late = RunHostProcess(folder.path(), "start\nkeep-work-state\n");
    EXPECT_FALSE(PassedAlone(late));
    EXPECT_NE(late.out.find("keep-work-state belongs before start"), std::string::npos) << late.out;
}

// A second host on the folder of a live one would install its add-on over the
// module the first has loaded: it is refused, and the first plays on unharmed.
TEST(ScenarioWorkFolder, AFolderALiveHostHoldsIsRefused)
{
    TempFolder folder;
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    // This is the work subfolder a child run on folder uses, so the child starts on a folder this
    // live host holds.
    options.workFolder = (fs::path(folder.path()) / "work").string();
    std::ostringstream out;
    SimHost::Scenario first(options, out);
    ASSERT_TRUE(first.RunText("start\nnew-project\n")) << out.str();

    const ChildRun second = RunHostProcess(folder.path(), "start\nnew-project\nquit\nfree\n");
    // The refused child exits with status 1, and its message names this test's own process id,
    // because the first host runs in this process.
    EXPECT_TRUE(second.ended && WIFEXITED(second.status) && WEXITSTATUS(second.status) == 1) << second.out << second.err;
    EXPECT_NE(second.out.find(":1: work folder " + options.workFolder + " is in use by another survanto-host (process " +
                              std::to_string(::getpid()) + ")\n"),
              std::string::npos)
        << second.out;
    // The first host still plays its lines after the refusal.
    EXPECT_TRUE(first.RunText("menu 32500\nexpect-dialog 32450 = open\nquit\nfree\n")) << out.str();
}

TEST(ScenarioWorkFolder, PictureVerbsWriteIntoTheWorkFolder)
{
    TempFolder work;
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    options.workFolder = work.path();
    std::ostringstream out;
    SimHost::Scenario scenario(options, out);
    ASSERT_TRUE(scenario.RunText("start\nnew-project\nadd-wall 0 0 4 0 0.3 0\n"
                                 "plan-picture pictures-plan.png\naxon-picture pictures-axon.png\n"))
        << out.str();
    for (const char* name : {"pictures-plan.png", "pictures-axon.png"})
    {
        EXPECT_TRUE(fs::exists(fs::path(work.path()) / name)) << name;
        // Relative picture names resolve against the work folder, not the current directory.
        EXPECT_FALSE(fs::exists(fs::current_path() / name)) << name << " lies in the current folder";
    }
}

TEST(ScenarioDialogs, AVerbSaysWhetherTheDialogIsClosedOrMissing)
{
    struct Case
    {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"click 32450 15", "palette 32450 is closed: item 15 cannot be reached"},
        {"set-item 32450 17 1", "palette 32450 is closed: item 17 cannot be reached"},
        {"close-dialog 32450", "palette 32450 is closed"},
        {"click 32111 1", "there is no dialog 32111: item 1 cannot be reached"},
        {"close-dialog 32111", "there is no dialog 32111"},
    };
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    std::ostringstream started;
    SimHost::Scenario scenario(options, started);
    ASSERT_TRUE(scenario.RunText("start\nnew-project\nmenu 32500\nclose-dialog 32450\nexpect-dialog 32450 = closed\n"))
        << started.str();
    // Each probe runs alone under the name "probe", so every failure reads "probe:1:"; all
    // messages collect in started and are searched afterwards.
    for (const Case& c : cases) EXPECT_FALSE(scenario.RunText(std::string(c.line) + "\n", "probe")) << c.line;
    const std::string said = started.str();
    for (const Case& c : cases)
        EXPECT_NE(said.find(std::string("probe:1: ") + c.message + "\n"), std::string::npos) << c.line << "\n" << said;
}
