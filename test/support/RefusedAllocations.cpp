/*
 * Replaces the program's global operator new and delete with malloc and free, behind two switches
 * that can make an allocation fail on purpose. The throwing forms go straight to allocate, which
 * reads both switches before it asks malloc; the nothrow forms reach it through an overload that
 * turns its exception into a null pointer. The switches are atomics, so a test can set them while
 * other threads allocate.
 */
#include "RefusedAllocations.hpp"

#include "CoreTakes.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

// All allocate with malloc and free with free, which GCC cannot see through the replacement and
// warns of. A sanitizer's forms never meet these, as the aligned forms stay the standard ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<bool> isGrowthRefused{false};
std::atomic<std::size_t> largestAllowed{0};

void* allocate(std::size_t size)
{
    const std::size_t largest = largestAllowed.load(std::memory_order_relaxed);
    // The limit itself still passes: with 100 set, a request for 100 bytes goes on to malloc and
    // one for 101 throws.
    if ((largest != 0 && size > largest) ||
        (isGrowthRefused.load(std::memory_order_relaxed) && pelmo::test::isInTakeWindow())) {
        throw std::bad_alloc();
    }
    // malloc may return null for zero bytes, which would look like exhausted memory, while
    // operator new must return a real pointer.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* allocate(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving this noexcept function would end the program.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

namespace pelmo::test {

void refuseGrowthInTakeWindows(bool isRefused)
{
    isGrowthRefused = isRefused;
}

void refuseAllocationsAbove(std::size_t bytes)
{
    largestAllowed = bytes;
}

}  // namespace pelmo::test

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    return allocate(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return allocate(size, tag);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

#pragma GCC diagnostic pop
