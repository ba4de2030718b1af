#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Waiting.hpp"
#include "pointclouds/SlotFillers.hpp"

namespace
{

// 50 batches through three threads and a ring of four slots: batch n is filled by
// thread n mod 3 into slot n mod 4, and the caller takes them in order, each with
// what its filling put into the slot, which stays there until it is given back.
TEST(SlotFillers, GiveTheBatchesInOrderFromThreadsSideBySide)
{
    constexpr std::uint64_t Batches = 50;
    std::vector<std::uint64_t> slots(4, 0);
    std::atomic<int> wrongThread {0};
    SlotFillers fillers(3, 4, [&](std::size_t thread, std::uint64_t batch, std::size_t slot) -> std::size_t {
        if (thread != batch % 3) ++wrongThread;
        if (batch >= Batches) return 0;
        slots[slot] = 1000 + batch;
        return static_cast<std::size_t>(batch + 1);
    });
    for (std::uint64_t batch = 0; batch < Batches; ++batch)
    {
        const SlotFillers::Filled filled = fillers.Take();
        ASSERT_EQ(filled.slot, batch % 4);
        ASSERT_EQ(filled.amount, batch + 1);
        ASSERT_EQ(slots[filled.slot], 1000 + batch);
        fillers.GiveBack();
    }
    EXPECT_EQ(fillers.Take().amount, 0u);
    EXPECT_EQ(fillers.Take().amount, 0u);
    EXPECT_EQ(wrongThread, 0);
}

// A batch that fails fails in its turn: the batches before it come whole.
TEST(SlotFillers, AFailingBatchFailsInItsTurn)
{
    SlotFillers fillers(2, 4, [](std::size_t, std::uint64_t batch, std::size_t) -> std::size_t {
        if (batch == 5) throw std::runtime_error("batch 5");
        return 1;
    });
    for (int batch = 0; batch < 5; ++batch)
    {
        EXPECT_EQ(fillers.Take().amount, 1u);
        fillers.GiveBack();
    }
    EXPECT_THROW(fillers.Take(), std::runtime_error);
}

// A caller that stops early ends the threads: the one filling finishes its batch,
// those waiting for a slot that is not given back stop waiting.
TEST(SlotFillers, AnEarlyStopEndsTheThreads)
{
    Gate filling, release;
    {
        SlotFillers fillers(3, 3, [&](std::size_t, std::uint64_t batch, std::size_t) -> std::size_t {
            if (batch == 4)
            {
                filling.Open();
                release.Wait();
            }
            return 1;
        });
        EXPECT_EQ(fillers.Take().amount, 1u);
        fillers.GiveBack();
        EXPECT_EQ(fillers.Take().amount, 1u);
        fillers.GiveBack();
        ASSERT_TRUE(filling.Wait());
        release.Open();
    }
}

}  // namespace
