/*
 * Holds keys or sets controller axes on an HWInput and checks the driving controls it returns for
 * a given time step. Step makes one call and returns the result, while the ramp state stays in
 * mInput.mDriving, so each call carries on from the last. Held keys move a value by rate times dt
 * up to its limit; analog values come through as they are. Gear requests depend on gPlrFile as
 * well, which outlives the fixture.
 */
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class DrivingRampsTest : public ::testing::Test
{
protected:
    // A control bound to a plus half of controller 1's axis (0..5) at value.
    void Analog(int32_t function, int32_t axis, float value)
    {
        // The value is stored in the catalogue's half after binding, and Update then copies it
        // into the control, so Step sees nothing until Update has run.
        HWAnalogRecord& half = mInput.mCatalogue.AxisHalf(0, axis, false);
        mInput.Control(function).Bind({1, half.mId}, 0, mInput.mKeyboard, mInput.mCatalogue);
        half.mValue = value;
        mInput.Control(function).Update(mInput.mKeyboard, false);
    }
    DrivingControls Step(float dt)
    {
        DrivingControls out;
        mInput.GetDrivingControls(dt, out);
        return out;
    }

    HWInput mInput;
};

TEST_F(DrivingRampsTest, KeyRampsAtBothStepTimes)
{
    struct Case
    {
        float dt;
        float throttleUp;   // per call with Accelerate held
        float throttleDown; // per call released with Brake held
        float clutchDown;
    };
    // The amounts are rates times dt: 5, 7.5 and 2 per second give 0.05, 0.075 and 0.02 at 0.01 s,
    // and 0.0125, 0.01875 and 0.005 at 1/400 s.
    for (const Case& c : {Case{0.01f, 0.05f, 0.075f, 0.02f}, Case{1.0f / 400.0f, 0.0125f, 0.01875f, 0.005f}})
    {
        mInput.mDriving = DrivingControls{};
        mInput.SetControl(CF_ACCELERATE, 1);
        EXPECT_NEAR(c.throttleUp, Step(c.dt).mThrottle, 1e-6f);
        EXPECT_NEAR(2.0f * c.throttleUp, Step(c.dt).mThrottle, 1e-6f);
        // Even at 1/400 s this adds up to 500 x 0.0125 = 6.25, so the value must stop at 1.
        for (int i = 0; i < 500; ++i)
            Step(c.dt);
        EXPECT_FLOAT_EQ(1.0f, Step(c.dt).mThrottle);
        mInput.SetControl(CF_ACCELERATE, 0);
        mInput.SetControl(CF_BRAKE, 1);
        const DrivingControls braking = Step(c.dt);
        EXPECT_NEAR(1.0f - c.throttleDown, braking.mThrottle, 1e-6f);
        EXPECT_NEAR(c.throttleUp, braking.mBrake, 1e-6f);
        mInput.SetControl(CF_BRAKE, 0);

        // A digital clutch presses at once and comes back at its rate.
        mInput.SetControl(CF_CLUTCH, 1);
        EXPECT_FLOAT_EQ(1.0f, Step(c.dt).mClutch);
        mInput.SetControl(CF_CLUTCH, 0);
        EXPECT_NEAR(1.0f - c.clutchDown, Step(c.dt).mClutch, 1e-6f);
    }
}

TEST_F(DrivingRampsTest, SteeringKeysTakeTheWheelBackFirst)
{
    struct Case
    {
        float start;
        bool left, right;
        float after;
    };
    // d = 0.2 x 0.01 x 10 = 0.02.
    for (const Case& c :
         {Case{0.5f, true, false, 0.42f}, Case{-0.5f, true, false, -0.52f}, Case{-0.5f, false, true, -0.42f},
          Case{0.01f, false, false, 0.0f}, Case{-0.01f, true, true, 0.0f}, Case{-1.0f, true, false, -1.0f}})
    {
        mInput.mDriving.mSteering = c.start;
        mInput.SetControl(CF_STEER_LEFT, c.left ? 1 : 0);
        mInput.SetControl(CF_STEER_RIGHT, c.right ? 1 : 0);
        // With d = 0.02, a key against the current lock returns 4d (0.5 to 0.42), and one along it
        // adds d (-0.5 to -0.52). No key or both keys centre the wheel without passing 0, and -1
        // is the limit.
        EXPECT_NEAR(c.after, Step(0.01f).mSteering, 1e-6f) << c.start << c.left << c.right;
    }
}

TEST_F(DrivingRampsTest, AnalogBindingsPassThrough)
{
    Analog(CF_STEER_LEFT, 0, 0.0f);
    Analog(CF_STEER_RIGHT, 1, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, Step(0.01f).mSteering);
    Analog(CF_STEER_LEFT, 0, 0.3f);
    Analog(CF_STEER_RIGHT, 1, 0.9f);
    // With both sides on axes the left one alone decides: 0.3 gives -0.3, and the right's 0.9 adds
    // nothing.
    EXPECT_FLOAT_EQ(-0.3f, Step(0.01f).mSteering);
    Analog(CF_ACCELERATE, 2, 0.7f);
    Analog(CF_BRAKE, 3, 0.2f);
    Analog(CF_HANDBRAKE, 4, 0.4f);
    Analog(CF_CLUTCH, 5, 0.6f);
    const DrivingControls out = Step(0.01f);
    EXPECT_FLOAT_EQ(0.7f, out.mThrottle);
    EXPECT_FLOAT_EQ(0.2f, out.mBrake);
    EXPECT_FLOAT_EQ(0.4f, out.mHandbrake);
    EXPECT_FLOAT_EQ(0.6f, out.mClutch);
}

TEST_F(DrivingRampsTest, GearRequests)
{
    // -2 means no gear is requested, -1 is reverse and 0 is neutral.
    EXPECT_EQ(-2, Step(0.01f).mGear);
    mInput.mGearControlsBound = true;
    mInput.SetControl(CF_THIRD_GEAR, 1);
    mInput.SetControl(CF_FIFTH_GEAR, 1);
    EXPECT_EQ(5, Step(0.01f).mGear);
    mInput.SetControl(CF_THIRD_GEAR, 0);
    mInput.SetControl(CF_FIFTH_GEAR, 0);
    mInput.SetControl(CF_REVERSE_GEAR, 1);
    EXPECT_EQ(-1, Step(0.01f).mGear);
    mInput.SetControl(CF_REVERSE_GEAR, 0);
    EXPECT_EQ(-2, Step(0.01f).mGear);
    // With this option on, letting go of the gear buttons asks for neutral instead of leaving the
    // gear alone.
    gPlrFile.CONTROL_gear_select_button_hold.Set(1);
    EXPECT_EQ(0, Step(0.01f).mGear);
    gPlrFile.CONTROL_gear_select_button_hold.Set(0);
}

} // namespace
} // namespace qorv
