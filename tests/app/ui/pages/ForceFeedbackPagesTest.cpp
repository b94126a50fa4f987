// The force-feedback widgets. Reversing the steering force: from the defaults the first toggle
// gives input max -11500 with pull -1.5, the next 11500 with 1.5, and the two signs then flip
// together, on the check box and the spin box alike. The device buttons and the device-type and
// effects spin boxes, including the values only a profile sets; the input restarts (counted on
// recorded force feedback) only with the menus over a running session.
#include "app/input/InputRestart.h"
#include "app/ui/pages/Options_FFBDeviceButton.h"
#include "app/ui/pages/Options_FFBProfileList.h"
#include "app/ui/pages/Options_FFBReverse.h"
#include "app/ui/pages/Options_FFBSpinBoxes.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/HapticRecorder.h"
#include "platform/ScriptedInputDevices.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The widgets write straight into the shared player profile. Resetting the steering maximum and
// the pull factor before each test gives the sign checks a known start of 11500 and 1.5.
class ForceFeedbackPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gPlrFile.FFB_steer_force_input_max.Reset();
        gPlrFile.FFB_rumble_strip_pull_factor.Reset();
    }
    void TearDown() override
    {
        // Menu mode is what lets a widget restart the input, so it must not stay on for the next
        // test.
        gGameState.mMenuMode = false;
        gPlrFile.FFB_device_type.Reset();
        gPlrFile.FFB_effects_level.Reset();
        gPlrFile.FFB_steer_force_input_max.Reset();
        gPlrFile.FFB_rumble_strip_pull_factor.Reset();
    }
};

// What one toggle must leave behind: the two stored values, the check box's state and the spin
// box's text. The two widgets read in opposite senses: with the signs reversed the check box is 0
// while the spin box says "ON".
struct Toggle
{
    float inputMax;
    float pull;
    int32_t checked;
    const char* shown;
};

// The rows run in sequence, each starting from the state the row before left. The third equals the
// first, which shows that two toggles bring back the start.
constexpr Toggle kToggles[] = {
    {-11500.0f, -1.5f, 0, "ON"},
    {11500.0f, 1.5f, 1, "OFF"},
    {-11500.0f, -1.5f, 0, "ON"},
};

TEST_F(ForceFeedbackPagesTest, CheckBoxFlipsBothSignsFromTheDefaults)
{
    Options_FFBReverseCheckBox box;
    // The box takes its state from the profile here; positive defaults give 1. After that PreClick
    // alone must keep mCheckState in step, as no further Update is made.
    box.Update();
    EXPECT_EQ(1, box.mCheckState);
    for (const Toggle& t : kToggles)
    {
        box.PreClick();
        EXPECT_FLOAT_EQ(t.inputMax, gPlrFile.FFB_steer_force_input_max.Get());
        EXPECT_FLOAT_EQ(t.pull, gPlrFile.FFB_rumble_strip_pull_factor.Get());
        EXPECT_EQ(t.checked, box.mCheckState);
    }
}

TEST_F(ForceFeedbackPagesTest, SpinBoxFlipsWithEitherArrowAndFollowsChangesElsewhere)
{
    Options_FFBReverseSpinBox box;
    box.OnPageEnter();
    EXPECT_EQ(std::string("OFF"), box.GetText());
    // The arrows go up, down, up while the expected values simply alternate, so the direction of a
    // step has no effect.
    bool up = true;
    for (const Toggle& t : kToggles)
    {
        box.Step(up);
        up = !up;
        EXPECT_FLOAT_EQ(t.inputMax, gPlrFile.FFB_steer_force_input_max.Get());
        EXPECT_FLOAT_EQ(t.pull, gPlrFile.FFB_rumble_strip_pull_factor.Get());
        EXPECT_EQ(std::string(t.shown), box.GetText());
    }
    // Changed behind the box's back. The table left the text at "ON", so "OFF" must come from the
    // refresh, and 3500 shows that the sign decides and not the size.
    gPlrFile.FFB_steer_force_input_max.Set(3500.0f);
    box.RefreshValue();
    EXPECT_EQ(std::string("OFF"), box.GetText());
}

