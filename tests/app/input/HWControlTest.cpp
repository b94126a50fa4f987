/*
 * Checks how key and hardware bindings become the values of control functions. Some tests bind a
 * control directly and update it against records they fill by hand; others go through Setup, Init
 * and Update with scripted keys, or load bindings from the player's profile. A binding also
 * decides its key's trigger mode, which several tests read back from the keyboard. The input
 * object is new for each test, but the profile is global, so a test that edits it must reset those
 * fields before it ends.
 */
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/ScriptedInputDevices.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class HWControlTest : public ::testing::Test
{
protected:
    void SetUp() override { mInput.SetDevices(&mDevices); }

    // Skips the profile and hands the binding straight to the control. The cases below show the
    // answers: 0 for a hardware control that was found, the key code for a key, -1 for a hardware
    // code without a usable record, 89 for a key code out of range.
    int32_t Bind(int32_t function, BindingValue value, int32_t mode)
    {
        return mInput.Control(function).Bind(value, mode, mInput.mKeyboard, mInput.mCatalogue);
    }

    // Declared before the input object that is given its address, so it is destroyed after it.
    ScriptedInputDevices mDevices;
    HWInput mInput;
};

TEST_F(HWControlTest, HalfAxesButtonsAndKeysGiveDigitalAndAnalogValues)
{
    struct Case
    {
        int32_t id;
        float value;
        float analog;
        int32_t digital;
    };
    // The analog value is the size of the deflection, so -0.8 on control 2 gives 0.8. The digital
    // value needs more than half: 0.6 gives 1, exactly 0.5 gives 0.
    for (const Case& c :
         {Case{1, 0.6f, 0.6f, 1}, Case{1, 0.5f, 0.5f, 0}, Case{2, -0.8f, 0.8f, 1}, Case{2, 0.0f, 0.0f, 0}})
    {
        ASSERT_EQ(0, Bind(CF_ACCELERATE, {1, c.id}, 2));
        // Written straight into the record, since no device is polled here; Update then picks it
        // up.
        mInput.mCatalogue.FindAnalog(c.id)->mValue = c.value;
        HWControl& control = mInput.Control(CF_ACCELERATE);
        control.Update(mInput.mKeyboard, false);
        EXPECT_EQ(HWControl::KIND_ANALOG, control.mKind);
        EXPECT_FLOAT_EQ(c.analog, control.mAnalog) << c.id << " " << c.value;
        EXPECT_EQ(c.digital, control.mDigital) << c.id << " " << c.value;
    }

    // A button bound without hold reads 1 on the first poll of a press only; with hold, while held.
    for (int32_t mode : {0, 2})
    {
        ASSERT_EQ(0, Bind(CF_FIRST_GEAR, {1, J1_BTN01}, mode));
        HWDigitalRecord& button = mInput.mCatalogue.Button(0, 0);
        int32_t total = 0;
        for (int poll = 0; poll < 3; ++poll)
        {
            // Set again before each update, as repeated reads of a held button would. Mode 0 must
            // add up to 1 + 0 + 0, mode 2 to 1 + 1 + 1.
            button.SetButton(true);
            mInput.Control(CF_FIRST_GEAR).Update(mInput.mKeyboard, false);
            total += mInput.Control(CF_FIRST_GEAR).mDigital;
        }
        // Lets go so that the mode 2 pass starts with a new press.
        button.SetButton(false);
        EXPECT_EQ(mode == 2 ? 3 : 1, total) << mode;
    }
}

TEST_F(HWControlTest, BindingsOutsideTheTablesStayUnbound)
{
    struct Case
    {
        BindingValue value;
        int32_t answer;
        const char* name;
    };
    // Kind 1 is a hardware code, kind 0 a key code. Code 93 has a name but still cannot be bound.
    const Case cases[] = {
        {{1, 93}, -1, "MOUSE Z+"}, {{1, 0}, -1, "    --"}, {{1, 203}, -1, ""},     {{1, -4}, -1, ""},
        {{0, 300}, 89, ""},        {{0, -1}, 89, ""},      {{0, 30}, 30, "    A"},
    };
    // Four of the seven cases count: 203, -4, 300 and -1. Codes 93 and 0 are refused without a
    // report.
    test::BoxProbe probe;
    for (const Case& c : cases)
    {
        // A new control for each case, so a code left by the one before cannot satisfy the checks.
        mInput.Control(CF_HORN) = HWControl{};
        EXPECT_EQ(c.answer, Bind(CF_HORN, c.value, 0)) << c.value.mKind << "," << c.value.mCode;
        const HWControl& control = mInput.Control(CF_HORN);
        // A refused hardware code answers -1, yet the control ends as a key control with code 89,
        // the same state a bad key code leaves.
        EXPECT_EQ(c.answer == 30 ? 30 : 89, control.mCode);
        EXPECT_EQ(HWControl::KIND_KEY, control.mKind);
        EXPECT_STREQ(c.name, HWInput::GetBindingName(c.value));
    }
    // Each value outside its table was reported.
    EXPECT_EQ(4u, probe.Count());
}

TEST_F(HWControlTest, NamesOfFunctionsAndHardwareControls)
{
    mInput.Enter();
    EXPECT_STREQ("Toggle LCD", mInput.GetControlName(56));
    EXPECT_STREQ("Accelerate", mInput.GetControlName(0));
    // 67 is the last function index; either side of the range gives null, whereas an unknown
    // hardware code below gives an empty string.
    EXPECT_STREQ("Quick Chat #10", mInput.GetControlName(67));
    EXPECT_EQ(nullptr, mInput.GetControlName(68));
    EXPECT_EQ(nullptr, mInput.GetControlName(-1));
    EXPECT_STREQ("JOY1 RX+", HWCatalogue::Name(7));
    EXPECT_STREQ("JOY3 S1-", HWCatalogue::Name(202));
    EXPECT_STREQ("JOY2 B32", HWCatalogue::Name(88));
    EXPECT_STREQ("JOY3 P3L", HWCatalogue::Name(198));
    EXPECT_STREQ("", HWCatalogue::Name(203));
    EXPECT_EQ(nullptr, mInput.mCatalogue.FindDigital(93));
    EXPECT_EQ(nullptr, mInput.mCatalogue.FindAnalog(94));
}

