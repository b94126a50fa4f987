#include "app/input/HWKeyboard.h"
#include "app/input/HWInput.h"
#include "app/input/KeyNames.h"
#include "platform/ScriptedInputDevices.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv
{
namespace
{

constexpr float kKeyboardPoll = 1.0f / 60.0f;

class HWKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(0, mKeyboard.Setup(mDevices, 2)); }

    // Polls `polls` times with key held; the poll indexes at which it fired.
    std::vector<int> Hold(int32_t key, uint8_t mode, int polls)
    {
        mKeyboard.mKeyModes[key] = mode;
        mDevices.SetKey(key, true);
        std::vector<int> fired;
        for (int poll = 0; poll < polls; ++poll)
        {
            mKeyboard.Poll(kKeyboardPoll, true);
            if ((mKeyboard.mKeyState[key] & HWKeyboard::kKeyFired) != 0)
                fired.push_back(poll);
        }
        return fired;
    }

    ScriptedInputDevices mDevices;
    HWKeyboard mKeyboard;
};

TEST_F(HWKeyboardTest, TriggerModesFireByTheirRules)
{
    // Mode 1 with 0.4 s / 0.07 s at 60 polls a second: the press, near 0.4 s (poll 24), then
    // every fifth poll.
    mKeyboard.SetRepeatTiming(0.4f, 0.07f);
    struct Case
    {
        uint8_t mode;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {0, {0}},
        {2, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
             18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.fired, Hold(30, c.mode, 36)) << int(c.mode);
        mDevices.SetKey(30, false);
        mKeyboard.Poll(kKeyboardPoll, true);
        EXPECT_EQ(0, mKeyboard.mKeyState[30]);
    }
    const std::vector<int> repeat = Hold(30, 1, 36);
    ASSERT_EQ(4u, repeat.size());
    EXPECT_EQ(0, repeat[0]);
    EXPECT_NEAR(24, repeat[1], 1);
    EXPECT_EQ(5, repeat[2] - repeat[1]);
    EXPECT_EQ(5, repeat[3] - repeat[2]);
}

TEST_F(HWKeyboardTest, KeyRepeatRateGivesTheMenuTimings)
{
    struct Case
    {
        int32_t rate;
        float delay, interval;
    };
    for (const Case& c : {Case{0, 0.4f, 0.07f}, Case{1, 0.3f, 0.04f}, Case{2, 0.2f, 0.02f},
                          Case{3, 0.1f, 0.0f}, Case{7, 0.4f, 0.07f}})
    {
        float delay = 0.0f;
        float interval = 0.0f;
        HWKeyboard::RepeatTimingOfRate(c.rate, delay, interval);
        EXPECT_FLOAT_EQ(c.delay, delay) << c.rate;
        EXPECT_FLOAT_EQ(c.interval, interval) << c.rate;
    }
    mKeyboard.SetRepeatTiming(0.3f, -0.04f);
    EXPECT_FLOAT_EQ(-0.3f, mKeyboard.mFirstRepeatStart);
    EXPECT_FLOAT_EQ(-0.04f, mKeyboard.mRepeatRestart);
}

TEST_F(HWKeyboardTest, ClearKeyWithAndWithoutHoldOff)
{
    // Without a hold-off a held key fires again as a new press on the next poll.
    EXPECT_EQ(std::vector<int>{0}, Hold(30, 0, 1));
    mKeyboard.ClearKey(30, 0.0f);
    EXPECT_EQ(0, mKeyboard.mKeyState[30]);
    EXPECT_EQ(std::vector<int>{0}, Hold(30, 0, 1));

    // With 1 s it reads up for a second, then fires as a new press.
    mKeyboard.ClearKey(30, 1.0f);
    const std::vector<int> fired = Hold(30, 0, 70);
    ASSERT_EQ(1u, fired.size());
    EXPECT_GE(fired[0], 59);
    EXPECT_LE(fired[0], 60);
}

