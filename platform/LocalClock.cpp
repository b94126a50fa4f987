#include "platform/LocalClock.h"

#include <ctime>

namespace platform
{

LocalDateTime LocalNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);

    LocalDateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.dayOfWeek = local.tm_wday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second reads as the last ordinary one, as the other clocks of the system give it.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}

} // namespace platform
