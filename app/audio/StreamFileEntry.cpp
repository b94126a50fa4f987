/*
 * Resets an entry to its new state and compares entries by all four fields, which is how IsFree
 * knows an unused one.
 */
#include "app/audio/StreamFileEntry.h"

namespace qorv
{

void StreamFileEntry::Clear()
{
    mName.Clear();
    mLocator1 = -1;
    mLocator2 = -1;
    mClumped = 0;
}

bool StreamFileEntry::operator==(const StreamFileEntry& other) const
{
    return mName.Equals(other.mName.c_str()) && mLocator1 == other.mLocator1 && mLocator2 == other.mLocator2 &&
           mClumped == other.mClumped;
}

} // namespace qorv
