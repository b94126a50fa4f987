// The control presets over three scripted controllers and the shipped controller names: a
// controller's text (a long name kept after its blank, "Controller N" or the translated "No
// Controller Detected" without one), the device guess by name as a table (words anywhere,
// ignoring case; whole names exactly; "keep" leaving the type), a profile named after the
// controller winning over the guess, the buttons marking the preset in force, the spin box
// showing Custom at once after a binding edit and never stepping to it, and the monitor-return
// button doing its work only over a running session. The input test page's bars for steering
// -1, 0 and +1 and throttle 0.5, drawn on the recording device.
#include "app/ui/pages/ControlPresets.h"
#include "app/ui/pages/ControllerNames.h"
#include "app/ui/pages/InputTestPage.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/player/SettingsMode.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenusInCode.h"
#include "engine/graphics/zelkSurface.h"
#include "platform/ScriptedInputDevices.h"
#include "app/support/ScriptedInputFixture.h"
#include "support/BoxProbe.h"
#include "app/support/CanvasOnDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks how controllers are named, how a device type is guessed from a name, and how a chosen
// control preset reaches the profile and the input layer. The plain tests call the text, table and
// bar-drawing functions directly. The fixture tests start the input layer over scripted
// controllers and drive the widgets by hand: layout fetches the names, a click or a step applies a
// preset, and an update or refresh brings the widget in line with the profile. The profile, game
// state, folders and input they touch are global, so changes have to be undone before the next
// test.
const std::string kShippedNames = std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Controllers.txt";
// 40 characters, a blank at index 20 and none after it.
const std::string kLongName = "VellmarForceFeedback Wheel Pro 900 Blac";
// What remains of the 40-character name from index 21 on. The blanks at 26, 30 and 34 stay in, so
// the cut falls at the first blank of the tail, not at the last.
const std::string kLongShown = "Wheel Pro 900 Blac8";

