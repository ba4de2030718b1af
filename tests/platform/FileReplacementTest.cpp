// A file read once to its end and replaced by a file written aside: the reader sees
// only the file as it was opened, the replacement is whole or nothing, under the
// longest names a folder takes and through links to the file they name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IO/AsideFile.hpp"
#include "IO/File.hpp"
#include "IO/FileStatus.hpp"
#include "IO/RegularFileReader.hpp"
#include "TempFolder.hpp"

namespace fs = std::filesystem;

namespace
{

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(fs::file_size(path)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

std::size_t EntriesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

// Everything the reader gives until its end; nothing when it failed on the way.
std::optional<std::string> ReadToEnd(IO::RegularFileReader& reader, std::size_t chunk)
{
    std::string bytes;
    std::string buffer(chunk, '\0');
    for (;;)
    {
        const std::optional<std::size_t> got = reader.Read(buffer.data(), chunk);
        if (!got) return std::nullopt;
        if (*got == 0) return bytes;
        bytes.append(buffer, 0, *got);
    }
}

TEST(RegularFileReader, ReadsTheFileAsItWasOpenedAndFailsWhenItGrew)
{
    TempFolder folder;
    const std::string path = folder.path() + "/exchange.lse";
    struct Case
    {
        const char* label;
        std::string appended;  // after the open
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"unchanged", "", std::string("<X>0123456789</X>")},
        {"grew by one byte", "!", std::nullopt},
        {"grew by a page", std::string(4096, 'a'), std::nullopt},
    };
    for (const Case& c : cases)
    {
        for (const std::size_t chunk : {std::size_t {3}, std::size_t {1} << 16})
        {
            SCOPED_TRACE(std::string(c.label) + ", chunks of " + std::to_string(chunk));
            std::ofstream(path, std::ios::binary | std::ios::trunc) << "<X>0123456789</X>";
            IO::RegularFileReader reader(path);
            ASSERT_TRUE(reader.IsOpen());
            EXPECT_EQ(reader.Status().size, 17);
            EXPECT_TRUE(reader.Status().regular);
            std::ofstream(path, std::ios::binary | std::ios::app) << c.appended;
            EXPECT_EQ(ReadToEnd(reader, chunk), c.read);
        }
    }
}

TEST(FileStatus, TellsALinkFromItsTargetAndOneContentFromTheNext)
{
    TempFolder folder;
    const std::string path = folder.path() + "/file";
    std::ofstream(path) << "abc";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(path, folder.path() + "/link");

    const std::optional<IO::FileStatus> file = IO::StatusAt(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->regular);
    EXPECT_EQ(file->size, 3);
    EXPECT_EQ(file->permissions, 0640u);
    EXPECT_TRUE(IO::MayReadAndWrite(path));

    const std::optional<IO::FileStatus> link = IO::StatusAt(folder.path() + "/link");
    ASSERT_TRUE(link.has_value());
    EXPECT_FALSE(link->regular);
    EXPECT_NE(link->inode, file->inode);
    EXPECT_FALSE(IO::StatusAt(folder.path() + "/none").has_value());
    EXPECT_FALSE(IO::MayReadAndWrite(folder.path() + "/none"));
}

TEST(AsideFile, ReplacesTheTargetWholeWithTheGivenPermissions)
{
    TempFolder folder;
    const std::string path = folder.path() + "/exchange.lse";
    for (const std::uint32_t permissions : {0600u, 0640u, 0644u})
    {
        SCOPED_TRACE(permissions);
        std::ofstream(path, std::ios::trunc) << "old content";
        IO::AsideFile aside(path, permissions);
        ASSERT_TRUE(aside.IsOpen());
        EXPECT_EQ(EntriesIn(folder.path()), 2u) << "written beside the target";
        ASSERT_TRUE(aside.Write("new ", 4));
        ASSERT_TRUE(aside.Write("content", 7));
        EXPECT_EQ(FileText(path), "old content") << "the target stays until the new file is in place";
        const std::optional<IO::FileStatus> written = aside.Finish();
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->size, 11);
        EXPECT_EQ(written->permissions, permissions);
        ASSERT_TRUE(aside.PutInPlace());
        EXPECT_EQ(FileText(path), "new content");
        const std::optional<IO::FileStatus> now = IO::StatusAt(path);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->inode, written->inode);
        EXPECT_EQ(now->modified, written->modified);
        EXPECT_EQ(now->permissions, permissions);
        EXPECT_EQ(EntriesIn(folder.path()), 1u);
    }
}

