#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Fills a ring of slots with batches of work in their order, on threads of its own:
// batch n goes to thread n mod threads, so that the threads fill side by side, while
// the caller takes the filled slots in the batches' order and gives each back once it
// has used it. A batch that gives nothing is the end: no later batch is filled.
class SlotFillers
{
public:
    // Fills the slot with batch n and gives how much it put there: 0 after the last.
    using Fill = std::function<std::size_t(std::size_t thread, std::uint64_t batch, std::size_t slot)>;

    struct Filled
    {
        std::size_t slot = 0;
        std::size_t amount = 0;
    };

    // At least as many slots as threads.
    SlotFillers(std::size_t threads, std::size_t slots, Fill fill);
    // Stops the threads once the batches in their hands are filled.
    ~SlotFillers();
    SlotFillers(const SlotFillers&) = delete;
    SlotFillers& operator=(const SlotFillers&) = delete;

    // The next batch's slot once it is filled, and its amount: 0 at the end and after
    // it. A filling's exception comes here, in its batch's turn.
    Filled Take();
    // The slot taken last may be filled again.
    void GiveBack();

private:
    void Run(std::size_t thread);
    void Stop();

    const Fill fill_;
    std::size_t threadCount_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // By slot: the batch it holds (or none yet), its amount, its filling's exception.
    std::vector<std::uint64_t> batchIn_;
    std::vector<std::size_t> amount_;
    std::vector<std::exception_ptr> failure_;
    std::uint64_t taken_ = 0;
    std::uint64_t givenBack_ = 0;
    // The first batch that gave nothing or failed.
    std::uint64_t end_ = UINT64_MAX;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
