#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "InProcessHost.hpp"
#include "PointCloudFixture.hpp"
#include "e57/VectorKernels.hpp"
#include "pointclouds/PointFileSet.hpp"
#include "pointclouds/PointThinning.hpp"

namespace
{

// Records as a reading gives them: places, colour components, and whether each is a point.
struct Records
{
    std::vector<double> x, y, z, red, green, blue;
    std::vector<std::uint8_t> taken;
};

// Distances 2, 4 and 6 from the scanner at (10, 20, 30): a record at distance 1, 3,
// 5 or 7 lies in the first, second or third band or beyond them. Bands in a random
// order, about one record in five left out.
Records Scattered(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> band(0, 3), leftOut(0, 4);
    std::uniform_real_distribution<double> direction(-1.0, 1.0), colour(-20.0, 280.0);
    Records r;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double distance = 1.0 + 2.0 * band(random);
        double dx = direction(random), dy = direction(random), dz = direction(random) + 2.0;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        dx *= distance / length, dy *= distance / length, dz *= distance / length;
        r.x.push_back(10.0 + dx), r.y.push_back(20.0 + dy), r.z.push_back(30.0 + dz);
        r.red.push_back(colour(random)), r.green.push_back(colour(random)), r.blue.push_back(colour(random));
        r.taken.push_back(leftOut(random) == 0 ? 0 : 1);
    }
    return r;
}

// The rules point by point: counters per band, patterns 0 1 1 1, 0 1 and 1 0 0 0,
// beyond the bands 0; by place in the cloud 0 0 1 2. Left-out records move nothing.
std::vector<int> ExpectedLevels(const Records& r, bool byDistance)
{
    std::vector<int> levels(r.x.size(), -1);
    std::uint64_t counters[4] = {}, index = 0;
    const int patterns[4][4] = {{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 0}};
    for (std::size_t i = 0; i < r.x.size(); ++i)
    {
        if (r.taken[i] == 0) continue;
        if (!byDistance)
        {
            const int byPlace[4] = {0, 0, 1, 2};
            levels[i] = byPlace[index++ % 4];
            continue;
        }
        const double d = std::sqrt((r.x[i] - 10) * (r.x[i] - 10) + (r.y[i] - 20) * (r.y[i] - 20) + (r.z[i] - 30) * (r.z[i] - 30));
        const int band = d < 2 ? 1 : d < 4 ? 2 : d < 6 ? 3 : 0;
        levels[i] = patterns[band][counters[band]++ % 4];
    }
    return levels;
}

// Levels of the records handed over in calls of the given sizes, one after the other.
std::vector<int> BatchLevels(PointThinning thinning, const Records& r, const std::vector<std::size_t>& calls)
{
    std::vector<std::uint8_t> levels(r.x.size());
    std::size_t begin = 0;
    for (const std::size_t call : calls)
    {
        thinning.Levels(r.x.data() + begin, r.y.data() + begin, r.z.data() + begin, r.taken.data() + begin, call,
                        levels.data() + begin);
        begin += call;
    }
    std::vector<int> kept(r.x.size(), -1);
    for (std::size_t i = 0; i < r.x.size(); ++i)
        if (r.taken[i] != 0) kept[i] = levels[i];
    return kept;
}

// Call sizes around the processor's words of 64 records and the files' chunks of 256.
const std::vector<std::vector<std::size_t>> Calls = {
    {1}, {63}, {64}, {65}, {127, 1, 129}, {256}, {257, 255}, {600}, {40, 40, 40, 5120, 3},
};

TEST(PointBatches, LevelsFollowTheRulesOfEveryPointInAnyOrder)
{
    for (const bool wide : {true, false})
    {
        e57::VectorKernels::allow(wide);
        for (const std::vector<std::size_t>& calls : Calls)
        {
            std::size_t count = 0;
            for (const std::size_t call : calls) count += call;
            const Records r = Scattered(count, static_cast<std::uint32_t>(count));
            const std::string name =
                std::to_string(count) + " records in " + std::to_string(calls.size()) + (wide ? " calls, wide" : " calls");
            EXPECT_EQ(BatchLevels(PointThinning::ByDistance({10, 20, 30}, 2, 4, 6), r, calls), ExpectedLevels(r, true)) << name;
            EXPECT_EQ(BatchLevels(PointThinning::ByIndex(), r, calls), ExpectedLevels(r, false)) << name;
            std::vector<int> allOnZero = ExpectedLevels(r, false);
            for (int& level : allOnZero) level = level < 0 ? -1 : 0;
            EXPECT_EQ(BatchLevels(PointThinning::None(), r, calls), allOnZero) << name;
        }
    }
    e57::VectorKernels::allow(true);
}

