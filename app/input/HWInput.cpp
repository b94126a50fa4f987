/*
 * Runs the input devices through a session and turns their state into control values each frame.
 * Setup finds the controllers, Init applies the player's axis settings and bindings, Restart
 * clears what the last session left, and Post lets the controllers go; RecreateDevices runs the
 * whole cycle. In a frame, PollDevices writes device state into the keyboard and the catalogue,
 * and UpdateControls then reads it through the bindings. The player file supplies the settings,
 * and the key mode table is shared by the bindings and the fixed defaults.
 */
#include "app/input/HWInput.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/input/ControlNames.h"
#include "app/input/KeyNames.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/AutoLaunchControl.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/HapticDevices.h"
#include "platform/InputDevices.h"

namespace qorv
{

HWInput gHWInput;
GAME_GLOBAL(gHWInput);

namespace
{

// The back buffer's size; a run without a graphics device takes the smallest mode.
void InputScreenSize(int32_t& width, int32_t& height)
{
    width = 640;
    height = 480;
    if (gZELK != nullptr && gZELK->mGDev != nullptr && gZELK->mGDev->mBackBufferWidth > 0)
    {
        width = gZELK->mGDev->mBackBufferWidth;
        height = gZELK->mGDev->mBackBufferHeight;
    }
}

bool InputTracesLifeCycle()
{
    return gGameState.GetState() != GSTATE_DYN;
}

} // namespace

InputDevices& HWInput::Devices()
{
    // A device set given in mDevices takes precedence; the SDL one is asked for only when there is
    // none.
    return mDevices != nullptr ? *mDevices : SdlInputDevices();
}

HapticDevices& HWInput::Haptics()
{
    return mHaptics != nullptr ? *mHaptics : SdlHapticDevices();
}

int32_t HWInput::Enter()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Enter()");
    int32_t width = 0;
    int32_t height = 0;
    InputScreenSize(width, height);
    mMouse.Setup(width, height);
    HideMouseCursor();
    mNamesSet = true;
    return 0;
}

int32_t HWInput::Setup()
{
    if (InputTracesLifeCycle())
        TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Setup()");
    InputDevices& devices = Devices();
    if (mFirstSetup)
    {
        // On failure mFirstSetup stays true, so the next Setup tries to create the devices again.
        // Once it has succeeded, later calls leave the keyboard alone and only look for
        // controllers.
        if (!devices.Create())
            return -1;
        mKeyboard.Setup(devices, 2);
        mFirstSetup = false;
    }
    // Set up, release and set up again: the second pass enumerates the attached controllers
    // afresh, so one plugged in while the menus showed is found.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        mJoystickCount = 0;
        for (HWJoystick& joystick : mJoysticks)
        {
            // The count so far is passed as the device number, so a slot that finds nothing does
            // not use one up: if slot 0 fails, slot 1 is also offered 0.
            if (joystick.Setup(devices, mJoystickCount) == 0 || joystick.HasDevice())
                ++mJoystickCount;
        }
        if (pass == 0)
        {
            for (int32_t j = kJoysticks - 1; j >= 0; --j)
                mJoysticks[j].Release();
        }
    }
    return LoadBindings();
}

int32_t HWInput::Init()
{
    if (InputTracesLifeCycle())
        TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Init()");
    // Relies on the controller count from Setup; with a count of 0 no axis is touched.
    ApplyAxisSettings();
    LoadBindings();
    // Must follow LoadBindings. Binding in turn can clear a mode just set: if two controls swap
    // keys, the second clears its old key, which the first has already taken. The rebuild puts
    // that mode back.
    RebuildKeyModes();
    return 0;
}

int32_t HWInput::Restart()
{
    if (InputTracesLifeCycle())
        TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Restart()");
    int32_t width = 0;
    int32_t height = 0;
    InputScreenSize(width, height);
    mMouse.SetBounds(0, 0, width, height);
    mKeyboard.Reset();
    // As the keys, the controls and the driving ramps start the session released, so a
    // restarted session does not start from the last one's inputs.
    for (HWControl& control : mControls)
    {
        control.mDigital = 0;
        control.mAnalog = 0.0f;
    }
    mDriving = DrivingControls{};
    if (gPlrFile.FFB_effects_level.Get() != 0)
        mForceFeedback.Setup();
    // True when at least one of the gear functions from reverse to seventh has a binding.
    mGearControlsBound = false;
    for (int32_t f = CF_REVERSE_GEAR; f <= CF_SEVENTH_GEAR; ++f)
        mGearControlsBound = mGearControlsBound || !mControls[f].IsUnbound();
    return 0;
}

