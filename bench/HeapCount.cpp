#include "HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<int64_t> gBenchHeapAllocations{0};

} // namespace

int64_t BenchHeapAllocations()
{
    return gBenchHeapAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    gBenchHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// The pair to the counting operator new above: both go through malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop
