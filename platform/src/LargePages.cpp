#include "Win/LargePages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace Win
{

void* AllocateLargePages(std::size_t bytes)
{
    // One large page more than needed, so that the block can start at a large page's
    // boundary; what lies before and after it goes back at once.
    const std::size_t reserved = bytes + LargePageSize;
    void* const region = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t first = (begin + LargePageSize - 1) & ~std::uintptr_t {LargePageSize - 1};
    const std::uintptr_t end = first + bytes;
    if (first > begin) ::munmap(region, first - begin);
    if (begin + reserved > end) ::munmap(reinterpret_cast<void*>(end), begin + reserved - end);
    void* const block = reinterpret_cast<void*>(first);
    // Without large pages (a system that has them switched off) the block still works.
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void FreeLargePages(void* block, std::size_t bytes) { ::munmap(block, bytes); }

}  // namespace Win
