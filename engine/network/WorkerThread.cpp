#include "engine/network/WorkerThread.h"

#include "framework/DialogAssert.h"
#include "platform/ProcessPriority.h"

#include <chrono>
#include <system_error>

namespace
{

// How long Suspend waits for a pass in progress to end: the fifty tries of 1 to 50 ms that
// suspending a thread was given before it counted as failed.
constexpr std::chrono::milliseconds kSuspendWait(1275);

} // namespace

WorkerThread::~WorkerThread()
{
    Stop();
}

void WorkerThread::Start(Routine routine, void* argument)
{
    if (mThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = false;
        mPaused = true;
        mHeld = false;
        mWake = false;
    }
    try
    {
        mThread = std::thread(
            [this, routine, argument]
            {
                // Best effort: the transport works at any priority.
                platform::RaiseThreadPriority();
                {
                    std::unique_lock<std::mutex> lock(mMutex);
                    HoldWhilePaused(lock);
                }
                routine(argument);
                std::lock_guard<std::mutex> lock(mMutex);
                mHeld = true;
                mChanged.notify_all();
            });
    }
    catch (const std::system_error&)
    {
        DIALOG_ASSERT_TEXT(false, "!\"ConnectionImpl Error: Could not spawn thread\"");
    }
}

void WorkerThread::Stop()
{
    if (!mThread.joinable())
        return;
    if (mThread.get_id() == std::this_thread::get_id())
    {
        // The worker cannot wait for its own end; it leaves its loop at the next sleep point.
        DIALOG_ASSERT_TEXT(false, "!\"The worker thread cannot stop itself\"");
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mPaused = false;
        mChanged.notify_all();
    }
    mThread.join();
    std::lock_guard<std::mutex> lock(mMutex);
    mPaused = false;
    mHeld = false;
}

bool WorkerThread::Suspend()
{
    if (!mThread.joinable())
        return true;
    std::unique_lock<std::mutex> lock(mMutex);
    if (mPaused)
        return true;
    mPaused = true;
    mChanged.notify_all();
    if (mThread.get_id() == std::this_thread::get_id())
        return true;
    if (mChanged.wait_for(lock, kSuspendWait, [this] { return mHeld; }))
        return true;
    mPaused = false;
    mChanged.notify_all();
    lock.unlock();
    DIALOG_ASSERT_TEXT(false, "!\"Could not suspend thread\"");
    return false;
}

bool WorkerThread::Resume()
{
    if (!mThread.joinable())
        return true;
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPaused)
    {
        mPaused = false;
        mChanged.notify_all();
    }
    return true;
}

void WorkerThread::Wake()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A wake already pending ends the next sleep anyway, and a held worker waits for Resume, not
    // a wake: neither needs the system to wake a thread again (the main thread wakes the worker
    // once per message it takes).
    const bool needed = !mWake && !mPaused;
    mWake = true;
    if (needed)
        mChanged.notify_all();
}

bool WorkerThread::IsPaused() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPaused;
}

bool WorkerThread::StopRequested() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mStop;
}

void WorkerThread::Sleep(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                      [this] { return mWake || mStop || mPaused; });
    mWake = false;
    HoldWhilePaused(lock);
}

void WorkerThread::HoldWhilePaused(std::unique_lock<std::mutex>& lock)
{
    if (!mPaused || mStop)
        return;
    mHeld = true;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return !mPaused || mStop; });
    mHeld = false;
}
