#include "app/input/HWKeyboard.h"

#include "framework/DialogAssert.h"
#include "platform/InputDevices.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

bool IsLetterKey(int32_t code)
{
    return (code >= 16 && code <= 25) || (code >= 30 && code <= 38) || (code >= 44 && code <= 50);
}

// Control (29, 157), left Alt (56), Num Lock (69), Shift (42, 54) and Caps Lock (58).
bool IsModifierKey(int32_t code)
{
    return code == 29 || code == 157 || code == 56 || code == 69 || code == 42 || code == 54 || code == 58;
}

// A key as it is reported: its scan code with the flags of the modifiers down in `keys`.
uint16_t ReportedKey(int32_t key, const uint8_t keys[256])
{
    uint16_t modifiers = 0;
    if ((keys[29] & 0x80) != 0 || (keys[157] & 0x80) != 0)
        modifiers |= KEYMOD_CTRL;
    if ((keys[56] & 0x80) != 0)
        modifiers |= KEYMOD_ALT;
    if ((keys[69] & 0x80) != 0)
        modifiers |= KEYMOD_NUMLOCK;
    if ((keys[42] & 0x80) != 0 || (keys[54] & 0x80) != 0)
        modifiers |= KEYMOD_SHIFT;
    uint16_t reported = static_cast<uint16_t>(key | modifiers);
    if ((keys[58] & 0x80) != 0 && IsLetterKey(key))
        reported ^= KEYMOD_SHIFT;
    return reported;
}

} // namespace

HWKeyboard::HWKeyboard()
{
    mPressedKeys.reserve(256);
}

int32_t HWKeyboard::Setup(InputDevices& devices, int32_t accessMode)
{
    std::fill(std::begin(mKeyModes), std::end(mKeyModes), uint8_t{1});
    std::fill(std::begin(mKeyState), std::end(mKeyState), uint8_t{0});
    std::fill(std::begin(mRepeatTimers), std::end(mRepeatTimers), 0.0f);
    mFirstRepeatStart = -0.5f;
    mRepeatRestart = -0.1f;
    mAccessMode = accessMode;
    // The focus mask keeps its owners (the controls 1 unless another took the keyboard).
    // A run without a window (a dedicated server) has no keyboard; that is no fault.
    if (!devices.HasKeyboard())
        return -1;
    mFound = kFoundKeyboard;
    mDevice = &devices;
    return 0;
}

void HWKeyboard::Release()
{
    mFound = 0;
    mDevice = nullptr;
}

void HWKeyboard::Poll(float frameTime, bool focused)
{
    mRunClock += frameTime;
    if (mDevice == nullptr)
        return;
    mPressedKeys.clear();
    if (!focused)
    {
        // Keys pressed before the focus went keep no fire signal while it is away, so none
        // keeps firing for its readers.
        for (uint8_t& state : mKeyState)
            state = static_cast<uint8_t>(state & kKeyDown);
        return;
    }
    uint8_t keys[256];
    InputResult result = mDevice->ReadKeyboard(keys);
    if (result == InputResult::NotAcquired || result == InputResult::InputLost)
        result = mDevice->ReadKeyboard(keys);
    if (result != InputResult::Ok)
        return;

    // The modifiers as a set of keys down; a key typed is reported with those down at its
    // press, in the order of the read's events, so a quick typist's keys keep their order and
    // their Shift. A key down with no event of its own (a device that gives only the state)
    // counts as pressed with the read's modifiers.
    const std::vector<KeyEvent>& events = mDevice->KeyEventsOfLastRead();
    uint8_t modifierKeys[256] = {};
    for (const int32_t key : {29, 157, 56, 69, 42, 54, 58})
    {
        const bool moved = std::any_of(events.begin(), events.end(), [key](const KeyEvent& e) { return e.code == key; });
        const bool downBefore = moved ? (mKeyState[key] & kKeyDown) != 0 : (keys[key] & 0x80) != 0;
        modifierKeys[key] = static_cast<uint8_t>(downBefore ? 0x80 : 0);
    }
    uint8_t pressedByEvent[256] = {};
    for (const KeyEvent& event : events)
    {
        if (event.code <= 0 || event.code >= 256)
            continue;
        if (IsModifierKey(event.code))
            modifierKeys[event.code] = static_cast<uint8_t>(event.down ? 0x80 : 0);
        if (!event.down || (keys[event.code] & 0x80) == 0 || mRunClock < mBlockedUntil[event.code])
            continue;
        pressedByEvent[event.code] = 1;
        mPressedKeys.push_back(ReportedKey(event.code, modifierKeys));
    }

    for (int32_t key = 1; key < 256; ++key)
    {
        uint8_t& state = mKeyState[key];
        const bool down = (keys[key] & 0x80) != 0;
        if (!down || mRunClock < mBlockedUntil[key])
        {
            state = 0;
            continue;
        }
        if ((state & kKeyDown) != 0 && pressedByEvent[key] == 0)
        {
            switch (mKeyModes[key])
            {
            case 0:
                state = kKeyDown;
                break;
            case 1:
                mRepeatTimers[key] += frameTime;
                state = kKeyDown;
                if (mRepeatTimers[key] >= 0.0f)
                {
                    state = kKeyDown | kKeyFired;
                    mRepeatTimers[key] = mRepeatRestart;
                }
                break;
            case 2:
                state = kKeyDown | kKeyFired;
                break;
            default:
                break;
            }
        }
        else
        {
            state = kKeyDown | kKeyFired | kKeyPressed;
            mRepeatTimers[key] = mFirstRepeatStart;
        }
        if ((state & kKeyFired) != 0 && pressedByEvent[key] == 0)
            mPressedKeys.push_back(ReportedKey(key, keys));
    }
}

void HWKeyboard::ClearKey(int32_t key, float holdOff)
{
    DIALOG_ASSERT(key >= 0 && key < (256));
    if (key < 0 || key >= 256)
        return;
    mKeyState[key] = 0;
    for (uint16_t& reported : mPressedKeys)
    {
        if (reported == key)
        {
            reported = 0;
            break;
        }
    }
    mBlockedUntil[key] = holdOff > 0.0f ? static_cast<float>(mRunClock) + holdOff : 0.0f;
}

void HWKeyboard::Reset()
{
    mPressedKeys.clear();
    std::fill(std::begin(mKeyState), std::end(mKeyState), uint8_t{0});
    std::fill(std::begin(mBlockedUntil), std::end(mBlockedUntil), 0.0f);
}

void HWKeyboard::SetAllKeyModes(uint8_t mode)
{
    std::fill(std::begin(mKeyModes), std::end(mKeyModes), mode);
}

void HWKeyboard::SetRepeatTiming(float delay, float interval)
{
    mFirstRepeatStart = -std::fabs(delay);
    mRepeatRestart = -std::fabs(interval);
}

void HWKeyboard::RepeatTimingOfRate(int32_t rate, float& delay, float& interval)
{
    switch (rate)
    {
    case 1:
        delay = 0.3f;
        interval = 0.04f;
        break;
    case 2:
        delay = 0.2f;
        interval = 0.02f;
        break;
    case 3:
        delay = 0.1f;
        interval = 0.0f;
        break;
    default:
        delay = 0.4f;
        interval = 0.07f;
        break;
    }
}

} // namespace qorv
