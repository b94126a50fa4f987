// Ctrl+C and termination requests (SIGINT, SIGTERM) as a request the main loop takes at
// its own pace. A second request while the first is still waiting ends the process the
// system's way, so a program that no longer pumps can still be stopped.
#pragma once

namespace platform
{

// Installs the handlers; RemoveInterruptHandler restores the system's.
void InstallInterruptHandler();
void RemoveInterruptHandler();

// True once for every request noted since the last call.
bool TakeInterruptRequest();

} // namespace platform