TEST_F(ForceFeedbackPagesTest, DeviceButtonChoosesItsTypeAndIsDisabledWhileChosen)
{
    // The order matters: the name at position t must stand for device type t + 1, so the wheel is
    // 1 and the fourth preset is 7. A name of another widget and a null name both give 0.
    const char* kinds[] = {"App_FFBWheel_Button",   "App_FFBJoystick_Button", "App_FFBRumbler_Button",
                           "App_FFBPreset1_Button", "App_FFBPreset2_Button",  "App_FFBPreset3_Button",
                           "App_FFBPreset4_Button"};
    std::vector<std::unique_ptr<Options_FFBDeviceButton>> buttons;
    for (int32_t t = 0; t < 7; ++t)
    {
        EXPECT_EQ(t + 1, Options_FFBDeviceButton::DeviceTypeOfKind(kinds[t]));
        buttons.push_back(std::make_unique<Options_FFBDeviceButton>(t + 1));
    }
    EXPECT_EQ(0, Options_FFBDeviceButton::DeviceTypeOfKind("App_FFBReverse_CheckBox"));
    EXPECT_EQ(0, Options_FFBDeviceButton::DeviceTypeOfKind(nullptr));

    // A value unlike the default, so that the click can be seen to replace it.
    gPlrFile.FFB_steer_force_input_max.Set(-9000.0f);
    buttons[0]->OnClick();
    EXPECT_EQ(1, gPlrFile.FFB_device_type.Get());
    // The wheel's defaults replace what was set by hand.
    EXPECT_FLOAT_EQ(11500.0f, gPlrFile.FFB_steer_force_input_max.Get());
    // The type is 1 after the click, so the first button alone is disabled. The flag follows the
    // profile on each OnUpdate, not the click itself.
    for (int32_t t = 0; t < 7; ++t)
    {
        buttons[t]->OnUpdate();
        EXPECT_EQ(t == 0, buttons[t]->IsDisabled()) << kinds[t];
    }
    // A profile file's type (8) leaves every button enabled.
    gPlrFile.FFB_device_type.Set(8);
    for (const auto& button : buttons)
    {
        button->OnUpdate();
        EXPECT_FALSE(button->IsDisabled());
    }
}

// The arrows move within 0..3 and stop at both ends. Types 4, 7 and 8 lie above that range and
// show an empty text; a step from them lands on 3 whichever arrow is used from 4 and 8, so 8 up
// gives 3 and not 9.
TEST_F(ForceFeedbackPagesTest, DeviceTypeStepsFromAProfilesTypeToGamePad)
{
    struct Case
    {
        int32_t from;
        bool up;
        int32_t to;
        const char* shownBefore;
        const char* shownAfter;
    };
    const Case cases[] = {
        {0, false, 0, "None", "None"},   {0, true, 1, "None", "Wheel"},   {3, true, 3, "Game Pad", "Game Pad"},
        {4, true, 3, "", "Game Pad"},    {4, false, 3, "", "Game Pad"},   {7, false, 3, "", "Game Pad"},
        {8, true, 3, "", "Game Pad"},    {8, false, 3, "", "Game Pad"},
    };
    for (const Case& c : cases)
    {
        // A new box for each row, so that no text is carried over from the row before.
        Options_FFBDeviceTypeSpinBox box;
        gPlrFile.FFB_device_type.Set(c.from);
        box.OnPageEnter();
        EXPECT_STREQ(c.shownBefore, box.GetText()) << c.from;
        box.Step(c.up);
        EXPECT_EQ(c.to, gPlrFile.FFB_device_type.Get()) << c.from << (c.up ? " up" : " down");
        // Step has already stored the new type; the text is read only after a refresh from the
        // profile.
        box.RefreshValue();
        EXPECT_STREQ(c.shownAfter, box.GetText()) << c.from;
    }
}

