/*
 * Checks the range, the repeatability and the independence of the game's random numbers. The
 * shared functions keep one state per thread, so each test seeds first; a GameRandSequence holds a
 * state of its own.
 */
#include "framework/GameRand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(GameRand, KeepsTheClassicRangeAndReachesItsEnds)
{
    // A fixed seed makes the draws the same in every run, so the checks on both ends cannot fail
    // by chance.
    qorv::GameSrand(7);
    int lowest = qorv::kGameRandMax;
    int highest = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const int value = qorv::GameRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, qorv::kGameRandMax);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, 10);
    EXPECT_GT(highest, qorv::kGameRandMax - 10);
}

TEST(GameRand, SeedRepeatsTheSequenceAndEachThreadHasItsOwn)
{
    qorv::GameSrand(1);
    // Braced lists are evaluated left to right, so the vector holds the draws in order.
    const std::vector<int> first = {qorv::GameRand(), qorv::GameRand(), qorv::GameRand()};
    EXPECT_EQ((std::vector<int>{16838, 5758, 10113}), first);

    qorv::GameSrand(1);
    qorv::GameRand();
    std::vector<int> other;
    std::thread(
        [&other]
        {
            // A new thread starts as if seeded with 1, whatever the others did.
            other = {qorv::GameRand(), qorv::GameRand(), qorv::GameRand()};
            qorv::GameSrand(99);
        })
        .join();
    EXPECT_EQ(first, other);
    // This thread had drawn once, so the second value follows; the other thread's draws and its
    // seed of 99 left no mark.
    EXPECT_EQ(5758, qorv::GameRand());
}

TEST(GameRand, ASequenceOfItsOwnFollowsTheSameFormulaWithoutMovingTheShared)
{
    qorv::GameSrand(1);
    qorv::GameRandSequence own;
    EXPECT_EQ((std::vector<int>{16838, 5758}), (std::vector<int>{own.Next(), own.Next()}));
    EXPECT_EQ(16838, qorv::GameRand());
    own.Seed(1);
    EXPECT_EQ(16838, own.Next());
}
