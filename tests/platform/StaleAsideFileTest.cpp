// Aside files a crashed writer left beside its target: the next write of the target
// removes them, and nothing else: not a living writer's, not another program's
// temporary file or a user's hidden copy, not a file that merely looks like one;
// also under names shortened for a long target, and beside the file a link names.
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

std::string Repeated(const std::string& part, std::size_t count)
{
    std::string whole;
    for (std::size_t i = 0; i < count; ++i) whole += part;
    return whole;
}

// A target, its aside files' names before their six unique places, and the names
// beside it that are no aside file of ours for it.
struct Target
{
    std::string name;
    std::string asidePrefix;
    std::set<std::string> notOurs;
};

Target ShortTarget()
{
    return {"Scan_data.gspc",
            ".Scan_data.gspc.survanto-",
            {// A copy or sync tool's temporary file and a user's hidden copy.
             ".Scan_data.gspc.Ab12Cd", ".Scan_data.gspc.backup",
             // Near misses of our own names.
             ".Scan_data.gspc.survanto-AbC12", ".Scan_data.gspc.survanto-AbC1234", ".Scan_data.gspc.survanto-AbC-23",
             ".Scan_data.gspc.survantoXAbC123", ".Scan_data.gspc.Survanto-AbC123", "Scan_data.gspc.survanto-AbC123",
             ".Scan_data.gsp.survanto-AbC123", "..Scan_data.gspc.survanto-AbC123", ".Other.gspc.survanto-AbC123"}};
}

// A name of 85 letters of 3 bytes, 255 bytes, too long to be kept whole in its aside
// files' names: those keep 73 letters (219 of at most 255 - 34 bytes) and the FNV-1a
// hash of the whole name after the mark, worked out apart from the code.
Target LongTarget()
{
    const std::string head = Repeated("\u6E2C\u91CF\u70B9", 24) + "\u6E2C";
    const std::string name = Repeated("\u6E2C\u91CF\u70B9", 28) + "\u6E2C";
    const std::string hash = "167cab3f82b1b661";
    return {name,
            "." + head + ".survanto-" + hash + "-",
            {// A copy or sync tool's temporary file and a user's hidden copy.
             "." + head + ".Ab12Cd", "." + head + ".backup",
             // The aside file of another long name with the same head.
             "." + head + ".survanto-0123456789abcdef-AbC123",
             // Near misses of our own names.
             "." + head + ".survanto-" + hash + "-AbC12", "." + head + ".survanto-" + hash + "-AbC1234",
             "." + head + ".survanto-" + hash + "-AbC-23", "." + head + ".survanto-" + hash + "AbC123",
             "." + head + ".survanto-167CAB3F82B1B661-AbC123", "." + head.substr(3) + ".survanto-" + hash + "-AbC123",
             head + ".survanto-" + hash + "-AbC123"}};
}

// A writer of ours that held no lock on its aside file, as where the file system has none.
void WriterWithoutLock(const std::string& folder, const Target& target)
{
    std::ofstream(folder + "/" + target.asidePrefix + "q7Zx0A") << Content;
}

