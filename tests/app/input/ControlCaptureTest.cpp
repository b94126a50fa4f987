// The controls page's capture of the control to bind: axes moved from where they rest, buttons,
// hats and keys, over three scripted controllers.
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/ScriptedInputDevices.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Scripts controller axes, buttons, hats and keys, then checks which one a capture reports. Each
// test writes raw state into the scripted devices, a poll carries it into the input object, and
// the capture judges that polled state. A capture begins with a start call while the controls
// rest; later calls compare against that position. Controller state persists between calls until a
// test clears it.
class ControlCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three controllers and their hats must exist before the input object is given the
        // devices and set up; the count check below stops a test from running with fewer.
        mDevices.mControllers.resize(3);
        for (ScriptedController& controller : mDevices.mControllers)
            controller.mCaps.mHats = 1;
        mInput.SetDevices(&mDevices);
        mInput.Setup();
        mInput.Init();
        ASSERT_EQ(3, mInput.mJoystickCount);
    }

    // Returns a reference, so a write here reaches the capture at the next poll. Controllers count
    // from zero: State(1) is the one named JOY2.
    ControllerState& State(int32_t controller) { return mDevices.mControllers[controller].mState; }
    // One frame's poll, then the capture; the identifier, or -1 when nothing was captured.
    int32_t Capture(bool start)
    {
        mInput.Update(1.0f / 60.0f);
        const char* name = nullptr;
        int32_t identifier = -1;
        if (!mInput.CaptureHardwareControl(name, identifier, start))
            return -1;
        EXPECT_STREQ(HWCatalogue::Name(identifier), name);
        return identifier;
    }

    // Declared before the input object, which holds a pointer to it, so it is destroyed after it.
    ScriptedInputDevices mDevices;
    HWInput mInput;
};

