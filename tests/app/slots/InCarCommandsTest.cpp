/*
 * Tests one frame of in-car commands at a time: scripted keys, controls and mouse go into the
 * global input object, DynMan::HandleInCarCommands runs, and the results are read from the
 * player's options, the message center and the car's control. Everything passes through globals,
 * so the fixtures set a known state before a test and put values back afterwards. Keys given to
 * Frame last one call, while controls, key states and mouse buttons persist until changed. The
 * later tests check how a file name is built from vehicle and track, and that looking back blocks
 * mouse adjustments.
 */
#include "app/support/CameraFixture.h"
#include "app/support/RaceField.h"

#include "app/camera/CamMan.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

// The player's car in slot 0, viewed from its cockpit, and a scripted keyboard and mouse.
class InCarCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        gDynMan.mLocalPlayer = true;
        // View mode 1 is the cockpit. The seat keys work only in this view, as the seat test shows
        // by switching to 0.
        gSlots[0].mVehicle.mGraphics.mViewMode = 1;
        for (int32_t& level : gPlrFile.mAidLevels)
            level = 2;
        gMessageCenter.Clear();
        ClearInput();
    }
    void TearDown() override
    {
        ClearInput();
        // FLT_MAX means that no hand-over is pending. A finite time left here would carry over
        // into the next test, because gDynMan outlives the fixture.
        gDynMan.mDriveHandOverTime = FLT_MAX;
        gDynMan.mMouseLatchLeft = false;
        gDynMan.mMouseLatchRight = false;
        gOptions.SetMenuMode(false);
        gSlots[0].mVehicle.mGraphics.mViewMode = 0;
        gSimClock.mTime = 0.0;
        gMessageCenter.Clear();
        gPlrFile.ApplyAidRestrictions(false);
    }
    static void ClearInput()
    {
        gHWInput.mKeyboard.mPressedKeys.clear();
        for (uint8_t& key : gHWInput.mKeyboard.mKeyState)
            key = 0;
        for (int32_t function = 0; function < CF_MAXIMUM; ++function)
            gHWInput.SetControl(function, 0);
        for (int32_t& button : gHWInput.mMouse.mButtons)
            button = 0;
        gHWInput.mMouse.mY = 0;
    }
    // One frame with these keys pressed.
    static void Frame(std::vector<uint16_t> pressed = {})
    {
        gHWInput.mKeyboard.mPressedKeys = std::move(pressed);
        gDynMan.HandleInCarCommands();
        // Cleared after the call so that a press counts for one frame only. The entries of
        // mKeyState are left alone, so a key held there stays held.
        gHWInput.mKeyboard.mPressedKeys.clear();
    }
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (int32_t index = 0; index < MSG_MAXIMUM; ++index)
        {
            if (gMessageCenter.GetEntry(index).IsLive())
                texts.emplace_back(gMessageCenter.GetEntry(index).mText);
        }
        return texts;
    }

    // Constructed before SetUp runs and destroyed after TearDown, so both can work on the field.
    test::RaceField mField{2};
};

TEST_F(InCarCommandsTest, FunctionKeysStepTheirAids)
{
    gPlrFile.DRIVEAIDS_shift_mode.Set(0);
    gPlrFile.DRIVEAIDS_throttle_control.Set(0);
    gPlrFile.DRIVEAIDS_invulnerability.Set(0);
    struct Case
    {
        uint8_t key;
        const PFDataInt* option;
        int32_t stored;
        const char* text;
    };
    // The cases run in order and each starts from the value the previous one left. The gearbox
    // toggles between 0 and 3, traction control cycles 0, 1, 2, 0, and for damage a stored 1 means
    // that damage is off.
    const Case cases[] = {
        {0x40, &gPlrFile.DRIVEAIDS_shift_mode, 3, "Automatic Gearbox: On"},
        {0x40, &gPlrFile.DRIVEAIDS_shift_mode, 0, "Automatic Gearbox: Off"},
        {0x41, &gPlrFile.DRIVEAIDS_throttle_control, 1, "Traction Control: Low"},
        {0x41, &gPlrFile.DRIVEAIDS_throttle_control, 2, "Traction Control: High"},
        {0x41, &gPlrFile.DRIVEAIDS_throttle_control, 0, "Traction Control: Off"},
        {0x3F, &gPlrFile.DRIVEAIDS_invulnerability, 1, "Damage: Off"},
        {0x3F, &gPlrFile.DRIVEAIDS_invulnerability, 0, "Damage: On"},
    };
    for (const Case& c : cases)
    {
        Frame({c.key});
        EXPECT_EQ(c.option->Get(), c.stored) << c.text;
        // Exactly one live message is expected, so a new text must replace the one from the
        // previous key press instead of joining it.
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.text}));
    }
    // Other keys step nothing.
    Frame({0x44, 0x3A});
    EXPECT_EQ(gPlrFile.DRIVEAIDS_throttle_control.Get(), 0);
}

