// The SDL input layer's keyboard state, fed by the key events the window's event pump gathers.
#pragma once

#include <cstdint>

namespace qorv
{

// Every key up, as after the window lost the focus.
void ReleaseSdlKeys();

} // namespace qorv
