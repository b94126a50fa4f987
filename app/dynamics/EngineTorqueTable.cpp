/*
 * Stores torque as a stepped table and reads it back by linear interpolation. Allocate has to
 * succeed before Set has any effect, because Set ignores an index outside the count. Lookup leaves
 * its two interpolated parts in mClosed and mExtra.
 */
#include "app/dynamics/EngineTorqueTable.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qorv
{

bool EngineTorqueTable::Allocate(int32_t count)
{
    Clear();
    if (count < 2 || count > kMaxEntries)
        return false;
    mEntry.reset(new (std::nothrow) Entry[static_cast<size_t>(count)]);
    if (mEntry == nullptr)
        return false;
    mCount = count;
    return true;
}

void EngineTorqueTable::Clear()
{
    mEntry.reset();
    mCount = 0;
    mClosed = mExtra = 0.0f;
}

void EngineTorqueTable::Set(int32_t i, double closed, double extra)
{
    if (i >= 0 && i < mCount)
        mEntry[i] = {static_cast<float>(closed), static_cast<float>(extra)};
}

void EngineTorqueTable::ClearExtra()
{
    for (int32_t i = 0; i < mCount; ++i)
        mEntry[i].extra = 0.0f;
}

double EngineTorqueTable::Lookup(double speed, double throttle)
{
    if (mCount < 2)
    {
        mClosed = mExtra = 0.0f;
        return 0.0;
    }
    // A speed that is not a number reads the first entry rather than an index of nothing.
    const double held = speed > 0.0 ? std::min(speed, MaxSpeed()) : 0.0;
    const float c = static_cast<float>(held) * 0.03125f;
    const float whole = std::floor(c);
    // The cap keeps entry i + 1 inside the table. With 4 entries, 64 rad/s gives i = 2 and f = 0,
    // and 48 rad/s gives i = 1 and f = 0.5.
    const int32_t i = std::min(static_cast<int32_t>(whole), mCount - 2);
    const float f = c - static_cast<float>(i);
    const Entry& a = mEntry[i];
    const Entry& b = mEntry[i + 1];
    mClosed = a.closed + f * (b.closed - a.closed);
    mExtra = a.extra + f * (b.extra - a.extra);
    return static_cast<double>(mExtra) * throttle + mClosed;
}

} // namespace qorv
