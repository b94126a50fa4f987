/*
 * Orders track statistics for a sorted list: IsBefore compares the text keys built by SortKey and
 * settles equal keys by best lap time.
 */
#include "app/player/TrackStat.h"

#include <cctype>
#include <string>

namespace qorv
{

namespace
{

std::string SortKey(const TrackStat& stat)
{
    std::string key;
    // A mode outside 0 to 2 adds no digit, so such a record sorts by its bare track name.
    if (stat.Mode == 2)
        key.push_back('1');
    else if (stat.Mode == 1)
        key.push_back('2');
    else if (stat.Mode == 0)
        key.push_back('3');
    for (const char* c = stat.Trackname.c_str(); *c != '\0'; ++c)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return key;
}

} // namespace

bool TrackStat::IsBefore(const TrackStat& other) const
{
    const int order = SortKey(*this).compare(SortKey(other));
    if (order != 0)
        return order < 0;
    return BestLapTime != 0.0f && (BestLapTime < other.BestLapTime || other.BestLapTime == 0.0f);
}

} // namespace qorv