// The first eight points of one band, as the level of each is worked out by hand.
TEST(PointBatches, EachBandKeepsItsShareOnLevelZero)
{
    const std::pair<double, std::vector<std::uint8_t>> cases[] = {
        {1.0, {0, 1, 1, 1, 0, 1, 1, 1}},
        {3.0, {0, 1, 0, 1, 0, 1, 0, 1}},
        {5.0, {1, 0, 0, 0, 1, 0, 0, 0}},
        {7.0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [distance, expected] : cases)
    {
        PointThinning thinning = PointThinning::ByDistance({0, 0, 0}, 2, 4, 6);
        const std::vector<double> xs(8, distance), zeros(8, 0.0);
        const std::vector<std::uint8_t> taken(8, 1);
        std::vector<std::uint8_t> levels(8);
        thinning.Levels(xs.data(), zeros.data(), zeros.data(), taken.data(), 8, levels.data());
        EXPECT_EQ(levels, expected) << distance;
    }
}

void PutFloat(std::vector<std::uint8_t>& bytes, float value)
{
    std::uint8_t raw[4];
    std::memcpy(raw, &value, sizeof raw);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A component's byte: truncated toward zero, within 0 to 255, a NaN 0.
std::uint8_t ByteOf(double component)
{
    if (!(component > 0)) return 0;
    return component >= 255 ? 255 : static_cast<std::uint8_t>(std::trunc(component));
}

const double BoxCorners[2][3] = {{3.25, 17.5, 24.125}, {17.0, 23.0, 36.0}};

// The files of a set of levelCount levels into which the records went in calls of
// the given sizes, each on the level it names.
std::vector<std::vector<std::uint8_t>> PutInCalls(const Records& r, const std::vector<std::uint8_t>& levels,
                                                  std::uint32_t levelCount, const std::vector<std::size_t>& calls)
{
    PointCloudBox box;
    box.Add({BoxCorners[0][0], BoxCorners[0][1], BoxCorners[0][2]}, true);
    box.Add({BoxCorners[1][0], BoxCorners[1][1], BoxCorners[1][2]}, false);
    TempFolder folder;
    PointFileSet files(IO::Location(folder.path()), GS::UniString("Scan"), levelCount);
    std::vector<std::vector<std::uint8_t>> written;
    if (!files.Open(box)) return written;
    std::size_t begin = 0;
    for (const std::size_t call : calls)
    {
        PointFileSet::Appender appender = files.Reserve(call);
        appender.Put({r.x.data() + begin, r.y.data() + begin, r.z.data() + begin, r.red.data() + begin, r.green.data() + begin,
                      r.blue.data() + begin, levels.data() + begin, r.taken.data() + begin},
                     call);
        files.Commit(appender);
        begin += call;
    }
    if (!files.Close()) return written;
    for (std::uint32_t level = 0; level < levelCount; ++level)
        written.push_back(FileBytes(folder.path() + "/Scan" + PointFileSet::Suffix(levelCount, level) + ".gspc"));
    return written;
}

// A level's file as the rules give it: the header with the box, then the bytes of
// every point on it (those beyond the set's levels on level 0), in order.
std::vector<std::uint8_t> ExpectedFile(const Records& r, const std::vector<std::uint8_t>& levels, std::uint32_t levelCount,
                                       std::uint32_t level)
{
    std::vector<std::uint8_t> expected = {'G', 'S', 'P', 'C', 2, 0, 0, 0};
    for (int axis = 0; axis < 3; ++axis)
        for (const auto& corner : BoxCorners) PutFloat(expected, float(corner[axis]));
    for (std::size_t i = 0; i < r.x.size(); ++i)
    {
        const std::uint32_t on = levels[i] < levelCount ? levels[i] : 0;
        if (r.taken[i] == 0 || on != level) continue;
        PutFloat(expected, float(r.x[i] - BoxCorners[0][0]));
        PutFloat(expected, float(r.y[i] - BoxCorners[0][1]));
        PutFloat(expected, float(r.z[i] - BoxCorners[0][2]));
        expected.insert(expected.end(), {ByteOf(r.red[i]), ByteOf(r.green[i]), ByteOf(r.blue[i])});
    }
    return expected;
}

// Records put in calls, each on the level it names (those beyond the set's on level
// 0), the left-out ones nowhere: every file holds exactly its points' bytes, in order.
// The largest call is more than a level's block holds.
TEST(PointBatches, EveryPointGoesToItsLevelsFileAndNoLeftOutRecordAnywhere)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const bool wide : {true, false})
    {
        e57::VectorKernels::allow(wide);
        for (const std::uint32_t levelCount : {1u, 2u, 3u})
            for (const std::vector<std::size_t>& calls :
                 {std::vector<std::size_t> {1, 15, 16, 17}, std::vector<std::size_t> {255, 256, 257},
                  std::vector<std::size_t> {600}, std::vector<std::size_t> {3, 70000}})
            {
                std::size_t count = 0;
                for (const std::size_t call : calls) count += call;
                Records r = Scattered(count, 11 * levelCount);
                for (std::size_t i = 0; i < count; i += 7) r.red[i] = i % 2 == 0 ? nan : 300.7;
                std::mt19937 random(5);
                std::vector<std::uint8_t> levels(count);
                for (std::uint8_t& level : levels) level = static_cast<std::uint8_t>(random() % 4);
                const std::vector<std::vector<std::uint8_t>> files = PutInCalls(r, levels, levelCount, calls);
                ASSERT_EQ(files.size(), levelCount);
                for (std::uint32_t level = 0; level < levelCount; ++level)
                    EXPECT_EQ(files[level], ExpectedFile(r, levels, levelCount, level))
                        << levelCount << " levels, level " << level << ", " << count << (wide ? " records, wide" : " records");
            }
    }
    e57::VectorKernels::allow(true);
}

// One call of every record a point on one level, more than a block holds: the points
// fill the memory taken for them to its last byte, and nothing is written beyond it.
TEST(PointBatches, ACallLargerThanABlockFillsItsOwnMemoryExactly)
{
    for (const bool wide : {true, false})
    {
        e57::VectorKernels::allow(wide);
        for (const std::size_t count : {std::size_t {70000}, std::size_t {70003}})
        {
            Records r = Scattered(count, 3);
            std::fill(r.taken.begin(), r.taken.end(), std::uint8_t {1});
            const std::vector<std::uint8_t> levels(count, 0);
            const std::vector<std::vector<std::uint8_t>> files = PutInCalls(r, levels, 1, {count});
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0], ExpectedFile(r, levels, 1, 0)) << count << (wide ? " records, wide" : " records");
        }
    }
    e57::VectorKernels::allow(true);
}

}  // namespace
