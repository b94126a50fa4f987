// Puts the game's input back at rest between tests: driving controls released, every control
// unpressed and no mouse-wheel movement waiting.
#pragma once

#include "app/input/HWInput.h"

namespace test
{

inline void ReleaseInput()
{
    qorv::gHWInput.mDriving = qorv::DrivingControls{};
    for (qorv::HWControl& control : qorv::gHWInput.mControls)
        control = qorv::HWControl{};
    qorv::gHWInput.mMouse.TakeWheelDelta();
}

} // namespace test
