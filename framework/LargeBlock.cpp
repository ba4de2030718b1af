#include "framework/LargeBlock.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace
{

constexpr std::size_t LargePage = std::size_t {2} << 20;

}  // namespace

LargeBlock::LargeBlock(std::size_t bytes) : size_(bytes)
{
    if (bytes == 0) return;
    mapped_ = (bytes + LargePage - 1) / LargePage * LargePage;
    // One large page more than needed, so that the block can start at a large page's
    // boundary; what lies before and after it goes back at once.
    const std::size_t reserved = mapped_ + LargePage;
    void* const region = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t first = (begin + LargePage - 1) & ~std::uintptr_t {LargePage - 1};
    const std::uintptr_t end = first + mapped_;
    if (first > begin) ::munmap(region, first - begin);
    if (begin + reserved > end) ::munmap(reinterpret_cast<void*>(end), begin + reserved - end);
    data_ = reinterpret_cast<unsigned char*>(first);
    // Without large pages (a system that has them switched off) the block still works.
    ::madvise(data_, mapped_, MADV_HUGEPAGE);
}

LargeBlock::~LargeBlock()
{
    if (data_ != nullptr) ::munmap(data_, mapped_);
}
