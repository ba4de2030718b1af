#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "API/Elements.hpp"

namespace
{

bool EveryByteIs(const API_Element& record, std::uint8_t value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i)
        if (bytes[i] != value) return false;
    return true;
}

TEST(ElementRecord, ClearedRecordZeroFillsEveryByteAlsoOfARecordInUse)
{
    EXPECT_TRUE(EveryByteIs(ClearedRecord<API_Element>(), 0));
    API_Element record = ClearedRecord<API_Element>();
    std::memset(static_cast<void*>(&record), 0x5C, sizeof record);
    record = ClearedRecord<API_Element>();
    EXPECT_TRUE(EveryByteIs(record, 0));
}

// Only sanitizer builds poison a new record; elsewhere its bytes are whatever
// they were, as on the host, and not to be read.
#ifdef SURVANTO_POISON_RECORDS
int FlippedOf(const API_Element& record) { return record.wall.flipped ? 1 : 0; }

// Every byte 0xDE: what reads of a record nobody cleared give, far from any value
// a cleared or a filled record holds.
TEST(ElementRecord, ARecordNobodyClearedIsPoisonedAndReadsAbsurdValues)
{
    const API_Element record;
    EXPECT_TRUE(EveryByteIs(record, 0xDE));
    EXPECT_EQ(record.header.typeID, -555819298);
    EXPECT_EQ(record.header.layer, -8482);
    EXPECT_LT(record.wall.thickness, -9.8e148);
    EXPECT_NE(record.header.guid, APINULLGuid);
    EXPECT_NE(reinterpret_cast<const std::uint8_t*>(&record.object.angle)[0], APIMaskMarker)
        << "an uncleared change mask marks no field";
}

TEST(ElementRecordDeathTest, ReadingAFlagOfARecordNobodyClearedStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const API_Element record;
    EXPECT_DEATH(FlippedOf(record), "not a valid value for type 'bool'");
}
#endif

}  // namespace
