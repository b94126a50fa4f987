// A local calendar date and time, to the millisecond.
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{

struct LocalTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t dayOfWeek = 0; // 0 is Sunday
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t milliseconds = 0;

    // The system clock's local time now.
    static LocalTime now();

    // "2005-03-07 14:05.09.042": the year as it is, two digits for month to second,
    // three for the milliseconds; the day of week is not written.
    std::string toString() const;
};

} // namespace qorv
