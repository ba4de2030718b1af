/*
 * Builds a resource bundle byte by byte, writes it to a temporary language file and reads it back
 * through the resource module, checking both what it yields and the debug messages recorded about
 * damage. The helpers nest: Strings makes a list body, Resource wraps a body in a resource header,
 * and Bundle puts the header of the whole file in front. Win::ClearRecords runs before each open
 * so that RecordedDebugOutput holds only that step's messages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "RS/ResourceModule.hpp"
#include "TempFolder.hpp"
#include "Win/WinStandIns.hpp"

namespace
{

void PutU32(std::string& out, std::uint32_t value)
{
    // Little-endian, low byte first: 0x01020304 goes out as 04 03 02 01.
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
}

// The header is 10 bytes (type 4, id 2, length 4). The length is written as given, not taken from
// data.size(), so a resource can claim more bytes than it carries.
std::string Resource(std::uint32_t type, std::int16_t id, std::uint32_t length, const std::string& data)
{
    std::string out;
    PutU32(out, type);
    out.push_back(static_cast<char>(id & 0xFF));
    out.push_back(static_cast<char>((id >> 8) & 0xFF));
    PutU32(out, length);
    return out + data;
}

// The count is written as given, independent of entries.size(), so a list can promise more entries
// than follow.
std::string Strings(std::uint32_t count, const std::vector<std::string>& entries)
{
    std::string out;
    PutU32(out, count);
    for (const std::string& entry : entries)
    {
        PutU32(out, static_cast<std::uint32_t>(entry.size()));
        out += entry;
    }
    return out;
}

// The file header is 12 bytes ("SVRS", version 1, resource count), so the first resource starts at
// byte 12.
std::string Bundle(std::uint32_t count, const std::string& resources)
{
    std::string out = "SVRS";
    PutU32(out, 1);
    PutU32(out, count);
    return out + resources;
}

}  // namespace

// A damaged language file keeps what lies before the damage, and each damage is
// told naming the file and the byte it lies at.
TEST(LanguageFileReader, TellsWhatItIgnoresAndKeepsTheRest)
{
    TempFolder folder;
    const std::string path = folder.path() + "/SurvantoInt.lng";
    // At byte 12 a whole list of two; at byte 40 a list of three whose third entry
    // claims 50 bytes; at byte 68 a file resource of 100 bytes with only 5 there.
    std::string cutList = Strings(3, {"a", "b"});
    // Only the length of the third entry is appended, with none of its bytes, so the list still
    // fills its declared 18 bytes and the damage lies inside it.
    PutU32(cutList, 50);
    const std::string bytes =
        Bundle(3, Resource(RS::StringListType, 100, 18, Strings(2, {"one", "two"})) +
                      Resource(RS::StringListType, 101, 18, cutList) + Resource(RS::FileType, 7, 100, "12345"));
    std::ofstream(path, std::ios::binary) << bytes;
    Win::ClearRecords();

    const RS::ResModule module = RS::OpenResourceFile(path);
    // 0 stands for no module, as the later opens of an unreadable or missing file show.
    ASSERT_NE(module, 0);
    EXPECT_EQ(RS::GetIndString(100, 1, module).ToUtf8(), "one");
    EXPECT_EQ(RS::GetIndString(100, 2, module).ToUtf8(), "two");
    // Entries are counted from 1, so entry 2 of the cut list is "b".
    EXPECT_EQ(RS::GetIndString(101, 2, module).ToUtf8(), "b");
    GS::UniString third;
    // This overload reports a missing entry through its result instead of returning a string.
    EXPECT_FALSE(RS::GetIndString(third, 101, 3, module));
    std::vector<std::uint8_t> data;
    EXPECT_FALSE(RS::GetResourceData(RS::FileType, 7, module, data));
    RS::CloseResourceModule(module);
    EXPECT_EQ(Win::RecordedDebugOutput(),
              (std::vector<std::string> {
                  path + ": byte 40: string list 101 is cut short at its entry 3 of 3; the entries from there on are ignored",
                  path + ": byte 68: resource 3 of 3 is cut short; it and the 0 behind it are ignored"}));

    Win::ClearRecords();
    // trunc replaces the bundle with text that lacks the file header.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "Survanto texts, English\n";
    EXPECT_EQ(RS::OpenResourceFile(path), 0);
    EXPECT_EQ(Win::RecordedDebugOutput(), std::vector<std::string> {path + ": not a resource file; nothing in it is used"});

    Win::ClearRecords();
    // This file is never created in the folder.
    EXPECT_EQ(RS::OpenResourceFile(folder.path() + "/SurvantoFra.lng"), 0);
    EXPECT_TRUE(Win::RecordedDebugOutput().empty()) << "a missing language file is no damage";
}
