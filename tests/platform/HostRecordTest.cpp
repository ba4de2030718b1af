#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

#include "API/AddOnInterface.hpp"
#include "API/Primitives.hpp"

namespace
{

// Only sanitizer builds poison a new record; elsewhere its bytes are whatever
// they were, as on the host, and not to be read.
#ifdef SURVANTO_POISON_RECORDS
constexpr std::uint8_t FormerBytes = 0x5C;

bool EveryByteIs(const void* record, std::size_t size, std::uint8_t value)
{
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != value) return false;
    return true;
}

// A plain record made where other data lay, as a record on the stack is.
template <typename Record>
struct RecordInUsedMemory
{
    alignas(Record) std::uint8_t bytes[sizeof(Record)];

    RecordInUsedMemory() { std::memset(bytes, FormerBytes, sizeof bytes); }
    const void* Made() { return new (bytes) Record; }
};

template <typename Record>
class PlainHostRecord : public ::testing::Test
{};

using PlainRecords =
    ::testing::Types<API_ModulID, API_MenuParams, API_MenuItemRef, API_ToolBoxItem, API_Neig, API_NotifyElementType,
                     API_NotifyViewEventType, API_SelectionInfo, API_GetParamValuesType, API_ActTranPars, API_EditPars,
                     API_Tranmat, API_Box3D, API_StoryCmdType, API_UserInfo, API_UCCallbackType, API_PerspPars,
                     API_3DProjectionInfo, API_GetPointType, API_Pixel, API_LibPartSection, API_LibPartDetails, API_ModulData,
                     API_AttributeDef, API_PrimLine, API_PrimArc, API_ExportedFuncs, API_EnvirParamsFields,
                     API_ServerApplicationInfoFields, API_SpecFolderRequestFields, API_AddParTypeFields, API_SubElementFields,
                     API_ElementUserDataFields, API_DatabaseInfoFields, API_StoryTypeFields, API_StoryInfoFields,
                     API_ProjectInfoFields, API_SharingInfoFields, API_GetPolyTypeFields, API_LibPartFields,
                     API_LibraryInfoFields, API_FileCopyRequestFields, API_NavigatorItemFields>;
TYPED_TEST_SUITE(PlainHostRecord, PlainRecords);

// Nothing gives a new record a value of its own: in sanitizer builds it holds the
// poison wherever it is made, whatever lay there before.
TYPED_TEST(PlainHostRecord, ANewRecordIsPoisonedWhateverLayThereBefore)
{
    RecordInUsedMemory<TypeParam> memory;
    EXPECT_TRUE(EveryByteIs(memory.Made(), sizeof(TypeParam), RecordPoisonByte));
}
#endif

// A record that also owns strings or objects clears only its plain fields; what
// it owns starts empty and stays usable.
TEST(HostRecordWithOwners, ClearedRecordClearsThePlainFieldsBesideEmptyOwners)
{
    API_LibPart part = ClearedRecord<API_LibPart>();
    EXPECT_EQ(part.typeID, 0);
    EXPECT_EQ(part.index, 0);
    EXPECT_STREQ(part.uniqueId, "");
    EXPECT_STREQ(part.parentUniqueId, "");
    EXPECT_FALSE(part.isPlaceable);
    EXPECT_EQ(part.platformSign, 0u);
    EXPECT_TRUE(part.name.IsEmpty());
    EXPECT_EQ(part.location, nullptr);
    part.name = GS::UniString("Lampe");
    EXPECT_EQ(part.name, GS::UniString("Lampe"));

    const API_StoryInfo storeys = ClearedRecord<API_StoryInfo>();
    EXPECT_EQ(storeys.firstStory, 0);
    EXPECT_EQ(storeys.actStory, 0);
    EXPECT_FALSE(storeys.skipNullFloor);
    EXPECT_TRUE(storeys.data.empty());

    const API_ProjectInfo project = ClearedRecord<API_ProjectInfo>();
    EXPECT_FALSE(project.teamwork);
    EXPECT_EQ(project.userId, 0);
    EXPECT_EQ(project.location, nullptr);
}

#ifdef SURVANTO_POISON_RECORDS
bool SharedOf(const API_ProjectInfo& project) { return project.teamwork; }

TEST(HostRecordWithOwners, APlainFieldNobodyClearedReadsAbsurdValues)
{
    const API_LibPart part;
    EXPECT_EQ(part.typeID, -555819298);
    EXPECT_EQ(part.formatVersion, -8482);
    EXPECT_TRUE(part.name.IsEmpty());
    const API_StoryType storey;
    EXPECT_LT(storey.level, -9.8e148);
}

TEST(HostRecordWithOwnersDeathTest, ReadingAFlagNobodyClearedStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const API_ProjectInfo project;
    EXPECT_DEATH(SharedOf(project), "not a valid value for type 'bool'");
}
#endif

}  // namespace
