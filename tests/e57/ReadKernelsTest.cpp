/*
 * Writes a scan of mixed-width fields with the test writer, reads it back through e57::ImageFile
 * and its readers with the AVX2 kernels allowed or refused, and compares every value bit for bit
 * with the functions that produced it. mixedFields is the one table from which both the writer's
 * source and the expected values are computed, so the two cannot drift apart. Each KernelCase sets
 * the packet payload size and the read block, so that packet and block edges fall at different
 * records. Further tests lower a declared maximum in the XML below a stored value, and damage the
 * checksum of a page that holds only an unbound field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "E57TestWriter.hpp"
#include "ScanData.hpp"
#include "TestFiles.hpp"
#include "e57/E57Exception.hpp"
#include "e57/VectorKernels.hpp"

namespace
{

using e57test::FieldKind;
using e57test::FieldValue;

// A count that no run of 8 values divides.
constexpr std::uint64_t kRecords = 1003;

// Only one of raw and real is set for a field: raw for Integer and ScaledInteger, real for Single
// and Double. Both the writer source and expectedReal branch on which of the two is non-null.
struct MixedField
{
    e57test::FieldLayout layout;
    std::int64_t (*raw)(std::uint64_t record);  // Integer and ScaledInteger
    double (*real)(std::uint64_t record);       // Single and Double
};

// Whole bytes beside odd widths, each in its own stream: an 8-bit field, then a
// 20-bit scaled one that leaves the byte boundary, a word, 12 and 3 bits (the latter
// not filling its width), 33 bits scaled, doubles and singles. The scaled fields have
// offsets that a fused multiply-add would round otherwise than value * scale + offset;
// the last two have none, and both hold a raw 0: +0 stays +0 under a positive scale,
// and -0 (a negative scale) becomes +0 with the offset added.
const std::vector<MixedField>& mixedFields()
{
    // A function-local static is built once, so the source lambda and the tests all refer to the
    // same entries. For colour at record 40: 40 * 7 = 280, and 280 % 256 = 24, within 0 to 255.
    static const std::vector<MixedField> fields = {
        {{"colour", FieldKind::Integer, 0, 255}, [](std::uint64_t r) { return std::int64_t(r * 7 % 256); }, nullptr},
        {{"scaled20", FieldKind::ScaledInteger, -500000, 500000, 0.00004, 0.1},
         [](std::uint64_t r) { return std::int64_t(r * 7919 % 1000001) - 500000; },
         nullptr},
        {{"word", FieldKind::Integer, -40000, 25535},
         [](std::uint64_t r) { return std::int64_t(r * 2311 % 65536) - 40000; },
         nullptr},
        {{"odd12", FieldKind::Integer, -7, 4088}, [](std::uint64_t r) { return std::int64_t(r * 97 % 4096) - 7; }, nullptr},
        {{"partial3", FieldKind::Integer, 0, 5}, [](std::uint64_t r) { return std::int64_t(r % 6); }, nullptr},
        {{"scaled33", FieldKind::ScaledInteger, -4294967296, 4294967295, 0.001, -3.3},
         [](std::uint64_t r) { return std::int64_t(r * 0x9E3779B9ull % 8589934592ull) - 4294967296; },
         nullptr},
        {{"double", FieldKind::Double}, nullptr, [](std::uint64_t r) { return double(r) * 1.25 - 17.0; }},
        {{"single", FieldKind::Single}, nullptr, [](std::uint64_t r) { return double(float(double(r) * 0.5 + 0.25)); }},
        {{"scaledNoOffset", FieldKind::ScaledInteger, -1000, 1000, 0.001, 0.0},
         [](std::uint64_t r) { return std::int64_t(r * 2 % 2001) - 1000; },
         nullptr},
        {{"scaledNegative", FieldKind::ScaledInteger, -1000, 1000, -0.25, 0.0},
         [](std::uint64_t r) { return 1000 - std::int64_t(r % 2001); },
         nullptr},
    };
    return fields;
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    // The bit pattern is compared rather than the doubles, because an equality test would treat -0
    // and +0 as the same value.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The value a double buffer takes: raw integer first, then scale and offset.
double expectedReal(const MixedField& field, std::uint64_t record)
{
    if (field.real) return field.real(record);
    const double raw = double(field.raw(record));
    // Multiply and add are two separate double roundings. For scaled20 at record 0, raw is
    // -500000, so the result is -500000 * 0.00004 + 0.1, about -19.9.
    return field.layout.kind == FieldKind::ScaledInteger ? raw * field.layout.scale + field.layout.offset : raw;
}

std::string writeMixedFile(std::size_t packetFieldBytes)
{
    e57test::ScanLayout scan;
    scan.name = "mixed";
    for (const auto& field : mixedFields()) scan.fields.push_back(field.layout);
    scan.recordCount = kRecords;
    scan.packetFieldBytes = packetFieldBytes;
    // values[f] is filled in table order, which must match the order in which the fields were
    // pushed into scan.fields above.
    scan.source = [](std::uint64_t record, FieldValue* values) {
        for (std::size_t f = 0; f < mixedFields().size(); ++f)
        {
            const auto& field = mixedFields()[f];
            if (field.raw)
                values[f].integer = field.raw(record);
            else
                values[f].real = field.real(record);
        }
    };
    e57test::E57TestWriter writer;
    writer.addScan(scan);
    // The name depends only on the packet size, so cases that share a packet size rewrite the same
    // file before reading it.
    const std::string path = e57test::scratchPath("mixed-" + std::to_string(packetFieldBytes) + ".e57");
    writer.write(path);
    return path;
}

struct KernelCase
{
    bool vector;
    std::size_t packetFieldBytes;
    // The number of records each read asks for.
    std::size_t block;
};

// Reads with the AVX2 kernels allowed or not, and leaves them allowed afterwards.
class ReadKernels : public ::testing::TestWithParam<KernelCase>
{
protected:
    void SetUp() override { e57::VectorKernels::allow(GetParam().vector); }
    // Restoring the allowed state keeps later tests from running with the vector kernels switched
    // off.
    void TearDown() override { e57::VectorKernels::allow(true); }
};

TEST_P(ReadKernels, EachFieldAsRawIntegersAndAsScaledDoubles)
{
    const e57::ImageFile file(writeMixedFile(GetParam().packetFieldBytes));
    const auto points = e57test::scanPoints(file, 0);
    for (const auto& field : mixedFields())
    {
        const auto real = e57test::readField<double>(file, points, field.layout.name, GetParam().block, true, true);
        // 1003 records leave a short final read for every block: 7 * 143 + 2, 100 * 10 + 3, or a
        // single read of 2000.
        ASSERT_EQ(real.size(), kRecords) << field.layout.name;
        for (std::uint64_t r = 0; r < kRecords; ++r)
            ASSERT_EQ(bitsOf(real[r]), bitsOf(expectedReal(field, r))) << field.layout.name << " " << r;
        if (field.layout.kind == FieldKind::Single)
        {
            // Singles into a float buffer, the stored words as they are.
            const auto single = e57test::readField<float>(file, points, field.layout.name, GetParam().block, false, false);
            ASSERT_EQ(single.size(), kRecords);
            for (std::uint64_t r = 0; r < kRecords; ++r) ASSERT_EQ(single[r], float(field.real(r))) << "single " << r;
        }
        // Only integer-kind fields have stored integers to compare, so the raw read is skipped for
        // Double and Single.
        if (!field.raw) continue;
        const auto raw = e57test::readField<std::int64_t>(file, points, field.layout.name, GetParam().block, false, false);
        ASSERT_EQ(raw.size(), kRecords) << field.layout.name;
        for (std::uint64_t r = 0; r < kRecords; ++r) ASSERT_EQ(raw[r], field.raw(r)) << field.layout.name << " " << r;
    }
}

// Every field into one array of records, each value a double 8 fields apart.
TEST_P(ReadKernels, AllFieldsInterleavedInOneArray)
{
    const e57::ImageFile file(writeMixedFile(GetParam().packetFieldBytes));
    // With the ten fields of the table, buffer f starts at double f and steps fields *
    // sizeof(double) = 80 bytes, so field f of record i sits at i * fields + f.
    const std::size_t fields = mixedFields().size(), block = GetParam().block;
    std::vector<double> records(block * fields);
    std::vector<e57::SourceDestBuffer> buffers;
    for (std::size_t f = 0; f < fields; ++f)
        buffers.emplace_back(file, mixedFields()[f].layout.name, records.data() + f, block, true, true, fields * sizeof(double));
    auto reader = e57test::scanPoints(file, 0).reader(buffers);
    std::uint64_t record = 0;
    // read returns the number of records filled this round and 0 at the end; record carries on
    // across rounds, so the final check shows every record came exactly once.
    while (const std::size_t count = reader.read())
        for (std::size_t i = 0; i < count; ++i, ++record)
            for (std::size_t f = 0; f < fields; ++f)
                ASSERT_EQ(records[i * fields + f], expectedReal(mixedFields()[f], record))
                    << mixedFields()[f].layout.name << " " << record;
    EXPECT_EQ(record, kRecords);
}

// A stored value above the declared maximum (the file claims less than it holds) is
// refused by name, also when it is converted in a wide loop.
TEST_P(ReadKernels, StoredValueAboveTheRangeIsNamed)
{
    struct Edit
    {
        std::string field;
        std::string from;
        std::string to;
        std::string stored;
    };
    // The expected text is the stored value, raw minus minimum. For example, scaledNoOffset holds
    // 902 at record 951 (1902 - 1000), which is above the lowered maximum of 900.
    const Edit edits[] = {
        {"partial3", "minimum=\"0\" maximum=\"5\"", "minimum=\"0\" maximum=\"4\"", "stored value 5 "},
        {"scaled20", "minimum=\"-500000\" maximum=\"500000\"", "minimum=\"-500000\" maximum=\"496885\"", "stored value 997794 "},
        {"scaledNoOffset", "minimum=\"-1000\" maximum=\"1000\" scale=\"0.001\"",
         "minimum=\"-1000\" maximum=\"900\" scale=\"0.001\"", "stored value 1902 "},
    };
    const auto original = e57test::readBytes(writeMixedFile(GetParam().packetFieldBytes));
    for (const Edit& edit : edits)
    {
        const auto bytes = e57test::withEditedXml(original, [&](std::string xml) {
            const auto at = xml.find(edit.from);
            // Only the first match is replaced; if nothing matches, the XML stays unchanged, the
            // read succeeds and ADD_FAILURE reports it.
            if (at != std::string::npos) xml.replace(at, edit.from.size(), edit.to);
            return xml;
        });
        const std::string path = e57test::scratchPath("above-" + edit.field + ".e57");
        e57test::writeBytes(path, bytes);
        const e57::ImageFile file(path);
        try
        {
            e57test::readField<double>(file, e57test::scanPoints(file, 0), edit.field, GetParam().block, true, true);
            ADD_FAILURE() << edit.field << ": a value above the range was read";
        }
        catch (const e57::E57Exception& error)
        {
            EXPECT_EQ(error.code(), e57::ErrorCode::ValueNotRepresentable) << error.what();
            // The trailing space in the expected text keeps a longer number that begins with the
            // same digits from matching.
            EXPECT_NE(std::string(error.what()).find(edit.stored), std::string::npos) << error.what();
        }
    }
}

// Block 1 reads one record at a time, block 2000 reads everything at once, and 37-byte packets
// split the wide fields often.
INSTANTIATE_TEST_SUITE_P(PacketsBlocksAndKernels, ReadKernels,
                         ::testing::Values(KernelCase {false, 37, 7}, KernelCase {true, 37, 7}, KernelCase {false, 16000, 100},
                                           KernelCase {true, 16000, 100}, KernelCase {false, 333, 1},
                                           KernelCase {true, 4096, 2000}),
                         [](const ::testing::TestParamInfo<KernelCase>& info) {
                             return std::string(info.param.vector ? "vector" : "portable") + "_packet" +
                                    std::to_string(info.param.packetFieldBytes) + "_block" + std::to_string(info.param.block);
                         });

// A page that holds bytes of an unbound field only is checked all the same.
TEST(ReadKernels, PagesOfFieldsWithoutBufferAreChecked)
{
    e57test::ScanLayout scan;
    scan.name = "unbound";
    // The unbound field spans 32 bits, and its constant value repeats the byte 0xAB, so its stream
    // fills whole pages with that byte alone.
    scan.fields = {{"bound", FieldKind::Double}, {"unbound", FieldKind::Integer, 0, 4294967295}};
    scan.recordCount = 20000;
    scan.source = [](std::uint64_t record, FieldValue* values) {
        values[0].real = double(record) * 0.5;
        values[1].integer = 0xABABABAB;
    };
    e57test::E57TestWriter writer;
    writer.addScan(scan);
    const std::string intact = e57test::scratchPath("unbound.e57");
    writer.write(intact);
    auto bytes = e57test::readBytes(intact);
    // A page whose payload is the unbound field's bytes alone.
    std::size_t page = 0;
    const std::vector<unsigned char> pattern(1020, 0xAB);
    while (page * 1024 + 1024 <= bytes.size() && std::memcmp(bytes.data() + page * 1024, pattern.data(), 1020) != 0) ++page;
    ASSERT_LT(page * 1024 + 1024, bytes.size()) << "no page of the unbound field alone";
    // Only the last checksum byte is flipped, so the payload stays intact and only checksum
    // verification can notice the change.
    bytes[page * 1024 + 1023] ^= 0x01;
    const std::string damaged = e57test::scratchPath("unbound-damaged.e57");
    e57test::writeBytes(damaged, bytes);

    const auto readBound = [](const std::string& path, int checksums) {
        const e57::ImageFile file(path, "r", checksums);
        return e57test::readField<double>(file, e57test::scanPoints(file, 0), "bound", 1000);
    };
    // The intact file read with 100 and the damaged file read with 0 both succeed; only the
    // damaged file read with 100 must throw.
    EXPECT_EQ(readBound(intact, 100).size(), 20000u);
    EXPECT_EQ(readBound(damaged, 0).size(), 20000u);
    try
    {
        readBound(damaged, 100);
        ADD_FAILURE() << "the damaged page was not checked";
    }
    catch (const e57::E57Exception& error)
    {
        EXPECT_EQ(error.code(), e57::ErrorCode::BadChecksum);
        // The trailing space keeps page 1 from matching the text of page 12.
        EXPECT_NE(std::string(error.what()).find("page " + std::to_string(page) + " "), std::string::npos) << error.what();
    }
}

}  // namespace
