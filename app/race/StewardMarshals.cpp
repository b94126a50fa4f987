// The steward's list of marshal posts and the flags it reads from them.
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"

#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

void Steward::AddFlagMarshal(FlagMarshal* post)
{
    const auto beyond =
        std::find_if(mFlagMarshals.begin(), mFlagMarshals.end(),
                     [post](const FlagMarshal* other) { return other->mLapDistance > post->mLapDistance; });
    mFlagMarshals.insert(beyond, post);
}

void Steward::RemoveFlagMarshal(FlagMarshal* post)
{
    std::erase(mFlagMarshals, post);
}

FlagMarshal* Steward::GetFlagMarshal(int32_t index) const
{
    if (index >= 0 && index < NumFlagStations())
        return mFlagMarshals[static_cast<size_t>(index)];
    DIALOG_ASSERT_TEXT(false, "Invalid FlagMarshal index: " << index);
    return nullptr;
}

int32_t Steward::GetWorstSectorFlag(int32_t sector) const
{
    DIALOG_ASSERT(sector >= 0 && sector < NUM_SECTORS);
    if (sector < 0 || sector >= NUM_SECTORS || mFlagMarshals.empty())
        return 0;
    const int32_t first = gTrackSectors.mSectorFirstFlagStationIndex[sector];
    const int32_t last = gTrackSectors.mSectorLastFlagStationIndex[sector];
    // A sector without posts shows nothing.
    if (first < 0 || last < first || last >= NumFlagStations())
        return 0;
    int32_t worst = 0;
    for (int32_t i = first; i <= last; ++i)
    {
        const int32_t flag = mFlagMarshals[static_cast<size_t>(i)]->mFlag;
        if (flag == 3)
            return 3;
        if (flag == 8 || (flag == 2 && worst == 0))
            worst = flag;
    }
    return worst;
}

} // namespace qorv