TEST_F(InCarCommandsTest, AHandOverCountsDownAndThenHappens)
{
    gSimClock.mTime = 100.0;
    struct Case
    {
        float dueIn;
        const char* text;
    };
    // The remaining time is rounded up to whole seconds: 3.2 shows as 4, and 0.3 shows as 1 with
    // the singular word.
    const Case cases[] = {{3.2f, "AI Control: 4 seconds"}, {0.3f, "AI Control: 1 second"}};
    for (const Case& c : cases)
    {
        gDynMan.mDriveHandOverTime = 100.0f + c.dueIn;
        Frame();
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.text}));
        EXPECT_EQ(gDynMan.mDriveHandOverTime, 100.0f + c.dueIn);
    }
    // Past its time the AI takes the car and the countdown goes.
    gSimClock.mTime = 100.5;
    Frame();
    EXPECT_EQ(gSlots[0].mVehicle.GetControl(), CONTROL_AI);
    EXPECT_EQ(gDynMan.mDriveHandOverTime, FLT_MAX);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(InCarCommandsTest, OpeningTheMenusDropsAPendingHandOver)
{
    gSimClock.mTime = 100.0;
    gDynMan.mDriveHandOverTime = 103.0f;
    gOptions.SetMenuMode(true);
    Frame();
    EXPECT_EQ(gDynMan.mDriveHandOverTime, FLT_MAX);
    gOptions.SetMenuMode(false);
    // This is past the dropped time of 103, so a hand-over that was still pending would now give
    // the car to the AI.
    gSimClock.mTime = 104.0;
    Frame();
    EXPECT_EQ(gSlots[0].mVehicle.GetControl(), CONTROL_PLAYER);
}

TEST_F(InCarCommandsTest, TheSeatStopsAtTheTopOfItsRange)
{
    PFDataFloat& up = gPlrFile.GRAPHIC_seat_adjustment_up;
    // One frame moves the seat by 0.01, so 0.495 would reach 0.505 and is held at 0.5. The later
    // step down from 0.5 to 0.49 shows the full step.
    up.Set(0.495f);
    gHWInput.SetControl(CF_ADJUST_SEAT_UP, 1);
    Frame();
    EXPECT_FLOAT_EQ(up.Get(), 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(up.Get(), 0.5f);
    // Controls persist between frames, so up is released before down is pressed; otherwise both
    // would be active.
    gHWInput.SetControl(CF_ADJUST_SEAT_UP, 0);
    gHWInput.SetControl(CF_ADJUST_SEAT_DOWN, 1);
    Frame();
    EXPECT_FLOAT_EQ(up.Get(), 0.49f);
    // Outside the cockpit view the keys do nothing.
    gSlots[0].mVehicle.mGraphics.mViewMode = 0;
    Frame();
    EXPECT_FLOAT_EQ(up.Get(), 0.49f);
}

TEST_F(InCarCommandsTest, TheFieldOfViewFollowsTheMouseFromThePressPoint)
{
    PFDataFloat& fov = gPlrFile.GRAPHIC_fov_multiplier;
    fov.Set(1.0f);
    gHWInput.mKeyboard.mKeyState[29] = HWInput::kKeyFired;
    gHWInput.mMouse.mButtons[0] = 1;
    gHWInput.mMouse.mY = 300;
    // The first frame with the button down only latches y 300 as the reference point and changes
    // nothing.
    Frame();
    EXPECT_FLOAT_EQ(fov.Get(), 1.0f);
    gHWInput.mMouse.mY = 290;
    // The mouse is 10 above the press point and stays there, yet both frames count: each takes off
    // 0.0025, which gives 0.995.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(fov.Get(), 0.995f);
    // Back at the press point the offset is zero, so the value holds, although the mouse moved by
    // 10 since the last frame.
    gHWInput.mMouse.mY = 300;
    Frame();
    EXPECT_FLOAT_EQ(fov.Get(), 0.995f);
    // A new press latches a new point; Left Shift alone resets the multiplier.
    gHWInput.mMouse.mButtons[0] = 0;
    Frame();
    EXPECT_FALSE(gDynMan.mMouseLatchLeft);
    gHWInput.mKeyboard.mKeyState[29] = 0;
    gHWInput.mKeyboard.mKeyState[42] = HWInput::kKeyFired;
    gHWInput.mMouse.mButtons[0] = 1;
    Frame();
    EXPECT_FLOAT_EQ(fov.Get(), 1.0f);
}

TEST_F(InCarCommandsTest, TheMouseMovesTheSeatUnlessItDrives)
{
    PFDataFloat& aft = gPlrFile.GRAPHIC_seat_adjustment_aft;
    for (int32_t mouseThrottle : {1, 0})
    {
        gPlrFile.CONTROL_mouse_throttle.Set(mouseThrottle);
        aft.Set(0.0f);
        // The button stays down between the two passes, so the latch is cleared by hand to make
        // the next frame a new press.
        gDynMan.mMouseLatchLeft = false;
        gHWInput.mMouse.mButtons[0] = 1;
        gHWInput.mMouse.mY = 300;
        Frame();
        gHWInput.mMouse.mY = 320;
        Frame();
        // With the mouse as throttle the drag is ignored. Otherwise the single frame at 320 adds
        // 0.0025.
        EXPECT_FLOAT_EQ(aft.Get(), mouseThrottle != 0 ? 0.0f : 0.0025f) << mouseThrottle;
    }
}

} // namespace