TEST(AsideFile, ANewFileNotPutInPlaceLeavesNoTrace)
{
    TempFolder folder;
    const std::string path = folder.path() + "/exchange.lse";
    std::ofstream(path) << "old";
    {
        IO::AsideFile dropped(path, 0644);
        ASSERT_TRUE(dropped.Write("new", 3));
    }
    {
        IO::AsideFile finished(path, 0644);
        ASSERT_TRUE(finished.Write("new", 3));
        ASSERT_TRUE(finished.Finish().has_value());
    }
    {
        IO::AsideFile unfinished(path, 0644);
        EXPECT_FALSE(unfinished.PutInPlace()) << "only a finished file is put in place";
    }
    EXPECT_EQ(FileText(path), "old");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(AsideFile, AFolderThatRefusesTheNewFileFailsEveryStep)
{
    TempFolder folder;
    const std::string path = folder.path() + "/fehlt/exchange.lse";
    IO::AsideFile aside(path, 0644);
    EXPECT_FALSE(aside.IsOpen());
    EXPECT_FALSE(aside.Write("new", 3));
    EXPECT_FALSE(aside.Finish().has_value());
    EXPECT_FALSE(aside.PutInPlace());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(EntriesIn(folder.path()), 0u);
}

// The two ways a file is replaced: through the host's file channel, as a point list
// is exported and the project's files are written, and through an aside file, as the
// exchange file is written back.
bool WriteThroughFileChannel(const std::string& target, const std::string& bytes)
{
    IO::File file(IO::Location(target), IO::File::Create);
    return file.Open(IO::File::WriteMode) == 0 && file.WriteBin(bytes.data(), bytes.size()) == 0 && file.Close() == 0;
}

bool WriteAside(const std::string& target, const std::string& bytes)
{
    IO::AsideFile aside(target, 0640);
    return aside.Write(bytes.data(), bytes.size()) && aside.Finish().has_value() && aside.PutInPlace();
}

using Replace = bool (*)(const std::string& target, const std::string& bytes);
const std::pair<const char*, Replace> Replacements[] = {{"file channel", WriteThroughFileChannel}, {"aside file", WriteAside}};

std::string Repeated(const std::string& part, std::size_t count)
{
    std::string whole;
    for (std::size_t i = 0; i < count; ++i) whole += part;
    return whole;
}

// Whole UTF-8 characters only: no character cut in two.
bool IsWholeUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Names up to the 255 bytes a folder takes: the aside file's name is shortened to fit
// where the target's whole name does not, and never cuts a character of it in two.
// Its length: ".<name>.survanto-" and six places while that fits, else ".<head>" cut
// to at most 221 bytes and ".survanto-", 16 hex digits, "-" and six places (33 bytes).
TEST(FileReplacement, WritesFilesUnderTheLongestNames)
{
    const struct
    {
        const char* label;
        std::string name;
        std::size_t asideName;
    } cases[] = {
        {"238 ASCII bytes, the longest kept whole", std::string(234, 'p') + ".xyz", 255},
        {"239 ASCII bytes", std::string(235, 'p') + ".xyz", 1 + 221 + 33},
        {"255 ASCII bytes", std::string(251, 'p') + ".xyz", 1 + 221 + 33},
        // 221 bytes would end within the 74th letter.
        {"85 letters of 3 bytes", Repeated("\u6E2C\u91CF\u70B9", 28) + "\u6E2C", 1 + 73 * 3 + 33},
        // 221 bytes would end within the 111th letter.
        {"120 letters of 2 bytes", Repeated("\u0422\u043E\u0447\u043A\u0430", 24), 1 + 110 * 2 + 33},
    };
    for (const auto& c : cases)
    {
        for (const auto& [label, replace] : Replacements)
        {
            SCOPED_TRACE(std::string(c.label) + " through the " + label);
            TempFolder folder;
            const std::string target = folder.path() + "/" + c.name;
            std::ofstream(target) << "old";
            ASSERT_EQ(FileText(target), "old") << "the folder takes the name";
            {
                IO::AsideFile open(target, 0644);
                ASSERT_TRUE(open.IsOpen());
                std::set<std::string> names = NamesIn(folder.path());
                names.erase(c.name);
                ASSERT_EQ(names.size(), 1u);
                const std::string aside = *names.begin();
                EXPECT_EQ(aside.size(), c.asideName);
                EXPECT_EQ(aside.front(), '.');
                EXPECT_TRUE(IsWholeUtf8(aside)) << aside;
            }
            EXPECT_TRUE(replace(target, "new content"));
            EXPECT_EQ(FileText(target), "new content");
            EXPECT_EQ(NamesIn(folder.path()), std::set<std::string> {c.name});
        }
    }
}

// A target behind links is written through them: the links stay, the file they name
// in the end gets the new content and keeps its permissions, and nothing is left
// beside either. A dangling link has the file it names made, as an open would; where
// an open would not get through, nothing is written and every link stays.
TEST(FileReplacement, WritesThroughLinksToTheFileTheyName)
{
    struct Link
    {
        const char* at;    // below the test's folder
        std::string text;  // "@" stands for the test's folder
    };
    const struct
    {
        const char* label;
        std::vector<Link> links;
        const char* written;  // below the test's folder; null: refused
    } cases[] = {
        {"a link", {{"links/points.xyz", "@/data/points.xyz"}}, "data/points.xyz"},
        {"a relative link", {{"links/points.xyz", "../data/points.xyz"}}, "data/points.xyz"},
        {"a chain of links",
         {{"links/points.xyz", "chain.xyz"}, {"links/chain.xyz", "@/data/middle.xyz"}, {"data/middle.xyz", "points.xyz"}},
         "data/points.xyz"},
        {"a dangling link", {{"links/points.xyz", "../data/new.xyz"}}, "data/new.xyz"},
        {"a dangling link into a missing folder", {{"links/points.xyz", "../none/points.xyz"}}, nullptr},
        {"a loop of links", {{"links/points.xyz", "loop.xyz"}, {"links/loop.xyz", "points.xyz"}}, nullptr},
    };
    for (const auto& c : cases)
    {
        for (const auto& [label, replace] : Replacements)
        {
            SCOPED_TRACE(std::string(c.label) + " through the " + label);
            TempFolder folder;
            const std::string base = folder.path() + "/";
            fs::create_directory(base + "data");
            fs::create_directory(base + "links");
            std::ofstream(base + "data/points.xyz") << "old";
            fs::permissions(base + "data/points.xyz", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            std::vector<std::string> texts;
            for (const Link& link : c.links)
            {
                std::string text = link.text;
                if (text.front() == '@') text.replace(0, 1, folder.path());
                fs::create_symlink(text, base + link.at);
                texts.push_back(text);
            }
            std::set<std::string> expectedData = NamesIn(base + "data");
            const std::set<std::string> expectedLinks = NamesIn(base + "links");
            if (c.written != nullptr) expectedData.insert(fs::path(c.written).filename().string());

            EXPECT_EQ(replace(base + "links/points.xyz", "new content"), c.written != nullptr);
            for (std::size_t i = 0; i < c.links.size(); ++i)
            {
                const std::string at = base + c.links[i].at;
                ASSERT_TRUE(fs::is_symlink(fs::symlink_status(at))) << c.links[i].at << " was replaced";
                EXPECT_EQ(fs::read_symlink(at).string(), texts[i]);
            }
            EXPECT_EQ(NamesIn(base + "data"), expectedData);
            EXPECT_EQ(NamesIn(base + "links"), expectedLinks);
            if (c.written == nullptr)
            {
                EXPECT_EQ(FileText(base + "data/points.xyz"), "old");
                continue;
            }
            EXPECT_EQ(FileText(base + c.written), "new content");
            if (std::string(c.written) == "data/points.xyz")
            {
                const std::optional<IO::FileStatus> status = IO::StatusAt(base + c.written);
                ASSERT_TRUE(status.has_value());
                EXPECT_EQ(status->permissions, 0640u);
            }
        }
    }
}

// In a sticky folder open to all, as /tmp, another user's link is not followed, as the
// system refuses to open a file through it: it may have been put there to have one of
// the writer's files replaced. The writer's own link there is followed.
TEST(FileReplacement, AnotherUsersLinkInAFolderOpenToAllIsNotFollowed)
{
    TempFolder folder;
    const std::string file = folder.path() + "/data/points.xyz";
    const std::string shared = folder.path() + "/shared";
    fs::create_directory(folder.path() + "/data");
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink("../data/points.xyz", shared + "/own.xyz");
    fs::create_symlink("../data/points.xyz", shared + "/planted.xyz");
    // Only where the tests may give a link away.
    if (::lchown((shared + "/planted.xyz").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no link can be given to another user";
    for (const auto& [label, replace] : Replacements)
    {
        SCOPED_TRACE(label);
        std::ofstream(file, std::ios::trunc) << "old";
        EXPECT_FALSE(replace(shared + "/planted.xyz", "planted"));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shared + "/planted.xyz")));
        EXPECT_EQ(FileText(file), "old");
        EXPECT_TRUE(replace(shared + "/own.xyz", "new content"));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shared + "/own.xyz")));
        EXPECT_EQ(FileText(file), "new content");
        EXPECT_EQ(NamesIn(shared), (std::set<std::string> {"own.xyz", "planted.xyz"}));
        EXPECT_EQ(NamesIn(folder.path() + "/data"), std::set<std::string> {"points.xyz"});
    }
}

}  // namespace

