/*
 * Maps the block in whole large pages and unmaps that same rounded length when destroyed.
 */
#include "framework/LargeBlock.hpp"

#include <new>

#include "Win/LargePages.hpp"

LargeBlock::LargeBlock(std::size_t bytes) : size_(bytes)
{
    if (bytes == 0) return;
    // Rounds up to whole pages: 3 MB asked for maps 4 MB with 2 MB pages, while Size still reports
    // the bytes asked for.
    mapped_ = (bytes + Win::LargePageSize - 1) / Win::LargePageSize * Win::LargePageSize;
    data_ = static_cast<unsigned char*>(Win::AllocateLargePages(mapped_));
    if (data_ == nullptr) throw std::bad_alloc();
}

LargeBlock::~LargeBlock()
{
    if (data_ != nullptr) Win::FreeLargePages(data_, mapped_);
}
