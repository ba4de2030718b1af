/*
 * Tests the CRC-32C routines of e57::Crc32c against a bit-at-a-time reference and against fixed
 * expected values. The single-block compute, the table variant, the instruction variant and the
 * batched computeEach and computeEachWithInstruction are all covered. everyWay gathers every
 * result for one block, so a test can compare a whole vector against one expected value. Random
 * inputs start at offsets 0 to 8 and take lengths on both sides of 8, 16 and 64 bytes and of the
 * 1020-byte page payload. A sample file shows that its first two pages end with the checksum of
 * their first 1020 bytes, most significant byte first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "e57/Crc32c.hpp"

namespace
{

// The plain definition, one bit at a time: reflected polynomial 0x82F63B78, initial
// value and final XOR 0xFFFFFFFF.
std::uint32_t bitByBit(const unsigned char* bytes, std::size_t size)
{
    // The register starts as all ones, so with no bytes the final complement gives 0, which is the
    // "empty" case below.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];
        // Each shift drops the lowest bit, and the polynomial is folded in only when that dropped
        // bit was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? 0x82F63B78u : 0u);
    }
    return ~crc;
}

// Every way the reader computes a checksum, for one block: alone, and as each of
// count copies computed side by side.
std::vector<std::uint32_t> everyWay(const unsigned char* bytes, std::size_t size)
{
    // The table and default routes are always checked, and the instruction route only where
    // instructionAvailable says it exists.
    std::vector<std::uint32_t> results {e57::Crc32c::compute(bytes, size), e57::Crc32c::computeWithTable(bytes, size)};
    if (e57::Crc32c::instructionAvailable()) results.push_back(e57::Crc32c::computeWithInstruction(bytes, size));
    // Counts 1 to 4 add 1 + 2 + 3 + 4 = 10 batched results, so each block yields 12 or 13 values
    // that must all agree.
    for (std::size_t count = 1; count <= 4; ++count)
    {
        // Every slot points at the same block, so any result that differs from the rest shows a
        // lane of the batch computed wrongly.
        const std::vector<const unsigned char*> blocks(count, bytes);
        std::vector<std::uint32_t> each(count);
        e57::Crc32c::computeEach(blocks.data(), count, size, each.data());
        results.insert(results.end(), each.begin(), each.end());
    }
    return results;
}

// Published CRC-32C values: the check value, and the test vectors of RFC 3720 B.4
// (32 zeros, 32 bytes of 0xFF, 0..31, 31..0 and a 48-byte iSCSI read command).
TEST(Crc32c, KnownValuesEveryWay)
{
    std::array<unsigned char, 32> ascending {}, descending {};
    for (unsigned i = 0; i < 32; ++i)
    {
        ascending[i] = static_cast<unsigned char>(i);
        descending[i] = static_cast<unsigned char>(31 - i);
    }
    const std::array<unsigned char, 48> command {0x01, 0xC0, 0, 0, 0, 0, 0,    0, 0,    0, 0, 0,    0, 0, 0, 0,
                                                 0x14, 0,    0, 0, 0, 0, 0x04, 0, 0,    0, 0, 0x14, 0, 0, 0, 0x18,
                                                 0x28, 0,    0, 0, 0, 0, 0,    0, 0x02, 0, 0, 0,    0, 0, 0, 0};
    // The "empty" case points into this string with size 0, so the pointer is valid but no byte of
    // it is read.
    const std::string text = "123456789";
    const std::string letter = "a", zeros(32, '\0'), ones(32, '\xFF');
    struct Case
    {
        const char* name;
        const unsigned char* bytes;
        std::size_t size;
        std::uint32_t crc;
    };
    // The strings and arrays are declared before cases and outlive it, so the stored pointers stay
    // valid through the loop.
    const auto bytesOf = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    const Case cases[] = {{"empty", bytesOf(text), 0, 0x00000000u},
                          {"a", bytesOf(letter), 1, 0xC1D04330u},
                          {"123456789", bytesOf(text), text.size(), 0xE3069283u},
                          {"32 zeros", bytesOf(zeros), 32, 0x8A9136AAu},
                          {"32 x 0xFF", bytesOf(ones), 32, 0x62A8AB43u},
                          {"0 to 31", ascending.data(), 32, 0x46DD794Eu},
                          {"31 to 0", descending.data(), 32, 0x113FDB5Cu},
                          {"iSCSI read command", command.data(), command.size(), 0xD9963A56u}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(bitByBit(c.bytes, c.size), c.crc) << c.name;
        for (const std::uint32_t result : everyWay(c.bytes, c.size)) EXPECT_EQ(result, c.crc) << c.name;
    }
}

// Pages of random bytes and pieces of them at every alignment and at short and odd
// lengths, every way against the plain definition.
TEST(Crc32c, RandomPagesEveryWayAgainstTheDefinition)
{
    std::mt19937 random(1020);
    // 4112 bytes: the furthest piece, start 8 plus size 4100, ends at byte 4108 and stays inside.
    std::vector<unsigned char> bytes(4 * 1024 + 16);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
    for (std::size_t start = 0; start < 9; ++start)
        for (const std::size_t size : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 63u, 64u, 65u, 1019u, 1020u, 4100u})
        {
            const std::uint32_t expected = bitByBit(bytes.data() + start, size);
            for (const std::uint32_t result : everyWay(bytes.data() + start, size))
                ASSERT_EQ(result, expected) << "start " << start << " size " << size;
        }
    // Whole pages side by side, each with its own bytes.
    std::vector<const unsigned char*> pages;
    // Pages start at 0, 1025, 2050 and 3072, each 1020 bytes long, so all end before 4112 and none
    // share a start alignment pattern.
    for (std::size_t page = 0; page < 4; ++page) pages.push_back(bytes.data() + page * 1024 + page % 3);
    std::vector<std::uint32_t> each(pages.size());
    e57::Crc32c::computeEach(pages.data(), pages.size(), 1020, each.data());
    for (std::size_t page = 0; page < pages.size(); ++page) EXPECT_EQ(each[page], bitByBit(pages[page], 1020)) << page;
}

TEST(Crc32c, CheckValueWithBothImplementations)
{
    const std::string text = "123456789";
    EXPECT_EQ(e57::Crc32c::computeWithTable(text.data(), text.size()), 0xE3069283u);
    EXPECT_EQ(e57::Crc32c::compute(text.data(), text.size()), 0xE3069283u);
    // The two checks above still count when the skip is taken.
    if (!e57::Crc32c::instructionAvailable()) GTEST_SKIP() << "no SSE4.2 on this processor";
    EXPECT_EQ(e57::Crc32c::computeWithInstruction(text.data(), text.size()), 0xE3069283u);
}

TEST(Crc32c, ImplementationsAgreeOnEveryLengthAndAlignment)
{
    std::mt19937 random(57);
    std::vector<unsigned char> bytes(1100);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
    for (std::size_t start = 0; start < 9; ++start)
        for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 63u, 1020u, 1091u})
        {
            // The table result is the reference here; the largest piece, start 8 plus 1091, ends
            // at byte 1099 of 1100.
            const std::uint32_t table = e57::Crc32c::computeWithTable(bytes.data() + start, size);
            EXPECT_EQ(e57::Crc32c::computeWithInstruction(bytes.data() + start, size), table)
                << "start " << start << " size " << size;
        }
}

TEST(Crc32c, SamplePagesStoreTheChecksumBigEndian)
{
    const auto bytes = e57test::readBytes(e57test::samplePath("bunnyInt19.e57"));
    ASSERT_GE(bytes.size(), 2048u);
    for (std::size_t page = 0; page < 2; ++page)
    {
        const unsigned char* data = bytes.data() + page * 1024;
        // Each 1024-byte page carries a 1020-byte payload followed by its 4-byte checksum.
        const std::uint32_t crc = e57::Crc32c::computeWithTable(data, 1020);
        EXPECT_EQ(data[1020], crc >> 24);
        EXPECT_EQ(data[1021], (crc >> 16) & 0xFF);
        EXPECT_EQ(data[1022], (crc >> 8) & 0xFF);
        EXPECT_EQ(data[1023], crc & 0xFF);
    }
}

TEST(Crc32c, PagesAtOnceAgreeWithOneByOne)
{
    std::mt19937 random(57);
    // Twenty slots of 1031 bytes, 20620 in all, so the blocks below can start at odd distances
    // from each other.
    std::vector<unsigned char> bytes(20 * 1031);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
    // Up to two groups of eight, then groups of three, then one by one.
    for (std::size_t count = 0; count <= 19; ++count)
        for (std::size_t size : {0u, 1u, 9u, 1020u})
        {
            // Blocks at odd distances and out of order, as checked pages of a window may be.
            std::vector<const unsigned char*> blocks;
            // Block i starts at (count - i) * 1031 - i, so addresses fall as i rises; for count
            // 19, block 0 starts at 19589 and ends at 20609, inside the buffer.
            for (std::size_t i = 0; i < count; ++i) blocks.push_back(bytes.data() + (count - i) * 1031 - i);
            std::vector<std::uint32_t> each(count), withInstruction(count);
            e57::Crc32c::computeEach(blocks.data(), count, size, each.data());
            e57::Crc32c::computeEachWithInstruction(blocks.data(), count, size, withInstruction.data());
            for (std::size_t i = 0; i < count; ++i)
            {
                // Each batched result is checked against the single-block table result for the
                // same pointer, so a swap of blocks inside a batch would show.
                const std::uint32_t expected = e57::Crc32c::computeWithTable(blocks[i], size);
                EXPECT_EQ(each[i], expected) << "block " << i << " of " << count << ", size " << size;
                EXPECT_EQ(withInstruction[i], expected) << "block " << i << " of " << count << ", size " << size;
            }
        }
}

}  // namespace
