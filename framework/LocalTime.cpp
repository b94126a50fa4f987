/*
 * Takes the platform's local time as a plain value and formats such a value as text with
 * fixed-width fields after the year.
 */
#include "framework/LocalTime.h"

#include "framework/StringStream.h"
#include "platform/LocalClock.h"

namespace qorv
{

LocalTime LocalTime::now()
{
    const platform::LocalDateTime local = platform::LocalNow();
    LocalTime time;
    time.year = local.year;
    time.month = local.month;
    time.day = local.day;
    time.dayOfWeek = local.dayOfWeek;
    time.hour = local.hour;
    time.minute = local.minute;
    time.second = local.second;
    time.milliseconds = local.milliseconds;
    return time;
}

std::string LocalTime::toString() const
{
    StringStream text;
    text.setIntFormat("%d").writeInt32(year).write("-");
    // The two-digit format set here serves every number through the seconds; the three-digit one
    // must be set before the milliseconds.
    text.setIntFormat("%02d").writeInt32(month).write("-").writeInt32(day).write(" ");
    text.writeInt32(hour).write(":").writeInt32(minute).write(".").writeInt32(second).write(".");
    text.setIntFormat("%03d").writeInt32(milliseconds);
    return text.str();
}

} // namespace qorv
