// The input manager: keyboard, mouse, controllers and force feedback. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include <cstdint>
#include <vector>

namespace qorv
{

// Control functions read by index.
enum ControlFunction : int32_t
{
    CF_SHIFT_UP = 4,
    CF_SHIFT_DOWN = 5,
    CF_NEUTRAL = 6,
    CF_SPEED_LIMITER = 8,
    CF_HEADLIGHTS = 18,
    CF_WIPERS = 19,
    CF_BIAS_FORWARD = 20,
    CF_BIAS_REARWARD = 21,
    CF_RESET_CAR = 23,
    CF_LOOK_LEFT = 28,
    CF_LOOK_RIGHT = 29,
    CF_LOOK_BEHIND = 30,
    CF_CENTER_TRACKIR = 33,
    CF_IGNITION = 42,
    CF_STARTER = 43,
    CF_HORN = 44,
    CF_LOOK_UP = 46,
    CF_LOOK_DOWN = 47,
    CF_LOOK_ROLL_LEFT = 48,
    CF_LOOK_ROLL_RIGHT = 49,
    CF_ADJUST_SEAT_FORE = 50,
    CF_ADJUST_SEAT_AFT = 51,
    CF_ADJUST_SEAT_UP = 52,
    CF_ADJUST_SEAT_DOWN = 53,
    CF_TOGGLE_MIRROR = 54,
    CF_MAXIMUM = 68,
};

// One control function's record: its binding and this frame's values. A constructed record
// is the unbound key (kind 0, code 89).
struct HWControl
{
    static constexpr int32_t kUnboundCode = 89;
    // 0 key, 1 digital hardware control, 2 analog hardware control.
    int32_t mKind = 0;
    int32_t mCode = kUnboundCode;
    int32_t mTriggerMode = 0;
    int32_t mDigital = 0; // 0 or 1
    float mAnalog = 0.0f; // 0..1

    bool IsUnbound() const { return mKind == 0 && mCode == kUnboundCode; }
};

// The driver's analog inputs and gear request as the driving controls give them.
struct DrivingControls
{
    float mSteering = 0.0f; // -1..1, positive to the right
    float mThrottle = 0.0f;
    float mBrake = 0.0f;
    float mHandbrake = 0.0f;
    float mClutch = 0.0f; // 1 = pedal fully pressed
    int32_t mGear = -2;   // -2 none, -1 reverse, 0 neutral, 1..7
};

// Scan codes the game tests itself.
enum KeyCode : int32_t
{
    KEY_LCONTROL = 29,
    KEY_F = 33,
    KEY_LSHIFT = 42,
    KEY_LALT = 56,
    KEY_SPACE = 57,
    KEY_F1 = 0x3B,
    KEY_F9 = 0x43,
};

class HWInput
{
public:
    int32_t Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();

    // The mouse cursor over the menus; hidden while driving. No window shows it yet, so only
    // the visibility is kept.
    void HideMouseCursor() { mMouseCursorVisible = false; }
    void ShowMouseCursor() { mMouseCursorVisible = true; }
    bool IsMouseCursorVisible() const { return mMouseCursorVisible; }

    // The input kind of the throttle's and the steering's binding: 0 a key, 1 a button (both
    // digital), 2 an axis. Set from the bindings when the controllers are set up.
    int32_t GetThrottleInputKind() const { return mThrottleInputKind; }
    int32_t GetSteeringInputKind() const { return mSteeringInputKind; }
    int32_t mThrottleInputKind = 2;
    int32_t mSteeringInputKind = 2;

    // The first, second and third joystick are attached; the devices set them once they
    // exist.
    bool mJoystickAttached[3] = {};
    // The main window has the keyboard focus; set and cleared by the window procedure.
    bool mWindowFocus = false;
    // The groups of keys the game takes now; the flow tests it before the Escape key.
    uint32_t mEnabledKeyMask = 3;
    // DirectInput scan codes of the keys pressed in this frame; the keyboard fills them
    // once the devices exist.
    std::vector<uint8_t> mPressedKeys;

    // This frame's digital value of a control function: 1 while a held control is down, 1 in
    // the frame a pressed control fires. The devices set them once they exist.
    int32_t GetControl(int32_t function) const
    {
        return function >= 0 && function < CF_MAXIMUM ? mControls[function].mDigital : 0;
    }
    void SetControl(int32_t function, int32_t digital)
    {
        if (function >= 0 && function < CF_MAXIMUM)
        {
            mControls[function].mDigital = digital;
            mControls[function].mAnalog = digital != 0 ? 1.0f : 0.0f;
        }
    }
    // The record of a control function; function 0..CF_MAXIMUM - 1.
    HWControl& Control(int32_t function)
    {
        return mControls[function >= 0 && function < CF_MAXIMUM ? function : 0];
    }
    HWControl mControls[CF_MAXIMUM];

    // The driving controls for a step of stepTime seconds. The keyboard and mouse ramps come
    // with the devices; until then the values are those the devices (or a script) last left in
    // mDriving.
    void GetDrivingControls(float stepTime, DrivingControls& out) const;
    DrivingControls mDriving;
    // Whether key fired this poll, for a caller whose mask shares a bit with mEnabledKeyMask;
    // a key outside 0..255 is reported and reads false.
    bool GetKeyState(int32_t key, uint32_t mask) const;
    static constexpr uint8_t kKeyFired = 0x02;
    // Consumes this poll's fire signal of a key (0..255), so that no one else reads it.
    void ClearKey(int32_t key)
    {
        if (key >= 0 && key < 256)
            mKeyState[key] = static_cast<uint8_t>(mKeyState[key] & ~kKeyFired);
    }
    // Per scan code; bit kKeyFired is the fire signal of this poll.
    uint8_t mKeyState[256] = {};
    // The mouse's position in pixels (down is larger) and its buttons 0..2 held.
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    uint8_t mMouseButtons[3] = {};

private:
    bool mMouseCursorVisible = true;
};

extern HWInput gHWInput;

} // namespace qorv
