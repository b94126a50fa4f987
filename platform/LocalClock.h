// The calendar date and time of the local time zone, as the system clock gives it now.
#pragma once

namespace platform
{

struct LocalDateTime
{
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int dayOfWeek = 0; // 0 is Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

LocalDateTime LocalNow();

} // namespace platform
