#include "platform/RecursiveMutex.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform
{

struct RecursiveMutex::State
{
    pthread_mutex_t mutex;
    // The holding thread (0 while free) and how often it holds the mutex; only the holder
    // writes them.
    std::atomic<pthread_t> owner{0};
    int depth = 0;

    void Take(int holds)
    {
        owner.store(pthread_self(), std::memory_order_relaxed);
        depth = holds;
    }
};

namespace
{

std::atomic<int> gInjectedFailures{0};

bool TakeInjectedFailure()
{
    int left = gInjectedFailures.load();
    while (left > 0)
    {
        if (gInjectedFailures.compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

timespec DeadlineAfter(uint32_t milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// ThreadSanitizer (of GCC 12) does not see pthread_mutex_clocklock, so the lock is announced to
// it by hand. The plain and the trial lock it sees itself, with their abandoned case.
int LockBefore(pthread_mutex_t* mutex, const timespec& deadline)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    const int result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    const bool taken = result == 0 || result == EOWNERDEAD;
    __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock | (taken ? 0 : __tsan_mutex_try_lock_failed), 0);
    return result;
#else
    return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

} // namespace

void FailMutexCreations(int count)
{
    gInjectedFailures.store(count > 0 ? count : 0);
}

RecursiveMutex::RecursiveMutex() = default;

RecursiveMutex::~RecursiveMutex()
{
    Close();
}

bool RecursiveMutex::Create()
{
    Close();
    if (TakeInjectedFailure())
        return false;
    State* state = new (std::nothrow) State;
    if (state == nullptr)
        return false;
    pthread_mutexattr_t attributes;
    bool made = pthread_mutexattr_init(&attributes) == 0;
    if (made)
    {
        made = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
               pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
               pthread_mutex_init(&state->mutex, &attributes) == 0;
        pthread_mutexattr_destroy(&attributes);
    }
    if (!made)
    {
        delete state;
        return false;
    }
    mState = state;
    return true;
}

void RecursiveMutex::Close()
{
    if (mState == nullptr)
        return;
    // A robust mutex is linked into its owner's list of held mutexes until it is unlocked, so
    // one is freed only once no thread holds it: this thread lets go of every hold it has, and
    // a mutex another thread holds is left to it.
    pthread_mutex_t* mutex = &mState->mutex;
    const int taken = pthread_mutex_trylock(mutex);
    if (taken == 0 || taken == EOWNERDEAD)
    {
        int holds = mState->depth + 1;
        if (taken == EOWNERDEAD)
        {
            pthread_mutex_consistent(mutex);
            holds = 1;
        }
        for (int hold = 0; hold < holds; ++hold)
            pthread_mutex_unlock(mutex);
        pthread_mutex_destroy(mutex);
        delete mState;
    }
    mState = nullptr;
}

MutexWait RecursiveMutex::Wait(uint32_t milliseconds)
{
    if (mState == nullptr)
        return MutexWait::Failed;
    pthread_mutex_t* mutex = &mState->mutex;
    int result = 0;
    if (milliseconds == kWaitForever)
    {
        result = pthread_mutex_lock(mutex);
    }
    else
    {
        // A free mutex (or one this thread holds) is taken without reading the clock.
        result = pthread_mutex_trylock(mutex);
        if (result == EBUSY)
            result = LockBefore(mutex, DeadlineAfter(milliseconds));
    }
    switch (result)
    {
    case 0:
        mState->Take(mState->depth + 1);
        return MutexWait::Acquired;
    case EOWNERDEAD:
        // The ended owner's holds went with it.
        pthread_mutex_consistent(mutex);
        mState->Take(1);
        return MutexWait::Abandoned;
    case ETIMEDOUT:
        return MutexWait::TimedOut;
    default:
        return MutexWait::Failed;
    }
}

bool RecursiveMutex::Release()
{
    if (mState == nullptr || mState->owner.load(std::memory_order_relaxed) != pthread_self())
        return false;
    if (--mState->depth == 0)
        mState->owner.store(0, std::memory_order_relaxed);
    return pthread_mutex_unlock(&mState->mutex) == 0;
}

} // namespace platform
