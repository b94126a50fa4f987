// The input manager: the one owner of the keyboard, the mouse, up to three game controllers and
// force feedback. Each frame it polls the devices and turns them into the 68 control functions
// the game reads by index, and it gives the player's car its driving controls.
#pragma once

#include "app/input/ForceFeedback.h"
#include "app/input/HWCatalogue.h"
#include "app/input/HWControl.h"
#include "app/input/HWJoystick.h"
#include "app/input/HWKeyboard.h"
#include "app/input/HWMouse.h"

#include <cstdint>

namespace qorv
{

class HapticDevices;
class InputDevices;

// The control functions, by index.
enum ControlFunction : int32_t
{
    CF_ACCELERATE = 0,
    CF_BRAKE = 1,
    CF_STEER_LEFT = 2,
    CF_STEER_RIGHT = 3,
    CF_SHIFT_UP = 4,
    CF_SHIFT_DOWN = 5,
    CF_NEUTRAL = 6,
    CF_CLUTCH = 7,
    CF_SPEED_LIMITER = 8,
    CF_LCD_MODE = 9,
    CF_PIT_REQUEST_POSITION = 10,
    CF_PIT_REQUEST_STATUS = 11,
    CF_PIT_IN_REQUEST = 12,
    CF_MENU_SELECT = 13,
    CF_MENU_UP = 14,
    CF_MENU_DOWN = 15,
    CF_MENU_INCREASE = 16,
    CF_MENU_DECREASE = 17,
    CF_HEADLIGHTS = 18,
    CF_WIPERS = 19,
    CF_BIAS_FORWARD = 20,
    CF_BIAS_REARWARD = 21,
    CF_DRIVER_NAMETAGS = 22,
    CF_RESET_CAR = 23,
    CF_INSTANT_REPLAY = 24,
    CF_PAUSE = 25,
    CF_TIME_ACCELERATION = 26,
    CF_DRIVING_VIEW = 27,
    CF_LOOK_LEFT = 28,
    CF_LOOK_RIGHT = 29,
    CF_LOOK_BEHIND = 30,
    CF_TOGGLE_MOUSE_LOOK = 31,
    CF_ZERO_MOUSE_LOOK = 32,
    CF_CENTER_TRACKIR = 33,
    CF_REVERSE_GEAR = 34,
    CF_FIRST_GEAR = 35,
    CF_SECOND_GEAR = 36,
    CF_THIRD_GEAR = 37,
    CF_FOURTH_GEAR = 38,
    CF_FIFTH_GEAR = 39,
    CF_SIXTH_GEAR = 40,
    CF_SEVENTH_GEAR = 41,
    CF_IGNITION = 42,
    CF_STARTER = 43,
    CF_HORN = 44,
    CF_HANDBRAKE = 45,
    CF_LOOK_UP = 46,
    CF_LOOK_DOWN = 47,
    CF_LOOK_ROLL_LEFT = 48,
    CF_LOOK_ROLL_RIGHT = 49,
    CF_ADJUST_SEAT_FORE = 50,
    CF_ADJUST_SEAT_AFT = 51,
    CF_ADJUST_SEAT_UP = 52,
    CF_ADJUST_SEAT_DOWN = 53,
    CF_TOGGLE_MIRROR = 54,
    CF_TOGGLE_HUD = 55,
    CF_TOGGLE_LCD = 56,
    CF_REALTIME_CHAT = 57,
    CF_QUICK_CHAT_1 = 58,
    CF_QUICK_CHAT_10 = 67,
    CF_MAXIMUM = 68,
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
    KEY_ESCAPE = 0x01,
    KEY_1 = 0x02, // 1 .. 9 and 0 follow it
    KEY_BACK = 0x0E,
    KEY_RETURN = 0x1C,
    KEY_T = 0x14,
    KEY_G = 0x22,
    KEY_S = 0x1F,
    KEY_LCONTROL = 29,
    KEY_F = 33,
    KEY_LSHIFT = 42,
    KEY_LALT = 56,
    KEY_SPACE = 57,
    KEY_F1 = 0x3B,
    KEY_F9 = 0x43,
    KEY_F12 = 0x58,
    KEY_UP = 200,
    KEY_DOWN = 208,
};

class HWInput
{
public:
    static constexpr int32_t kJoysticks = 3;

    // The devices the manager reads; the SDL layer unless a test gives its own (before Setup).
    void SetDevices(InputDevices* devices) { mDevices = devices; }
    InputDevices& Devices();
    // The controllers' force feedback; SDL's unless a test gives its own.
    void SetHaptics(HapticDevices* haptics) { mHaptics = haptics; }
    HapticDevices& Haptics();

