// The keyboard: a 256-entry state by DirectInput scan code, read each poll, and per key a fire
// signal by its trigger mode: once per press (0), on the press and then repeating (1), or on
// every poll while held (2). Keys fired this poll are reported with their modifier flags.
#pragma once

#include <cstdint>
#include <vector>

namespace qorv
{

class InputDevices;

// Modifier flags of a reported key.
enum KeyModifier : uint16_t
{
    KEYMOD_CTRL = 0x1000,
    KEYMOD_ALT = 0x2000,
    KEYMOD_NUMLOCK = 0x4000,
    KEYMOD_SHIFT = 0x8000,
};

class HWKeyboard
{
public:
    static constexpr int32_t kFoundNone = 17;
    static constexpr int32_t kFoundKeyboard = 19;
    static constexpr uint8_t kKeyDown = 0x01;
    static constexpr uint8_t kKeyFired = 0x02;
    static constexpr uint8_t kKeyPressed = 0x04;

    HWKeyboard();

    // Every key in mode 1 and up, the repeat timing 0.5 s / 0.1 s; then the device. 0, or -1 when there is no
    // keyboard to read.
    int32_t Setup(InputDevices& devices, int32_t accessMode);
    // Drops the device (Exit).
    void Release();
    // One poll: frameTime seconds since the last; focused is the main window's focus flag.
    void Poll(float frameTime, bool focused);
    // Clears a key's state and its report; with holdOff > 0 the key reads up for that long.
    void ClearKey(int32_t key, float holdOff);
    void Reset();
    void SetAllKeyModes(uint8_t mode);
    void SetRepeatTiming(float delay, float interval);
    // The delay and interval of the player option "Key Repeat Rate" (0..3).
    static void RepeatTimingOfRate(int32_t rate, float& delay, float& interval);

    bool HasDevice() const { return mDevice != nullptr; }

    int32_t mAccessMode = 0;
    InputDevices* mDevice = nullptr;
    int32_t mFound = kFoundNone;
    // The owners that may see fire signals now (1 the controls, 2 the flow's Escape that leaves
    // a race, which only the auto-launched race sets, 4 the chat).
    uint32_t mEnabledKeyMask = 1;
    uint8_t mKeyModes[256] = {};
    // Bit 0 down, bit 1 fired this poll, bit 2 pressed this poll.
    uint8_t mKeyState[256] = {};
    float mRepeatTimers[256] = {};
    float mBlockedUntil[256] = {};
    float mFirstRepeatStart = -0.5f;
    float mRepeatRestart = -0.1f;
    // The keys fired this poll: scan code in the low byte, KeyModifier flags above.
    std::vector<uint16_t> mPressedKeys;
    // Seconds of polling since start-up; the hold-off clock.
    double mRunClock = 0.0;
};

} // namespace qorv
