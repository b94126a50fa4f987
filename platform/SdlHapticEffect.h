// The one conversion from an effect in DirectInput's units to SDL2's haptic effect: magnitudes,
// offsets and coefficients x 32767/10000, saturations and dead bands x 65535/10000,
// microseconds to milliseconds (1..65535, infinite stays infinite), Cartesian directions from
// each axis' offset (X, Y, Z) and sign. SDL2 has no square wave: it plays as a sine.
#pragma once

#include "platform/HapticDevices.h"

#include <SDL2/SDL_haptic.h>
#include <SDL2/SDL_joystick.h>

namespace qorv
{

// False for a type SDL2 cannot play.
bool MakeSdlHapticEffect(const HapticEffect& effect, SDL_HapticEffect& out);

// The SDL joystick behind an SdlInputDevices controller handle, or null.
SDL_Joystick* SdlJoystickOf(int32_t handle);

} // namespace qorv
