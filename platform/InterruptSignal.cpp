#include "platform/InterruptSignal.h"

#include <atomic>
#include <signal.h>

namespace platform
{
namespace
{

// The handler runs on whichever thread the system picks, the main loop takes the request on
// its own: a lock-free atomic, which a signal handler may use, carries it between them.
std::atomic<int> sRequested{0};
static_assert(std::atomic<int>::is_always_lock_free);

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
    // A write to a connection whose far end has gone (the X server's, a peer's stream) fails
    // with EPIPE, which its caller handles, in place of a signal that ends the program before
    // its close path can save anything.
    SetHandler(SIGPIPE, SIG_IGN);
}

void IgnoreInterrupts()
{
    SetHandler(SIGINT, SIG_IGN);
    SetHandler(SIGTERM, SIG_IGN);
    sRequested = 0;
}

void RequestInterrupt()
{
    sRequested = 1;
}

bool TakeInterruptRequest()
{
    return sRequested.exchange(0) != 0;
}

bool InterruptPending()
{
    return sRequested.load() != 0;
}

} // namespace platform
