// Ctrl+C and termination requests (SIGINT, SIGTERM) as a request the main loop takes at
// its own pace. Further requests are absorbed while the close path runs, so that the profile
// and the configuration are saved whole, and ignored once it has ended, while the program
// finishes: a time limit that signals the program and then its group ends it once, cleanly,
// with the status it chose. A program that no longer pumps is stopped with SIGKILL.
#pragma once

namespace platform
{

// Installs the handlers. Opens and reads interrupted by a request go on (they never wait on a
// pipe: only regular files open). A broken pipe or socket is no signal from then on: its write
// fails with EPIPE.
void InstallInterruptHandler();
// Ignores every further request, for the rest of the process: the close has begun and ends by
// itself.
void IgnoreInterrupts();

// A request made inside the program (its display went away), taken as a signalled one is.
void RequestInterrupt();

// True once for every request noted since the last call.
bool TakeInterruptRequest();
// True while a request is noted and not yet taken. Long work (a frame's catch-up of physics
// ticks, a session's load) looks at it to end early and leaves the taking to the main loop.
bool InterruptPending();

} // namespace platform
