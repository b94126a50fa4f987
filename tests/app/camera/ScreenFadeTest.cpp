#include "app/camera/ScreenFade.h"

#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    mFade.Update(0.0f);
    EXPECT_EQ(mFade.GetLevel(), 1.0f);

    mFade.FadeDown(2.0f);
    mFade.Step(1.0f);
    EXPECT_FLOAT_EQ(mFade.GetLevel(), 0.5f);
    EXPECT_FLOAT_EQ(mFade.GetScaledLevel(), 0.09f);
    mFade.Update(1.5f);
    EXPECT_EQ(mFade.GetLevel(), 0.0f); // never below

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

// The bars take the TV race panel while they show, with "HUD" on, and give it back at level 0
// or when the cameras reset the fade.
TEST_F(ScreenFadeTest, TheBarsTakeThePanelAndGiveItBack)
{
    const uint8_t hud = gPlrFile.GRAPHIC_hud.Get();
    gPlrFile.GRAPHIC_letterbox_mode.Set(0);
    gPlrFile.GRAPHIC_hud.Set(1);
    gTvOverlayMan.SetPanelShown(true);
    mFade.FadeUp(0.0f);
    mFade.Update(0.0f); // level 0 at the start of this frame: the panel stays
    EXPECT_TRUE(gTvOverlayMan.IsPanelShown());
    mFade.Update(0.0f);
    EXPECT_FALSE(gTvOverlayMan.IsPanelShown());
    EXPECT_TRUE(mFade.IsPanelTaken());
    mFade.FadeDown(0.0f);
    mFade.Update(0.0f);
    EXPECT_TRUE(gTvOverlayMan.IsPanelShown());
    EXPECT_FALSE(mFade.IsPanelTaken());

    mFade.FadeUp(0.0f);
    mFade.Update(0.0f);
    mFade.Update(0.0f);
    gPlrFile.GRAPHIC_hud.Set(0); // once taken, a reset still gives it back
    mFade.Reset(1024.0f, 768.0f);
    EXPECT_TRUE(gTvOverlayMan.IsPanelShown());
    EXPECT_FALSE(mFade.IsPanelTaken());
    EXPECT_EQ(mFade.GetScreenHeight(), 768.0f);

    gPlrFile.GRAPHIC_hud.Set(hud);
    gTvOverlayMan.SetPanelShown(false);
}

class LetterboxFillTest : public test::EngineOnDevice
{
protected:
    void TearDown() override
    {
        gPlrFile.GRAPHIC_letterbox_mode.Set(mLetterbox);
        test::EngineOnDevice::TearDown();
    }
    std::vector<std::string> Fills() const
    {
        std::vector<std::string> fills;
        for (const std::string& call : test::RecordingDevice::Calls())
            if (call.rfind("ColorFill(", 0) == 0)
                fills.push_back(call);
        return fills;
    }

    uint8_t mLetterbox = gPlrFile.GRAPHIC_letterbox_mode.Get();
};

// "Letterbox Mode" keeps full bars: a black bar of 0.18 of the height at the top, a half-dark
// line under it and a black bar of the same height at the bottom, every fill inside the screen;
// the panel is not taken.
TEST_F(LetterboxFillTest, TheLetterboxFillsTwoBarsInsideTheScreen)
{
    zelkSurfaceData* screen = Device().GetScreenMode();
    ASSERT_NE(screen, nullptr);
    screen->mWidth = 1000;
    screen->mHeight = 500;
    ScreenFade fade;
    fade.Reset(1000.0f, 500.0f);
    gPlrFile.GRAPHIC_letterbox_mode.Set(1);
    gTvOverlayMan.SetPanelShown(true);
    fade.FadeUp(0.0f);
    fade.Update(0.0f);
    fade.FadeDown(2.0f);
    EXPECT_EQ(fade.GetLevel(), 1.0f);
    test::RecordingDevice::Calls().clear();
    fade.Update(1.0f);
    EXPECT_EQ(Fills(), (std::vector<std::string>{"ColorFill(0,0,1000,90,0x0)", "ColorFill(0,90,1000,1,0x80000000)",
                                                 "ColorFill(0,410,1000,90,0x0)"}));
    EXPECT_TRUE(gTvOverlayMan.IsPanelShown());
    EXPECT_FALSE(fade.IsPanelTaken());

    // A screen smaller than the fade's size: the fills are cut to the screen.
    screen->mHeight = 450;
    test::RecordingDevice::Calls().clear();
    fade.Update(0.0f);
    EXPECT_EQ(Fills(), (std::vector<std::string>{"ColorFill(0,0,1000,90,0x0)", "ColorFill(0,90,1000,1,0x80000000)",
                                                 "ColorFill(0,410,1000,40,0x0)"}));
    gTvOverlayMan.SetPanelShown(false);
}

} // namespace
} // namespace qorv
