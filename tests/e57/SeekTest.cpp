#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "E57TestWriter.hpp"
#include "ReadEverything.hpp"
#include "ScanData.hpp"
#include "TestFiles.hpp"
#include "e57/E57Exception.hpp"
#include "e57/PacketIndex.hpp"
#include "e57/StructureNode.hpp"

namespace
{

using e57test::FieldKind;

// The scan's numeric fields, each value as a double, in record order.
struct Fields
{
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;  // by field, then record
};

std::vector<std::string> numericFields(const e57::CompressedVectorNode& points)
{
    std::vector<std::string> names;
    const e57::StructureNode prototype = points.prototype();
    for (std::int64_t i = 0; i < prototype.childCount(); ++i)
    {
        const e57::Node field = prototype.get(i);
        if (!field.is(e57::NodeType::String)) names.push_back(field.elementName());
    }
    return names;
}

Fields readInOrder(const e57::ImageFile& file, const e57::CompressedVectorNode& points)
{
    Fields fields;
    fields.names = numericFields(points);
    for (const auto& name : fields.names) fields.values.push_back(e57test::readField<double>(file, points, name, 333));
    return fields;
}

// A reader with the packet index over every numeric field, block records at a time.
struct SeekingReader
{
    SeekingReader(const e57::ImageFile& file, const e57::CompressedVectorNode& points, const Fields& fields, std::size_t block,
                  std::shared_ptr<const e57::PacketIndex> index)
        : block(block), values(fields.names.size(), std::vector<double>(block))
    {
        std::vector<e57::SourceDestBuffer> buffers;
        for (std::size_t f = 0; f < fields.names.size(); ++f)
            buffers.emplace_back(file, fields.names[f], values[f].data(), block, true, true);
        reader.emplace(points.reader(buffers, std::move(index)));
    }

    // The records read from `first` on, compared with those read in order; the wrong values.
    std::size_t CompareFrom(const Fields& expected, std::uint64_t first)
    {
        reader->seek(first);
        const std::size_t count = reader->read();
        const std::uint64_t records = expected.values.empty() ? 0 : expected.values[0].size();
        std::size_t wrong = count != std::min<std::uint64_t>(block, records - first);
        for (std::size_t f = 0; f < values.size(); ++f)
            for (std::size_t i = 0; i < count && first + i < records; ++i) wrong += values[f][i] != expected.values[f][first + i];
        return wrong;
    }

