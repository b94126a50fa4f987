#include "platform/ProcessPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace platform
{

namespace
{

// About the share that Windows' high priority class gives beside normal processes.
constexpr int kHighNiceness = -10;

} // namespace

bool RaiseProcessPriority()
{
    return ::setpriority(PRIO_PROCESS, 0, kHighNiceness) == 0;
}

int ProcessNiceness()
{
    // -1 is a valid answer, so only errno tells a failure; the own process can always be asked.
    errno = 0;
    return ::getpriority(PRIO_PROCESS, 0);
}

bool SetProcessNiceness(int niceness)
{
    return ::setpriority(PRIO_PROCESS, 0, niceness) == 0;
}

bool RaiseThreadPriority()
{
    // On Linux a thread has a nice value of its own, set through its thread id.
    const int current = ProcessNiceness();
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), current - 1) == 0;
}

} // namespace platform