TEST(ControlPresets, AControllersTextKeepsALongNameAfterItsBlankOrFallsBack)
{
    // These two checks guard the test data: if the constant were edited and its blank moved from
    // index 20, the long-name case would no longer test the cut.
    ASSERT_EQ(kLongName.size(), 39u);
    const std::string forty = kLongName + "8";
    ASSERT_EQ(forty[20], ' ');
    struct Case
    {
        const char* name;
        const char* shown;
    };
    // In a 40-character name the last 28 characters are indexes 12 to 39. The first name has a
    // blank at 20, inside that stretch, and is shown from 21 on. The third has its only blank at
    // 7, outside it, and takes the fallback. The 23-character name is shown whole in spite of its
    // blanks.
    const Case cases[] = {
        {forty.c_str(), kLongShown.c_str()},
        {"Vellmar Force Wheel USB", "Vellmar Force Wheel USB"},
        // 40 characters without a blank in the last 28.
        {"Vellmar ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "Controller 2"},
        {"", "Controller 2"},
        {nullptr, "Controller 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControllerText(c.name, "Controller 2"), c.shown) << (c.name != nullptr ? c.name : "null");
}

TEST(ControllerNames, TheShippedTableGuessesTheDeviceByName)
{
    ControllerNames names;
    ASSERT_TRUE(names.Load(kShippedNames));
    // A rejected row does not make Load fail, so the count is checked as well to catch a mistake
    // in the shipped file.
    EXPECT_EQ(names.mRejected, 0);
    struct Case
    {
        const char* name;
        int32_t type;
        bool keep;
        int32_t variant;
    };
    // Type 0 alone is ambiguous: "KRT" gives it with the keep flag, meaning the player's type
    // stays, while an unknown name gives it without. "Flight Stick Pad" must come out as 3, like
    // the gamepad, and not as the 2 that "Flight JOYSTICK" gets.
    const Case cases[] = {
        {"Vellmar Force Wheel USB", 4, false, 1},
        // No exact match and no word: nothing.
        {"Vellmar Force Wheel", 0, false, 0},
        {"vellmar force wheel usb", 0, false, 0},
        {"Vell", 5, false, 0},
        {"Brundel Force RS", 6, false, 0},
        {"Corvex", 7, false, 0},
        {"KRT", 0, true, 2},
        {"Generic gamepad", 3, false, 0},
        {"Big Rumbler", 3, false, 0},
        {"Flight Stick Pad", 3, false, 0},
        {"Flight JOYSTICK", 2, false, 0},
        {"", 0, false, 0},
        {nullptr, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        const ControllerGuess guess = names.Guess(c.name);
        const char* label = c.name != nullptr ? c.name : "null";
        EXPECT_EQ(guess.deviceType, c.type) << label;
        EXPECT_EQ(guess.keepType, c.keep) << label;
        EXPECT_EQ(guess.variant, c.variant) << label;
    }
}

TEST(ControllerNames, BadRowsAreLeftOutAndAMissingFileGuessesNothing)
{
    test::TempDir folder;
    // Only the PAD and Deck rows are valid. The five others each fail in their own way: a type of
    // 9, an empty word, a type that is no number, a variant of 7, and an unknown key.
    const std::string path = folder.Write("Controllers.txt", "Controllers\n{\n"
                                                             "Contains = PAD, 3\n"
                                                             "Contains = WHEEL, 9\n"
                                                             "Contains = , 2\n"
                                                             "Name = Odd, x, 0\n"
                                                             "Name = Pedal, 2, 7\n"
                                                             "Name = Deck, 2, 1\n"
                                                             "Other = 1\n"
                                                             "}\n");
    ControllerNames names;
    ASSERT_TRUE(names.Load(path));
    EXPECT_EQ(names.mWords.size(), 1u);
    EXPECT_EQ(names.mNames.size(), 1u);
    EXPECT_EQ(names.mRejected, 5);
    EXPECT_EQ(names.Guess("Deck").variant, 1);
    // A failed load also drops the rows read before. "Game Pad" contains the word PAD and would
    // have given 3 from the earlier table, so the 0 below shows that nothing of it survived.
    EXPECT_FALSE(names.Load(folder / "Missing.txt"));
    EXPECT_EQ(names.Guess("Game Pad").deviceType, 0);
}

// Gives each test a started input layer with three named controllers and a temporary save folder,
// so that profiles written by a test are found there and the real ones are not touched.
class ControlPresetsTest : public ::testing::Test, public test::ScriptedInputFixture
{
protected:
    // The shared name table is loaded here because the widgets take no table of their own; without
    // it the clicks would have nothing to guess from.
    void SetUp() override
    {
        mSaved = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mFolder.Path() + "/").c_str());
        ASSERT_TRUE(ControllerNames::Shared().Load(kShippedNames));
        // The controllers have to be in place before StartInput, since the input layer takes its
        // joysticks from this list when it is set up. Their order matters too: joystick 0 belongs
        // to preset 2, joystick 1 to preset 3 and joystick 2 to preset 4.
        mDevices.mControllers.resize(3);
        mDevices.mControllers[0].mName = "Vellmar Force Wheel USB";
        mDevices.mControllers[1].mName = "Generic Rumble Pad";
        mDevices.mControllers[2].mName = kLongName + "8";
        StartInput();
    }
    // Resets the profile options the presets write, so that a type or gain chosen in one test
    // cannot decide the next one.
    void TearDown() override
    {
        StopInput();
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaved.c_str());
        gGameState.SetState(mState);
        gPlrFile.GAMEOPT_basic_controls.Reset();
        gPlrFile.FFB_device_name.Reset();
        gPlrFile.FFB_device_type.Reset();
        // Runs once the device name and type are reset, so it does not work from a controller of
        // the finished test. The gain is reset after it and so ends at its own reset value
        // whatever this call leaves there.
        gPlrFile.ApplyFFBDefaults();
        gPlrFile.FFB_gain.Reset();
        gPlrFile.DRIVEAIDS_speed_sensitive_steering.Reset();
    }

    test::TempDir mFolder;
    std::string mSaved;
    // Read when the fixture is constructed, before any test body can change the state; TearDown
    // puts it back.
    int32_t mState = gGameState.GetState();
};

TEST_F(ControlPresetsTest, AControllersPresetGuessesItsDeviceFromTheNameUnlessAProfileIsNamedAfterIt)
{
    ASSERT_STREQ(gHWInput.GetJoystickName(0), "Vellmar Force Wheel USB");
    // Kinds 673, 674 and 675 make the buttons of presets 1, 2 and 3: the keyboard, the first
    // controller and the second.
    std::unique_ptr<Options_Gizmo> first(Options_ControlPresetButton::Create(674));
    auto& wheel = static_cast<Options_ControlPresetButton&>(*first);
    ASSERT_EQ(wheel.mPreset, 2);
    // The layout pass is what fills in the button's name, so it comes before the name is checked
    // and the button clicked.
    wheel.UpdateLayout();
    EXPECT_EQ(wheel.mName, "Vellmar Force Wheel USB");
    wheel.OnClick();
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 2);
    EXPECT_EQ(gPlrFile.FFB_device_type.Get(), 4);
    // Variant 1: the split pedals, the first joystick's pedal axes centred at 1.
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_axis_center[1].Get(), 1.0f);
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_axis_center[5].Get(), 1.0f);
    // Device 0 in a binding is the keyboard and joysticks count from 1, so the first controller,
    // joystick 0, appears as 1.
    EXPECT_EQ(gPlrFile.CONTROL_binding[CF_STEER_LEFT].mDevice, 1);
    // The bindings reached the input layer.
    EXPECT_EQ(gHWInput.GetSteeringInputKind(), 2);
    // The mark is worked out in OnUpdate from the preset in the profile. That is why the wheel's
    // button needs another update after the pad is clicked before it is enabled again.
    wheel.OnUpdate();
    EXPECT_TRUE(wheel.IsDisabled()) << "the preset in force is marked";

    // The pad: the word gives a game pad.
    std::unique_ptr<Options_Gizmo> second(Options_ControlPresetButton::Create(675));
    auto& pad = static_cast<Options_ControlPresetButton&>(*second);
    pad.UpdateLayout();
    pad.OnClick();
    EXPECT_EQ(gPlrFile.FFB_device_type.Get(), 3);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 3);
    wheel.OnUpdate();
    EXPECT_FALSE(wheel.IsDisabled());

    // A profile named after the controller wins over the guess.
    mFolder.Write("FFP/Generic Rumble Pad.ffp", "FFB Device Name=\"Generic Rumble Pad\"\nFFB Device Type=\"8\"\n"
                                                 "FFB Gain=\"0.25\"\n");
    // Clearing the type shows that the click sets it afresh. The word in the name would give 3, so
    // an 8 can only come from the file. The pad is not laid out again after the file is written,
    // so the profile is looked up at the click.
    gPlrFile.FFB_device_type.Set(0);
    pad.OnClick();
    EXPECT_EQ(gPlrFile.FFB_device_type.Get(), 8);
    EXPECT_FLOAT_EQ(gPlrFile.FFB_gain.Get(), 0.25f);

    // The keyboard.
    std::unique_ptr<Options_Gizmo> keys(Options_ControlPresetButton::Create(673));
    static_cast<Options_ControlPresetButton&>(*keys).UpdateLayout();
    EXPECT_EQ(static_cast<Options_ControlPresetButton&>(*keys).mName, "KEYBOARD");
    keys->OnClick();
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 1);
    EXPECT_EQ(gPlrFile.CONTROL_binding[CF_STEER_LEFT].mDevice, 0);
}

