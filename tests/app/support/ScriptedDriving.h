// Hands the player's car driving inputs as an analog controller gives them: each driving
// function is bound to a half-axis of the third controller, which no test attaches, so only
// this helper writes it, and the driving controls pass the values straight through.
#pragma once

#include "app/input/HWInput.h"

#include <algorithm>

namespace test
{

inline void SetDrivingInputs(const qorv::DrivingControls& in)
{
    using namespace qorv;
    struct ScriptedAxis
    {
        int32_t mFunction;
        int32_t mAxis;
        float mValue;
    };
    const ScriptedAxis axes[] = {
        {CF_ACCELERATE, 0, in.mThrottle},
        {CF_BRAKE, 1, in.mBrake},
        {CF_STEER_LEFT, 2, std::max(-in.mSteering, 0.0f)},
        {CF_STEER_RIGHT, 3, std::max(in.mSteering, 0.0f)},
        {CF_CLUTCH, 4, in.mClutch},
        {CF_HANDBRAKE, 5, in.mHandbrake},
    };
    for (const ScriptedAxis& axis : axes)
    {
        HWControl& control = gHWInput.Control(axis.mFunction);
        HWAnalogRecord& half = gHWInput.mCatalogue.AxisHalf(2, axis.mAxis, false);
        if (control.mAnalogSource != &half)
            control.Bind({1, half.mId}, 0, gHWInput.mKeyboard, gHWInput.mCatalogue);
        half.mValue = axis.mValue;
        // The value as given, so a test can hand the car inputs outside their ranges.
        control.mAnalog = axis.mValue;
        control.mDigital = axis.mValue > 0.5f ? 1 : 0;
    }
    gHWInput.mDriving.mGear = in.mGear;
}

} // namespace test
