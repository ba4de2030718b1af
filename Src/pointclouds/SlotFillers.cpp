/*
 * Runs worker threads that fill a ring of slots with numbered batches, thread t taking batches t,
 * t plus the thread count, and so on, while one consumer takes them strictly in batch order. Slot
 * contents, the taken and given-back counts, the end batch and the stop flag all sit under one
 * mutex, and every change is signalled on one condition variable. A slot is refilled only after
 * the consumer has taken it and called GiveBack. The first empty or failing batch sets the end.
 */
#include "pointclouds/SlotFillers.hpp"

#include <algorithm>
#include <utility>

namespace
{

constexpr std::uint64_t NoBatch = UINT64_MAX;

}  // namespace

SlotFillers::SlotFillers(std::size_t threads, std::size_t slots, Fill fill)
    : fill_(std::move(fill)), threadCount_(std::max<std::size_t>(threads, 1)), batchIn_(std::max(slots, threadCount_), NoBatch),
      amount_(batchIn_.size(), 0), failure_(batchIn_.size())
{
    threads_.reserve(threadCount_);
    try
    {
        for (std::size_t thread = 0; thread < threadCount_; ++thread) threads_.emplace_back([this, thread] { Run(thread); });
    }
    catch (...)
    {
        // The threads that did start must end before the ring goes.
        Stop();
        throw;
    }
}

SlotFillers::~SlotFillers() { Stop(); }

void SlotFillers::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

SlotFillers::Filled SlotFillers::Take()
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t batch = taken_;
    const std::size_t slot = static_cast<std::size_t>(batch % batchIn_.size());
    // Batch equal to end_ still waits for its slot, so its 0 amount or exception is delivered;
    // later batches return 0 at once.
    changed_.wait(lock, [&] { return batchIn_[slot] == batch || batch > end_; });
    if (batch > end_) return {slot, 0};
    if (failure_[slot]) std::rethrow_exception(failure_[slot]);
    ++taken_;
    return {slot, amount_[slot]};
}

void SlotFillers::GiveBack()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        givenBack_ = taken_;
    }
    changed_.notify_all();
}

void SlotFillers::Run(std::size_t thread)
{
    const std::uint64_t slots = batchIn_.size();
    for (std::uint64_t batch = thread;; batch += threadCount_)
    {
        const std::size_t slot = static_cast<std::size_t>(batch % slots);
        {
            // With 4 slots and nothing given back, batches 0 to 3 fill at once; batch 4 waits
            // until givenBack_ reaches 1.
            std::unique_lock<std::mutex> lock(mutex_);
            // The slot is free once the batch before in it was given back.
            changed_.wait(lock, [&] { return stopping_ || batch >= end_ || batch < givenBack_ + slots; });
            if (stopping_ || batch >= end_) return;
        }
        std::size_t amount = 0;
        std::exception_ptr failure;
        try
        {
            amount = fill_(thread, batch, slot);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            batchIn_[slot] = batch;
            amount_[slot] = amount;
            failure_[slot] = failure;
            // min keeps the earliest end when two threads stop on different batches.
            if (amount == 0 || failure) end_ = std::min(end_, batch);
        }
        changed_.notify_all();
        if (amount == 0 || failure) return;
    }
}
