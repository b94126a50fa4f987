// The thread record of a connection's worker: the thread, and the flags by which the main
// thread stops, pauses, resumes and wakes it. The worker is never stopped from outside while
// it works: it looks at the flags only at its sleep point, between passes, where it holds no
// shared value, and a pause holds it there until Resume. It is made paused, as it waits for
// the first Resume before it runs anything.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class WorkerThread
{
public:
    using Routine = void (*)(void* argument);

    WorkerThread() = default;
    // Stops a worker still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Makes the worker, paused, to run routine(argument) at its first Resume, at a priority
    // above its process's where the system allows it; nothing when one exists. A thread that
    // cannot be made is reported.
    void Start(Routine routine, void* argument);
    // Asks the worker to stop, lets a paused one go, and waits until it has ended.
    void Stop();
    // Holds the worker at its sleep point: true once it is held (at once when there is none, or
    // it is held already). False, with the worker let run on, when it did not come to its
    // sleep point within the time a pass may take (reported). From the worker itself the pause
    // is taken at its next sleep point.
    bool Suspend();
    // Lets a held worker run; true (at once when there is none or it runs).
    bool Resume();
    // Ends the worker's current sleep, or its next one, early.
    void Wake();

    bool Exists() const { return mThread.joinable(); }
    bool IsPaused() const;

    // On the worker: whether it is to leave its loop.
    bool StopRequested() const;
    // On the worker: sleeps for at most milliseconds (until woken or asked to stop), then
    // stays held while it is paused.
    void Sleep(uint32_t milliseconds);

private:
    // Waits, holding the lock, while the worker is paused and not stopping.
    void HoldWhilePaused(std::unique_lock<std::mutex>& lock);

    std::thread mThread;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mStop = false;
    bool mPaused = false;
    // The worker stands at its sleep point because it is paused (or it has ended).
    bool mHeld = false;
    bool mWake = false;
};
