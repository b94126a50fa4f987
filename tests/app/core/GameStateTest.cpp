/*
 * Checks the values a new GameState begins with and the answers it derives from its session and
 * start mode. The cases set those fields directly on a local object, so they share nothing with
 * gGameState.
 */
#include "app/core/GameState.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(GameState, StartsEnteredAsASinglePlayerGameInTheFirstPractice)
{
    const GameState game;
    EXPECT_EQ(game.GetState(), GSTATE_ENTER);
    // The mode is a set of bits: 3 contains GMODE_SERVER, which is why the next check uses & and
    // not equality.
    EXPECT_EQ(game.GetMode(), 3);
    EXPECT_TRUE(game.GetMode() & GMODE_SERVER);
    EXPECT_EQ(game.mSession, GSESS_PRACTICE1);
    EXPECT_EQ(game.GetPhase(), GPHASE_BEFORE);
    EXPECT_EQ(game.mStartMode, GSTART_FORMATION);
    EXPECT_EQ(game.mPaused, 0);
    EXPECT_EQ(game.mSessionAdvance, 0);
    EXPECT_FLOAT_EQ(game.mStateVersion, 0.1f);
}

TEST(GameState, RaceSessionsAreTheTwoRaces)
{
    GameState game;
    for (int32_t session = GSESS_LOADING; session < GSESS_MAXIMUM; ++session)
    {
        game.mSession = session;
        EXPECT_EQ(game.IsRaceSession(), session == GSESS_RACE1 || session == GSESS_RACE2) << session;
    }
}

TEST(GameState, StartModes)
{
    struct Case
    {
        int32_t mode;
        bool formation;
        bool rolling;
    };
    // A rolling start counts as a formation start too, so code that tells them apart must ask
    // IsRollingStart.
    const Case cases[] = {
        {GSTART_STANDING, false, false},
        {GSTART_FORMATION, true, false},
        {GSTART_ROLLING, true, true},
    };
    GameState game;
    for (const Case& c : cases)
    {
        game.mStartMode = c.mode;
        EXPECT_EQ(game.IsFormationStart(), c.formation) << c.mode;
        EXPECT_EQ(game.IsRollingStart(), c.rolling) << c.mode;
    }
}

} // namespace
} // namespace qorv