    int32_t Enter();
    int32_t Setup();
    int32_t Init();
    int32_t Restart();
    int32_t Post();
    int32_t Exit();
    // Post, Setup, Init and Restart: the devices and effects built anew from the options, so
    // a change made in the in-session menus takes effect at once.
    void RecreateDevices();
    // Polls the devices with the frame's real time, then updates the 68 controls.
    void Update();
    void Update(float frameTime);
    void PollDevices(float frameTime);
    void UpdateControls();

    // Binds every control from the player profile; the last bind's answer.
    int32_t LoadBindings();
    void ApplyAxisSettings();
    // The driving-time key modes, then each key-bound control's mode, in index order.
    void RebuildKeyModes();
    // The controls page's name of a function; "" when empty, null for 68 and above.
    const char* GetControlName(int32_t index) const;
    // The text shown for a binding value; null for a kind other than 0 and 1.
    static const char* GetBindingName(BindingValue value);
    static const char* GetKeyName(int32_t code);
    static char KeyCharFromScanCode(int32_t value);
    const char* GetJoystickName(int32_t index) const;

    // The mouse cursor over the menus; hidden while driving. A dedicated server leaves the
    // system cursor alone.
    void HideMouseCursor();
    void ShowMouseCursor();
    bool IsMouseCursorVisible() const { return mMouse.IsCursorShown(); }

    // The input kind of the throttle's and the steering's binding: 0 a key, 1 a button (both
    // digital), 2 an axis.
    int32_t GetThrottleInputKind() const { return mControls[CF_ACCELERATE].mKind; }
    int32_t GetSteeringInputKind() const { return mControls[CF_STEER_LEFT].mKind; }
    // Whether controller 0..2 is present now.
    bool IsJoystickAttached(int32_t index) const
    {
        return index >= 0 && index < kJoysticks && mJoysticks[index].IsPresent();
    }

    // The main window has the keyboard focus; set and cleared by the window procedure.
    bool mWindowFocus = true;

    // This frame's digital value of a control function.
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

    // The controls page's wait for a control to bind: a controller's moved axis, pressed
    // button or pushed hat first, else a key pressed this poll. start takes the axes' resting
    // positions first. True with the binding value and its display name when one was used.
    bool CaptureControl(const char*& name, BindingValue& binding, bool start);
    // The controllers' part: the identifier of the last match (axes, then buttons, then hats,
    // controller by controller); a captured axis half sets the axis' Center option.
    bool CaptureHardwareControl(const char*& name, int32_t& identifier, bool start);
    // The keyboard's part: the first key reported this poll, while the controls own the focus.
    bool CaptureKey(const char*& name, int32_t& code);
    // 89 (unbind) for Esc, -1 for a key that may not be bound, else the code itself.
    static int32_t FilterBindableKey(int32_t code);

    // Advances the driving ramps by stepTime seconds and gives the driver's inputs.
    void GetDrivingControls(float stepTime, DrivingControls& out);
    // Whether key fired this poll, for a caller whose mask shares a bit with the focus mask;
    // a key outside 0..255 is reported and reads false.
    bool GetKeyState(int32_t key, uint32_t mask) const;
    // The key's state bits (HWKeyboard's), non-zero while it is held, for a caller whose mask
    // shares a bit with the focus mask; 0 otherwise. A key outside 0..255 is reported and reads 0.
    int32_t IsKeyDown(int32_t key, uint32_t mask) const;
    static constexpr uint8_t kKeyFired = HWKeyboard::kKeyFired;
    // Clears a key's state and report; with holdOff > 0 it reads up for that many seconds.
    void ClearKey(int32_t key, float holdOff = 0.0f) { mKeyboard.ClearKey(key, holdOff); }

    HWKeyboard mKeyboard;
    HWMouse mMouse;
    int32_t mJoystickCount = 0;
    HWJoystick mJoysticks[kJoysticks];
    bool mFirstSetup = true;
    HWControl mControls[CF_MAXIMUM];
    // The ramps of the driving controls; they persist for the whole run.
    DrivingControls mDriving;
    // Any of the gear controls (reverse .. seventh) is bound; set by Restart.
    bool mGearControlsBound = false;
    HWCatalogue mCatalogue;
    ForceFeedback mForceFeedback{this};
    // Each controller axis' position (fraction of its range) when a capture started.
    float mCaptureReference[kJoysticks][HWCatalogue::kAxes] = {};
    // The shared time of the last try to get a lost controller back.
    double mLastReacquire = -HWJoystick::kReacquireInterval;

private:
    InputDevices* mDevices = nullptr;
    HapticDevices* mHaptics = nullptr;
    bool mNamesSet = false;
    // Life-cycle steps that ran (Setup's device creation that failed is tried again).
    bool mDevicesCreated = false;
};

extern HWInput gHWInput;

} // namespace qorv
