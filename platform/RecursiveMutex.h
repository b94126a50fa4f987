// The mutex that guards a value two threads share: recursive (its owner may lock it again and
// unlocks it as often), robust (when its owner's thread ends holding it, the next wait takes it
// over as abandoned) and waited for without limit or for a number of milliseconds of the
// monotonic clock, so that changing the wall clock never shortens or stretches a wait.
#pragma once

#include <cstdint>

namespace platform
{

// A wait of this many milliseconds never times out.
constexpr uint32_t kWaitForever = UINT32_MAX;

enum class MutexWait
{
    Acquired,
    // Acquired from a thread that ended while holding it; the mutex is usable again, the
    // value it guards is as that thread left it.
    Abandoned,
    TimedOut,
    Failed,
};

class RecursiveMutex
{
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    // False when the mutex could not be made (or a failure was injected); it then stays unmade
    // and every wait fails.
    bool Create();
    bool IsCreated() const { return mState != nullptr; }
    // Frees the mutex; nothing when unmade. A mutex still locked is left allocated, since a
    // waiting thread may still touch it.
    void Close();

    // Waits for the mutex, at most `milliseconds` unless that is kWaitForever.
    MutexWait Wait(uint32_t milliseconds = kWaitForever);
    // False unless the calling thread held the mutex.
    bool Release();

private:
    struct State;
    State* mState = nullptr;
};

// Makes the next `count` calls of Create fail, on any thread, for tests of what a missing
// mutex does; 0 ends the injection.
void FailMutexCreations(int count);

} // namespace platform