int32_t HWInput::Post()
{
    if (InputTracesLifeCycle())
        TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Post()");
    mKeyboard.SetAllKeyModes(1);
    mForceFeedback.Release();
    for (int32_t j = kJoysticks - 1; j >= 0; --j)
    {
        mJoysticks[j].Release();
        // The catalogue outlives the device, so without this a button down at release would go on
        // reading as pressed.
        mCatalogue.PublishNeutral(j);
    }
    return 0;
}

void HWInput::RecreateDevices()
{
    // The order matters: Init needs the controllers counted by Setup, and Restart reads the
    // bindings Init has loaded to tell whether gears are bound.
    Post();
    Setup();
    Init();
    Restart();
}

int32_t HWInput::Exit()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered HWInput::Exit()");
    mForceFeedback.Release();
    for (int32_t j = kJoysticks - 1; j >= 0; --j)
        mJoysticks[j].Release();
    mMouse.DestroyCursors();
    mKeyboard.Release();
    return 0;
}

void HWInput::Update()
{
    Update(static_cast<float>(gVidMan.GetRealFrameTime()));
}

void HWInput::Update(float frameTime)
{
    // Polling comes first so that the controls see this frame's presses; the other way round they
    // would lag a frame.
    PollDevices(frameTime);
    UpdateControls();
}

void HWInput::PollDevices(float frameTime)
{
    mMouse.BeginFrame();
    mKeyboard.Poll(frameTime, mWindowFocus);
    // Read after the keyboard poll, and the same value goes to each controller polled this frame.
    const double clock = mKeyboard.mRunClock;
    for (int32_t j = 0; j < kJoysticks; ++j)
    {
        HWJoystick& joystick = mJoysticks[j];
        if (!joystick.HasDevice())
            continue;
        bool lost = false;
        // A failed poll that does not report a loss leaves the last published values standing.
        if (!joystick.Poll(clock, mLastReacquire, lost))
        {
            // A controller that went reads neutral until it is back.
            if (lost)
                mCatalogue.PublishNeutral(j);
            continue;
        }
        for (int32_t axis = 0; axis < HWCatalogue::kAxes; ++axis)
            mCatalogue.PublishAxis(j, axis, joystick.mValue[axis]);
        for (int32_t b = 0; b < HWCatalogue::kButtons; ++b)
            mCatalogue.Button(j, b).SetButton(joystick.mButtons[b] != 0);
        for (int32_t hat = 0; hat < HWCatalogue::kHats; ++hat)
        {
            // Bit 0x80 stands for hat 0, 0x100 for hat 1 and so on up to 0x400. The first clear
            // bit ends the loop, so hats are expected to be numbered without gaps.
            if ((joystick.mMask & (0x80u << hat)) == 0)
                break;
            for (int32_t d = 0; d < 4; ++d)
            {
                HWDigitalRecord& direction = mCatalogue.HatDirection(j, hat, d);
                direction.mValue = joystick.mHats[hat] == static_cast<uint32_t>(direction.mMatch) ? 1 : 0;
            }
        }
    }
}

void HWInput::UpdateControls()
{
    // An active launch silences the controls only in the GSTATE_DYN state; the devices are still
    // polled meanwhile.
    const bool suspended = gAutoLaunchControl.IsLaunchActive() && gGameState.GetState() == GSTATE_DYN;
    for (HWControl& control : mControls)
        control.Update(mKeyboard, suspended);
}

int32_t HWInput::LoadBindings()
{
    int32_t answer = 0;
    const int32_t gearMode = gPlrFile.CONTROL_gear_select_button_hold.Get() != 0 ? 2 : 0;
    for (const ControlLoadStep& step : kControlLoadOrder)
    {
        const PFDataControl& option = gPlrFile.CONTROL_binding[step.mFunction];
        // kGearMode in the load order is a placeholder for the player's choice: 2 makes a hardware
        // button read 1 for as long as it is down, 0 once per press. The returned answer is that
        // of the last step alone.
        const int32_t mode = step.mMode == kGearMode ? gearMode : step.mMode;
        answer = mControls[step.mFunction].Bind({option.mDevice, option.mKey}, mode, mKeyboard, mCatalogue);
    }
    return answer;
}