TEST_F(HWControlTest, LoadOrderAndTheDrivingTableDecideSharedKeys)
{
    // The defaults bind Shift Up (mode 2) and Clutch (mode 2) to Q; bind Pit Speed Limiter
    // (mode 0, loaded after Clutch) to Q as well: it leaves Q in mode 0 and Clutch keeps Q.
    PlayerFile& profile = gPlrFile;
    // Only the key is changed; 16 is Q.
    profile.CONTROL_binding[CF_SPEED_LIMITER].mKey = 16;
    mInput.LoadBindings();
    EXPECT_EQ(0, mInput.mKeyboard.mKeyModes[16]);
    // The driving table then applies the controls in index order: Speed Limiter (8) after Clutch
    // (7), so Q stays 0; keys no control uses keep the table's modes.
    mInput.RebuildKeyModes();
    EXPECT_EQ(0, mInput.mKeyboard.mKeyModes[16]);
    // The key is not set by this test: 200 comes from the default bindings.
    EXPECT_EQ(2, mInput.mKeyboard.mKeyModes[200]); // Accelerate, mode 2
    EXPECT_EQ(1, mInput.mKeyboard.mKeyModes[12]);  // minus: repeat
    EXPECT_EQ(0, mInput.mKeyboard.mKeyModes[74]);  // keypad minus: press
    EXPECT_EQ(2, mInput.mKeyboard.mKeyModes[76]);  // keypad 5: held
    EXPECT_EQ(1, mInput.mKeyboard.mKeyModes[57]);  // Space is LCD Mode's, mode 1
    profile.CONTROL_binding[CF_SPEED_LIMITER].Reset();

    // "Gear Select Button Hold" makes the gear functions held.
    profile.CONTROL_binding[CF_THIRD_GEAR].mKey = 34;
    for (uint8_t hold : {uint8_t{0}, uint8_t{1}})
    {
        // Must be set before LoadBindings, which turns it into the key's mode: 0 gives mode 0, 1
        // gives mode 2.
        profile.CONTROL_gear_select_button_hold.Set(hold);
        mInput.LoadBindings();
        EXPECT_EQ(hold != 0 ? 2 : 0, mInput.mKeyboard.mKeyModes[34]);
    }
    profile.CONTROL_binding[CF_THIRD_GEAR].Reset();
    profile.CONTROL_gear_select_button_hold.Set(0);
}

TEST_F(HWControlTest, TheChatsMaskZeroesKeyFunctions)
{
    mInput.Setup();
    mInput.Init();
    mDevices.SetKey(200, true);
    mInput.Update(1.0f / 60.0f);
    EXPECT_EQ(1, mInput.GetControl(CF_ACCELERATE));
    // The key stays held; only the mask changes. A query passes when its own mask shares a bit
    // with this one: 4 & 4 does, 4 & 1 does not.
    mInput.mKeyboard.mEnabledKeyMask = 4;
    mInput.Update(1.0f / 60.0f);
    EXPECT_EQ(0, mInput.GetControl(CF_ACCELERATE));
    EXPECT_TRUE(mInput.GetKeyState(200, 4));
    EXPECT_FALSE(mInput.GetKeyState(200, 1));
}

TEST_F(HWControlTest, AHeldKeyReadsDownEveryPollItIsHeldThroughAMaskThatSharesTheFocus)
{
    mInput.Setup();
    mInput.Init();
    // Delete fires once per press; held, it still reads down.
    mDevices.SetKey(211, true);
    for (int32_t poll = 0; poll < 3; ++poll)
    {
        mInput.Update(1.0f / 60.0f);
        EXPECT_NE(0, mInput.IsKeyDown(211, 1)) << poll;
        // True on poll 0 only, while IsKeyDown stays nonzero on all three.
        EXPECT_EQ(poll == 0, mInput.GetKeyState(211, 1)) << poll;
    }
    EXPECT_EQ(0, mInput.IsKeyDown(205, 1));
    mInput.mKeyboard.mEnabledKeyMask = 4;
    EXPECT_EQ(0, mInput.IsKeyDown(211, 1));
    EXPECT_NE(0, mInput.IsKeyDown(211, 4));
    // 3 shares bit 1 with the query below, so the final 0 comes from the release and not from the
    // mask.
    mInput.mKeyboard.mEnabledKeyMask = 3;
    mDevices.SetKey(211, false);
    mInput.Update(1.0f / 60.0f);
    EXPECT_EQ(0, mInput.IsKeyDown(211, 1));
}

TEST_F(HWControlTest, RestartSetsTheGearFlagFromTheGearBindings)
{
    mInput.Setup();
    mInput.Restart();
    EXPECT_FALSE(mInput.mGearControlsBound);
    // One bound gear is enough to raise the flag.
    gPlrFile.CONTROL_binding[CF_SEVENTH_GEAR].mDevice = 1;
    gPlrFile.CONTROL_binding[CF_SEVENTH_GEAR].mKey = J1_BTN01 + 4;
    mInput.LoadBindings();
    mInput.Restart();
    EXPECT_TRUE(mInput.mGearControlsBound);
    gPlrFile.CONTROL_binding[CF_SEVENTH_GEAR].Reset();
}

} // namespace
} // namespace qorv
