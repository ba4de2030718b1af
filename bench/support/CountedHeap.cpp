/*
 * Replaces the global operator new and delete so that every block is counted: each allocation
 * takes extra room from malloc, stores the asked size in front of the block, adds it to the live
 * total and raises the peak if needed. Release reads that size back and subtracts it. The
 * namespace functions read both totals or set the peak back to the live total.
 */
#include "CountedHeap.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<std::int64_t> liveBytes {0};
std::atomic<std::int64_t> peakBytes {0};

// Each block carries its size in front of it.
constexpr std::size_t Header = alignof(std::max_align_t);

// The header is alignof(max_align_t) wide, so the returned pointer stays as aligned as malloc's.
void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    // now is the total after this block, e.g. 100 live plus 24 gives 124.
    const std::int64_t now = liveBytes += static_cast<std::int64_t>(size);
    std::int64_t peak = peakBytes.load();
    // On failure compare_exchange_weak reloads peak, so the loop stops once the peak is at least
    // now.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now))
    {}
    return block + Header;
}

void Release(void* pointer) noexcept
{
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - Header;
    // The size comes from the header, so the size delete is given is never needed.
    liveBytes -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Replaced too, so that no block the plain delete releases lacks its size.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        // A bad_alloc from Allocate becomes nullptr, as the nothrow form must return.
        return Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace CountedHeap
{

std::int64_t LiveBytes() { return liveBytes.load(); }
std::int64_t PeakBytes() { return peakBytes.load(); }
void ResetPeak() { peakBytes = liveBytes.load(); }

}  // namespace CountedHeap
