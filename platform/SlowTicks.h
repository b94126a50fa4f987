// A test seam: with CHICANE_SLOW_TICK_MS=n in the environment every physics tick takes n
// milliseconds longer, so that a program-run test can hold a frame as long as a slow machine
// does (a frame catches up at most 201 ticks). Without the variable nothing changes.
#pragma once

namespace platform
{

// Sleeps the seam's milliseconds; returns at once without it. The variable is read once.
void DelayTickForTests();

} // namespace platform
