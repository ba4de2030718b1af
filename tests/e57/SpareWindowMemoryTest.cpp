#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "e57/SpareWindowMemory.hpp"

namespace
{

// Files that read in order and readers that seek hold windows of two sizes: a block
// goes back only to a take of its own size, or a small block would serve large windows.
TEST(SpareWindowMemory, GivesABlockBackOnlyForItsOwnSize)
{
    constexpr std::size_t Small = 4096, Large = 16384;
    e57::SpareWindowMemory spare;
    auto small = spare.take(Small);
    const unsigned char* const smallBytes = small.get();
    spare.give(std::move(small), Small);
    const auto large = spare.take(Large);
    EXPECT_NE(large.get(), smallBytes);
    EXPECT_EQ(spare.take(Small).get(), smallBytes);
}

// When more are given than it keeps, the one given first goes.
TEST(SpareWindowMemory, KeepsTheBlocksGivenLast)
{
    constexpr std::size_t Kept = e57::SpareWindowMemory::kKept;
    e57::SpareWindowMemory spare;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    for (std::size_t i = 0; i <= Kept; ++i) blocks.push_back(spare.take(64));
    std::set<const unsigned char*> last;
    for (std::size_t i = 1; i <= Kept; ++i) last.insert(blocks[i].get());
    for (auto& block : blocks) spare.give(std::move(block), 64);
    std::set<const unsigned char*> taken;
    std::vector<std::unique_ptr<unsigned char[]>> held;
    for (std::size_t i = 0; i < Kept; ++i)
    {
        held.push_back(spare.take(64));
        taken.insert(held.back().get());
    }
    EXPECT_EQ(taken, last);
}

}  // namespace
