// One time slice of a recording's file: the events that lie within 0.02 s of its base time,
// stored after its base time and event count. The slice directory keeps one record per slice
// written to the temporary file, or found in a file being read, in time order.
#pragma once

#include <cstdint>

namespace qorv
{

struct TimeSlice
{
    // Base time, s.
    float mTime = 0.0f;
    // Where the slice's base time is stored in the temporary file (SmartFile::Tell).
    int32_t mFileOffset = 0;
    uint16_t mNumEvents = 0;
};

} // namespace qorv
