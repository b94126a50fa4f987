// The detector behind the controls page's "press the control to use": a controller axis moved
// by more than 35 % of its range from where it rested, a button, a hat direction, or a key.
#include "app/input/HWInput.h"

#include "app/player/PlayerFile.h"

namespace qorv
{

namespace
{

// A move counts beyond this fraction of the range; a rest below the low or above the high
// mark means the axis rests at that end (a pedal), else in the middle (a wheel or a stick).
constexpr float kCaptureMove = 0.35f;
constexpr float kCaptureRestLow = 0.075f;
constexpr float kCaptureRestHigh = 0.925f;

float CaptureAxisPosition(const HWJoystick& joystick, int32_t axis)
{
    return (joystick.mRaw[axis] - joystick.mRangeMinimum[axis]) * joystick.mInverseRange[axis];
}

} // namespace

bool HWInput::CaptureControl(const char*& name, BindingValue& binding, bool start)
{
    int32_t identifier = -1;
    if (CaptureHardwareControl(name, identifier, start))
    {
        binding = {HWControl::KIND_DIGITAL, identifier};
        return true;
    }
    int32_t code = 0;
    if (!CaptureKey(name, code))
        return false;
    binding = {HWControl::KIND_KEY, code};
    return true;
}

bool HWInput::CaptureHardwareControl(const char*& name, int32_t& identifier, bool start)
{
    if (start)
    {
        for (int32_t c = 0; c < kJoysticks; ++c)
        {
            for (int32_t a = 0; a < HWCatalogue::kAxes; ++a)
                mCaptureReference[c][a] = CaptureAxisPosition(mJoysticks[c], a);
        }
    }
    int32_t found = -1;
    for (int32_t c = 0; c < kJoysticks; ++c)
    {
        const HWJoystick& joystick = mJoysticks[c];
        // A controller that is not there now cannot be the one the player used.
        if (!joystick.IsPresent())
            continue;
        for (int32_t a = 0; a < HWCatalogue::kAxes; ++a)
        {
            const float rest = mCaptureReference[c][a];
            const float move = CaptureAxisPosition(joystick, a) - rest;
            auto& center = gPlrFile.CONTROL_axis_center[c * HWCatalogue::kAxes + a];
            if (move > kCaptureMove)
            {
                found = HWCatalogue::AxisHalfId(c, a, false);
                center.Set(rest < kCaptureRestLow ? 0.0f : 0.5f);
            }
            else if (move < -kCaptureMove)
            {
                found = HWCatalogue::AxisHalfId(c, a, true);
                center.Set(rest > kCaptureRestHigh ? 1.0f : 0.5f);
            }
        }
        const int32_t firstButton = c == 0 ? J1_BTN01 : c == 1 ? J2_BTN01 : J3_BTN01;
        for (int32_t b = 0; b < HWCatalogue::kButtons; ++b)
        {
            if (joystick.mButtons[b] != 0)
                found = firstButton + b;
        }
        for (int32_t hat = 0; hat < HWCatalogue::kHats && (joystick.mMask & (0x80u << hat)) != 0; ++hat)
        {
            for (int32_t d = 0; d < 4; ++d)
            {
                if (joystick.mHats[hat] == static_cast<uint32_t>(mCatalogue.HatDirection(c, hat, d).mMatch))
                    found = HWCatalogue::HatDirectionId(c, hat, d);
            }
        }
    }
    if (found < 0)
        return false;
    identifier = found;
    name = HWCatalogue::Name(found);
    return true;
}

bool HWInput::CaptureKey(const char*& name, int32_t& code)
{
    if ((mKeyboard.mEnabledKeyMask & 1u) == 0 || mKeyboard.mPressedKeys.empty())
        return false;
    const int32_t key = mKeyboard.mPressedKeys.front() & 0xFF;
    // The codes beyond the keyboard's named keys have no name to show.
    if ((key >= 90 && key <= 128) || key > 215)
        return false;
    code = key;
    name = GetKeyName(key);
    return true;
}

int32_t HWInput::FilterBindableKey(int32_t code)
{
    if (code == 1)
        return HWControl::kUnboundCode;
    switch (code)
    {
    case 54:
    case 58:
    case 87:
    case 88:
    case 156:
    case 183:
    case 197:
    case 199:
    case 201:
    case 207:
    case 209:
    case 210:
    case 211:
        return -1;
    default:
        // F1..F10, Num Lock, Scroll Lock and the keypad keys are the game's own.
        return code >= 59 && code <= 83 ? -1 : code;
    }
}

} // namespace qorv
