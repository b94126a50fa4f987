// The driving controls: analog bindings pass straight through; keys, buttons and mouse buttons
// drive ramps whose speeds are the player's keyboard options, so a keyboard gives progressive
// pedals and steering.
#include "app/input/HWInput.h"

#include "app/player/PlayerFile.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// One ramp step: up by step while pressed (at most 1), else down by step (at least 0).
float RampPedal(float value, bool pressed, float step)
{
    return pressed ? std::min(value + step, 1.0f) : std::max(value - step, 0.0f);
}

} // namespace

void HWInput::GetDrivingControls(float stepTime, DrivingControls& out)
{
    DrivingControls& s = mDriving;
    const HWControl& accelerate = mControls[CF_ACCELERATE];
    const HWControl& brake = mControls[CF_BRAKE];
    const HWControl& handbrake = mControls[CF_HANDBRAKE];
    const HWControl& left = mControls[CF_STEER_LEFT];
    const HWControl& right = mControls[CF_STEER_RIGHT];
    const HWControl& clutch = mControls[CF_CLUTCH];
    const float rate = stepTime * 10.0f;

    // 1. Throttle; with the brake down it falls half as fast again.
    const float throttleStep = gPlrFile.CONTROL_keyboard_throttle.Get() * rate;
    const bool mouseThrottle = gPlrFile.CONTROL_mouse_throttle.Get() != 0;
    if (!mouseThrottle && accelerate.IsAnalog())
        s.mThrottle = accelerate.mAnalog;
    else if (mouseThrottle ? mMouse.mButtons[0] != 0 : accelerate.IsDown())
        s.mThrottle = std::min(s.mThrottle + throttleStep, 1.0f);
    else
        s.mThrottle = std::max(s.mThrottle - (brake.IsDown() ? 1.5f * throttleStep : throttleStep), 0.0f);

    // 2. Brakes and 3. handbrake, at the brake's rate.
    const float brakeStep = gPlrFile.CONTROL_keyboard_brake.Get() * rate;
    const bool mouseBrakes = gPlrFile.CONTROL_mouse_brakes.Get() != 0;
    if (!mouseBrakes && brake.IsAnalog())
        s.mBrake = brake.mAnalog;
    else
        s.mBrake = RampPedal(s.mBrake, mouseBrakes ? mMouse.mButtons[2] != 0 : brake.IsDown(), brakeStep);
    s.mHandbrake =
        handbrake.IsAnalog() ? handbrake.mAnalog : RampPedal(s.mHandbrake, handbrake.IsDown(), brakeStep);

    // 4. Steering; a key against the current side first takes it back three times as fast.
    if (gPlrFile.CONTROL_mouse_steering.Get() != 0)
    {
        s.mSteering = std::clamp(static_cast<float>(mMouse.mDX) * mMouse.mXScale, -1.0f, 1.0f);
    }
    else if (left.IsAnalog() && right.IsAnalog())
    {
        s.mSteering = left.mAnalog > 0.0f ? -left.mAnalog : right.mAnalog;
    }
    else
    {
        const float d = gPlrFile.CONTROL_keyboard_steering.Get() * rate;
        const bool toLeft = left.IsDown();
        const bool toRight = right.IsDown();
        float& steer = s.mSteering;
        if (toLeft && !toRight)
        {
            if (steer > 0.0f)
                steer -= 3.0f * d;
            steer = std::max(steer - d, -1.0f);
        }
        else if (toRight && !toLeft)
        {
            if (steer < 0.0f)
                steer += 3.0f * d;
            steer = std::min(steer + d, 1.0f);
        }
        else
        {
            steer = steer > 0.0f ? std::max(steer - d, 0.0f) : std::min(steer + d, 0.0f);
        }
    }

    // 5. Gear request: the highest gear held; neutral with a gear-select device and none held.
    if (mGearControlsBound)
    {
        s.mGear = -2;
        for (int32_t f = CF_SEVENTH_GEAR; f >= CF_REVERSE_GEAR; --f)
        {
            if (mControls[f].IsDown())
            {
                s.mGear = f == CF_REVERSE_GEAR ? -1 : f - CF_REVERSE_GEAR;
                break;
            }
        }
        if (s.mGear == -2 && gPlrFile.CONTROL_gear_select_button_hold.Get() != 0)
            s.mGear = 0;
    }

    // 6. Clutch: a key presses it at once and it comes back at the clutch rate.
    if (clutch.IsAnalog())
        s.mClutch = clutch.mAnalog;
    else if (clutch.IsDown())
        s.mClutch = 1.0f;
    else
        s.mClutch = std::max(s.mClutch - gPlrFile.CONTROL_keyboard_clutch.Get() * rate, 0.0f);

    out = s;
    // An analog source outside its range passes through and is reported here.
    const float steering = out.mSteering;
    const float throttle = out.mThrottle;
    const float brakes = out.mBrake;
    const float handbrakeValue = out.mHandbrake;
    const float clutchValue = out.mClutch;
    DIALOG_ASSERT((steering >= -1.0F) && (steering <= 1.0F));
    DIALOG_ASSERT((throttle >= 0.0F) && (throttle <= 1.0F));
    DIALOG_ASSERT((brakes >= 0.0F) && (brakes <= 1.0F));
    DIALOG_ASSERT_TEXT((handbrakeValue >= 0.0F) && (handbrakeValue <= 1.0F),
                       "(handbrake >= 0.0F) && (handbrake <= 1.0F)");
    DIALOG_ASSERT_TEXT((clutchValue >= 0.0F) && (clutchValue <= 1.0F),
                       "(clutch >= 0.0F) && (clutch <= 1.0F)");
}

} // namespace qorv
