// Force-feedback effects set up and updated on recorded controllers: the values each call
// carries, in DirectInput's units.
#include "app/input/ForceFeedbackOptions.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/HapticRecorder.h"
#include "platform/ScriptedInputDevices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace qorv
{
namespace
{

// Controller 1 a force-feedback wheel (actuators on X and Y), controller 2 pedals without force
// feedback; steering on the wheel's X-, throttle and brake on the pedals.
class ForceFeedbackTest : public ::testing::Test
{
protected:
    // The devices and the recorder must be in place before the joysticks are set up, and the
    // joysticks before the effects, which each test creates itself with mFfb.Setup so it can
    // change options first. Only the wheel gets a HapticScript, which leaves the pedals without
    // force feedback.
    void SetUp() override
    {
        mDevices.mControllers.resize(2);
        mDevices.mControllers[0].mCaps.mForceFeedback = true;
        mHaptics.mControllers[0] = HapticScript{};
        mInput.SetDevices(&mDevices);
        mInput.SetHaptics(&mHaptics);
        ASSERT_EQ(0, mInput.mJoysticks[0].Setup(mDevices, 0));
        ASSERT_EQ(0, mInput.mJoysticks[1].Setup(mDevices, 1));
        Bind(CF_STEER_LEFT, 0, 0, true);
        Bind(CF_ACCELERATE, 1, 1, false);
        Bind(CF_BRAKE, 1, 2, false);
        // Level 4 creates every effect this wheel can carry, eight in all. gPlrFile is shared
        // between tests, so the level is set again for each one.
        gPlrFile.FFB_effects_level.Set(4);
        gPlrFile.FFB_brake_vibe_freq_mult.Set(0.9f);
    }
    void TearDown() override { mFfb.Release(); }

    void Bind(int32_t function, int32_t controller, int32_t axis, bool minus)
    {
        // The leading 1 marks an axis half, where a key is bound with 0. Controllers count from 0
        // here, so the wheel is 0 and the pedals are 1.
        mInput.mControls[function].Bind({1, HWCatalogue::AxisHalfId(controller, axis, minus)}, 0, mInput.mKeyboard,
                                        mInput.mCatalogue);
    }
    std::set<int32_t> CreatedSlots() const
    {
        std::set<int32_t> slots;
        // A slot without an effect has a negative id.
        for (int32_t t = 0; t < FFB_SLOT_MAXIMUM; ++t)
            if (mFfb.mSlots[t].mId >= 0)
                slots.insert(t);
        return slots;
    }
    // The parameters last sent to a slot's effect, after the recording so far.
    std::vector<HapticRecord> Sent(int32_t slot) const
    {
        // Matches on the id the slot holds now, so the slot needs a created effect. The records
        // stay in the order they were sent, oldest first.
        std::vector<HapticRecord> sent;
        for (const HapticRecord& record : mHaptics.Calls(HCALL_SET_PARAMETERS))
            if (record.mEffect == mFfb.mSlots[slot].mId)
                sent.push_back(record);
        return sent;
    }
    // The periodic values last sent to a slot.
    HapticPeriodic LastSent(int32_t slot) const
    {
        const std::vector<HapticRecord> sent = Sent(slot);
        // All -1 stands for nothing sent, so a test expecting an offset of 0 cannot pass by
        // accident.
        return sent.empty() ? HapticPeriodic{-1, -1, -1, -1} : sent.back().mValues.mPeriodic;
    }
    // A frame in which the steering force is the raw load over the input maximum.
    static ForceFeedbackFrame Driving(double load)
    {
        // The input maximum is 11500, so a load of 5750 is half force and 1150 a tenth, or 1000 in
        // the units sent.
        ForceFeedbackFrame frame;
        frame.mSteeringMult = 1.0;
        frame.mSteeringLoad = load;
        return frame;
    }

    // The recorder and the devices are declared before mInput, which is given pointers to both, so
    // they are destroyed after it. mFfb refers into mInput and must follow it.
    ScriptedInputDevices mDevices;
    HapticRecorder mHaptics;
    HWInput mInput;
    ForceFeedback& mFfb = mInput.mForceFeedback;
};

TEST_F(ForceFeedbackTest, AWheelCarriesEveryRoleWhenThePedalsHaveNoForceFeedback)
{
    mFfb.Setup();
    EXPECT_EQ(0, mFfb.mSteer.mController);
    EXPECT_EQ(0, mFfb.mSteer.mOffset);
    EXPECT_EQ(-1, mFfb.mSteer.mDirection);
    // The pedals cannot play effects, so throttle and brake take over the steering's controller,
    // axis and direction, and Setup writes that choice back to the two options checked below.
    for (const ForceFeedback::Role* role : {&mFfb.mThrottle, &mFfb.mBrake})
    {
        EXPECT_EQ(0, role->mController);
        EXPECT_EQ(0, role->mOffset);
        EXPECT_EQ(-1, role->mDirection);
    }
    EXPECT_EQ(-1, mFfb.mReserved.mController);
    EXPECT_EQ(1, gPlrFile.FFB_throttle_fx_on_steer_axis.Get());
    EXPECT_EQ(1, gPlrFile.FFB_brake_fx_on_steer_axis.Get());
    EXPECT_TRUE(mFfb.IsDevicePresent());

    // Steering on a key: no role; only the wheel's own spring is left.
    mFfb.Release();
    // Type 0 binds a key. With steering off the wheel, throttle and brake lose their fallback too,
    // while the spring belongs to the controller and not to a role, so it is still created.
    mInput.mControls[CF_STEER_LEFT].Bind({0, 30}, 0, mInput.mKeyboard, mInput.mCatalogue);
    mFfb.Setup();
    EXPECT_EQ(-1, mFfb.mSteer.mController);
    EXPECT_EQ(std::set<int32_t>{FFB_SLOT_SPRING1}, CreatedSlots());
}

TEST_F(ForceFeedbackTest, ARumblePadShakesAlongYAndThePedalsAlongX)
{
    gPlrFile.FFB_device_type.Set(FFB_DEVICE_RUMBLE_PAD);
    // Both pedals move to the Y axis of controller 0, one on each half, so that they sit on the
    // device that has force feedback.
    Bind(CF_ACCELERATE, 0, 1, false);
    Bind(CF_BRAKE, 0, 1, true);
    mFfb.Setup();
    // Offset 0 is the X axis and 4 the Y axis. A pad swaps the axes compared with a wheel, and its
    // direction is 1 instead of -1.
    EXPECT_EQ(4, mFfb.mSteer.mOffset);
    EXPECT_EQ(1, mFfb.mSteer.mDirection);
    EXPECT_EQ(0, mFfb.mThrottle.mOffset);
    EXPECT_EQ(0, mFfb.mBrake.mOffset);
    const HapticEffect& jolt = mFfb.mSlots[FFB_SLOT_JOLT].mEffect;
    ASSERT_EQ(2, jolt.mAxisCount);
    EXPECT_EQ(0, jolt.mAxes[0]);
    EXPECT_EQ(4, jolt.mAxes[1]);
    // Durations are in microseconds, so the jolt lasts 0.3 s.
    EXPECT_EQ(300000u, jolt.mDuration);

    // The option moves the brake alone to the steering's axis, Y on a pad; the throttle stays on
    // X. Setup has to run again for the roles to change.
    gPlrFile.FFB_brake_fx_on_steer_axis.Set(1);
    mFfb.Setup();
    EXPECT_EQ(0, mFfb.mThrottle.mOffset);
    EXPECT_EQ(4, mFfb.mBrake.mOffset);
}

TEST_F(ForceFeedbackTest, TheEffectsLevelChoosesTheSlots)
{
    struct Case
    {
        int32_t level;
        std::set<int32_t> slots;
    };
    // The slot numbers expected at each level. Each set contains the one before, and level 5 adds
    // nothing to level 4.
    const Case cases[] = {
        {0, {}},
        {1, {0}},
        {2, {0, 1, 2, 8, 9}},
        {3, {0, 1, 2, 3, 7, 8, 9}},
        {4, {0, 1, 2, 3, 6, 7, 8, 9}},
        {5, {0, 1, 2, 3, 6, 7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        gPlrFile.FFB_effects_level.Set(c.level);
        mFfb.Setup();
        EXPECT_EQ(c.slots, CreatedSlots()) << "level " << c.level;
        // Setup runs again without a Release in between, so this also shows that it destroys the
        // previous level's effects.
        EXPECT_EQ(static_cast<int32_t>(c.slots.size()), mHaptics.LiveEffects()) << "level " << c.level;
    }
    gPlrFile.FFB_effects_level.Set(4);
    // A gain of 0 creates no effects whatever the level.
    gPlrFile.FFB_gain.Set(0.0f);
    mFfb.Setup();
    EXPECT_TRUE(CreatedSlots().empty());
}

TEST_F(ForceFeedbackTest, SpringsCoverEachControllersOwnAxes)
{
    mHaptics.mControllers[0].mAxes = 3;
    mDevices.mControllers[1].mCaps.mForceFeedback = true;
    mHaptics.mControllers[1] = HapticScript{4, 0xF};
    // The pedals were set up in SetUp while they had no force feedback, so they must be set up
    // again for the new capability to count.
    ASSERT_EQ(0, mInput.mJoysticks[1].Setup(mDevices, 1));
    mFfb.Setup();
    const HapticEffect& first = mFfb.mSlots[FFB_SLOT_SPRING1].mEffect;
    const HapticEffect& second = mFfb.mSlots[FFB_SLOT_SPRING1 + 1].mEffect;
    EXPECT_EQ(3, first.mAxisCount);
    EXPECT_EQ(4, second.mAxisCount);
    EXPECT_EQ(1, mFfb.mSlots[FFB_SLOT_SPRING1 + 1].mController);
    EXPECT_EQ(HAPTIC_CARTESIAN | HAPTIC_OBJECT_IDS, first.mFlags);
    // Options from 0 to 1 are sent in 1/10000 units: a coefficient of 0.5 becomes 5000 and a
    // saturation of 1 becomes 10000.
    EXPECT_EQ(5000, first.mConditions[2].mPositiveCoefficient);
    EXPECT_EQ(10000, first.mConditions[2].mNegativeSaturation);
    EXPECT_FLOAT_EQ(0.5f, gPlrFile.FFB_spring_coefficient_pos[2].Get());
    // Setup clears the spring options of axes the wheel does not have: with three axes, 0 to 2
    // keep their values and 3 to 7 become 0.
    for (int32_t axis = 3; axis < 8; ++axis)
    {
        EXPECT_EQ(0.0f, gPlrFile.FFB_spring_saturation_pos[axis].Get()) << axis;
        EXPECT_EQ(0.0f, gPlrFile.FFB_spring_coefficient_neg[axis].Get()) << axis;
    }
    // Each controller has eight entries, so 8 + 3 is the second one's axis 3. It has four axes, so
    // this entry is kept where the wheel's own axis 3 was cleared.
    EXPECT_FLOAT_EQ(0.5f, gPlrFile.FFB_spring_coefficient_neg[8 + 3].Get());
}

TEST_F(ForceFeedbackTest, SetupTwiceLeavesOneSetAndConfiguresEachControllerOnce)
{
    mFfb.Setup();
    const int32_t live = mHaptics.LiveEffects();
    EXPECT_EQ(8, live);
    // Eight effects share one wheel, yet its gain and auto-centre are each set once per Setup and
    // not once per effect.
    EXPECT_EQ(1u, mHaptics.Calls(HCALL_GAIN).size());
    EXPECT_EQ(10000, mHaptics.Calls(HCALL_GAIN)[0].mValue);
    EXPECT_EQ(1u, mHaptics.Calls(HCALL_AUTOCENTER_OFF).size());
    mFfb.Setup();
    // The second Setup replaces the effects, so still eight are alive, and it configures the wheel
    // afresh, hence the second gain call.
    EXPECT_EQ(live, mHaptics.LiveEffects());
    EXPECT_EQ(2u, mHaptics.Calls(HCALL_GAIN).size());
    // Every started effect runs until stopped, but the jolt waits.
    for (const HapticRecord& start : mHaptics.Calls(HCALL_START))
    {
        EXPECT_EQ(HapticEffect::kInfinite, start.mValue);
        EXPECT_NE(mFfb.mSlots[FFB_SLOT_JOLT].mId, start.mEffect);
    }
    mFfb.Release();
    EXPECT_EQ(0, mHaptics.LiveEffects());
    EXPECT_FALSE(mFfb.IsDevicePresent());

    // An auto-centre that cannot be switched off is tried with every effect; none plays.
    mHaptics.mControllers[0].mAutocenterSucceeds = false;
    // Drops the calls of the first two setups so the counts below belong to this one alone.
    mHaptics.mRecords.clear();
    mFfb.Setup();
    EXPECT_EQ(8u, mHaptics.Calls(HCALL_AUTOCENTER_OFF).size());
    EXPECT_TRUE(mHaptics.Calls(HCALL_START).empty());
    // With nothing playing, the wheel counts as not present, even though Setup has run.
    EXPECT_FALSE(mFfb.IsDevicePresent());
}

TEST_F(ForceFeedbackTest, APauseTurnsTheActuatorsOffOnceAndZeroesTheSteering)
{
    mFfb.Setup();
    ForceFeedbackFrame paused = Driving(1000.0);
    paused.mPaused = true;
    // Two paused frames: the actuator command goes out only when the pause begins, but the zeroed
    // steering is sent in both. The frame's load of 1000 must not reach the wheel.
    mFfb.Update(paused);
    mFfb.Update(paused);
    // Three roles on one wheel: the command goes out once per role.
    EXPECT_EQ(3u, mHaptics.Calls(HCALL_ACTUATORS_OFF).size());
    const std::vector<HapticRecord> sent = Sent(FFB_SLOT_STEER);
    ASSERT_EQ(2u, sent.size());
    for (const HapticRecord& record : sent)
    {
        EXPECT_EQ(0, record.mValues.mPeriodic.mMagnitude);
        EXPECT_EQ(1, record.mValues.mPeriodic.mPeriod);
        EXPECT_EQ(0, record.mValues.mPeriodic.mOffset);
    }
    mFfb.Update(Driving(1000.0));
    mFfb.Update(Driving(1000.0));
    // The first frame after the pause turns the actuators on for all three roles, and the second
    // sends no further command.
    EXPECT_EQ(3u, mHaptics.Calls(HCALL_ACTUATORS_ON).size());
    EXPECT_EQ(3u, mHaptics.Calls(HCALL_ACTUATORS_OFF).size());
}

TEST_F(ForceFeedbackTest, TheSteeringForceIsShapedSmoothedAndSent)
{
    mFfb.Setup();
    gPlrFile.FFB_steer_force_grip_weight.Set(0.0f); // weight 1: the force is the raw load
    gPlrFile.FFB_steer_force_average_weight.Set(1.0f);
    gPlrFile.FFB_steer_force_exponent.Set(2.0f);
    struct Case
    {
        double load;
        int32_t offset;
    };
    // 5750 / 11500 = 0.5, squared by the exponent is 0.25, so 2500 is sent. The exponent shapes
    // the size only: the sign is kept through the squaring and then turned against the load.
    for (const Case& c : {Case{5750.0, -2500}, Case{-5750.0, 2500}})
    {
        mFfb.Update(Driving(c.load));
        EXPECT_EQ(c.offset, LastSent(FFB_SLOT_STEER).mOffset) << c.load;
    }

    gPlrFile.FFB_steer_force_exponent.Set(1.0f);
    gPlrFile.FFB_steer_force_average_weight.Set(0.5f);
    // Starts the average from 0. At weight 0.5 each frame closes half the gap to the full force of
    // 1, giving 0.5, 0.75 and 0.875.
    mFfb.mSmoothedSteer = 0.0f;
    for (const int32_t expected : {5000, 7500, 8750})
    {
        mFfb.Update(Driving(-11500.0));
        EXPECT_EQ(expected, LastSent(FFB_SLOT_STEER).mOffset);
    }

    // The threshold is the option in 1/10000 units: 0.015 lets 100 pass unsent, not 200.
    gPlrFile.FFB_steer_force_average_weight.Set(1.0f);
    mFfb.Update(Driving(-1150.0)); // 1000
    const size_t count = Sent(FFB_SLOT_STEER).size();
    mFfb.Update(Driving(-1265.0)); // 1100
    EXPECT_EQ(count, Sent(FFB_SLOT_STEER).size());
    // The change is measured from the last value sent, 1000, and not from the 1100 that was held
    // back: 200 exceeds the threshold of 150, where 100 would not.
    mFfb.Update(Driving(-1380.0)); // 1200
    EXPECT_EQ(count + 1, Sent(FFB_SLOT_STEER).size());

    // An infinite load does not hold the wheel at full force afterwards.
    mFfb.Update(Driving(std::numeric_limits<double>::infinity()));
    // The average feeds on its own last value, so a non-finite one would never leave it; it goes
    // back to 0 and the next load counts in full.
    EXPECT_EQ(0.0f, mFfb.mSmoothedSteer);
    mFfb.Update(Driving(-1150.0));
    EXPECT_EQ(1000, LastSent(FFB_SLOT_STEER).mOffset);
}

TEST_F(ForceFeedbackTest, RumbleStripsStartPullRestartAndStop)
{
    gPlrFile.FFB_rumble_strip_freq_mult.Set(1.0f);
    // With a threshold of 0 even an unchanged value is sent, so each update on the strip adds one
    // record to count.
    gPlrFile.FFB_rumble_strip_update_thresh.Set(0.0f);
    gPlrFile.FFB_rumble_strip_pull_factor.Set(1.0f);
    gPlrFile.FFB_rumble_strip_magnitude.Set(0.35f);
    mFfb.Setup();
    struct Case
    {
        int32_t terrain[4];
        int32_t offset;
    };
    // 28 is the terrain value that rumbles. Wheel 0 alone pulls with the full 0.35 x 10000 = 3500,
    // wheel 3 the other way with a quarter of it, 875, and with all four on the strip the pulls
    // cancel.
    const Case cases[] = {
        {{28, 0, 0, 0}, 3500},
        {{0, 0, 0, 28}, -875},
        {{28, 28, 28, 28}, 0},
    };
    for (const Case& c : cases)
    {
        ForceFeedbackFrame frame;
        // Only wheel 1 turns, though in the first two cases another wheel is on the strip: the
        // period does not need the spin of the wheel that rumbles.
        frame.mSpin[1] = 100.0f;
        std::copy(std::begin(c.terrain), std::end(c.terrain), frame.mTerrain);
        mHaptics.mRecords.clear();
        mFfb.Update(frame); // onto the strip: started again with what it holds
        std::vector<HapticRecord> sent = Sent(FFB_SLOT_RUMBLE);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(1, sent[0].mValue);
        mFfb.Update(frame);
        mFfb.Update(frame);
        sent = Sent(FFB_SLOT_RUMBLE);
        ASSERT_EQ(3u, sent.size());
        // One turn at 100 rad/s takes 2 x pi / 100 s, which is 62831 whole microseconds. The first
        // record only restarts the effect with its old values, so the new ones are read from the
        // second, and the pull from the third.
        EXPECT_EQ(62831, sent[1].mValues.mPeriodic.mPeriod);
        EXPECT_EQ(3500, sent[1].mValues.mPeriodic.mMagnitude);
        EXPECT_EQ(c.offset, sent[2].mValues.mPeriodic.mOffset);
        mFfb.Update(ForceFeedbackFrame{});
        EXPECT_EQ(1u, mHaptics.Calls(HCALL_STOP).size());
        // A second frame off the strip must not stop the effect again.
        mFfb.Update(ForceFeedbackFrame{});
        EXPECT_EQ(1u, mHaptics.Calls(HCALL_STOP).size());
    }

    // A multiplier of 0 idles the effect: period 1000000, magnitude 0.
    gPlrFile.FFB_rumble_strip_freq_mult.Set(0.0f);
    mFfb.Setup();
    ForceFeedbackFrame frame;
    frame.mSpin[1] = 100.0f;
    frame.mTerrain[0] = 28;
    mFfb.Update(frame);
    mFfb.Update(frame);
    const HapticPeriodic idle = LastSent(FFB_SLOT_RUMBLE);
    EXPECT_EQ(1000000, idle.mPeriod);
    EXPECT_EQ(0, idle.mMagnitude);
}

TEST_F(ForceFeedbackTest, JoltsFollowTheCollisionsInTheCarsFrame)
{
    mFfb.Setup();
    struct Case
    {
        int32_t brakeOnSteer;
        int32_t direction0;
        int32_t direction1;
    };
    // With the brake effects on the steering axis the jolt has a single direction, 1. Otherwise it
    // has two, taken from the force: x 10000 stays 10000 and z -5000 becomes 5000.
    for (const Case& c : {Case{1, 1, 0}, Case{0, 10000, 5000}})
    {
        gPlrFile.FFB_brake_fx_on_steer_axis.Set(c.brakeOnSteer);
        mHaptics.mRecords.clear();
        mFfb.AddImpulse({10000.0, 0.0, -5000.0}, {});
        ForceFeedbackFrame frame;
        frame.mHasBody = true;
        mFfb.Update(frame);
        const std::vector<HapticRecord> sent = Sent(FFB_SLOT_JOLT);
        ASSERT_EQ(1u, sent.size());
        // The force is sqrt(10000² + 5000²) = 11180, and 11180 x 0.15 gives 1677.
        EXPECT_EQ(1677, sent[0].mValues.mConstant); // |F| x 1.5 x 0.1
        EXPECT_EQ(c.direction0, sent[0].mValues.mDirections[0]);
        if (c.brakeOnSteer == 0)
        {
            EXPECT_EQ(c.direction1, sent[0].mValues.mDirections[1]);
        }
        const std::vector<HapticRecord> starts = mHaptics.Calls(HCALL_START);
        ASSERT_EQ(1u, starts.size());
        // The jolt plays once per collision, unlike the other effects, which are started with an
        // infinite count.
        EXPECT_EQ(1, starts[0].mValue);
        // Update uses up the collected force, so the same frame sent again below finds nothing to
        // play.
        EXPECT_EQ(0.0, mFfb.mForce.x);
        // No collision, no jolt.
        mFfb.Update(frame);
        EXPECT_EQ(1u, mHaptics.Calls(HCALL_START).size());
    }
}

TEST_F(ForceFeedbackTest, AnAssistedCarWithoutMimicryFeelsNothing)
{
    gPlrFile.FFB_steer_vibe_freq_mult.Set(1.0f);
    mFfb.Setup();
    // The frame and the impulse give every effect a cause: a full steering load, a rumble strip
    // under a turning wheel, the engine and a collision. Silence can then only come from the
    // assistance.
    ForceFeedbackFrame frame = Driving(-11500.0);
    frame.mAssisted = true;
    frame.mSpin[1] = 100.0f;
    frame.mTerrain[0] = 28;
    frame.mEngineRate = 500.0f;
    // Setup starts effects itself, so its calls are cleared before the check that nothing starts.
    mHaptics.mRecords.clear();
    mFfb.AddImpulse({1000.0, 0.0, 0.0}, {});
    mFfb.Update(frame);
    for (const HapticRecord& record : mHaptics.Calls(HCALL_SET_PARAMETERS))
    {
        EXPECT_EQ(0, record.mValues.mPeriodic.mMagnitude) << record.mEffect;
        EXPECT_EQ(0, record.mValues.mPeriodic.mOffset) << record.mEffect;
    }
    EXPECT_TRUE(Sent(FFB_SLOT_JOLT).empty());
    EXPECT_TRUE(Sent(FFB_SLOT_RUMBLE).empty());
    EXPECT_TRUE(mHaptics.Calls(HCALL_START).empty());

    // Mimicking, the wheel is pulled towards the assistance's steering.
    gPlrFile.CONTROL_mimic_steering.Set(1);
    // The gap from position to target is 0.75 - 0.5 = 0.25, and the force sent for it is half of
    // the full 10000. The load in the frame, which would give +10000, plays no part.
    frame.mSteering = 0.25f; // target 0.75
    frame.mSteerRight = 0.0f; // position 0.5
    mFfb.Update(frame);
    EXPECT_EQ(-5000, LastSent(FFB_SLOT_STEER).mOffset);
    // The player file is global, so the option is switched off again for the tests that follow.
    gPlrFile.CONTROL_mimic_steering.Set(0);
}

} // namespace
} // namespace qorv