// Level 5 lies past the levels the arrows can reach. From it both arrows lead to 4, so stepping up
// does not go to 6 and "Custom" cannot be reached again by stepping.
TEST_F(ForceFeedbackPagesTest, EffectsShowCustomUntilAStepMakesItFull)
{
    for (bool up : {true, false})
    {
        Options_FFBEffectsSpinBox box;
        gPlrFile.FFB_effects_level.Set(5);
        box.OnPageEnter();
        EXPECT_STREQ("Custom", box.GetText());
        // Showing a custom level must not pull it into the arrows' range: the refresh leaves the
        // stored 5 alone, or merely opening the page would change the player's profile.
        box.RefreshValue();
        EXPECT_EQ(5, gPlrFile.FFB_effects_level.Get());
        box.Step(up);
        EXPECT_EQ(4, gPlrFile.FFB_effects_level.Get());
        EXPECT_STREQ("Full", box.GetText());
    }
    Options_FFBEffectsSpinBox box;
    gPlrFile.FFB_effects_level.Set(0);
    // This box had no page entry, so the step must start from the stored level. At 0 a step down
    // stays at "Off", and the step up then gives "Low", with the text set by Step itself.
    box.Step(false);
    EXPECT_STREQ("Off", box.GetText());
    box.Step(true);
    EXPECT_STREQ("Low", box.GetText());
}

// The strength is "FFB Gain" in hundredths, held within 0..1.
TEST_F(ForceFeedbackPagesTest, TheStrengthStepsTheGainInHundredths)
{
    Options_FFBStrengthSpinBox box;
    // At the top a step up changes nothing; one step down takes off 0.01, giving 0.99, which is
    // shown as 99%.
    gPlrFile.FFB_gain.Set(1.0f);
    box.Step(true);
    EXPECT_FLOAT_EQ(1.0f, gPlrFile.FFB_gain.Get());
    box.Step(false);
    EXPECT_FLOAT_EQ(0.99f, gPlrFile.FFB_gain.Get());
    box.RefreshValue();
    EXPECT_STREQ("99%", box.GetText());
    // The fixture's TearDown does not cover the gain.
    gPlrFile.FFB_gain.Reset();
}

// Each widget that restarts the input, in the front-end menus and over a running session: the
// restart sets the force feedback up again, opening the recorded wheel once.
TEST_F(ForceFeedbackPagesTest, TheOptionBoxesStepTheirOptionWithinItsTexts)
{
    // One row for each option box: the kind number given to the factory, the profile option it
    // must be bound to, the highest value, and the texts at 0 and at that value.
    struct Case
    {
        int32_t kind;
        PFDataInt* option;
        int32_t max;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {290, &gPlrFile.FFB_steer_vibe_wave_type, 4, "Sine", "Sawtooth down"},
        {292, &gPlrFile.FFB_throttle_vibe_wave_type, 4, "Sine", "Sawtooth down"},
        {284, &gPlrFile.FFB_brake_vibe_wave_type, 4, "Sine", "Sawtooth down"},
        {289, &gPlrFile.FFB_rumble_strip_wave_type, 4, "Sine", "Sawtooth down"},
        {291, &gPlrFile.FFB_throttle_fx_on_steer_axis, 1, "Throttle", "Steering"},
        {285, &gPlrFile.FFB_brake_fx_on_steer_axis, 1, "Braking", "Steering"},
        {299, &gPlrFile.CONTROL_force_feedback, 1, "Off", "On"},
    };
    for (const Case& c : cases)
    {
        // The factory hands over a new gizmo under its base type, and unique_ptr takes ownership.
        // The dynamic_cast checks that it is a spin box, and the assertion ends the test before a
        // null box could be used.
        std::unique_ptr<Options_Gizmo> made(MakeFFBOptionSpinBox(c.kind));
        auto* box = dynamic_cast<Options_VarSpinBox*>(made.get());
        ASSERT_NE(box, nullptr) << c.kind;
        c.option->Set(0);
        // The option was set without the box, so its text has to be brought up to date before it
        // is read.
        box->ShowValue();
        EXPECT_STREQ(box->GetText(), c.first) << c.kind;
        // Two presses more than are needed: with a maximum of 4 there are six, four to get there
        // and two against the end.
        for (int32_t step = 0; step <= c.max + 1; ++step)
            box->Step(true);
        EXPECT_EQ(c.option->Get(), c.max) << c.kind << " stops at its last text";
        EXPECT_STREQ(box->GetText(), c.last) << c.kind;
        // A single step down must give the maximum less one. Had the extra presses been counted
        // beyond the end, one step would not be enough.
        box->Step(false);
        EXPECT_EQ(c.option->Get(), c.max - 1) << c.kind;
        // These options are not among those that TearDown resets.
        c.option->Reset();
    }
    // The two boxes without a settled option show nothing and change nothing.
    for (int32_t kind : {271, 288})
    {
        std::unique_ptr<Options_Gizmo> made(MakeFFBOptionSpinBox(kind));
        auto* box = dynamic_cast<Options_VarSpinBox*>(made.get());
        ASSERT_NE(box, nullptr) << kind;
        // No option is bound, so Step has to cope with a null value pointer and leave the text
        // empty.
        EXPECT_EQ(box->mBoundValue, nullptr) << kind;
        box->Step(true);
        EXPECT_STREQ(box->GetText(), "") << kind;
    }
    // For a number it does not handle the factory returns null, so a caller has to check the
    // result before use.
    EXPECT_EQ(MakeFFBOptionSpinBox(286), nullptr);
}

