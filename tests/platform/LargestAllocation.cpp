/*
 * Replaces the global new and delete so that, while watching, each request's size raises a shared
 * atomic maximum; memory comes from malloc and goes back to free.
 */
#include "LargestAllocation.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<bool> watching {false};
std::atomic<std::size_t> largestRequest {0};

}  // namespace

void* operator new(std::size_t size)
{
    if (watching)
    {
        std::size_t largest = largestRequest;
        // On failure compare_exchange_weak reloads largest, so the loop ends once the stored value
        // is at least size.
        while (size > largest && !largestRequest.compare_exchange_weak(largest, size))
        {}
    }
    // malloc(0) may return null, so at least one byte is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The nothrow form is replaced too, so memory it hands out (stable_sort's buffer) meets the replaced delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ::operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace LargestAllocation
{

void Start()
{
    largestRequest = 0;
    watching = true;
}

std::size_t Stop()
{
    watching = false;
    return largestRequest;
}

}  // namespace LargestAllocation