TEST_F(HWKeyboardTest, ReportedKeysCarryTheModifierFlags)
{
    struct Case
    {
        std::vector<int32_t> held;
        uint16_t reportedA;
    };
    const Case cases[] = {
        {{29}, 0x101E}, // Ctrl+A
        {{58}, 0x801E}, // Caps Lock inverts the Shift flag of a letter
        {{58, 42}, 0x001E}, {{56}, 0x201E}, {{}, 0x001E},
    };
    for (const Case& c : cases)
    {
        mKeyboard.Reset();
        std::fill(std::begin(mDevices.mKeys), std::end(mDevices.mKeys), uint8_t{0});
        for (int32_t key : c.held)
            mDevices.SetKey(key, true);
        mDevices.SetKey(30, true);
        mKeyboard.Poll(kKeyboardPoll, true);
        const std::vector<uint16_t>& reported = mKeyboard.mPressedKeys;
        EXPECT_NE(reported.end(), std::find(reported.begin(), reported.end(), c.reportedA))
            << std::hex << c.reportedA;
    }
}

// A quick typist's keys, several pressed and let go within one read: reported in the order
// typed, each with the Shift it was typed with, a key typed twice twice; the next read reports
// none of them again.
TEST_F(HWKeyboardTest, KeysTypedWithinOneReadKeepTheirOrderAndTheirShift)
{
    constexpr int32_t kShift = 42;
    constexpr int32_t kK = 37;
    constexpr int32_t kA = 30;
    constexpr int32_t kR = 19;
    mDevices.PushKey(kShift, true);
    for (const int32_t key : {kK, kA, kR, kA})
    {
        mDevices.PushKey(key, true);
        mDevices.PushKey(key, false);
        if (key == kK)
            mDevices.PushKey(kShift, false);
    }
    mKeyboard.Poll(kKeyboardPoll, true);
    const std::vector<uint16_t> expected = {kShift | KEYMOD_SHIFT, kK | KEYMOD_SHIFT, kA, kR, kA};
    EXPECT_EQ(mKeyboard.mPressedKeys, expected);
    mKeyboard.Poll(kKeyboardPoll, true);
    EXPECT_TRUE(mKeyboard.mPressedKeys.empty());
}

TEST_F(HWKeyboardTest, AnUnfocusedPollLeavesNoKeyFiring)
{
    Hold(200, 2, 1);
    ASSERT_FALSE(mKeyboard.mPressedKeys.empty());
    mKeyboard.Poll(kKeyboardPoll, false);
    EXPECT_TRUE(mKeyboard.mPressedKeys.empty());
    EXPECT_EQ(0, mKeyboard.mKeyState[200] & (HWKeyboard::kKeyFired | HWKeyboard::kKeyPressed));
    // Back in focus a key still held goes on as held, without a new press.
    mKeyboard.Poll(kKeyboardPoll, true);
    EXPECT_EQ(HWKeyboard::kKeyDown | HWKeyboard::kKeyFired, mKeyboard.mKeyState[200]);
}

TEST_F(HWKeyboardTest, AKeyboardThatCannotBeReadReportsNothing)
{
    mDevices.mKeyboardResults = {InputResult::InputLost, InputResult::InputLost};
    EXPECT_TRUE(Hold(30, 2, 1).empty());
    EXPECT_EQ(std::vector<int>{0}, Hold(30, 2, 1));

    ScriptedInputDevices none;
    none.mHasKeyboard = false;
    HWKeyboard keyboard;
    EXPECT_EQ(-1, keyboard.Setup(none, 2));
    keyboard.Poll(kKeyboardPoll, true);
    EXPECT_TRUE(keyboard.mPressedKeys.empty());
}

TEST(KeyNamesTest, NamesAndCharacters)
{
    struct Case
    {
        int32_t code;
        const char* name;
    };
    for (const Case& c :
         {Case{197, "NUM LK"}, Case{219, ""}, Case{30, "    A"}, Case{1, "  ESC"}, Case{100, ""},
          Case{131, "    --"}, Case{-1, ""}, Case{300, ""}, Case{200, "   UP"}})
        EXPECT_STREQ(c.name, HWInput::GetKeyName(c.code)) << c.code;
    EXPECT_EQ('a', HWInput::KeyCharFromScanCode(0x1E));
    EXPECT_EQ('A', HWInput::KeyCharFromScanCode(0x801E));
    EXPECT_EQ(' ', HWInput::KeyCharFromScanCode(0x8039));
    EXPECT_EQ(0, HWInput::KeyCharFromScanCode(200));
}

} // namespace
} // namespace qorv