// Six widgets are pressed with menu mode off and then on, and a recorder counts how often a
// force-feedback device is opened. With menu mode off no open may happen, with it on exactly one
// for each press.
TEST_F(ForceFeedbackPagesTest, InputRestartsOnlyWithTheMenusOverASession)
{
    ScriptedInputDevices devices;
    // One scripted controller that reports force feedback gives the restart something to open; the
    // count of opens rests on it.
    devices.mControllers.resize(1);
    devices.mControllers[0].mCaps.mForceFeedback = true;
    gHWInput.SetDevices(&devices);
    // Each press builds its widget on the spot, so no state passes from one round to the next. The
    // order gives the widget number in the failure message.
    const std::function<void()> presses[] = {
        [] { Options_FFBReverseCheckBox().PreClick(); },
        [] { Options_FFBReverseSpinBox().Step(true); },
        [] { Options_FFBEffectsSpinBox().Step(true); },
        [] { Options_FFBDeviceButton(1).OnClick(); },
        [] { Options_FFBDeviceTypeSpinBox().Step(true); },
        [] { Options_FFBStrengthSpinBox().Step(false); },
    };
    for (bool menus : {false, true})
    {
        int32_t widget = 0;
        for (const auto& press : presses)
        {
            // A new recorder for each press starts the count at zero, and it has to be installed
            // before the widget is pressed.
            HapticRecorder haptics;
            haptics.mControllers[0] = HapticScript{};
            gHWInput.SetHaptics(&haptics);
            // Set again each round because the effects box changes it: from 3 its step goes to 4,
            // and the effects are not off for the other widgets.
            gPlrFile.FFB_effects_level.Set(3);
            gGameState.mMenuMode = menus;
            press();
            EXPECT_EQ(menus ? 1u : 0u, haptics.Calls(HCALL_OPEN).size()) << "widget " << widget;
            // The force feedback and the joystick opened by the restart are released while this
            // round's recorder still exists; it is destroyed at the end of the loop body.
            gHWInput.mForceFeedback.Release();
            gHWInput.mJoysticks[0].Release();
            ++widget;
        }
    }
    gGameState.mMenuMode = false;
    // Outside the menus the shared helper reports that no restart was made.
    EXPECT_FALSE(RestartInputIfInMenus());
    // The last recorder is already gone and the devices are local to this test, so the global
    // input must drop both pointers before the function ends.
    gHWInput.SetHaptics(nullptr);
    gHWInput.SetDevices(nullptr);
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

// The profile list on 100..400 x 100..200 (rows of 10 units): rows 0-2 the built-in devices,
// row 3 the blank, row 4 on the profiles, each row pressed at its band.
class FFBProfileListTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        test::GizmoFixture::SetUp();
        // The save folder is process-wide, so its old value is kept as a copy for TearDown. The
        // switch to the test's folder has to come before OnPageEnter, which fills the list from
        // the profiles found there.
        mSaved = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mFolder.Path() + "/").c_str());
        // Gain 0.25 and a negative steering maximum differ from the wheel's values, so loading the
        // profile and leaving it again can both be seen.
        mFolder.Write("FFP/Rally.ffp", "FFB Device Name=\"Rally\"\nFFB Device Type=\"8\"\nFFB Gain=\"0.25\"\n"
                                       "FFB steer force input max=\"-9000\"\n");
        // The rectangle and the layout come before any press, because a press is turned into a row
        // by its height within the list.
        Place(mList, 100, 100, 400, 200);
        mList.UpdateLayout();
        mList.OnPageEnter();
    }
    void TearDown() override
    {
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaved.c_str());
        gPlrFile.FFB_device_name.Reset();
        gPlrFile.FFB_device_type.Reset();
        // A chosen profile also overwrites tuning values such as the steering maximum, so
        // resetting the name and type alone would leave those behind.
        gPlrFile.ApplyFFBDefaults();
        gPlrFile.FFB_gain.Reset();
        test::GizmoFixture::TearDown();
    }
    // Joins the texts of the rows with commas so that one comparison covers their number, order
    // and names. The blank row appears as a single space.
    std::string Rows() const
    {
        std::string rows;
        for (int32_t i = 0; i < mList.GetCount(); ++i)
            rows += std::string(i > 0 ? "," : "") + mList.GetItemText(i);
        return rows;
    }

    std::string mSaved;
    Options_FFBProfileList mList;
};

