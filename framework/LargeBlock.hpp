#pragma once
#include <cstddef>

// Memory for one large task, taken from the system when the task starts and
// given back whole when it ends. It lies in 2 MB pages where the system allows them:
// its first use then costs one page fault for every 2 MB instead of one for every
// 4 KB, and on a virtual machine those faults are most of what fresh memory costs.
// It starts as zeros.
class LargeBlock
{
public:
    // Throws std::bad_alloc when the system has no room.
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};
