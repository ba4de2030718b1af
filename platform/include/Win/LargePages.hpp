#pragma once
#include <cstddef>

// Memory in large pages, as VirtualAlloc gives it: one large page's first touch
// costs one page fault instead of one for every small page.
namespace Win
{

constexpr std::size_t LargePageSize = std::size_t {2} << 20;

// A zero-filled block of `bytes` (a whole number of large pages) that starts at a
// large page's boundary, in large pages where the system allows them; null when
// the system has no room.
void* AllocateLargePages(std::size_t bytes);
// Gives a block of AllocateLargePages back whole.
void FreeLargePages(void* block, std::size_t bytes);

}  // namespace Win
