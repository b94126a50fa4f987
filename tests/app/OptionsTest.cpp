#include "app/Options.h"

#include "app/Game.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Runs with the game state of a running session.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStateBefore = gGame.GetState();
        gGame.SetState(GSTATE_SETUP);
    }
    void TearDown() override { gGame.SetState(mStateBefore); }

    Options mOptions;
    int32_t mStateBefore = GSTATE_ENTER;
};

TEST_F(OptionsTest, WithoutRequestsASessionStartsAndGoesOn)
{
    EXPECT_EQ(mOptions.Setup(), 0);
    // The flow answers with the game state word; it reads GSTATE_DYN while a session runs.
    EXPECT_EQ(mOptions.Update(), GSTATE_SETUP);
    EXPECT_FALSE(mOptions.IsMenuMode());
}

TEST_F(OptionsTest, RestartAndLeaveRequestsActOnce)
{
    mOptions.RequestSessionEnd();
    EXPECT_EQ(mOptions.Update(), GSTATE_RESTART);
    EXPECT_EQ(mOptions.Update(), GSTATE_SETUP);

    mOptions.RequestLeave();
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
    EXPECT_EQ(mOptions.Update(), GSTATE_SETUP);

    // Both at once: the restart comes first, the leave in the next frame.
    mOptions.RequestSessionEnd();
    mOptions.RequestLeave();
    EXPECT_EQ(mOptions.Update(), GSTATE_RESTART);
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
}

TEST_F(OptionsTest, AQuitLeavesEverySessionAndEndsTheMenus)
{
    mOptions.RequestQuit();
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
    EXPECT_EQ(mOptions.Update(), GSTATE_POST);
    EXPECT_EQ(mOptions.Setup(), 1);
    EXPECT_EQ(mOptions.Setup(), 1);
}

} // namespace
} // namespace qorv
