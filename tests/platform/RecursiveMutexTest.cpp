// The shared values' mutex: what its waits report, who may release it, and closing one this
// thread still holds.
#include "platform/RecursiveMutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// What another thread's wait of `milliseconds` reports (it releases what it got).
platform::MutexWait OtherThreadWaits(platform::RecursiveMutex& mutex, uint32_t milliseconds)
{
    // Stays Failed unless the thread writes its own result; the join below orders that write
    // before the read.
    platform::MutexWait wait = platform::MutexWait::Failed;
    std::thread other(
        [&]
        {
            wait = mutex.Wait(milliseconds);
            // An abandoned mutex is owned by the waiter too. If the thread ended without this
            // release, the next wait would report Abandoned instead of what the test looks for.
            if (wait == platform::MutexWait::Acquired || wait == platform::MutexWait::Abandoned)
                mutex.Release();
        });
    other.join();
    return wait;
}

TEST(RecursiveMutex, WaitsReportWhatTheyGot)
{
    platform::RecursiveMutex mutex;
    // There is nothing to wait on before Create.
    EXPECT_EQ(mutex.Wait(), platform::MutexWait::Failed);
    ASSERT_TRUE(mutex.Create());
    EXPECT_EQ(mutex.Wait(), platform::MutexWait::Acquired);
    // The holder gets in again even with no time to wait. Each wait counts as one hold, so two
    // releases succeed and the third, with nothing held, fails.
    EXPECT_EQ(mutex.Wait(0), platform::MutexWait::Acquired);
    EXPECT_EQ(OtherThreadWaits(mutex, 0), platform::MutexWait::TimedOut);
    EXPECT_EQ(OtherThreadWaits(mutex, 2), platform::MutexWait::TimedOut);
    EXPECT_TRUE(mutex.Release());
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release());
    EXPECT_EQ(OtherThreadWaits(mutex, 0), platform::MutexWait::Acquired);

    // This thread ends while holding the mutex. The next waiter is told Abandoned but owns it, and
    // its release makes the mutex ordinary again, so the wait after that reports Acquired.
    std::thread ending([&] { mutex.Wait(); });
    ending.join();
    EXPECT_EQ(OtherThreadWaits(mutex, 5), platform::MutexWait::Abandoned);
    EXPECT_EQ(OtherThreadWaits(mutex, 0), platform::MutexWait::Acquired);
}

TEST(RecursiveMutex, OnlyItsHolderReleasesIt)
{
    platform::RecursiveMutex mutex;
    ASSERT_TRUE(mutex.Create());
    ASSERT_EQ(mutex.Wait(), platform::MutexWait::Acquired);
    // Starts true so that the false checked below can only come from Release.
    bool released = true;
    std::thread other([&] { released = mutex.Release(); });
    other.join();
    EXPECT_FALSE(released);
    // The refused release must not have loosened this thread's hold.
    EXPECT_EQ(OtherThreadWaits(mutex, 0), platform::MutexWait::TimedOut);
    EXPECT_TRUE(mutex.Release());
}

TEST(RecursiveMutex, ClosingWhatThisThreadHoldsLetsGoOfEveryHold)
{
    platform::RecursiveMutex mutex;
    ASSERT_TRUE(mutex.Create());
    // Two holds are taken so that Close has to drop more than one.
    mutex.Wait();
    mutex.Wait();
    mutex.Close();
    EXPECT_FALSE(mutex.IsCreated());
    EXPECT_FALSE(mutex.Release());
    // Made again, the mutex is free for any thread.
    ASSERT_TRUE(mutex.Create());
    EXPECT_EQ(OtherThreadWaits(mutex, 0), platform::MutexWait::Acquired);

    // Makes the next two creations fail; the third works again without a reset.
    platform::FailMutexCreations(2);
    EXPECT_FALSE(mutex.Create());
    EXPECT_FALSE(mutex.Create());
    EXPECT_TRUE(mutex.Create());
}

} // namespace