// The box's values are the preset numbers themselves: 0 is Custom, 1 the keyboard and 2 to 4 the
// three controllers, which makes five.
TEST_F(ControlPresetsTest, TheSpinBoxShowsTheControllersAndCustomAtOnceButNeverStepsToIt)
{
    Options_ControlPresetSpinBox box;
    // Layout can run more than once on the same box. If the second pass added its texts instead of
    // replacing them, the count below would exceed five.
    box.UpdateLayout();
    box.UpdateLayout();
    EXPECT_EQ(box.GetValueCount(), 5) << "a second layout renames the texts";
    EXPECT_STREQ(box.GetValueText(4), kLongShown.c_str()) << "the third controller's name";
    EXPECT_STREQ(box.GetValueText(2), "Vellmar Force Wheel USB");
    gPlrFile.GAMEOPT_basic_controls.Set(4);
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), kLongShown.c_str());
    // A binding edited by hand turns the preset to Custom.
    gPlrFile.GAMEOPT_basic_controls.Set(0);
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "Custom");
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 0) << "shown, not clamped away";
    // Stepping down from Custom must not stay at 0 or go below it: the value moves up to 1, the
    // lowest preset that can be chosen. The step up then goes from 1 to 2 as usual.
    box.Step(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 1);
    box.Step(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 2);
    EXPECT_EQ(gPlrFile.CONTROL_binding[CF_STEER_LEFT].mDevice, 1) << "the step applied the preset";
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "Vellmar Force Wheel USB");
    // A page visit applies nothing: a speed sensitivity the player set stays.
    gPlrFile.GAMEOPT_basic_controls.Set(1);
    gPlrFile.DRIVEAIDS_speed_sensitive_steering.Set(0.2f);
    box.OnPageEnter();
    box.RefreshValue();
    EXPECT_FLOAT_EQ(gPlrFile.DRIVEAIDS_speed_sensitive_steering.Get(), 0.2f);
}

