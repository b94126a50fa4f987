/*
 * Checks the cockpit controls of the detailed car: the starter, the pit limiter, the brake bias
 * and the fuel gauge. A test writes the car's fields directly, calls one control method and reads
 * back the fields, the sound request or the message that came of it. Expected random values come
 * from the shared random table, whose running index is noted before the call so that the same
 * entries can be read again afterwards. Messages and sounds outlive a call, so they are cleared
 * between the steps that look for new ones.
 */
#include "ControlsCar.h"

#include "app/hud/MessageCenter.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using qorv::CF_BIAS_FORWARD;
using qorv::gMessageCenter;

// Clears the message centre after a test, before the base fixture is torn down. It is global, so a
// bias message left in it could be taken by the next test for its own.
class EngineStart : public test::ControlsCar
{
protected:
    void TearDown() override
    {
        gMessageCenter.Clear();
        test::ControlsCar::TearDown();
    }

    // The text of the newest message, "" when none.
    static std::string LastMessage()
    {
        std::string last;
        // Later live entries overwrite earlier ones, so the live entry with the highest index
        // wins. This relies on the centre keeping its entries from oldest to newest.
        for (int32_t i = 0; i < qorv::MSG_MAXIMUM; ++i)
        {
            const qorv::MessageCenterEntry& entry = gMessageCenter.GetEntry(i);
            if (entry.IsLive())
                last = entry.mText;
        }
        return last;
    }
};

// At 0.6 the engine already counts as running, so the call must return before it touches the
// ignition, the crank timer or the speed.
TEST_F(EngineStart, ARunningEngineIgnoresTheStarter)
{
    HD& hd = Car();
    hd.mIgnition = false;
    hd.mEngineSpeed = 0.6;
    hd.StartEngine(false);
    EXPECT_FALSE(hd.mIgnition);
    EXPECT_DOUBLE_EQ(0.0, hd.mCrankTimer);
    EXPECT_DOUBLE_EQ(0.6, hd.mEngineSpeed);
}

TEST_F(EngineStart, AStartIsInstantOrCranksForARandomTime)
{
    HD& hd = Car();
    hd.mIgnition = false;
    hd.mStarterTiming[0] = 1.4;
    hd.mStarterTiming[1] = 0.4;
    hd.mStarterTiming[2] = 1.5;
    hd.StartEngine(true);
    EXPECT_TRUE(hd.mIgnition);
    EXPECT_DOUBLE_EQ(80.0, hd.mEngineSpeed);

    // Back to rest first: the instant start left the engine at 80, and a running engine ignores
    // the starter.
    hd.mEngineSpeed = 0.0;
    const int32_t index = gRandomTable.Index();
    hd.StartEngine(false);
    // The crank time is entry 0 plus entry 2, spread by entry 1 times a signed draw: a draw of 0.5
    // gives 1.4 + 1.5 + 0.2 = 3.1.
    EXPECT_NEAR(1.4 + 1.5 + gRandomTable.SignedAt(index) * 0.4, hd.mCrankTimer, 1e-6);
    // Exactly one draw is used, and the engine does not turn yet when the call returns.
    EXPECT_EQ(index + 1, gRandomTable.Index());
    EXPECT_DOUBLE_EQ(0.0, hd.mEngineSpeed);
}

// A start needs engine life, fuel and the ignition on, together with either the car's own starter
// or a car standing in the pit lane. At 0.5 the car still counts as standing, at 1.0 it is
// rolling. The last three cases have a starter, so the one condition they take away must decide.
TEST_F(EngineStart, WhereTheEngineCanBeStarted)
{
    HD& hd = Car();
    struct Case
    {
        const char* name;
        bool onboard;
        bool inPits;
        double speed;
        double life;
        double fuel;
        bool ignition;
        bool want;
    };
    const Case cases[] = {
        {"own starter on track", true, false, 30.0, 10.0, 5.0, true, true},
        {"no starter on track", false, false, 0.0, 10.0, 5.0, true, false},
        {"no starter in the pits standing", false, true, 0.5, 10.0, 5.0, true, true},
        {"no starter in the pits rolling", false, true, 1.0, 10.0, 5.0, true, false},
        {"blown", true, false, 0.0, 0.0, 5.0, true, false},
        {"empty", true, false, 0.0, 10.0, 0.0, true, false},
        {"ignition off", true, false, 0.0, 10.0, 5.0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hd.mOnboardStarter = c.onboard;
        mSlot->mVehicle.mPitModel.mInPitLane = c.inPits ? 1 : 0;
        // Forward is -z, hence the negated speed.
        Move(0.0, -c.speed);
        hd.mEngineLife = c.life;
        hd.mFuel = c.fuel;
        hd.mIgnition = c.ignition;
        EXPECT_EQ(c.want, hd.CanStartEngine());
    }
}

// The limiter state is set in all three cases, even on a car without a limiter; just the sound
// depends on having one and on the quiet flag.
TEST_F(EngineStart, TheLimiterSoundsOnlyOnACarThatHasOne)
{
    HD& hd = Car();
    const qorv::SoundRequest& toggle = Sound().GetRequest(qorv::VS_SPEED_LIMITER_TOGGLE);
    struct Case
    {
        bool hasLimiter;
        bool quiet;
        bool wantSound;
    };
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}})
    {
        mSlot->mVehicle.mSound.StopAllSounds();
        hd.mPitLimiter = false;
        hd.mSpeedLimiter = c.hasLimiter;
        const int32_t index = gRandomTable.Index();
        EXPECT_TRUE(hd.SetPitLimiter(true, c.quiet));
        EXPECT_TRUE(hd.mPitLimiter);
        EXPECT_EQ(c.wantSound, toggle.mRequested != 0);
        if (c.wantSound)
        {
            // The pitch takes the first draw and the volume the second. Draws of 0.5 for both give
            // a pitch of 1.05 and a volume of 0.925.
            EXPECT_FLOAT_EQ(1.0f - 0.15f * gRandomTable.UniformAt(index + 1), toggle.mVolume);
            EXPECT_FLOAT_EQ(1.0f + 0.1f * gRandomTable.SignedAt(index), toggle.mPitch);
        }
        // Switching to the same state is silent.
        mSlot->mVehicle.mSound.StopAllSounds();
        // Quiet is false here, so the silence comes from the unchanged state alone.
        hd.SetPitLimiter(true, false);
        EXPECT_EQ(0, toggle.mRequested);
    }
}

