/*
 * Checks that the shared readers turn down anything at a path that is not a regular file, each
 * within a time limit. Two further tests check what the file-status queries report for each kind
 * of entry, and that the shared writers keep a file's permissions when they replace it. In the
 * first test, the table of readers is crossed with five special places. Each reader is tried in a
 * forked child, so a reader that blocks only fails its own case. The parent polls the child and
 * kills it at the deadline.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "GX/ImageBase.hpp"
#include "GX/PixMap.hpp"
#include "IO/File.hpp"
#include "IO/FileStatus.hpp"
#include "IO/RegularFileReader.hpp"
#include "RS/ResourceModule.hpp"
#include "TempFolder.hpp"
#include "Waiting.hpp"
#include "Win/Registry.hpp"
#include "Win/WinStandIns.hpp"
#include "framework/CDataRecorder.hpp"
#include "framework/CSettingsRecorder.hpp"

namespace fs = std::filesystem;

namespace
{

// The reader runs in a child process: one that waits on a pipe or reads a device
// without end fails its case when the deadline passes instead of hanging the test.
bool RefusedWithinDeadline(const std::function<bool()>& refused)
{
    // The child reports its verdict only through its exit code: 0 means refused, 1 means accepted.
    // `_exit` skips static destructors and stdio flushing, which the child shares with the parent.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(refused() ? 0 : 1);
    // If fork fails, nothing was tried, so the case counts as not refused.
    if (child < 0) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so any nonzero result ends the
    // polling. That includes -1 from an error.
    if (!WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) != 0; }, std::chrono::seconds(20)))
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // The blocking waitpid above reaps the killed child, so it does not stay behind as a
        // zombie.
        ADD_FAILURE() << "the reader still waits or reads after 20 s";
        return false;
    }
    // A child ended by a signal, such as a crash inside the reader, fails the case just as an
    // acceptance does.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Copies the file byte for byte. A path that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DebugOutputNames(const std::string& path)
{
    const auto output = Win::RecordedDebugOutput();
    // `rfind(prefix, 0) == 0` is a starts-with test. A line counts only if it begins with the path
    // followed by ": ".
    return std::any_of(output.begin(), output.end(), [&](const std::string& line) { return line.rfind(path + ": ", 0) == 0; });
}

// Pairs a label for failure traces with a predicate that returns true only when the reader turned
// the path down.
struct Reader
{
    const char* name;
    std::function<bool(const std::string& path)> refuses;
};

bool RecorderRefuses(std::int32_t mode, const std::string& path)
{
    CDataRecorder recorder(CDataRecorder::EncodingUtf8);
    recorder.SetMode(mode);
    recorder.SetPath(path.c_str());
    // Any nonzero result from OpenRead counts as a refusal.
    return recorder.OpenRead() != 0;
}

const Reader Readers[] = {
    {"IO::File",
     [](const std::string& path) {
         IO::File file {IO::Location(path)};
         // Either the status query or the open may report NotAFile, and either one counts. The
         // open runs only when the status did not already refuse.
         return file.GetStatus() == IO::NotAFile || file.Open(IO::File::ReadMode) == IO::NotAFile;
     }},
    {"text file through the recorder (point list, tile description)",
     [](const std::string& path) { return RecorderRefuses(CDataRecorder::ModeHostFileText, path); }},
    {"C file through the recorder",
     [](const std::string& path) { return RecorderRefuses(CDataRecorder::ModeCFileBinary, path); }},
    {"configuration reader",
     [](const std::string& path) {
         CSettingsRecorder settings;
         settings.SetPath(path.c_str());
         settings.SetMode(CDataRecorder::ModeHostFileText);
         return settings.Load() != 0;
     }},
    {"language file", [](const std::string& path) { return RS::OpenResourceFile(path) == 0 && DebugOutputNames(path); }},
    {"registry file",
     [](const std::string& path) {
         Win::SetRegistryFile(path);
         Win::HKEY key = 0;
         // Refusal needs all three: the read finds no key, the write fails, and the debug output
         // names the path. The lstat check then looks at the path itself, without following a
         // link, to confirm that nothing wrote a new regular file in its place.
         const bool refused =
             Win::RegOpenKeyEx(Win::HKEY_LOCAL_MACHINE, "SOFTWARE", Win::KEY_READ, key) == Win::ERROR_FILE_NOT_FOUND &&
             !Win::SetRegistryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\A", "B", "c") && DebugOutputNames(path);
         struct stat info
         {};
         return refused && ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);  // not replaced
     }},
    {"regular file reader (exchange file)", [](const std::string& path) { return !IO::RegularFileReader(path).IsOpen(); }},
    {"image file",
     [](const std::string& path) {
         GSPixMapHandle pixMap = nullptr;
         // A refusal must also leave the output handle null.
         return !GX::ImageBase::ReadFile(IO::Location(path), pixMap, GSPixMapPixelType32) && pixMap == nullptr;
     }},
};

}  // namespace

// Whatever a user puts in a file's place, every shared reader refuses it at once:
// none waits for a pipe's writer or reads a device's endless bytes.
TEST(SharedReaders, RefuseWhatIsNotARegularFileWithoutWaiting)
{
    TempFolder folder;
    const std::string pipe = folder.path() + "/pipe.jpg";
    // ASSERT stops the test here, because without the pipe the two places built on it would test
    // nothing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directory(folder.path() + "/folder.jpg");
    fs::create_symlink(pipe, folder.path() + "/link-to-pipe.png");
    fs::create_symlink("/dev/zero", folder.path() + "/link-to-zero.bmp");
    // A pipe, a folder, a character device, and links to the pipe and the device. The image
    // extensions do not make any of them a file. Eight readers by five places gives forty child
    // processes.
    const std::string places[] = {pipe, folder.path() + "/folder.jpg", "/dev/zero", folder.path() + "/link-to-pipe.png",
                                  folder.path() + "/link-to-zero.bmp"};
    for (const Reader& reader : Readers)
        for (const std::string& place : places)
        {
            // Each failure message names the reader and the place it was tried on.
            SCOPED_TRACE(std::string(reader.name) + " on " + place);
            EXPECT_TRUE(RefusedWithinDeadline([&] { return reader.refuses(place); }));
        }
}

// What lies at a path as the add-on asks it: a link is followed only by the
// regular-file question, and a path below a file names nothing.
TEST(FileStatusQueries, TellWhatLiesAtAPath)
{
    TempFolder folder;
    const std::string file = folder.path() + "/file.txt";
    std::ofstream(file) << "x";
    const std::string pipe = folder.path() + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directory(folder.path() + "/folder");
    fs::create_symlink(file, folder.path() + "/link-to-file");
    fs::create_symlink(folder.path() + "/missing", folder.path() + "/broken-link");
    struct Case
    {
        const char* name;
        bool regular, link, nothing;
    };
    // A broken link is a link, yet something still lies at its path. A name below a regular file,
    // like "file.txt/below", is the case where nothing lies there.
    const Case cases[] = {
        {"file.txt", true, false, false},       {"folder", false, false, false},     {"pipe", false, false, false},
        {"link-to-file", true, true, false},    {"broken-link", false, true, false}, {"missing", false, false, true},
        {"file.txt/below", false, false, true},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.path() + "/" + c.name;
        EXPECT_EQ(IO::IsRegularFileAt(path), c.regular) << c.name;
        EXPECT_EQ(IO::IsLinkAt(path), c.link) << c.name;
        EXPECT_EQ(IO::NothingLiesAt(path), c.nothing) << c.name;
    }
}

// A file the add-on replaces keeps its permissions: a private file does not become
// readable by everyone through a new copy.
TEST(SharedWriters, AReplacedFileKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder.path() + "/private";
    const std::function<bool()> writers[] = {
        [&] {
            CDataRecorder recorder(CDataRecorder::EncodingUtf8);
            recorder.SetMode(CDataRecorder::ModeHostFileBinary);
            recorder.SetPath(path.c_str());
            return recorder.OpenWrite() == 0 && recorder.WriteLong(7) && recorder.Close() == 0;
        },
        [&] {
            Win::SetRegistryFile(path);
            const bool written = Win::SetRegistryValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\A", "B", "c");
            Win::SetRegistryFile({});
            return written;
        },
        [&] {
            GSPixMapHandle pixMap = GXCreateGSPixMap(2, 2, 72, 72);
            const bool written = GX::ImageBase::WriteFile(IO::Location(path), FTM::FileTypeManager::Png, pixMap);
            GXDeleteGSPixMap(pixMap);
            return written;
        },
    };
    for (const auto& write : writers)
    {
        fs::remove(path);
        std::ofstream(path) << "old";
        // Each writer starts from a fresh file holding "old" with mode 0600, owner read and write
        // only.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(write());
        // Masking with `perms::all` drops the sticky, setuid and setgid bits, so only the nine
        // permission bits are compared with 0600.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // Changed content shows that the writer really replaced the file, and did not merely leave
        // it untouched.
        EXPECT_NE(FileText(path), "old");
    }
}