TEST_F(ControlPresetsTest, WithoutAControllerTheTextsFallBackAndThePresetStillApplies)
{
    // Shrinking the list is not enough, because the running input layer keeps the joysticks it
    // found. It is shut down and set up again so that joystick 1 loses its name.
    mDevices.mControllers.resize(1);
    gHWInput.Post();
    gHWInput.Setup();
    gHWInput.Init();
    ASSERT_EQ(gHWInput.GetJoystickName(1), nullptr);
    Options_ControlPresetSpinBox box;
    box.UpdateLayout();
    // Preset 3 stands for the second controller, so the number in the fallback text is one less
    // than the preset.
    EXPECT_STREQ(box.GetValueText(3), "Controller 2");
    std::unique_ptr<Options_Gizmo> confirm(Options_ControlPresetConfirmButton::Create(679));
    confirm->UpdateLayout();
    EXPECT_STREQ(confirm->GetCaptionText(), "No Controller Detected");
    std::unique_ptr<Options_Gizmo> button(Options_ControlPresetButton::Create(675));
    button->UpdateLayout();
    // A type other than the reset value is set first, so that the check can tell "left alone" from
    // "reset".
    gPlrFile.FFB_device_type.Set(1);
    button->OnClick();
    EXPECT_EQ(gPlrFile.FFB_device_type.Get(), 1) << "no name, no guess";
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 3);
    static_cast<Options_ControlPresetConfirmButton&>(*confirm).OnUpdate();
    EXPECT_TRUE(confirm->IsDisabled());
}

