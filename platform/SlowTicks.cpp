#include "platform/SlowTicks.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform
{
namespace
{

// A tick never takes more than ten seconds longer, whatever the variable says.
constexpr long kLongestDelay = 10000;

long DelayMilliseconds()
{
    const char* value = std::getenv("CHICANE_SLOW_TICK_MS");
    if (value == nullptr)
        return 0;
    const long delay = std::strtol(value, nullptr, 10);
    return delay > 0 ? (delay < kLongestDelay ? delay : kLongestDelay) : 0;
}

} // namespace

void DelayTickForTests()
{
    static const long sDelay = DelayMilliseconds();
    if (sDelay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sDelay));
}

} // namespace platform
