#include "app/camera/ScreenFade.h"

#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// A fade of its own; the player's "Letterbox Mode" is put back after each test.
class ScreenFadeTest : public ::testing::Test
{
protected:
    void TearDown() override { gPlrFile.GRAPHIC_letterbox_mode.Set(mLetterbox); }

    ScreenFade mFade;
    uint8_t mLetterbox = gPlrFile.GRAPHIC_letterbox_mode.Get();
};

TEST_F(ScreenFadeTest, FadesMoveAtTheirRateAndStopAtTheTarget)
{
    gPlrFile.GRAPHIC_letterbox_mode.Set(0);
    mFade.FadeUp(0.0f);
    EXPECT_EQ(mFade.GetLevel(), 0.0f);
    mFade.Step(0.0f);
    EXPECT_EQ(mFade.GetLevel(), 1.0f);

    mFade.FadeDown(2.0f);
    mFade.Step(1.0f);
    EXPECT_FLOAT_EQ(mFade.GetLevel(), 0.5f);
    EXPECT_FLOAT_EQ(mFade.GetScaledLevel(), 0.09f);
    mFade.Step(1.5f);
    EXPECT_EQ(mFade.GetLevel(), 0.0f);

    mFade.FadeUp(4.0f);
    mFade.Step(1.0f);
    EXPECT_FLOAT_EQ(mFade.GetLevel(), 0.25f);
    mFade.FadeDown(0.0f); // at once
    EXPECT_EQ(mFade.GetLevel(), 0.0f);
}

TEST_F(ScreenFadeTest, TheLetterboxOptionKeepsTheBars)
{
    gPlrFile.GRAPHIC_letterbox_mode.Set(1);
    mFade.FadeUp(10.0f);
    mFade.Step(0.1f);
    EXPECT_EQ(mFade.GetLevel(), 1.0f);
    mFade.FadeDown(0.0f);
    EXPECT_EQ(mFade.GetTarget(), 1.0f);
    EXPECT_EQ(mFade.GetLevel(), 1.0f);
    mFade.Reset();
    EXPECT_EQ(mFade.GetLevel(), 0.0f);
    EXPECT_EQ(mFade.GetTarget(), 0.0f);
}

} // namespace
} // namespace qorv
