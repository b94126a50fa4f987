// The system mouse cursor over SDL2: four system shapes, showing and hiding, and pinning the
// pointer to the window's centre. Everything does nothing while no window exists.
#pragma once

#include <cstdint>

namespace platform
{

// Cursor 105 arrow, 106 hand, 107 I-beam, 108 wait; a handle, or 0 when none can be made.
int32_t LoadSystemCursor(int32_t resourceId);
void DestroySystemCursor(int32_t handle);
// Makes a cursor the pointer's shape; 0 puts back the default.
void SetSystemCursor(int32_t handle);
void ShowSystemCursor(bool show);
void WarpPointerToWindowCentre();

} // namespace platform