TEST_F(ControlPresetsTest, TheMonitorReturnGoesToTheModesMonitorPageOnlyOverARunningSession)
{
    AppOptionsScreens menus;
    OptionsScreens* const previous = gOptionsObjectPtr;
    // The global pointer refers to a local object during this test, so it has to be put back
    // before the function ends or it would dangle.
    gOptionsObjectPtr = &menus;
    Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
    Options_Page* presets = test::AddMenuPage(*layer, "CONTROL PRESETS");
    // The target pages are reached by name, so one page for each name in the table has to exist
    // for the change to be visible.
    for (const char* name : {"MONITOR_SINGLE", "REPAIRPAGE", "MONITOR_MPCLIENT", "REPLAY STUDIO PAGE",
                             "MONITOR_TIMETRIAL", "MONITOR_DRIVERDUEL", "MONITOR_SCHOOL"})
        test::AddMenuPage(*layer, name);
    Options_MonitorReturnButton button;
    // The button is not placed on a page here, so it is given its screens by hand.
    button.mParentOptionsScreens = &menus;
    struct Case
    {
        int32_t state;
        int32_t mode;
        int32_t session;
        const char* page;
    };
    // The session counts as well as the mode: the same race mode leads to MONITOR_SINGLE in the
    // race and to REPAIRPAGE in the repair session. An expected "CONTROL PRESETS" means that the
    // page did not change.
    const Case cases[] = {
        // The front end: only the button's own actions.
        {GSTATE_ENTER, SETTING_RACE, GSESS_RACE1, "CONTROL PRESETS"},
        {GSTATE_DYN, SETTING_TESTDAY, GSESS_TESTDAY, "MONITOR_SINGLE"},
        {GSTATE_DYN, SETTING_RACE, GSESS_RACE1, "MONITOR_SINGLE"},
        {GSTATE_DYN, SETTING_RACE, GSESS_REPAIR, "REPAIRPAGE"},
        {GSTATE_DYN, SETTING_MULTIPLAYER, GSESS_PRACTICE1, "MONITOR_MPCLIENT"},
        {GSTATE_DYN, SETTING_REPLAY_PLAYBACK, GSESS_RACE1, "REPLAY STUDIO PAGE"},
        {GSTATE_DYN, SETTING_TIMETRIAL, GSESS_PRACTICE1, "MONITOR_TIMETRIAL"},
        {GSTATE_DYN, SETTING_DRIVERDUEL, GSESS_PRACTICE1, "MONITOR_DRIVERDUEL"},
        {GSTATE_DYN, SETTING_DRIVINGSCHOOL, GSESS_PRACTICE1, "MONITOR_SCHOOL"},
        // The current-settings entry names no mode: no page change, the input still restarted.
        {GSTATE_DYN, 0, GSESS_PRACTICE1, "CONTROL PRESETS"},
    };
    const int32_t session = gGameState.mSession;
    for (const Case& c : cases)
    {
        // Each case starts from the presets page again; otherwise a button that did nothing could
        // pass by standing on the page the previous case reached.
        menus.GoToPage(presets, false, false);
        gGameState.SetState(c.state);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gGameState.mSession = c.session;
        // The 7 is a marker: it is still there if the button left the keys alone and becomes 0 if
        // they were cleared.
        gHWInput.mKeyboard.mKeyModes[KEY_ESCAPE] = 7;
        const int32_t joysticks = gHWInput.mJoystickCount;
        // The count is set to 0 as a second marker. A restart counts the joysticks again and
        // brings the saved number back, while the front-end case leaves the 0.
        gHWInput.mJoystickCount = 0;
        const bool running = c.state == GSTATE_DYN;
        EXPECT_EQ(button.PreRelease(), running ? 1 : 0) << c.page;
        EXPECT_STREQ(menus.GetCurrentPageName(), c.page) << c.mode << " " << c.session;
        EXPECT_EQ(gHWInput.mJoystickCount, running ? joysticks : 0) << "the input restarted: " << c.page;
        EXPECT_EQ(gHWInput.mKeyboard.mKeyModes[KEY_ESCAPE], running ? 0 : 7) << "the menus' keys: " << c.page;
        // Needed after the front-end case, which leaves the count at 0: the next case would save
        // that 0 as the number to expect and then fail when the restart finds the joysticks.
        gHWInput.mJoystickCount = joysticks;
    }
    gGameState.mSession = session;
    gPlrFile.GAMEOPT_settings_type.Reset();
    menus.FreeAll();
    gOptionsObjectPtr = previous;
}