void HWInput::ApplyAxisSettings()
{
    for (int32_t c = 0; c < mJoystickCount && c < kJoysticks; ++c)
    {
        for (int32_t a = 0; a < HWCatalogue::kAxes; ++a)
        {
            // The options form one flat list of 8 per controller: controller 1, axis 3 uses entry
            // 11. The sensitivity is doubled on the way, so a stored 0.5 is applied as 1.0.
            const int32_t option = c * HWCatalogue::kAxes + a;
            mJoysticks[c].SetAxisParams(a, 2.0f * gPlrFile.CONTROL_axis_sensitivity[option].Get(),
                                        gPlrFile.CONTROL_axis_dead_zone[option].Get(),
                                        gPlrFile.CONTROL_axis_center[option].Get());
        }
    }
}

void HWInput::RebuildKeyModes()
{
    uint8_t* modes = mKeyboard.mKeyModes;
    for (int32_t key :
         {29, 157, 56, 42, 54, 55, 181, 26, 27, 14, 200, 208, 203, 205, 79, 80, 81, 75, 76, 77, 71, 72, 73})
        modes[key] = 2;
    for (int32_t key : {12, 13})
        modes[key] = 1;
    for (int32_t key : {210, 199, 201, 211, 207, 209, 197, 57, 74, 78, 2,  3,  4,  5,  6,  7,
                        8,   9,   10,  11,  59,  60,  61,  62, 63, 64, 65, 66, 67, 68, 87, 88})
        modes[key] = 0;
    // Bound keys go last so that they override the defaults above. Where two controls share a key,
    // the one later in mControls wins. Controls on hardware sources are passed over, as their
    // mCode is only the unbound code.
    for (const HWControl& control : mControls)
    {
        if (control.mKind == HWControl::KIND_KEY && control.mCode >= 0 && control.mCode < 256)
            modes[control.mCode] = static_cast<uint8_t>(control.mTriggerMode);
    }
}

const char* HWInput::GetControlName(int32_t index) const
{
    if (index < 0 || index >= CF_MAXIMUM)
        return nullptr;
    // Until Enter has run, a valid index gives an empty string; only an index out of range gives
    // null.
    return mNamesSet ? kControlDisplayNames[index] : "";
}

const char* HWInput::GetBindingName(BindingValue value)
{
    if (value.mKind == HWControl::KIND_KEY)
        return GetKeyName(value.mCode);
    if (value.mKind == HWControl::KIND_DIGITAL)
        return HWCatalogue::Name(value.mCode);
    DIALOG_ASSERT(!"Not implemented");
    return nullptr;
}

const char* HWInput::GetKeyName(int32_t code)
{
    return KeyName(code);
}

char HWInput::KeyCharFromScanCode(int32_t value)
{
    return KeyCharacter(value);
}

const char* HWInput::GetJoystickName(int32_t index) const
{
    return index >= 0 && index < kJoysticks ? mJoysticks[index].GetName() : nullptr;
}

void HWInput::HideMouseCursor()
{
    // A dedicated server leaves the cursor alone, here and in ShowMouseCursor.
    if (!gNetComm.IsDedicated())
        mMouse.HideCursor();
}

void HWInput::ShowMouseCursor()
{
    if (!gNetComm.IsDedicated())
        mMouse.ShowCursor();
}

bool HWInput::GetKeyState(int32_t key, uint32_t mask) const
{
    return (IsKeyDown(key, mask) & kKeyFired) != 0;
}

int32_t HWInput::IsKeyDown(int32_t key, uint32_t mask) const
{
    DIALOG_ASSERT((key >= 0) && (key < (256)));
    // The caller's mask must share a bit with the enabled mask, or the key reads 0: mask 2 against
    // an enabled mask of 1 gives nothing. Otherwise the whole state byte is returned, from which
    // GetKeyState picks the fired bit.
    if (key < 0 || key >= 256 || (mask & mKeyboard.mEnabledKeyMask) == 0)
        return 0;
    return mKeyboard.mKeyState[key];
}

} // namespace qorv
