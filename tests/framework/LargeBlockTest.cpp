#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "framework/LargeBlock.hpp"

// The point import leaves fields it does not read in such a block and takes them as
// zeros; every byte can be written, up to the last.
TEST(LargeBlock, StartsAsZerosAndHoldsWhatItWasAskedFor)
{
    for (const std::size_t bytes : {std::size_t {1}, std::size_t {4096}, std::size_t {(2u << 20) + 1}, std::size_t {5u << 20}})
    {
        LargeBlock block(bytes);
        ASSERT_NE(block.Data(), nullptr) << bytes;
        EXPECT_EQ(block.Size(), bytes);
        EXPECT_TRUE(std::all_of(block.Data(), block.Data() + bytes, [](unsigned char byte) { return byte == 0; })) << bytes;
        std::fill(block.Data(), block.Data() + bytes, 0xA5);
        EXPECT_EQ(block.Data()[bytes - 1], 0xA5) << bytes;
    }
    EXPECT_EQ(LargeBlock(0).Data(), nullptr);
}
