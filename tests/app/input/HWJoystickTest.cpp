#include "app/input/HWInput.h"
#include "platform/ScriptedInputDevices.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// One scripted controller set up with the given calibration on axis 0.
class HWJoystickTest : public ::testing::Test
{
protected:
    void SetUp() override { mDevices.mControllers.resize(1); }

    void Calibrate(float curve, float deadZone, float centre, AxisRange range = {0, 65535})
    {
        mDevices.mControllers[0].mRanges[0] = range;
        ASSERT_EQ(0, mJoystick.Setup(mDevices, 0));
        mJoystick.SetAxisParams(0, curve, deadZone, centre);
    }
    float Read(int32_t raw)
    {
        mDevices.mControllers[0].mState.mAxes[0] = raw;
        bool lost = false;
        EXPECT_TRUE(mJoystick.Poll(10.0, mLastAttempt, lost));
        return mJoystick.mValue[0];
    }

    ScriptedInputDevices mDevices;
    HWJoystick mJoystick;
    double mLastAttempt = -HWJoystick::kReacquireInterval;
};

TEST_F(HWJoystickTest, AxesCalibrateByDeadZoneCurveAndCentre)
{
    struct Case
    {
        float curve, deadZone, centre;
        AxisRange range;
        int32_t raw;
        float value;
    };
    const Case cases[] = {
        // Range 0..65535, dead zone 0.1: 29490.75..36044.25 read 0, the ends -1 and +1.
        {1.0f, 0.1f, 0.5f, {0, 65535}, 29491, 0.0f},
        {1.0f, 0.1f, 0.5f, {0, 65535}, 36044, 0.0f},
        {1.0f, 0.1f, 0.5f, {0, 65535}, 65535, 1.0f},
        {1.0f, 0.1f, 0.5f, {0, 65535}, 0, -1.0f},
        {1.0f, 0.1f, 0.5f, {0, 65535}, 1, -1.0f},
        // Curve 0 at a linear 0.5 gives 0.25, curve 2 gives 0.75.
        {0.0f, 0.0f, 0.0f, {0, 1000}, 500, 0.25f},
        {2.0f, 0.0f, 0.0f, {0, 1000}, 500, 0.75f},
        // A pedal resting at its minimum reads -1 only at a raw 0.
        {1.0f, 0.0f, 0.0f, {0, 1000}, 0, -1.0f},
        {1.0f, 0.0f, 0.0f, {0, 1000}, 1, 0.001f},
        // A zero-width range reads 0.
        {1.0f, 0.0f, 0.5f, {500, 500}, 500, 0.0f},
        // A raw 0 in the middle of a signed range is the centre, not the far end.
        {1.0f, 0.0f, 0.5f, {-1000, 1000}, 0, 0.0f},
        {1.0f, 0.0f, 0.5f, {-1000, 1000}, -1000, -1.0f},
    };
    for (const Case& c : cases)
    {
        Calibrate(c.curve, c.deadZone, c.centre, c.range);
        EXPECT_NEAR(c.value, Read(c.raw), 1e-4f)
            << c.raw << " curve " << c.curve << " range " << c.range.mMinimum;
    }
}