// The names that are no aside file of ours for the target, and a file of another user.
std::set<std::string> NotOurs(const std::string& folder, const Target& target)
{
    for (const std::string& name : target.notOurs) std::ofstream(folder + "/" + name) << "kept";
    std::set<std::string> names = target.notOurs;
    std::ofstream(folder + "/kept.txt") << "kept";
    fs::create_symlink(folder + "/kept.txt", folder + "/" + target.asidePrefix + "Lnk123");
    fs::create_directory(folder + "/" + target.asidePrefix + "Dir123");
    names.insert({"kept.txt", target.asidePrefix + "Lnk123", target.asidePrefix + "Dir123"});
    // Only where the tests may give a file away.
    const std::string foreign = folder + "/" + target.asidePrefix + "Own123";
    std::ofstream(foreign) << "kept";
    if (::chown(foreign.c_str(), 65534, 65534) == 0)
        names.insert(target.asidePrefix + "Own123");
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
// A name too long to be kept whole in the aside files' names is cleaned all the same.
TEST(StaleAsideFiles, TheNextWriteRemovesThoseNoLivingWriterHoldsAndNothingElse)
{
    using LeaveBehind = std::function<void(const std::string& folder, const Target& target)>;
    const std::pair<const char*, LeaveBehind> leavers[] = {
        {"killed while writing",
         [](const std::string& folder, const Target& t) { WriterKilledWhileWriting(folder + "/" + t.name); }},
        {"ended without closing",
         [](const std::string& folder, const Target& t) { WriterEndedWithoutClosing(folder + "/" + t.name); }},
        {"held no lock", WriterWithoutLock}};
    const std::pair<const char*, NextWrite> writes[] = {{"aside file", WriteAside}, {"file channel", WriteThroughFileChannel}};
    for (const Target& t : {ShortTarget(), LongTarget()})
    {
        for (const auto& [leaver, leaveBehind] : leavers)
        {
            for (const auto& [write, nextWrite] : writes)
            {
                SCOPED_TRACE(std::to_string(t.name.size()) + " bytes, " + leaver + ", next write through the " + write);
                TempFolder folder;
                const std::string target = folder.path() + "/" + t.name;
                std::ofstream(target) << "old";
                std::set<std::string> expected = NotOurs(folder.path(), t);
                expected.insert(t.name);

                IO::AsideFile living(target, 0600);
                ASSERT_TRUE(living.Write("living", 6));
                const std::set<std::string> livingFile = Added(expected, folder.path());
                ASSERT_EQ(livingFile.size(), 1u);
                EXPECT_EQ(livingFile.begin()->substr(0, t.asidePrefix.size()), t.asidePrefix);
                EXPECT_EQ(livingFile.begin()->size(), t.asidePrefix.size() + 6);
                expected.insert(*livingFile.begin());
                leaveBehind(folder.path(), t);
                ASSERT_EQ(Added(expected, folder.path()).size(), 1u) << "the stale aside file";

                ASSERT_TRUE(nextWrite(target));
                EXPECT_EQ(EntriesIn(folder.path()), expected);
                EXPECT_EQ(FileText(target), "new");
                for (const std::string& name : expected)
                {
                    if (name != t.name && !livingFile.count(name) &&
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
}

// The aside files of a target behind a link lie beside the file the link names: a
// write through the link, and the exchange folder's cleaning at its watcher's start,
// remove a crash's there.
TEST(StaleAsideFiles, ThoseOfAFileBehindALinkAreRemovedThroughTheLink)
{
    const std::pair<const char*, NextWrite> cleanings[] = {
        {"aside file", WriteAside}, {"file channel", WriteThroughFileChannel}, {"watcher's start", [](const std::string& target) {
                                                                                    IO::AsideFile::RemoveStale(target);
                                                                                    return true;
                                                                                }}};
    for (const auto& [cleaning, clean] : cleanings)
    {
        SCOPED_TRACE(cleaning);
        TempFolder folder;
        const std::string data = folder.path() + "/data";
        const std::string links = folder.path() + "/links";
        fs::create_directory(data);
        fs::create_directory(links);
        std::ofstream(data + "/exchange.lse") << "old";
        fs::create_symlink("../data/exchange.lse", links + "/exchange.lse");
        WriterKilledWhileWriting(data + "/exchange.lse");
        ASSERT_EQ(EntriesIn(data).size(), 2u);

        ASSERT_TRUE(clean(links + "/exchange.lse"));
        EXPECT_EQ(EntriesIn(data), std::set<std::string> {"exchange.lse"});
        EXPECT_EQ(EntriesIn(links), std::set<std::string> {"exchange.lse"});
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(links + "/exchange.lse")));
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
