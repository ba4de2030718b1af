#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "e57/BitUnpacker.hpp"
#include "e57/VectorKernels.hpp"

namespace
{

// Values packed one bit at a time, least significant bit first, the first value
// starting shift bits into the first byte; the unpacker's slack bytes follow.
std::vector<unsigned char> packBitByBit(const std::vector<std::uint64_t>& values, unsigned bits, unsigned shift)
{
    const std::size_t used = (shift + values.size() * bits + 7) / 8;
    std::vector<unsigned char> bytes(used, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (unsigned k = 0; k < bits; ++k)
            if ((values[i] >> k) & 1)
            {
                const std::size_t bit = shift + i * bits + k;
                bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] | (1u << (bit % 8)));
            }
    // Bits around the values belong to neighbours: set, so that they must be masked off.
    const std::size_t end = shift + values.size() * bits;
    if (end % 8 != 0) bytes[used - 1] = static_cast<unsigned char>(bytes[used - 1] | (0xFF << (end % 8)));
    if (shift > 0 && used > 0) bytes[0] = static_cast<unsigned char>(bytes[0] | (0xFF >> (8 - shift)));
    bytes.insert(bytes.end(), e57::BitUnpacker::kSlackBytes, 0xA5);
    return bytes;
}

// Random values of the width, with its largest value and zero among them.
std::vector<std::uint64_t> valuesOf(unsigned bits, std::size_t count, std::mt19937_64& random)
{
    const std::uint64_t mask = bits == 64 ? ~std::uint64_t {0} : (std::uint64_t {1} << bits) - 1;
    std::vector<std::uint64_t> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = i % 5 == 1 ? mask : i % 5 == 3 ? 0 : random() & mask;
    return values;
}

template <typename Word>
void expectUnpacked(bool vectorKernel, unsigned maxBits)
{
    std::mt19937_64 random(2807);
    for (unsigned bits = 0; bits <= maxBits; ++bits)
    {
        const e57::BitUnpacker unpacker(bits, vectorKernel);
        for (unsigned shift = 0; shift < 8; ++shift)
            for (const std::size_t count : {0u, 1u, 5u, 8u, 13u, 16u, 67u})
            {
                const auto values = valuesOf(bits, count, random);
                const auto bytes = packBitByBit(values, bits, shift);
                std::vector<Word> unpacked(count + 1, Word {0x5A});
                unpacker.unpack(bytes.data(), shift, count, unpacked.data());
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_EQ(unpacked[i], values[i]) << bits << " bits from bit " << shift << ", value " << i << " of " << count;
                ASSERT_EQ(unpacked[count], Word {0x5A}) << "written past the values at " << bits << " bits";
            }
    }
}

// Scaled values written lead doubles past the start of a cache line.
void expectScaled(const e57::BitUnpacker& unpacker, const std::vector<unsigned char>& bytes, unsigned shift,
                  const std::vector<std::uint64_t>& values, const e57::BitUnpacker::Scaling& scaling, std::size_t lead)
{
    constexpr std::size_t Room = 80;
    struct alignas(64) Line
    {
        double values[Room];
    } output;
    std::fill(std::begin(output.values), std::end(output.values), -1.5);
    const std::size_t count = values.size();
    ASSERT_LT(lead + count, Room);
    const std::uint32_t largest =
        unpacker.unpackScaled(bytes.data(), shift, count, scaling, reinterpret_cast<unsigned char*>(output.values + lead));
    std::uint32_t expectedLargest = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto raw = static_cast<std::uint32_t>(values[i]);
        expectedLargest = std::max(expectedLargest, raw);
        const double product = double(std::int32_t(raw + scaling.minimum)) * scaling.scale;
        ASSERT_EQ(output.values[lead + i], product + scaling.offset)
            << "from bit " << shift << ", value " << i << ", lead " << lead;
    }
    ASSERT_EQ(largest, expectedLargest) << count << " values, lead " << lead;
    ASSERT_EQ(output.values[lead + count], -1.5) << "written past the values, lead " << lead;
    if (lead > 0)
    {
        ASSERT_EQ(output.values[lead - 1], -1.5) << "written before the values, lead " << lead;
    }
}

class Unpacking : public ::testing::TestWithParam<bool>
{};

TEST_P(Unpacking, EveryWidthFromEveryBitInto32BitWords) { expectUnpacked<std::uint32_t>(GetParam(), 32); }

TEST_P(Unpacking, EveryWidthFromEveryBitInto64BitWords) { expectUnpacked<std::uint64_t>(GetParam(), 64); }

// Scaled values straight into doubles: stored + minimum as a 32-bit integer, then times
// the scale plus the offset, two roundings; the largest stored value comes back. The
// output starts at every double of a cache line, so that the wide steps after the values
// before the line start at every bit of a byte. Each scaling of the table: the usual
// coordinates, none at all, negative and large minimums (sums that wrap past the 32-bit
// range), a negative scale, offsets far from the values.
TEST_P(Unpacking, ScaledWidthsUpTo32BitsIntoDoubles)
{
    const e57::BitUnpacker::Scaling scalings[] = {
        {static_cast<std::uint32_t>(-500'000), 0.00004, 0.1},
        {0, 1.0, 0.0},
        {0x8000'0000u, 1e-3, -1234.5},
        {1000, 0.5, 1e6},
        {static_cast<std::uint32_t>(-1), -0.25, 3.0},
        {0x7FFF'FFF0u, 1e-9, 0.0},
    };
    std::mt19937_64 random(4099);
    for (const auto& scaling : scalings)
        for (unsigned bits = 1; bits <= 32; ++bits)
        {
            const e57::BitUnpacker unpacker(bits, GetParam());
            for (unsigned shift = 0; shift < 8; ++shift)
                for (const std::size_t count : {0u, 1u, 3u, 15u, 16u, 17u, 31u, 40u, 67u})
                {
                    const auto values = valuesOf(bits, count, random);
                    const auto bytes = packBitByBit(values, bits, shift);
                    for (std::size_t lead = 0; lead < 8; ++lead)
                    {
                        SCOPED_TRACE(std::to_string(bits) + " bits, minimum " + std::to_string(scaling.minimum) + ", scale " +
                                     std::to_string(scaling.scale) + ", offset " + std::to_string(scaling.offset));
                        expectScaled(unpacker, bytes, shift, values, scaling, lead);
                        if (HasFatalFailure()) return;
                    }
                }
        }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Unpacking, ::testing::Values(false, true), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Vector" : "Portable");
});

TEST(Unpacking, TheVectorKernelRunsWhereTheProcessorHasIt)
{
    if (!e57::VectorKernels::available()) GTEST_SKIP() << "no AVX2 on this processor: the portable kernel was tested twice";
    EXPECT_TRUE(e57::VectorKernels::inUse());
    e57::VectorKernels::allow(false);
    EXPECT_FALSE(e57::VectorKernels::inUse());
    e57::VectorKernels::allow(true);
    EXPECT_TRUE(e57::VectorKernels::inUse());
}

}  // namespace
