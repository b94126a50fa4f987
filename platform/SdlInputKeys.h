// The SDL input layer's keyboard state, fed by the window's event pump.
#pragma once

#include <cstdint>

namespace qorv
{

// A key event from SDL's event queue (SDL scan code, down or up).
void OnSdlKeyEvent(int32_t sdlScancode, bool down);
// Every key up, as after the window lost the focus.
void ReleaseSdlKeys();

} // namespace qorv
