/*
 * Tests the background watcher on the exchange folder: a write there, also in a subfolder, makes
 * it post "NEWP", and a folder it cannot watch makes it post "ALRT". Each test first runs the
 * commands already queued, then waits up to HangGuardMs for the watcher's post and runs it on the
 * host. A restart of the watcher also clears the add-on's own stale aside files beside the
 * exchange file and leaves every other file there. The last test counts the process's threads to
 * show that restarts replace the watcher and that quitting ends it.
 */
#include <algorithm>
#include <filesystem>

#include "DG/DG.hpp"
#include "IO/AsideFile.hpp"
#include "PointCabFixture.hpp"
#include "RS/ResourceModule.hpp"
#include "Waiting.hpp"
#include "exchange/PointCabImport.hpp"
#include "frame/StringLists.hpp"

namespace
{

// Counts each entry directly in the folder, hidden ones included, without descending into
// subfolders.
std::size_t EntriesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// One entry under /proc/self/task per thread of this process, so this needs a Linux-style procfs.
std::size_t ThreadCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Looks through the whole log since it was last cleared, not only the commands of the last run.
bool Posted(SimHost::Host& host, const std::string& command)
{
    return std::find(host.postedLog_.begin(), host.postedLog_.end(), command) != host.postedLog_.end();
}

using PointCabWatcher = PointCabTest;

TEST_F(PointCabWatcher, NoticesAWriteAndPostsNewPoints)
{
    host().RunPendingCommands();
    WriteExchange(Document(Annotation(Point(FreshId(), "1 2 3 0"))));
    ASSERT_TRUE(host().WaitForPostedCommand(HangGuardMs));
    host().RunPendingCommands();
    EXPECT_TRUE(Posted(host(), "NEWP"));
    EXPECT_EQ(Count(ReadExchange(), "<Annotation"), 0u) << "the posted command ran the import";
}

TEST_F(PointCabWatcher, NoticesAWriteInASubfolder)
{
    const std::string sub = folder_.path() + "/AppData/Jobs";
    std::filesystem::create_directories(sub);
    survanto().RestartPointCabWatcher();
    host().RunPendingCommands();
    // With the log cleared, Posted below sees only what followed the restart.
    host().postedLog_.clear();
    std::ofstream(sub + "/scan.txt") << "x";
    ASSERT_TRUE(host().WaitForPostedCommand(HangGuardMs));
    host().RunPendingCommands();
    EXPECT_TRUE(Posted(host(), "NEWP"));
}

// PointCab writes its new exchange file beside the old one under a temporary name, as
// copy and sync tools do, and a user keeps a hidden copy there. The start removes only
// the add-on's own write-back a crash cut short; a living writer's file stays, and
// PointCab's rename then brings its point.
TEST_F(PointCabWatcher, ItsStartRemovesOnlyTheAddOnsStaleAsideFiles)
{
    measuringState.stationAngle = 0.0;
    measuringState.stationZ = 1.5;
    const std::filesystem::path exchange(exchangePath());
    // For an exchange file "/w/x.lse" this gives "/w/.x.lse.", so stale becomes
    // "/w/.x.lse.survanto-k3Tq9Z".
    const std::string beside = exchange.parent_path().string() + "/." + exchange.filename().string() + ".";
    const std::string stale = beside + "survanto-k3Tq9Z";
    const std::string pointCabWriting = beside + "Ab12Cd";
    const std::string backup = beside + "backup";
    // An aside file held open stands for a write-back still running, so the count after the
    // restart drops by one, for the stale file only.
    IO::AsideFile living(exchangePath(), 0644);
    ASSERT_TRUE(living.IsOpen());
    std::ofstream(stale) << "cut short";
    std::ofstream(pointCabWriting) << Document(Annotation(Point(FreshId(), "2 3 4 0")));
    std::ofstream(backup) << "kept";
    const std::size_t before = EntriesIn(exchange.parent_path().string());

    survanto().RestartPointCabWatcher();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(backup));
    EXPECT_EQ(EntriesIn(exchange.parent_path().string()), before - 1) << "the living writer's aside file stays";

    std::error_code renamed;
    // The error_code overload reports a missing source as a failed assertion instead of throwing.
    std::filesystem::rename(pointCabWriting, exchangePath(), renamed);
    ASSERT_FALSE(renamed) << "PointCab's new exchange file was removed";
    const std::int32_t taken = takenPointCount;
    PollPointCabFile();
    // With stationZ 1.5 set above, the point's z of 4 is measured as 5.5.
    EXPECT_EQ(takenPointCount, taken + 1);
    EXPECT_NEAR(measuringState.measuredX, 2, 1e-9);
    EXPECT_NEAR(measuringState.measuredY, 3, 1e-9);
    EXPECT_NEAR(measuringState.measuredZ, 5.5, 1e-9);
}

TEST_F(PointCabWatcher, AFolderThatCannotBeWatchedBringsTheAlert)
{
    const GSResModule module = CurrentResourceModule();
    // The watch fails for a relative path and for a file whose folder does not exist.
    for (const std::string& path : {std::string("relativ/vezadovi4vuz.lse"), folder_.path() + "/fehlt/vezadovi4vuz.lse"})
    {
        DG::ClearRecordedAlerts();
        host().RunPendingCommands();
        survanto().exchangeFile = path;
        survanto().RestartPointCabWatcher();
        ASSERT_TRUE(host().WaitForPostedCommand(HangGuardMs)) << path;
        host().RunPendingCommands();
        EXPECT_TRUE(Posted(host(), "ALRT")) << path;
        ASSERT_EQ(DG::RecordedAlerts().size(), 1u) << path;
        const DG::AlertRecord& alert = DG::RecordedAlerts().back();
        std::string expected = RS::GetIndString(AlertStringListId, 81, module).ToUtf8();
        const std::size_t marker = expected.find("[FILEPATH]");
        // The marker is ten characters long and is replaced only where the text holds it.
        if (marker != std::string::npos) expected.replace(marker, 10, path);
        EXPECT_EQ(alert.text1.ToUtf8(), expected);
        EXPECT_EQ(alert.title, RS::GetIndString(AlertStringListId, 3, module));
        EXPECT_EQ(alert.text2, RS::GetIndString(AlertStringListId, 82, module));
    }
}

TEST(PointCabWatcherLife, OneWatcherAtATimeAndNoneLeftAfterQuitting)
{
    const std::size_t before = ThreadCount();
    TempFolder folder;
    SimHost::Host::Options options;
    options.workFolder = folder.path();
    InProcessHost host(options);
    Survanto& survanto = *theSurvanto.load();
    // A nonzero number marks the watcher started with the host; after Quit it must be 0.
    ASSERT_NE(survanto.pointCabWatcherNumber, 0);
    const std::size_t running = ThreadCount();
    for (int i = 0; i < 3; ++i) survanto.RestartPointCabWatcher();
    // Three restarts leave the thread count unchanged, so each replaces its watcher instead of
    // adding one.
    EXPECT_EQ(ThreadCount(), running) << "each restart joins the watcher it replaces";
    host->Quit();
    EXPECT_EQ(survanto.pointCabWatcherNumber, 0);
    // The count before the host existed is the bound, so no thread of the host may outlive Quit.
    EXPECT_LE(ThreadCount(), before) << "quitting while the watcher waits ends and joins it";
}

}  // namespace
