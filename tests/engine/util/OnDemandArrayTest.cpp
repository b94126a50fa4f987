/*
 * Checks an array in fixed storage whose elements are constructed one by one, on first access.
 * Indexing and iterating construct; asking for an address, for the element if built, or for its
 * state does not. A small element type counts constructions and destructions in two global
 * counters, and the tests compare these with a value noted beforehand, because the counters run on
 * from test to test.
 */
#include "engine/util/OnDemandArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace qorv;

namespace
{

// Atomic because the last test may construct elements from several threads.
std::atomic<int32_t> gBuilt{0};
std::atomic<int32_t> gTakenDown{0};

struct Counted
{
    Counted() { ++gBuilt; }
    ~Counted() { ++gTakenDown; }
    int32_t value = 7;
};

// In static storage, as the game's tables are: nothing is built before it is asked for.
constinit OnDemandArray<Counted, 8> sArray;

TEST(OnDemandArrayTest, AnElementIsBuiltWhenFirstAskedForAndKeepsItsAddress)
{
    ASSERT_FALSE(sArray.IsBuilt(3));
    // Taken before the first access, so that the single construction below can be told from those
    // of other tests.
    const int32_t before = gBuilt;
    Counted* where = sArray.Address(3);
    EXPECT_FALSE(sArray.IsBuilt(3)) << "an address builds nothing";
    EXPECT_EQ(sArray.IfBuilt(3), nullptr);
    EXPECT_FALSE(sArray.IsBuilt(3)) << "a look builds nothing";
    Counted& element = sArray[3];
    EXPECT_EQ(&element, where);
    EXPECT_EQ(sArray.IfBuilt(3), where);
    EXPECT_EQ(element.value, 7);
    EXPECT_EQ(gBuilt, before + 1);
    element.value = 9;
    EXPECT_EQ(sArray[3].value, 9);
    EXPECT_EQ(gBuilt, before + 1) << "asked again, built again";
    EXPECT_EQ(sArray.IndexOf(where), 3);
}

TEST(OnDemandArrayTest, AWalkOfTheBuiltVisitsOnlyThoseAndAWholeWalkBuildsEvery)
{
    OnDemandArray<Counted, 5> array;
    array[1].value = 1;
    array[4].value = 4;
    std::vector<int32_t> seen;
    array.ForEachBuilt([&seen](Counted& element) { seen.push_back(element.value); });
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 4}));
    EXPECT_FALSE(array.IsBuilt(0));

    // Elements 0, 2 and 3 are built by this loop with the value 7, so all five count as positive.
    int32_t walked = 0;
    for (Counted& element : array)
        walked += element.value > 0 ? 1 : 0;
    EXPECT_EQ(walked, 5);
    for (int32_t index = 0; index < 5; ++index)
        EXPECT_TRUE(array.IsBuilt(index));
}

TEST(OnDemandArrayTest, TakenDownItTakesDownOnlyWhatWasBuilt)
{
    const int32_t before = gTakenDown;
    {
        OnDemandArray<Counted, 6> array;
        // Indexing is used only for its effect of constructing the element; the cast drops the
        // reference.
        static_cast<void>(array[0]);
        static_cast<void>(array[5]);
    }
    EXPECT_EQ(gTakenDown, before + 2);
}

TEST(OnDemandArrayTest, AnElementAskedForOnManyThreadsAtOnceIsBuiltOnce)
{
    OnDemandArray<Counted, 4> array;
    const int32_t before = gBuilt;
    std::atomic<bool> go{false};
    // Sized before the threads start, so each thread writes its own slot and no lock is needed.
    std::vector<Counted*> got(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < got.size(); ++t)
    {
        // t is captured by value, since the loop changes it while earlier threads are still
        // running.
        threads.emplace_back(
            [&, t]
            {
                // The threads wait here until all have been created, so that their first accesses
                // fall close together.
                while (!go)
                    std::this_thread::yield();
                got[t] = &array[2];
            });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(gBuilt, before + 1);
    for (Counted* element : got)
        EXPECT_EQ(element, array.Address(2));
}

} // namespace