TEST_F(HWJoystickTest, HatsAndAvailabilityMask)
{
    mDevices.mControllers[0].mCaps.mHats = 2;
    ScriptedInputDevices& devices = mDevices;
    HWInput input;
    input.SetDevices(&devices);
    ASSERT_EQ(0, input.mJoysticks[0].Setup(devices, 0));
    input.mJoystickCount = 1;
    EXPECT_EQ(HWJoystick::kPresentMask | 0x80u | 0x100u, input.mJoysticks[0].mMask);

    struct Case
    {
        uint32_t hat0;
        uint32_t hat2;
        int32_t lit; // identifier of the one direction set, 0 for none
    };
    for (const Case& c :
         {Case{9000, 0, 100}, Case{4500, 0, 0}, Case{ControllerState::kHatCentred, 0, 0}, Case{0, 0, 99}})
    {
        mDevices.mControllers[0].mState.mHats[0] = c.hat0;
        mDevices.mControllers[0].mState.mHats[2] = c.hat2; // hat 2 is not present: never matched
        input.PollDevices(1.0f / 60.0f);
        for (int32_t h = 0; h < 4; ++h)
        {
            for (int32_t d = 0; d < 4; ++d)
            {
                const HWDigitalRecord& record = input.mCatalogue.HatDirection(0, h, d);
                EXPECT_EQ(record.mId == c.lit ? 1 : 0, record.mValue) << record.mId << " at " << c.hat0;
            }
        }
    }
    EXPECT_STREQ("JOY1 P0R", HWCatalogue::Name(100));
}

TEST_F(HWJoystickTest, ALostControllerReadsNeutralAndIsTriedOnceInThreeSeconds)
{
    HWInput input;
    input.SetDevices(&mDevices);
    ASSERT_EQ(0, input.mJoysticks[0].Setup(mDevices, 0));
    ScriptedController& pad = mDevices.mControllers[0];
    pad.mState.mAxes[0] = 65535;
    pad.mState.mButtons[3] = 0x80;
    input.PollDevices(0.5f);
    ASSERT_FLOAT_EQ(1.0f, input.mCatalogue.AxisHalf(0, 0, false).mValue);

    // Not acquired on every read for two seconds: one attempt, neutral values, no mask.
    pad.mAcquireResult = InputResult::NotAcquired;
    pad.mReadResults.assign(200, InputResult::NotAcquired);
    const int32_t acquires = pad.mAcquires;
    for (int poll = 0; poll < 4; ++poll)
        input.PollDevices(0.5f);
    EXPECT_EQ(acquires + 1, pad.mAcquires);
    EXPECT_FLOAT_EQ(0.0f, input.mCatalogue.AxisHalf(0, 0, false).mValue);
    EXPECT_EQ(0, input.mCatalogue.Button(0, 3).mValue);
    EXPECT_FALSE(input.IsJoystickAttached(0));

    // Back: the next attempt, 3 s on, reads it again.
    pad.mReadResults.clear();
    pad.mReadResults.push_back(InputResult::NotAcquired);
    pad.mAcquireResult = InputResult::Ok;
    for (int poll = 0; poll < 3; ++poll)
        input.PollDevices(0.5f);
    EXPECT_TRUE(input.IsJoystickAttached(0));
    EXPECT_FLOAT_EQ(1.0f, input.mCatalogue.AxisHalf(0, 0, false).mValue);
}

TEST_F(HWJoystickTest, OnlyThreeControllersAreKeptAndASecondSetupCreatesNothing)
{
    mDevices.mControllers.resize(4);
    mDevices.mControllers[3].mName = "Fourth";
    HWInput input;
    input.SetDevices(&mDevices);
    input.Setup();
    EXPECT_EQ(3, input.mJoystickCount);
    EXPECT_EQ(nullptr, input.GetJoystickName(3));
    for (int32_t j = 0; j < 3; ++j)
        EXPECT_STREQ("Scripted Controller", input.GetJoystickName(j));
    EXPECT_EQ(0, mDevices.mControllers[3].mOpens);
    input.Setup();
    EXPECT_EQ(1, mDevices.mCreates);

    // With one attached the count stays 1; a failed creation is tried again next time.
    ScriptedInputDevices one;
    one.mControllers.resize(1);
    one.mCreateSucceeds = false;
    HWInput second;
    second.SetDevices(&one);
    EXPECT_EQ(-1, second.Setup());
    one.mCreateSucceeds = true;
    second.Setup();
    EXPECT_EQ(2, one.mCreates);
    EXPECT_EQ(1, second.mJoystickCount);
}

} // namespace
} // namespace qorv