    std::size_t block;
    std::vector<std::vector<double>> values;
    std::optional<e57::CompressedVectorReader> reader;
};

// Fields of odd and whole widths, packed a few bytes a packet so that they end at
// different records in every packet and values are split between packets; a trailing
// index packet after the data.
std::string writeOddFile(std::size_t packetFieldBytes, std::uint64_t records)
{
    e57test::ScanLayout scan;
    scan.name = "odd";
    scan.fields = {{"cartesianX", FieldKind::ScaledInteger, -500000, 500000, 0.00004, 1.5},
                   {"cartesianY", FieldKind::Double},
                   {"colorRed", FieldKind::Integer, 0, 255},
                   {"odd3", FieldKind::Integer, 0, 5},
                   {"constant", FieldKind::Integer, 7, 7},
                   {"odd33", FieldKind::ScaledInteger, -4294967296, 4294967295, 0.5, -3.0},
                   {"single", FieldKind::Single}};
    scan.recordCount = records;
    scan.packetFieldBytes = packetFieldBytes;
    scan.indexPacket = true;
    scan.source = [](std::uint64_t r, e57test::FieldValue* v) {
        v[0].integer = std::int64_t(r * 7919 % 1000001) - 500000;
        v[1].real = double(r) * 1.25 - 17.0;
        v[2].integer = std::int64_t(r * 7 % 256);
        v[3].integer = std::int64_t(r % 6);
        v[4].integer = 7;
        v[5].integer = std::int64_t(r * 0x9E3779B9ull % 8589934592ull) - 4294967296;
        v[6].real = double(float(double(r) * 0.5 + 0.25));
    };
    e57test::E57TestWriter writer;
    writer.addScan(scan);
    const std::string path = e57test::scratchPath("seek-" + std::to_string(packetFieldBytes) + ".e57");
    writer.write(path);
    return path;
}

// From any record, in any order, a seeking reader gives what a reader from the start
// gives there: at the first and last records, across packets whose fields end at
// different records, and at the end.
TEST(Seek, FromAnyRecordGivesWhatReadingInOrderGives)
{
    constexpr std::uint64_t Records = 2003;
    for (const std::size_t packetFieldBytes : {std::size_t {37}, std::size_t {1000}, std::size_t {16000}})
    {
        const e57::ImageFile file(writeOddFile(packetFieldBytes, Records));
        const auto points = e57test::scanPoints(file, 0);
        const Fields expected = readInOrder(file, points);
        ASSERT_EQ(expected.values[0].size(), Records);
        SeekingReader seeking(file, points, expected, 97, points.packetIndex());
        for (const std::uint64_t first : {0ull, 1ull, 5ull, 8ull, 1000ull, 1999ull, 2002ull, 3ull, 1500ull, 0ull, 2003ull})
            EXPECT_EQ(seeking.CompareFrom(expected, first), 0u) << packetFieldBytes << " bytes a packet, from " << first;
        for (std::uint64_t first = 0; first < Records; first += 61)
            EXPECT_EQ(seeking.CompareFrom(expected, first), 0u) << packetFieldBytes << " bytes a packet, from " << first;
    }
}

// A file of several of the large windows that reading in order takes: each window
// boundary lies elsewhere for the seeking reader's smaller windows.
TEST(Seek, ReadingInOrderAcrossLargeWindowsGivesWhatSeekingGives)
{
    constexpr std::uint64_t Records = 120'000;
    const std::string path = writeOddFile(16000, Records);
    ASSERT_GT(e57test::readBytes(path).size(), 4u * 512 * 1024);
    const e57::ImageFile file(path);
    const auto points = e57test::scanPoints(file, 0);
    const Fields expected = readInOrder(file, points);
    ASSERT_EQ(expected.values[0].size(), Records);
    SeekingReader seeking(file, points, expected, 1000, points.packetIndex());
    for (std::uint64_t first = Records - 1; first > 0; first = first * 7 / 8)
        EXPECT_EQ(seeking.CompareFrom(expected, first), 0u) << "from " << first;
}

TEST(Seek, SampleFilesFromAnyRecord)
{
    for (const char* name : {"bunnyDouble.e57", "bunnyInt19.e57", "ColouredCubeFloat.e57", "tinyCartesianFloatRgb.e57"})
    {
        const e57::ImageFile file(e57test::samplePath(name));
        const auto points = e57test::scanPoints(file, 0);
        const Fields expected = readInOrder(file, points);
        const std::uint64_t records = expected.values.at(0).size();
        SeekingReader seeking(file, points, expected, 500, points.packetIndex());
        for (std::uint64_t first = records; first > 0; first = first * 5 / 8)
            EXPECT_EQ(seeking.CompareFrom(expected, first), 0u) << name << " from " << first;
        EXPECT_EQ(seeking.CompareFrom(expected, 0), 0u) << name;
    }
}

// Two readers of one node, each on a thread of its own, read the two halves.
TEST(Seek, ReadersOfOneNodeReadSideBySide)
{
    constexpr std::uint64_t Records = 20000;
    const e57::ImageFile file(writeOddFile(1000, Records));
    const auto points = e57test::scanPoints(file, 0);
    const Fields expected = readInOrder(file, points);
    const auto index = points.packetIndex();
    std::size_t wrong[2] {};
    std::vector<std::thread> threads;
    for (int half = 0; half < 2; ++half)
        threads.emplace_back([&, half] {
            SeekingReader seeking(file, points, expected, 1000, index);
            for (std::uint64_t first = half * Records / 2; first < (half + 1) * Records / 2; first += 1000)
                wrong[half] += seeking.CompareFrom(expected, first);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong[0] + wrong[1], 0u);
}

TEST(Seek, NeedsTheIndexAndARecordOfTheScan)
{
    const e57::ImageFile file(writeOddFile(1000, 100));
    const auto points = e57test::scanPoints(file, 0);
    std::vector<double> x(10);
    auto plain = points.reader({e57::SourceDestBuffer(file, "cartesianX", x.data(), x.size(), true, true)});
    EXPECT_THROW(plain.seek(0), e57::E57Exception);
    auto seeking =
        points.reader({e57::SourceDestBuffer(file, "cartesianX", x.data(), x.size(), true, true)}, points.packetIndex());
    EXPECT_THROW(seeking.seek(101), e57::E57Exception);
}

// A page of a packet that a seek lands in is checked as reading in order checks it.
TEST(Seek, ABrokenPageInThePacketSoughtIsRefused)
{
    auto bytes = e57test::readBytes(writeOddFile(16000, 20000));
    const std::size_t page = bytes.size() / 1024 / 2;
    bytes[page * 1024 + 100] ^= 0x40;
    const std::string broken = e57test::scratchPath("seek-broken.e57");
    e57test::writeBytes(broken, bytes);
    const e57::ImageFile file(broken);
    const auto points = e57test::scanPoints(file, 0);
    std::vector<double> y(10);
    auto reader =
        points.reader({e57::SourceDestBuffer(file, "cartesianY", y.data(), y.size(), true, true)}, points.packetIndex());
    try
    {
        for (std::uint64_t first = 0; first < 20000; first += 10)
        {
            reader.seek(first);
            reader.read();
        }
        FAIL() << "the broken page was read";
    }
    catch (const e57::E57Exception& error)
    {
        EXPECT_EQ(error.code(), e57::ErrorCode::BadChecksum) << error.what();
    }
}

// Reading in order checks the pages of its later windows as it checks the first.
TEST(Seek, ABrokenPageFarIntoTheFileIsRefusedReadingInOrder)
{
    auto bytes = e57test::readBytes(writeOddFile(16000, 120'000));
    const std::size_t page = bytes.size() / 1024 * 3 / 4;
    bytes[page * 1024 + 100] ^= 0x40;
    const std::string broken = e57test::scratchPath("in-order-broken.e57");
    e57test::writeBytes(broken, bytes);
    try
    {
        e57test::readEverything(broken);
        FAIL() << "the broken page was read";
    }
    catch (const e57::E57Exception& error)
    {
        EXPECT_EQ(error.code(), e57::ErrorCode::BadChecksum) << error.what();
        EXPECT_NE(std::string(error.what()).find("page " + std::to_string(page) + " "), std::string::npos) << error.what();
    }
}

}  // namespace
