// The guarded value between real threads: recursion, bounded and unlimited waits, a holder
// that ends without checking in, and the faults of making the mutex.
#include "engine/network/SharedResource.h"

#include "platform/RecursiveMutex.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace
{

// Whether another thread gets the value within 1 ms.
bool OtherThreadGets(SharedResource<int>& resource)
{
    bool got = false;
    // The mutex is recursive, so asking again on the holder's own thread would succeed. A thread
    // of its own gives the real answer, and the join makes got readable afterwards without a race.
    std::thread other(
        [&]
        {
            if (resource.CheckOut(1) != nullptr)
            {
                got = true;
                resource.CheckIn();
            }
        });
    other.join();
    return got;
}

// Another thread that holds the value checked out until it is let go.
class HeldElsewhere
{
public:
    // Returns only after the thread has the value, so a test can count on it being held. The
    // thread also does the check-in, since a mutex can be released only by its owner.
    explicit HeldElsewhere(SharedResource<int>& resource)
        : mHolder(
              [&resource, this]
              {
                  resource.CheckOut();
                  mHeld.set_value();
                  mRelease.get_future().wait();
                  resource.CheckIn();
              })
    {
        mHeld.get_future().wait();
    }
    ~HeldElsewhere() { LetGo(); }

    void LetGo()
    {
        // LetGo may run twice, from a test and again from the destructor. After the join the
        // thread isn't joinable, so the second call returns before set_value, which would throw on
        // a promise already set.
        if (!mHolder.joinable())
            return;
        mRelease.set_value();
        mHolder.join();
    }

private:
    // The promises come before the thread because members are made in declaration order and the
    // thread uses both as soon as it starts.
    std::promise<void> mHeld;
    std::promise<void> mRelease;
    std::thread mHolder;
};

// Both check-outs on one thread give the same pointer and are counted, so the value is free to
// others only after the second check-in.
TEST(SharedResource, AHolderChecksInAsOftenAsItCheckedOut)
{
    SharedResource<int> resource;
    int* first = resource.CheckOut();
    int* second = resource.CheckOut(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(OtherThreadGets(resource));
    EXPECT_TRUE(resource.CheckIn());
    EXPECT_FALSE(OtherThreadGets(resource));
    EXPECT_TRUE(resource.CheckIn());
    EXPECT_TRUE(OtherThreadGets(resource));
}

TEST(SharedResource, ATimedCheckOutGivesUpWhileAnotherThreadHoldsIt)
{
    SharedResource<int> resource;
    HeldElsewhere holder(resource);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(resource.CheckOut(1), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1));
    EXPECT_EQ(resource.CheckOut(0), nullptr);
    // LetGo joins the holder, so the value is free before the next check-out with its 1 ms limit.
    holder.LetGo();
    EXPECT_NE(resource.CheckOut(1), nullptr);
    EXPECT_TRUE(resource.CheckIn());
}

TEST(SharedResource, APlainCheckOutWaitsForTheHoldersCheckIn)
{
    SharedResource<int> resource;
    std::promise<void> held;
    std::thread holder(
        [&]
        {
            int* value = resource.CheckOut();
            held.set_value();
            // held is set before the sleep and 42 is written after it, so a check-out that didn't
            // wait would read the old value.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            *value = 42;
            resource.CheckIn();
        });
    held.get_future().wait();
    int* value = resource.CheckOut();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 42);
    EXPECT_TRUE(resource.CheckIn());
    holder.join();
}

TEST(SharedResource, AHolderThatEndsLeavesTheValueToTheNextCheckOut)
{
    for (const bool timed : {false, true})
    {
        SharedResource<int> resource;
        std::thread holder(
            [&]
            {
                *resource.CheckOut() = 7;
                resource.CheckOut();
            });
        holder.join();
        int* value = timed ? resource.CheckOut(5) : resource.CheckOut();
        ASSERT_NE(value, nullptr) << timed;
        EXPECT_EQ(*value, 7);
        // The ended holder's two check-outs went with it: one check-in frees the value.
        EXPECT_TRUE(resource.CheckIn());
        EXPECT_TRUE(OtherThreadGets(resource)) << timed;
    }
}

