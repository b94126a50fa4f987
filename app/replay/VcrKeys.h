// The keyboard's VCR keys of a playback, by their scan codes: the arrows, the numeric pad's 0
// and decimal point and Space give the replay controls' commands, Delete shows or hides the
// replay overlay, Escape ends the instant replay.
#pragma once

#include <cstdint>

namespace qorv
{

// The command of the first VCR key held, in the order Up 0 (rewind), Left 1 (rewind fast),
// Down 2 (pause), numeric-pad 0 4 (slow), numeric-pad decimal point 5 (slower), Space 3
// (play), Right 6 (fast forward); -1 when none is held.
int32_t HeldVcrCommand();
// Delete was pressed this poll.
bool OverlayKeyPressed();
// Escape was pressed this poll.
bool EscapeKeyPressed();

} // namespace qorv
