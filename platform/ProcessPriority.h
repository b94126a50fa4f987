// The scheduling priority of this process and of its threads.
#pragma once

namespace platform
{

// Asks for a high priority; false when the system refuses (an ordinary user may only
// lower a priority), which leaves it as it was.
bool RaiseProcessPriority();

// The process's nice value: 0 normal, negative higher.
int ProcessNiceness();
// Sets the nice value back to one ProcessNiceness read; false when the system refuses.
bool SetProcessNiceness(int niceness);

// Asks for the calling thread to run one step above the process's priority; false when the
// system refuses, which leaves it as it was.
bool RaiseThreadPriority();

} // namespace platform
