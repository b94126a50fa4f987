// The steward's list of marshal posts, the flags read from them by lap distance and by
// sector, and the broadcast flags taken from race control.
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"

#include "app/core/Trace.h"
#include "app/slots/Event.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

// Keeps the list in ascending lap distance, which the searches below rely on, by inserting before
// the first post that lies further on. Posts at equal distance stay in the order they were added.
// An insertion moves the index of each post beyond it up by one.
void Steward::AddFlagMarshal(FlagMarshal* post)
{
    const auto beyond =
        std::find_if(mFlagMarshals.begin(), mFlagMarshals.end(),
                     [post](const FlagMarshal* other) { return other->mLapDistance > post->mLapDistance; });
    mFlagMarshals.insert(beyond, post);
}

// Drops the pointer without deleting the post; a post not in the list changes nothing. Later posts
// move down one index.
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

// Finds the first post strictly beyond the distance and steps back one. With posts at 100, 500 and
// 900, a distance of 600 gives index 1, and 500 itself also gives 1, as a post just reached counts
// as behind. Returns -1 without posts.
int32_t Steward::FindMarshalBehind(float lapDistance) const
{
    if (mFlagMarshals.empty())
        return -1;
    const auto beyond =
        std::find_if(mFlagMarshals.begin(), mFlagMarshals.end(),
                     [lapDistance](const FlagMarshal* post) { return post->mLapDistance > lapDistance; });
    // Before the first post the last post of the lap is behind.
    if (beyond == mFlagMarshals.begin())
        return NumFlagStations() - 1;
    return static_cast<int32_t>(beyond - mFlagMarshals.begin()) - 1;
}

// With posts at 100, 500 and 900, a distance of 500 gives index 2 and 950 wraps to 0.
int32_t Steward::FindMarshalAhead(float lapDistance) const
{
    if (mFlagMarshals.empty())
        return -1;
    const auto beyond =
        std::find_if(mFlagMarshals.begin(), mFlagMarshals.end(),
                     [lapDistance](const FlagMarshal* post) { return post->mLapDistance > lapDistance; });
    // Past the last post the lap wraps to the first.
    return beyond == mFlagMarshals.end() ? 0 : static_cast<int32_t>(beyond - mFlagMarshals.begin());
}

// The flag in force at a distance is that of the post last passed, not of the next one.
int32_t Steward::GetSectorFlag(float lapDistance) const
{
    const int32_t index = FindMarshalBehind(lapDistance);
    return index < 0 ? POST_FLAG_NONE : mFlagMarshals[static_cast<size_t>(index)]->mFlag;
}

int32_t Steward::GetFlagAhead(float lapDistance) const
{
    const int32_t index = FindMarshalAhead(lapDistance);
    return index < 0 ? POST_FLAG_NONE : mFlagMarshals[static_cast<size_t>(index)]->mFlag;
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
        if (flag == POST_FLAG_RED)
            return POST_FLAG_RED;
        // Chequered replaces a yellow already found, but a later yellow does not replace
        // chequered. A blue flag matches neither test and so never counts for the sector.
        if (flag == POST_FLAG_CHEQUERED || (flag == POST_FLAG_YELLOW && worst == POST_FLAG_NONE))
            worst = flag;
    }
    return worst;
}

void Steward::ApplyStationsEvent(const Event& event)
{
    const int32_t type = event.GetType();
    if (type != ETYPE_NEWSTATIONS && type != ETYPE_UPDATESTATIONS)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Marshal-post event of type %d ignored", type);
        return;
    }
    // Broadcasts leave out posts without a flag, so this clearing is what takes down a withdrawn
    // flag. An update event only adds to the flags already set, and must therefore follow its
    // new-stations event.
    if (type == ETYPE_NEWSTATIONS)
        for (FlagMarshal* post : mFlagMarshals)
            post->mFlag = POST_FLAG_NONE;
    // Two bytes make one entry, and an odd last byte is dropped by the division.
    const int32_t entries = std::min(event.GetSize() / 2, NumFlagStations());
    for (int32_t e = 0; e < entries; ++e)
    {
        // The low byte comes first: bytes 67 and 1 make 323, which is post 5 with flag 3.
        const int32_t entry = event.mPayload[2 * e] | (event.mPayload[2 * e + 1] << 8);
        const int32_t station = entry / 64;
        const int32_t flag = entry % 64;
        // A peer's bad entry is skipped; the posts it names are left as they are.
        if (station >= NumFlagStations() || flag >= RF_MAXIMUM)
        {
            TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Marshal-post entry %d (post %d, flag %d) skipped", e,
                                       station, flag);
            continue;
        }
        mFlagMarshals[static_cast<size_t>(station)]->mFlag = flag;
    }
}

} // namespace qorv
