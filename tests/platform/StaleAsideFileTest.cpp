// Aside files a crashed writer left beside its target: the next write of the target
// removes them, and nothing else: not a living writer's, not another program's
// temporary file or a user's hidden copy, not a file that merely looks like one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "IO/AsideFile.hpp"
#include "IO/File.hpp"
#include "TempFolder.hpp"

namespace fs = std::filesystem;

namespace
{

std::set<std::string> EntriesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string Content(64 * 1024, 'p');

// A writer in a child process that is killed while its aside file is open.
void WriterKilledWhileWriting(const std::string& target)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        IO::AsideFile aside(target, 0644);
        const char written = aside.Write(Content.data(), Content.size()) ? 'w' : 'f';
        if (::write(ready[1], &written, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char written = 0;
    EXPECT_EQ(::read(ready[0], &written, 1), 1);
    EXPECT_EQ(written, 'w');
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A writer of the host's file channel in a child process that ends without closing it.
void WriterEndedWithoutClosing(const std::string& target)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        IO::File file(IO::Location(target), IO::File::Create);
        const bool written = file.Open(IO::File::WriteMode) == 0 && file.WriteBin(Content.data(), Content.size()) == 0;
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A writer of ours that held no lock on its aside file, as where the file system has none.
void WriterWithoutLock(const std::string& target)
{
    const fs::path path(target);
    std::ofstream((path.parent_path() / ("." + path.filename().string() + ".survanto-q7Zx0A")).string()) << Content;
}

// The names that are no aside file of ours for the target, and a file of another user.
std::set<std::string> NotOurs(const std::string& folder)
{
    const std::set<std::string> files {
        // A copy or sync tool's temporary file and a user's hidden copy.
        ".Scan_data.gspc.Ab12Cd", ".Scan_data.gspc.backup",
        // Near misses of our own names.
        ".Scan_data.gspc.survanto-AbC12", ".Scan_data.gspc.survanto-AbC1234", ".Scan_data.gspc.survanto-AbC-23",
        ".Scan_data.gspc.survantoXAbC123", ".Scan_data.gspc.Survanto-AbC123", "Scan_data.gspc.survanto-AbC123",
        ".Scan_data.gsp.survanto-AbC123", "..Scan_data.gspc.survanto-AbC123", ".Other.gspc.survanto-AbC123"};
    for (const std::string& name : files) std::ofstream(folder + "/" + name) << "kept";
    std::set<std::string> names = files;
    std::ofstream(folder + "/kept.txt") << "kept";
    fs::create_symlink(folder + "/kept.txt", folder + "/.Scan_data.gspc.survanto-Lnk123");
    fs::create_directory(folder + "/.Scan_data.gspc.survanto-Dir123");
    names.insert({"kept.txt", ".Scan_data.gspc.survanto-Lnk123", ".Scan_data.gspc.survanto-Dir123"});
    // Only where the tests may give a file away.
    const std::string foreign = folder + "/.Scan_data.gspc.survanto-Own123";
    std::ofstream(foreign) << "kept";
    if (::chown(foreign.c_str(), 65534, 65534) == 0)
        names.insert(".Scan_data.gspc.survanto-Own123");
    else
        fs::remove(foreign);
    return names;
}

// The next write of the target: through an aside file as the exchange file is
// written back, or through the host's file channel as point files are.
using NextWrite = std::function<bool(const std::string& target)>;

bool WriteAside(const std::string& target)
{
    IO::AsideFile aside(target, 0644);
    return aside.Write("new", 3) && aside.Finish().has_value() && aside.PutInPlace();
}

bool WriteThroughFileChannel(const std::string& target)
{
    IO::File file(IO::Location(target), IO::File::Create);
    return file.Open(IO::File::WriteMode) == 0 && file.WriteBin("new", 3) == 0 && file.Close() == 0;
}

std::set<std::string> Added(const std::set<std::string>& before, const std::string& folder)
{
    std::set<std::string> added;
    for (const std::string& name : EntriesIn(folder))
        if (before.count(name) == 0) added.insert(name);
    return added;
}

// Each way a writer leaves its aside file behind, then the next write of the target
// in each way of writing. A living writer started first keeps its file through both.
TEST(StaleAsideFiles, TheNextWriteRemovesThoseNoLivingWriterHoldsAndNothingElse)
{
    using LeaveBehind = void (*)(const std::string& target);
    const std::pair<const char*, LeaveBehind> leavers[] = {{"killed while writing", WriterKilledWhileWriting},
                                                           {"ended without closing", WriterEndedWithoutClosing},
                                                           {"held no lock", WriterWithoutLock}};
    const std::pair<const char*, NextWrite> writes[] = {{"aside file", WriteAside}, {"file channel", WriteThroughFileChannel}};
    for (const auto& [leaver, leaveBehind] : leavers)
    {
        for (const auto& [write, nextWrite] : writes)
        {
            SCOPED_TRACE(std::string(leaver) + ", next write through the " + write);
            TempFolder folder;
            const std::string target = folder.path() + "/Scan_data.gspc";
            std::ofstream(target) << "old";
            std::set<std::string> expected = NotOurs(folder.path());
            expected.insert("Scan_data.gspc");

            IO::AsideFile living(target, 0600);
            ASSERT_TRUE(living.Write("living", 6));
            const std::set<std::string> livingFile = Added(expected, folder.path());
            ASSERT_EQ(livingFile.size(), 1u);
            expected.insert(*livingFile.begin());
            leaveBehind(target);
            ASSERT_EQ(Added(expected, folder.path()).size(), 1u) << "the stale aside file";

            ASSERT_TRUE(nextWrite(target));
            EXPECT_EQ(EntriesIn(folder.path()), expected);
            EXPECT_EQ(FileText(target), "new");
            for (const std::string& name : expected)
            {
                if (name != "Scan_data.gspc" && !livingFile.count(name) &&
                    fs::is_regular_file(fs::symlink_status(folder.path() + "/" + name)))
                {
                    EXPECT_EQ(FileText(folder.path() + "/" + name), "kept") << name;
                }
            }

            ASSERT_TRUE(living.Finish().has_value());
            EXPECT_TRUE(living.PutInPlace()) << "the living writer's file was left to it";
            EXPECT_EQ(FileText(target), "living");
        }
    }
}

// As the exchange folder is cleaned when its watcher starts, without a write.
TEST(StaleAsideFiles, RemovedOnTheirOwnOnlyWhenNoWriterHoldsThem)
{
    TempFolder folder;
    const std::string target = folder.path() + "/exchange.lse";
    IO::AsideFile living(target, 0644);
    WriterKilledWhileWriting(target);
    ASSERT_EQ(EntriesIn(folder.path()).size(), 2u);
    IO::AsideFile::RemoveStale(target);
    ASSERT_EQ(EntriesIn(folder.path()).size(), 1u) << "the living writer's file stays";
    ASSERT_TRUE(living.Write("new", 3));
    ASSERT_TRUE(living.Finish().has_value());
    EXPECT_TRUE(living.PutInPlace());
    EXPECT_EQ(EntriesIn(folder.path()), std::set<std::string> {"exchange.lse"});
}

}  // namespace