TEST_F(ControlCaptureTest, AnAxisIsCapturedByItsMoveAndTellsWhereItRests)
{
    struct Case
    {
        const char* what;
        AxisRange range;
        int32_t rest, moved;
        int32_t identifier;
        float center;
    };
    // In the captured cases identifier 1 is a move upwards and 2 a move downwards. The stored
    // centre is snapped rather than measured: a rest of 1311 / 65535, about 0.02, gives 0.0, and
    // 64224 / 65535, about 0.98, gives 1.0.
    const Case cases[] = {
        {"pedal 2 % to 60 %", {0, 65535}, 1311, 39321, 1, 0.0f},
        {"wheel 50 % to 90 %", {0, 65535}, 32767, 58981, 1, 0.5f},
        {"wheel 50 % to 10 %", {0, 65535}, 32767, 6553, 2, 0.5f},
        {"pedal 98 % to 40 %", {0, 65535}, 64224, 26214, 2, 1.0f},
        // 11744051 / 2^25 is the float nearest 0.35: a move of exactly 35 % is no capture.
        {"exactly 35 %", {0, 33554432}, 0, 11744051, -1, 0.25f},
        {"just over 35 %", {0, 33554432}, 0, 11744052, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        mDevices.mControllers[0].mRanges[0] = c.range;
        mInput.RecreateDevices();
        // No captured case expects 0.25, so finding it afterwards proves that neither the start
        // call nor a rejected move wrote the centre.
        gPlrFile.CONTROL_axis_center[0].Set(0.25f);
        State(0).mAxes[0] = c.rest;
        EXPECT_EQ(-1, Capture(true)) << c.what;
        State(0).mAxes[0] = c.moved;
        EXPECT_EQ(c.identifier, Capture(false)) << c.what;
        EXPECT_FLOAT_EQ(c.center, gPlrFile.CONTROL_axis_center[0].Get()) << c.what;
    }
}

TEST_F(ControlCaptureTest, TheLastMatchWinsButtonsAfterAxesAndControllerThreeLast)
{
    EXPECT_EQ(-1, Capture(true));
    // Two buttons: the higher one.
    State(0).mButtons[3] = 0x80;
    State(0).mButtons[9] = 0x80;
    EXPECT_EQ(J1_BTN01 + 9, Capture(false));
    // A button held while an axis of the same controller moves.
    State(0).mButtons[3] = 0;
    State(0).mAxes[1] = 65535;
    // Button 9 is still down from the step before, so it wins over the axis that has just moved.
    EXPECT_EQ(J1_BTN01 + 9, Capture(false));
    // Anything on controller 3 beats controller 1.
    State(2).mAxes[2] = 65535;
    EXPECT_EQ(HWCatalogue::AxisHalfId(2, 2, false), Capture(false));
    State(0) = ControllerState{};
    State(2) = ControllerState{};
    // With both controllers cleared, a new start takes fresh rest positions; otherwise controller
    // 3's axis would still beat the hat tested next.
    EXPECT_EQ(-1, Capture(true));

    // Hats by exact match only.
    State(1).mHats[0] = 4500;
    // 4500 is a diagonal, in hundredths of a degree, and matches no direction; 9000 is right.
    EXPECT_EQ(-1, Capture(false));
    State(1).mHats[0] = 9000;
    EXPECT_EQ(HWCatalogue::HatDirectionId(1, 0, 1), Capture(false));
    EXPECT_STREQ("JOY2 P0R", HWCatalogue::Name(HWCatalogue::HatDirectionId(1, 0, 1)));
}

TEST_F(ControlCaptureTest, KeysAreCapturedWhileTheControlsOwnTheKeyboard)
{
    struct Case
    {
        int32_t key;
        uint32_t mask;
        bool captured;
        const char* name;
        // Checked for every row, captured or not, as the two results are independent: key 183 is
        // captured yet filters to -1, while key 100 is not captured and passes unchanged.
        int32_t filtered;
    };
    const Case cases[] = {
        {30, 1, true, "    A", 30},       {30, 4, false, "", 30},     {1, 1, true, "  ESC", 89},
        {183, 1, true, "PRT SCR", -1},    {100, 1, false, "", 100},   {128, 1, false, "", 128},
        {129, 1, true, "    --", 129},    {220, 1, false, "", 220},   {200, 1, true, "   UP", 200},
        {71, 1, true, " KP 7", -1},       {88, 1, true, "  F12", -1}, {54, 1, true, "RT_SHFT", -1},
    };
    EXPECT_EQ(-1, Capture(true));
    for (const Case& c : cases)
    {
        mInput.mKeyboard.mEnabledKeyMask = c.mask;
        mDevices.SetKey(c.key, true);
        mInput.Update(1.0f / 60.0f);
        const char* name = "";
        BindingValue binding{};
        EXPECT_EQ(c.captured, mInput.CaptureControl(name, binding, false)) << c.key;
        if (c.captured)
        {
            EXPECT_EQ(HWControl::KIND_KEY, binding.mKind);
            EXPECT_EQ(c.key, binding.mCode);
            EXPECT_STREQ(c.name, name);
        }
        EXPECT_EQ(c.filtered, HWInput::FilterBindableKey(c.key)) << c.key;
        mDevices.SetKey(c.key, false);
        // Polls the release too, so that this key is not still down in the next case.
        mInput.Update(1.0f / 60.0f);
    }

    // A controller's control comes before a key.
    mInput.mKeyboard.mEnabledKeyMask = 1;
    mDevices.SetKey(30, true);
    State(1).mButtons[0] = 0x80;
    mInput.Update(1.0f / 60.0f);
    const char* name = "";
    BindingValue binding{};
    ASSERT_TRUE(mInput.CaptureControl(name, binding, false));
    EXPECT_EQ(HWControl::KIND_DIGITAL, binding.mKind);
    EXPECT_EQ(J2_BTN01, binding.mCode);
    EXPECT_STREQ("JOY2 B1", name);
}

} // namespace
} // namespace qorv