namespace
{

TEST(SptFileNameTest, TheNameStaysOneFileName)
{
    struct Case
    {
        const char* vehicle;
        const char* track;
        const char* expected;
    };
    // Directories and extension are cut from the vehicle, while separators and colons in the track
    // become underscores, so "C:\track" gives "C__track". Null names count as empty, leaving only
    // the joining dot and ".spt".
    const Case cases[] = {
        {"Falcon_17.car", "Eastmoor GP", "Falcon_17.Eastmoor GP.spt"},
        {"GAMEDATA\\TEAMS\\Works\\Falcon_17.veh", "Eastmoor", "Falcon_17.Eastmoor.spt"},
        {"..\\..\\evil.car", "x", "evil.x.spt"},
        {"../up/../car.veh", "..\\..\\Windows", "car..._.._Windows.spt"},
        {"NoExtension", "C:\\track", "NoExtension.C__track.spt"},
        {nullptr, nullptr, "..spt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DynMan::SptFileName(c.vehicle, c.track), c.expected) << c.expected;
}

// The mouse leaves the view and the seat alone while the onboard camera looks back.
class InCarCommandsLookingBackTest : public test::CameraFixture
{
protected:
    void TearDown() override
    {
        gHWInput.SetControl(CF_LOOK_BEHIND, 0);
        gHWInput.mKeyboard.mKeyState[29] = 0;
        gHWInput.mMouse.mButtons[0] = 0;
        gHWInput.mMouse.mY = 0;
        gDynMan.mMouseLatchLeft = false;
        gPlrFile.GRAPHIC_allow_mouse_fov_adjustment.Set(mFovAllowed);
        gPlrFile.GRAPHIC_allow_mouse_seat_adjustment.Set(mSeatAllowed);
        // The base class tears down last, after the options and input changed here are back in
        // place.
        CameraFixture::TearDown();
    }
    // Presses at y 300 and drags to 320 over two frames; the changes of the FOV multiplier
    // (Left Ctrl held) or of the seat's aft adjustment.
    static float Drag(bool fov)
    {
        PFDataFloat& option = fov ? gPlrFile.GRAPHIC_fov_multiplier : gPlrFile.GRAPHIC_seat_adjustment_aft;
        option.Set(fov ? 1.0f : 0.0f);
        const float before = option.Get();
        gDynMan.mMouseLatchLeft = false;
        gHWInput.mKeyboard.mKeyState[29] = fov ? HWInput::kKeyFired : 0;
        gHWInput.mMouse.mButtons[0] = 1;
        gHWInput.mMouse.mY = 300;
        gDynMan.HandleInCarCommands();
        gHWInput.mMouse.mY = 320;
        gDynMan.HandleInCarCommands();
        gHWInput.mMouse.mButtons[0] = 0;
        // The frame with the button up ends the drag and adds no change, so the result comes from
        // the one frame at 320.
        gDynMan.HandleInCarCommands();
        return option.Get() - before;
    }

    // Read when the fixture is constructed, before the test body overwrites both options, so
    // TearDown can restore the earlier values.
    int32_t mFovAllowed = gPlrFile.GRAPHIC_allow_mouse_fov_adjustment.Get();
    int32_t mSeatAllowed = gPlrFile.GRAPHIC_allow_mouse_seat_adjustment.Get();
};

TEST_F(InCarCommandsLookingBackTest, TheMouseMovesNeitherViewNorSeatWhileLookingBack)
{
    gDynMan.mLocalPlayer = true;
    gPlrFile.GRAPHIC_allow_mouse_fov_adjustment.Set(1);
    gPlrFile.GRAPHIC_allow_mouse_seat_adjustment.Set(1);
    // A mouse that drives does not move the seat, so this must be off for the forward passes to
    // show any change.
    gPlrFile.CONTROL_mouse_throttle.Set(0);
    gPlrFile.CONTROL_mouse_brakes.Set(0);
    gCamMan.SelectCamera(VCAM_COCKPIT, 0);
    // The second forward pass shows that the block ends with the look back and leaves nothing
    // behind.
    for (const bool back : {false, true, false})
    {
        gHWInput.SetControl(CF_LOOK_BEHIND, back ? 1 : 0);
        // The camera takes up the control in its update, so this must run before the state is
        // checked and the mouse is dragged.
        gCamMan.Update();
        ASSERT_EQ(back, gCamMan.IsRearLookActive());
        EXPECT_NEAR(Drag(true), back ? 0.0f : 0.0025f, 1e-6f) << back;
        EXPECT_NEAR(Drag(false), back ? 0.0f : 0.0025f, 1e-6f) << back;
    }
}

} // namespace
