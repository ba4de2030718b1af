/*
 * Tests TypVektor, a list whose elements keep their addresses as it grows. The tests cover address
 * stability, appends and assignments that fail partway, AddAll and assignment of a list onto
 * itself, and insert, delete and contains. Global operator new is replaced so a test can make a
 * chosen allocation throw through allocationsUntilFailure, and CopyBomb can make a chosen copy
 * throw. Both counters are shared by every test in the binary, so each test that sets one puts it
 * back to -1 straight after the call under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>

#include "framework/TypVektor.hpp"

namespace
{

// Makes the n-th allocation from now on fail, to see how the list survives exhaustion.
int allocationsUntilFailure = -1;

// Holds memory of its own, so a copy that is never destroyed shows as a leak.
struct CopyBomb
{
    // A countdown: at -1 copies never throw, and at n the (n+1)-th copy from now throws. For
    // example, 2 lets two copies succeed, throws on the third and leaves the counter at -1.
    static int copiesUntilThrow;
    int value = 0;
    std::string payload = std::string(64, 'p');
    explicit CopyBomb(int v) : value(v) {}
    CopyBomb(const CopyBomb& other) : value(other.value), payload(other.payload)
    {
        // The check runs after both members are copied, so unwinding destroys the copied payload
        // and no half-built object remains.
        if (copiesUntilThrow >= 0 && copiesUntilThrow-- == 0) throw std::runtime_error("copy failed");
    }
    CopyBomb& operator=(const CopyBomb&) = default;
};
int CopyBomb::copiesUntilThrow = -1;

}  // namespace

void* operator new(std::size_t size)
{
    // Same countdown as copiesUntilThrow: 0 fails the next allocation and 1 fails the one after
    // it. The failing call leaves the counter at -1, so later allocations succeed.
    if (allocationsUntilFailure >= 0 && allocationsUntilFailure-- == 0) throw std::bad_alloc();
    // A zero-byte request is rounded up to one byte so that each successful call returns a
    // distinct non-null pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The nothrow form is replaced too, so memory it hands out (stable_sort's buffer) meets the replaced delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        // Going through the throwing form lets the failure countdown reach nothrow callers too,
        // with the bad_alloc turned into nullptr below.
        return ::operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
// Both delete forms use free because every replaced new gets its memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(TypVektor, ElementsNeverMoveAsTheListGrows)
{
    TypVektor<std::string> list;
    EXPECT_EQ(list.GetSize(), 0u);
    EXPECT_THROW(list.Get(0), GS::IllegalReferenceException);
    list.Add("first");
    const std::string* first = &list[0];
    for (int i = 1; i < 1000; ++i) ASSERT_TRUE(list.Add(std::to_string(i)));
    // The address taken before 999 further appends still matches, so growth never relocates
    // existing elements.
    EXPECT_EQ(first, &list[0]);
    EXPECT_EQ(*first, "first");
    EXPECT_EQ(list.Get(999), "999");
    EXPECT_THROW(list.Get(1000), GS::IllegalReferenceException);
}

TEST(TypVektor, ElementsNeverMoveAcrossALargeGrowth)
{
    struct Record
    {
        std::int32_t values[19];
    };
    static_assert(sizeof(Record) == 76);
    // At 76 bytes a record, 300000 of them take 22,800,000 bytes. The watched indexes include the
    // first and last, plus neighbours such as 7 and 8 and 63 and 64.
    constexpr std::uint32_t Count = 300000;
    const std::uint32_t watched[] = {0, 7, 8, 63, 64, 4095, 100000, Count - 1};
    const Record* addresses[std::size(watched)] = {};
    TypVektor<Record> list;
    for (std::uint32_t i = 0, w = 0; i < Count; ++i)
    {
        Record record {};
        record.values[0] = static_cast<std::int32_t>(i);
        record.values[18] = -static_cast<std::int32_t>(i);
        ASSERT_TRUE(list.Add(record));
        // The address is captured right after the watched element is appended, and w moves on only
        // on a match, so watched must stay ascending.
        if (w < std::size(watched) && watched[w] == i) addresses[w++] = &list[i];
    }
    ASSERT_EQ(list.GetSize(), Count);
    for (std::size_t w = 0; w < std::size(watched); ++w)
    {
        EXPECT_EQ(addresses[w], &list[watched[w]]) << watched[w];
        // The first and last ints hold i and -i, so a record that was only partly copied or that
        // overlaps another shows up.
        EXPECT_EQ(addresses[w]->values[0], static_cast<std::int32_t>(watched[w]));
        EXPECT_EQ(addresses[w]->values[18], -static_cast<std::int32_t>(watched[w]));
    }
}

// At every new page, the append's first allocation fails, then its second: the page
// table's growth and the page itself each fail somewhere along the way.
TEST(TypVektor, AFailedAllocationWhileGrowingKeepsTheListWhole)
{
    TypVektor<int> list;
    ASSERT_TRUE(list.Add(0));
    const int* first = &list[0];
    // Whole means the size is unchanged, the first element has not moved and the last element
    // still holds its value.
    const auto expectWhole = [&](int size) {
        ASSERT_EQ(list.GetSize(), static_cast<std::uint32_t>(size));
        ASSERT_EQ(&list[0], first);
        ASSERT_EQ(list[static_cast<std::uint32_t>(size - 1)], size - 1);
    };
    for (int i = 1; i < 40000; ++i)
    {
        if (i % 8 == 0)
        {
            // At 0 the append's first allocation throws, and Add must report false instead of
            // letting the exception out.
            allocationsUntilFailure = 0;
            const bool addedDespiteFailure = list.Add(i);
            allocationsUntilFailure = -1;
            ASSERT_FALSE(addedDespiteFailure) << i;
            expectWhole(i);
            // At 1 the first allocation succeeds and the second throws. An append that needs only
            // one allocation succeeds and skips the plain Add below; otherwise it must fail
            // cleanly and the plain Add retries.
            allocationsUntilFailure = 1;
            const bool added = list.Add(i);
            allocationsUntilFailure = -1;
            if (added) continue;
            expectWhole(i);
        }
        ASSERT_TRUE(list.Add(i));
    }
    // Each value must sit at its own index, so no failed append left a gap or a duplicate.
    for (std::uint32_t i = 0; i < list.GetSize(); ++i) ASSERT_EQ(list[i], static_cast<int>(i));
}

TEST(TypVektor, FailedAppendsReturnFalseAndKeepTheListWhole)
{
    TypVektor<int> numbers;
    for (int i = 0; i < 8; ++i) numbers.Add(i);
    allocationsUntilFailure = 0;  // the ninth element needs a new page
    EXPECT_FALSE(numbers.Add(8));
    allocationsUntilFailure = -1;
    EXPECT_EQ(numbers.GetSize(), 8u);
    EXPECT_TRUE(numbers.Add(8));
    EXPECT_EQ(numbers[8], 8);

    TypVektor<CopyBomb> bombs;
    bombs.Add(CopyBomb(1));
    CopyBomb::copiesUntilThrow = 0;
    // The copy made inside Add throws; Add must catch it, return false and keep the one existing
    // element.
    EXPECT_FALSE(bombs.Add(CopyBomb(2)));
    CopyBomb::copiesUntilThrow = -1;
    EXPECT_EQ(bombs.GetSize(), 1u);
    EXPECT_EQ(bombs[0].value, 1);
}

TEST(TypVektor, AssignmentFailureLeavesTheTargetUnchanged)
{
    TypVektor<CopyBomb> source;
    for (int i = 0; i < 3; ++i) source.Add(CopyBomb(i));
    TypVektor<CopyBomb> target;
    target.Add(CopyBomb(42));
    // Two of the three element copies succeed and the third throws, so the assignment fails
    // midway. The checks below require the target to keep its old element rather than a partial
    // copy.
    CopyBomb::copiesUntilThrow = 2;
    EXPECT_THROW(target = source, std::runtime_error);
    CopyBomb::copiesUntilThrow = -1;
    ASSERT_EQ(target.GetSize(), 1u);
    EXPECT_EQ(target[0].value, 42);
}

TEST(TypVektor, AddAllOntoItselfDoublesOnce)
{
    TypVektor<int> list;
    for (int i = 0; i < 5; ++i) list.Add(i);
    // Only the original five are appended, not the elements added during the call, giving 0..4
    // followed by 0..4.
    EXPECT_TRUE(list.AddAll(list));
    ASSERT_EQ(list.GetSize(), 10u);
    for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(list[i], static_cast<int>(i % 5));
    const TypVektor<int>& self = list;
    // Assigning the list to itself through a const reference must leave all ten elements.
    list = self;
    EXPECT_EQ(list.GetSize(), 10u);
}

TEST(TypVektor, InsertDeleteContainsAndListsOfLists)
{
    TypVektor<int> list;
    for (int i : {1, 2, 4}) list.Add(i);
    // Insert puts the value at the given index: {1,2,4} becomes {1,2,3,4}, then {0,1,2,3,4}, and
    // Delete(4) removes index 4, giving {0,1,2,3}.
    list.Insert(2, 3);
    list.Insert(0, 0);
    list.Delete(4);
    int expected = 0;
    for (int value : list) EXPECT_EQ(value, expected++);
    EXPECT_EQ(expected, 4);
    EXPECT_TRUE(list.Contains(3));
    EXPECT_FALSE(list.Contains(4));

    TypVektor<TypVektor<std::string>> rows;
    TypVektor<std::string> row;
    row.Add("x");
    // The element type is itself a TypVektor, so each Add copies a whole inner list of strings.
    for (int i = 0; i < 20; ++i) rows.Add(row);
    EXPECT_EQ(rows[19][0], "x");
    rows.Clear();
    EXPECT_EQ(rows.GetSize(), 0u);
}
