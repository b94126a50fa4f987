#include "platform/InterruptSignal.h"

#include <csignal>
#include <signal.h>

namespace platform
{
namespace
{

volatile std::sig_atomic_t sRequested = 0;

// Only async-signal-safe work here: a flag, which a repeated request leaves set.
void OnInterrupt(int)
{
    sRequested = 1;
}

void SetHandler(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace

void InstallInterruptHandler()
{
    sRequested = 0;
    SetHandler(SIGINT, OnInterrupt);
    SetHandler(SIGTERM, OnInterrupt);
}

void RemoveInterruptHandler()
{
    SetHandler(SIGINT, SIG_DFL);
    SetHandler(SIGTERM, SIG_DFL);
    sRequested = 0;
}

bool TakeInterruptRequest()
{
    if (sRequested == 0)
        return false;
    sRequested = 0;
    return true;
}

} // namespace platform