TEST_F(EngineStart, TheBrakeBiasStepsAndShows)
{
    HD& hd = Car();
    hd.mHasOnboardBrakeBias = true;
    test::SetRange(hd.mBrakeBiasMod, 0.3, 0.05, 5, 3); // 0.30 .. 0.50, at 0.45
    hd.StepBrakeBias(+1);
    EXPECT_EQ(4, hd.mBrakeBiasMod.setting);
    EXPECT_NEAR(0.5, hd.mRearBrakeBias, 1e-12);
    // The message gives front and rear shares, while the setting holds the rear one: 0.3 + 4 x
    // 0.05 = 0.50.
    EXPECT_EQ("BRAKE BIAS 50.0:50.0", LastMessage());
    gMessageCenter.Clear();
    hd.StepBrakeBias(+1); // at its end, and shown all the same
    EXPECT_EQ(4, hd.mBrakeBiasMod.setting);
    EXPECT_EQ("BRAKE BIAS 50.0:50.0", LastMessage());
    // Four of the six steps go from 4 down to 0 and the last two are held there, leaving a rear
    // share of 0.30.
    for (int32_t i = 0; i < 6; ++i)
        hd.StepBrakeBias(-1);
    EXPECT_EQ(0, hd.mBrakeBiasMod.setting);
    EXPECT_EQ("BRAKE BIAS 70.0:30.0", LastMessage());

    // Without the onboard adjuster a step changes nothing and shows nothing.
    hd.mHasOnboardBrakeBias = false;
    gMessageCenter.Clear();
    hd.StepBrakeBias(+1);
    EXPECT_EQ(0, hd.mBrakeBiasMod.setting);
    EXPECT_EQ("", LastMessage());
}

TEST_F(EngineStart, AnAnalogBiasControlSpansTheSettings)
{
    HD& hd = Car();
    hd.mHasOnboardBrakeBias = true;
    test::SetRange(hd.mBrakeBiasMod, 0.3, 0.05, 5, 2);
    qorv::HWControl& axis = qorv::gHWInput.Control(CF_BIAS_FORWARD);
    struct Case
    {
        float value;
        int32_t wantSetting;
        bool wantMessage;
    };
    // The axis value times 4, the highest setting, is cut down to a whole number: 0.49 gives 1.96
    // and so 1, 0.74 gives 2.96 and so 2. The cases run in order on one car: the second 1.0 finds
    // the setting unchanged and shows no message.
    const Case cases[] = {
        {1.0f, 4, true}, {1.0f, 4, false}, {0.0f, 0, true}, {0.49f, 1, true}, {0.74f, 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        gMessageCenter.Clear();
        axis.mAnalog = c.value;
        hd.SetBrakeBiasFromAxis();
        EXPECT_EQ(c.wantSetting, hd.mBrakeBiasMod.setting);
        EXPECT_EQ(c.wantMessage, !LastMessage().empty());
    }
    EXPECT_NEAR(0.4, hd.mRearBrakeBias, 1e-12);
}

TEST_F(EngineStart, TheGaugeReadsFullFrom4Point4LitresAndFlickersAsItEmpties)
{
    HD& hd = Car();
    struct Case
    {
        double fuel;
        double low; // the reading lies in low..high
        double high;
    };
    // Below full, a litre is worth a quarter of 58.5, and the flicker may take up to 0.4 litres
    // off: 2.0 litres read between 23.4 and 29.25. From 4.4 litres even the lowest flicker leaves
    // 4.0, a full gauge. At 0.2 litres the lower bound is held at zero.
    const Case cases[] = {
        {40.0, 58.5, 58.5},
        {4.4, 58.5, 58.5},
        {0.0, 0.0, 0.0},
        {-1.0, 0.0, 0.0},
        {2.0, 1.6 * 0.25 * 58.5, 2.0 * 0.25 * 58.5},
        {0.2, 0.0, 0.2 * 0.25 * 58.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fuel);
        hd.mFuel = c.fuel;
        // The flicker moves with the simulated time, so several moments are sampled and each must
        // stay inside the band.
        for (double t : {0.0, 0.1, 0.37, 12.9})
        {
            hd.mSimTime = t;
            const double reading = hd.GetGaugeValue();
            EXPECT_GE(reading, c.low - 1e-9);
            EXPECT_LE(reading, c.high + 1e-9);
        }
    }
}

} // namespace