// A file of the host's file channel larger than the steps it is flushed in while it
// grows: whole in its place after Close, the old file whole until then; dropped
// without Close while a flush may run, it leaves the old file and no trace.
TEST(HostFile, ALargeFileFlushedAsItGrowsReplacesTheOldWholeOrNotAtAll)
{
    TempFolder folder;
    const std::string path = folder.path() + "/Scan_data.gspc";
    // Two steps of 8 MB and a byte.
    std::string written(16 * 1024 * 1024 + 1, '\0');
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<char>(i * 131 % 251);
    for (const bool closed : {false, true})
    {
        SCOPED_TRACE(closed);
        std::ofstream(path, std::ios::trunc) << "old content";
        {
            IO::File file(IO::Location(path), IO::File::Create);
            ASSERT_EQ(file.Open(IO::File::WriteMode), 0);
            for (std::size_t at = 0; at < written.size(); at += 300 * 1024)
                ASSERT_EQ(file.WriteBin(written.data() + at, std::min<std::size_t>(300 * 1024, written.size() - at)), 0);
            EXPECT_EQ(FileText(path), "old content");
            if (closed)
            {
                EXPECT_EQ(file.Close(), 0);
            }
        }
        const std::string now = FileText(path);
        EXPECT_EQ(now == written, closed);
        EXPECT_EQ(now == "old content", !closed);
        EXPECT_EQ(EntriesIn(folder.path()), 1u);
    }
}
