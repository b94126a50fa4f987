// The special effects' frame step: what runs while the game is paused, rain without a camera,
// and the dust that reaches the player's car.
#include "app/camera/CamMan.h"
#include "app/camera/LocalCam.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/EffectReactions.h"
#include "app/support/RaceField.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorv
{
namespace
{

class SpecialFXUpdateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::LoadEffectReactions("REACTION=DUST MAX=8 ASDENVELOPE=(1,1,1)\n"
                                  "REACTION=EXHAUST MAX=8 ASDENVELOPE=(1,1,1)\n"
                                  "REACTION=RAIN MAX=400 PARTICLE=PLANE|DEFORMABLE");
        mField = std::make_unique<test::RaceField>(1);
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        Vehicle& car = gSlots[0].mVehicle;
        car.mPosition = {};
        car.mOrientation = Matrix3{};
        car.mFlowOffset = {};
        gSimClock.mTime = 1.0;
        gSimClock.mFrameStep = 1.0 / 60.0;
    }
    void TearDown() override
    {
        gGameState.mPaused = 0;
        gWeather.SetCurrentConditions(WeatherConditions{});
        gCamMan.Post();
        gSimClock.mTime = 0.0;
        gSimClock.mFrameStep = 0.0;
        mField.reset();
        test::UnloadEffectReactions();
    }

    static Reaction& Of(int32_t type) { return *gSpecialFX.FindReaction(type); }
    static void Rain(float level)
    {
        WeatherConditions rain;
        rain.rain = level;
        gWeather.SetCurrentConditions(rain);
    }

    std::unique_ptr<test::RaceField> mField;
    LocalCam mCamera;
};

TEST_F(SpecialFXUpdateTest, WhilePausedOnlyTheSmokeAndSprayStep)
{
    // An exhaust puff of at most 3.6 s, looked at 10 s later: the step takes it away.
    Of(RT_EXHAUST).EmitParticle(1.0f, {50.0f, 1.0f, 50.0f}, {}, 1.0f, nullptr, false, -1);
    gCamMan.SetOverrideCamera(&mCamera);
    Rain(1.0f);
    gGameState.mPaused = 1;
    gSimClock.mTime = 11.0;
    gSpecialFX.Update();
    EXPECT_EQ(0, Of(RT_EXHAUST).mNumActive);
    // No rain falls while paused.
    EXPECT_EQ(0, Of(RT_RAIN).mNumActive);
    gGameState.mPaused = 0;
    gSpecialFX.Update();
    EXPECT_GT(Of(RT_RAIN).mNumActive, 0);
}

TEST_F(SpecialFXUpdateTest, RainWithoutACameraEndsTheFrame)
{
    Of(RT_EXHAUST).EmitParticle(1.0f, {50.0f, 1.0f, 50.0f}, {}, 1.0f, nullptr, false, -1);
    Rain(0.5f);
    gSimClock.mTime = 11.0;
    gSpecialFX.Update();
    EXPECT_EQ(1, Of(RT_EXHAUST).mNumActive);
    Rain(0.0f);
    gSpecialFX.Update();
    EXPECT_EQ(0, Of(RT_EXHAUST).mNumActive);
}

TEST_F(SpecialFXUpdateTest, DustOverThePlayersCarIsItsDustAmount)
{
    // On the player's car, flowing over every car: its sphere pushes the dust up.
    Of(RT_DUST).EmitParticle(1.0f, {0.0f, 0.2f, 0.0f}, {}, 1.0f, nullptr, false, 104);
    gSlots[0].mVehicle.mSound.mDustAmount = 5.0f;
    gSimClock.mTime = 1.5;
    gSpecialFX.Update();
    EXPECT_GT(gSlots[0].mVehicle.mSound.mDustAmount, 0.0f);
    EXPECT_LT(gSlots[0].mVehicle.mSound.mDustAmount, 5.0f);
    EXPECT_FLOAT_EQ(0.0f, gSlots[0].mVehicle.mSound.mSprayAmount);
}

} // namespace
} // namespace qorv