TEST_F(FFBProfileListTest, APressChoosesTheRowUnderThePointer)
{
    EXPECT_EQ("Rumble Pad,Joystick,Wheel, ,Rally", Rows());

    gPlrFile.FFB_device_type.Set(2);
    gPlrFile.FFB_device_name.Set("Joystick");
    // The rows start at 100 and are 10 high, so (135 - 100) / 10 gives row 3, the blank one. The
    // joystick was set beforehand to show that both type and name stay as they were.
    mList.Press(200, 135);
    EXPECT_EQ(2, gPlrFile.FFB_device_type.Get()) << "the blank row chooses nothing";
    EXPECT_STREQ("Joystick", gPlrFile.FFB_device_name.Get().c_str());

    // Height 145 falls in row 4. The press loads the whole profile file: the name, type 8, the
    // gain and the steering maximum.
    mList.Press(200, 145);
    EXPECT_EQ(8, gPlrFile.FFB_device_type.Get());
    EXPECT_STREQ("Rally", gPlrFile.FFB_device_name.Get().c_str());
    EXPECT_FLOAT_EQ(0.25f, gPlrFile.FFB_gain.Get());
    EXPECT_FLOAT_EQ(-9000.0f, gPlrFile.FFB_steer_force_input_max.Get());

    // Row 2 is the wheel although its device type is 1: the built-in rows do not stand in the
    // order of the type numbers. Its own defaults replace the -9000 that the profile brought.
    mList.Press(200, 125);
    EXPECT_EQ(1, gPlrFile.FFB_device_type.Get());
    EXPECT_STREQ("Wheel", gPlrFile.FFB_device_name.Get().c_str());
    EXPECT_FLOAT_EQ(11500.0f, gPlrFile.FFB_steer_force_input_max.Get());

    // No rows (a folder read between refills left none): a press chooses nothing.
    mList.RemoveAllItems();
    mList.Press(200, 125);
    EXPECT_EQ(1, gPlrFile.FFB_device_type.Get());
}

TEST_F(FFBProfileListTest, ANewProfileShowsWithinTheRefillInterval)
{
    // The file holds no device name, yet its row reads "Oval", so a row is named after its file.
    // It sorts before "Rally".
    mFolder.Write("FFP/Oval.ffp", "FFB Gain=\"0.5\"\n");
    // The inner scroll box adds up the frame times. A tenth of a second short of the interval the
    // old rows stay; the next 0.1 reaches it and the folder is read again.
    mList.mList.OnFrame(APP_ScrollBox_FFB_FileList::kRefillInterval - 0.1f);
    EXPECT_EQ("Rumble Pad,Joystick,Wheel, ,Rally", Rows());
    mList.mList.OnFrame(0.1f);
    EXPECT_EQ("Rumble Pad,Joystick,Wheel, ,Oval,Rally", Rows());
}

} // namespace
} // namespace qorv