// The input test's bars on the recording device's 1024 x 768 screen.
class InputTestPictureTest : public test::CanvasOnDevice
{
protected:
    // The lines one picture of input draws for value over the box 100..300 x 50..54.
    static std::vector<std::string> Lines(int32_t input, float value)
    {
        Options_InputTestPicture picture(input);
        picture.AddPoint(100, 50);
        picture.AddPoint(300, 54);
        // The sample is static and shared by the pictures. Stamping it with the current menu frame
        // makes it count as already taken, so the picture draws the values set here and not those
        // of a device.
        Options_InputTestPicture::sSampledFrame = gOptions.GetMenuFrame();
        Options_InputTestPicture::sSampled = {};
        Options_InputTestPicture::sSampled.mSteering = input == 0 ? value : 0.0f;
        Options_InputTestPicture::sSampled.mThrottle = input == 1 ? value : 0.0f;
        // The call list is shared too, so it is emptied just before drawing to keep earlier calls
        // out of the result.
        test::RecordingDevice::Calls().clear();
        int32_t t = 0, b = 0, l = 0, r = 0;
        picture.DrawContents(t, b, l, r);
        std::vector<std::string> lines;
        for (const std::string& call : test::RecordingDevice::Calls())
            if (call.rfind("DrawScreenLine(", 0) == 0)
                lines.push_back(call);
        return lines;
    }
    static std::string Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        char text[96];
        // The device records coordinates as floats with six decimals, so whole numbers get
        // ".000000" appended to match its text exactly. The colour is part of the match.
        std::snprintf(text, sizeof text, "DrawScreenLine(%d.000000,%d.000000,%d.000000,%d.000000,0xfa880b)", x0, y0,
                      x1, y1);
        return text;
    }
};

TEST(InputTestPicture, TheBarsFollowTheSteeringAndThrottleGeometry)
{
    // Box 100..300 x 50..54, centre 200: the centre line from y 51 to 54, then rows 51..53.
    struct Case
    {
        int32_t input;
        float value;
        int32_t from;
        int32_t to;
    };
    // Steering covers half the box, 100 wide, to either side of the centre: -1 fills 101 to 200
    // and +1 fills 201 to 300, while 0 leaves the single column 201. The other inputs grow from
    // the left edge, so 0.5 of the 200 ends at 200; a full bar of input 2 stops at 299.
    for (const Case c : {Case{0, -1.0f, 101, 200}, Case{0, 0.0f, 201, 201}, Case{0, 1.0f, 201, 300},
                         Case{1, 0.5f, 101, 200}, Case{2, 1.0f, 101, 299}})
    {
        std::vector<std::array<int32_t, 4>> lines;
        Options_InputTestPicture::DrawBar(c.input, c.value, 100, 50, 300, 54,
                                          [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
                                              lines.push_back({x0, y0, x1, y1});
                                          });
        std::vector<std::array<int32_t, 4>> expected;
        // Only steering has a centre line, and it must come first because the vectors are compared
        // in order.
        if (c.input == 0)
            expected.push_back({200, 51, 200, 54});
        for (int32_t y = 51; y <= 53; ++y)
            expected.push_back({c.from, y, c.to, y});
        EXPECT_EQ(lines, expected) << c.input << " at " << c.value;
    }
    // A throttle at rest draws no bar.
    int32_t count = 0;
    // Unlike centred steering, which still draws its line and one column, an input at 0 that grows
    // from the left has nothing to show.
    Options_InputTestPicture::DrawBar(1, 0.0f, 100, 50, 300, 54, [&](int32_t, int32_t, int32_t, int32_t) { ++count; });
    EXPECT_EQ(count, 0);
}

TEST_F(InputTestPictureTest, APictureDrawsItsBarOnTheScreenAndReportsABoxOfNoHeight)
{
    std::vector<std::string> expected = {Line(200, 51, 200, 54)};
    for (int32_t y = 51; y <= 53; ++y)
        expected.push_back(Line(101, y, 200, y));
    // The same geometry as in the direct test, this time through the sample, DrawContents and the
    // device.
    EXPECT_EQ(Lines(0, -1.0f), expected);
    // A box of no height is the menu file's fault, reported; nothing is drawn.
    test::BoxProbe probe;
    // Both corners lie at y 50. The probe above has to exist before the drawing so that it can
    // count the message box.
    Options_InputTestPicture flat(1);
    flat.AddPoint(100, 50);
    flat.AddPoint(300, 50);
    int32_t t = 0, b = 0, l = 0, r = 0;
    test::RecordingDevice::Calls().clear();
    flat.DrawContents(t, b, l, r);
    EXPECT_EQ(probe.Count(), 1u);
}

} // namespace
} // namespace qorv