TEST(SharedResource, ThreadsTakeTurnsOnTheValue)
{
    SharedResource<int> resource;
    auto count = [&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            // Turns alternate between unlimited and 250 ms waits. The increment isn't atomic, so a
            // failed lock could lose counts, and a timed wait that ran out would too: 2 threads
            // times 2000 must give 4000.
            int* value = i % 2 == 0 ? resource.CheckOut() : resource.CheckOut(250);
            if (value != nullptr)
            {
                ++*value;
                resource.CheckIn();
            }
        }
    };
    std::thread a(count);
    std::thread b(count);
    a.join();
    b.join();
    EXPECT_EQ(*resource.CheckOut(), 4000);
    resource.CheckIn();
}

TEST(SharedResource, CheckingInWhatThisThreadDoesNotHoldFails)
{
    SharedResource<int> resource;
    test::BoxProbe probe;
    EXPECT_FALSE(resource.CheckIn());
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("( ret != 0 ) && \"Failure on Shared Resource Mutex Release.\""));
    // Here another thread is the holder; the refused check-in must leave it able to check in
    // itself.
    HeldElsewhere holder(resource);
    EXPECT_FALSE(resource.CheckIn());
    holder.LetGo();
    EXPECT_TRUE(OtherThreadGets(resource));
}

TEST(SharedResource, ASecondInitReportsAndMakesANewMutex)
{
    SharedResource<int> resource;
    *resource.CheckOut() = 5;
    resource.CheckIn();
    test::BoxProbe probe;
    EXPECT_TRUE(resource.Init());
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.LastText(),
              test::AssertBoxText("( !mInitted ) && \"Shared Resource should be initted only once.\""));
    int* value = resource.CheckOut();
    ASSERT_NE(value, nullptr);
    // Init replaces the mutex but not the value, which is still 5.
    EXPECT_EQ(*value, 5);
    EXPECT_TRUE(resource.CheckIn());
    EXPECT_TRUE(OtherThreadGets(resource));
}

TEST(SharedResource, WithoutAMutexNothingIsHandedOut)
{
    test::BoxProbe probe;
    // The next mutex creation fails, which is the one in the constructor. The count goes back to 0
    // at once so that the later Init can succeed.
    platform::FailMutexCreations(1);
    SharedResource<int> resource;
    platform::FailMutexCreations(0);
    EXPECT_FALSE(resource.IsInitted());
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("!\"Shared Resource Mutex Creation Failure.\""));

    probe.Clear();
    EXPECT_EQ(resource.CheckOut(), nullptr);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("mInitted"));
    EXPECT_EQ(resource.CheckOut(1), nullptr);
    // CheckOut reports the same text, so the probe is cleared to show that CheckIn reports too.
    probe.Clear();
    EXPECT_FALSE(resource.CheckIn());
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("mInitted"));

    // A later Init makes the mutex after all.
    EXPECT_TRUE(resource.Init());
    EXPECT_NE(resource.CheckOut(), nullptr);
    EXPECT_TRUE(resource.CheckIn());
}

TEST(SharedResource, AValueIsReadAndWrittenWholeUnderTheLock)
{
    SharedResource<int> resource(4);
    EXPECT_EQ(resource.Read(-1), 4);
    EXPECT_TRUE(resource.Write(9));
    EXPECT_EQ(resource.Read(-1), 9);
    EXPECT_TRUE(OtherThreadGets(resource)); // nothing stays held

    test::BoxProbe probe;
    platform::FailMutexCreations(1);
    SharedResource<int> broken(4);
    platform::FailMutexCreations(0);
    probe.Clear();
    // Read's argument is returned when there is no lock to read under. The broken value was made
    // from 4, so -1 can't be the stored one.
    EXPECT_EQ(broken.Read(-1), -1);
    EXPECT_FALSE(broken.Write(9));
}

TEST(SharedResource, TheValueIsMadeFromTheOwnersArguments)
{
    SharedResource<std::pair<int, float>> resource(3, 0.5f);
    const std::pair<int, float>* value = resource.CheckOut();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->first, 3);
    EXPECT_EQ(value->second, 0.5f);
    resource.CheckIn();
}

} // namespace
