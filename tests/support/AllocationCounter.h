// Counts the heap allocations of the thread that calls Start, between Start and Stop, through
// the address sanitizer's allocator hooks: other threads (a transport's workers, the sound's
// stream) go on allocating as they please meanwhile. Without the sanitizer the count cannot be
// taken: Available is false and a test skips. Header-only; the hooks are installed once per
// program.
#pragma once

#include <atomic>
#include <cstddef>
#include <pthread.h>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

namespace test
{

class AllocationCounter
{
public:
    static bool Available()
    {
        static const bool sInstalled = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                       __sanitizer_install_malloc_and_free_hooks(Count, Ignore) != 0;
        return sInstalled;
    }
    static void Start()
    {
        Allocations() = 0;
        Counter().store(pthread_self());
        Counting() = true;
    }
    // The allocations since Start.
    static int Stop()
    {
        Counting() = false;
        return Allocations().load();
    }

private:
    static std::atomic<bool>& Counting()
    {
        static std::atomic<bool> sCounting{false};
        return sCounting;
    }
    static std::atomic<pthread_t>& Counter()
    {
        static std::atomic<pthread_t> sCounter{};
        return sCounter;
    }
    static std::atomic<int>& Allocations()
    {
        static std::atomic<int> sAllocations{0};
        return sAllocations;
    }
    static void Count(const volatile void*, size_t)
    {
        if (Counting().load() && pthread_equal(Counter().load(), pthread_self()) != 0)
            Allocations().fetch_add(1);
    }
    static void Ignore(const volatile void*) {}
};

} // namespace test
