// Ctrl+C and termination requests (SIGINT, SIGTERM) as a request the main loop takes at
// its own pace. Further requests are absorbed until the handlers are removed at the end of
// the close path, so that the profile and the configuration are saved whole: a time limit
// that signals the program and then its group ends it once, cleanly. A program that no
// longer pumps is stopped with SIGKILL.
#pragma once

namespace platform
{

// Installs the handlers; RemoveInterruptHandler restores the system's. Opens and reads
// interrupted by a request go on (they never wait on a pipe: only regular files open).
void InstallInterruptHandler();
void RemoveInterruptHandler();

// True once for every request noted since the last call.
bool TakeInterruptRequest();

} // namespace platform
