/*
 * Splits the lap into three distance ranges and tells which one a lap distance falls in and how
 * far along it lies. Init fills the ranges from the AI database, finds the marshal posts at each
 * range's ends and notes where the pit lane starts; the queries only read these fields, so Init
 * has to run first. Distance queries pass through WrapIntoLap, which takes the finish sector's end
 * as the lap length.
 */
#include "app/race/TrackSectors.h"

#include "app/core/Trace.h"
#include "app/track/AIDatabase.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qorv
{

TrackSectors gTrackSectors;
GAME_GLOBAL(gTrackSectors);

namespace
{

bool IsSectorIndex(int32_t sector)
{
    return sector >= 0 && sector < NUM_SECTORS;
}

} // namespace

void TrackSectors::Init()
{
    const float finish = gAIDatabase.TrackLength(XID_FINISH);
    const float line1 = gAIDatabase.TrackLength(XID_SECTOR1);
    const float line2 = gAIDatabase.TrackLength(XID_SECTOR2);
    // The finish sector is the last part of the lap although it is named by the finish line. With
    // lines at 1500 and 3200 on a lap of 5000, the ranges are 0 to 1500, 1500 to 3200 and 3200 to
    // 5000.
    mSectorStartDist[XID_FINISH] = line2;
    mSectorEndDist[XID_FINISH] = finish;
    mSectorStartDist[XID_SECTOR1] = 0.0f;
    mSectorEndDist[XID_SECTOR1] = line1;
    mSectorStartDist[XID_SECTOR2] = line1;
    mSectorEndDist[XID_SECTOR2] = line2;

    const int32_t stations = gSteward.NumFlagStations();
    for (int32_t j = 0; j < NUM_SECTORS; ++j)
    {
        int32_t& first = mSectorFirstFlagStationIndex[j];
        int32_t& last = mSectorLastFlagStationIndex[j];
        first = -1;
        last = -1;
        // Both ends inclusive: a post on a line belongs to both its sectors.
        for (int32_t i = 0; i < stations; ++i)
        {
            const float d = gSteward.GetFlagMarshal(i)->mLapDistance;
            if (d < mSectorStartDist[j] || d > mSectorEndDist[j])
                continue;
            // First and last go by lap distance, not by list position; of posts at the same
            // distance the one earlier in the list is kept.
            if (first < 0 || d < gSteward.GetFlagMarshal(first)->mLapDistance)
                first = i;
            if (last < 0 || d > gSteward.GetFlagMarshal(last)->mLapDistance)
                last = i;
        }

        float& start = mSectorStartDist[j];
        DIALOG_ASSERT(mSectorStartDist[j] >= 0);
        start = std::clamp(start, 0.0f, FLT_MAX);
        DIALOG_ASSERT(mSectorEndDist[j] > mSectorStartDist[j]);
        DIALOG_ASSERT(mSectorEndDist[j] == gAIDatabase.TrackLength((SectorID)j));
        mSectorEndDist[j] = gAIDatabase.TrackLength(j);

        // A sector without posts keeps none; the indices found always lie in the list.
        if (first >= 0)
        {
            // Expects the list to run in lap order within the sector.
            DIALOG_ASSERT(mSectorFirstFlagStationIndex[j] <= mSectorLastFlagStationIndex[j]);
            first = std::clamp(first, 0, stations - 1);
            last = std::clamp(last, first, stations - 1);
        }
    }

    mPitLaneStartDist = 0.0f;
    for (int32_t index = 0; index < gAIDatabase.mNumWaypoints; ++index)
    {
        const Waypoint& w = gAIDatabase.mWaypoints[index];
        // The first pit waypoint in list order sets the distance, and the search ends there.
        if (w.mBranchID == BID_PIT)
        {
            mPitLaneStartDist = w.mLapDist;
            break;
        }
    }
}

int32_t TrackSectors::GetFirstFlagStation(int32_t sector) const
{
    DIALOG_ASSERT(sector >= 0 && sector < NUM_SECTORS);
    // An index outside the sectors gives -1, the same answer as a sector without posts.
    return IsSectorIndex(sector) ? mSectorFirstFlagStationIndex[sector] : -1;
}

int32_t TrackSectors::GetLastFlagStation(int32_t sector) const
{
    DIALOG_ASSERT(sector >= 0 && sector < NUM_SECTORS);
    return IsSectorIndex(sector) ? mSectorLastFlagStationIndex[sector] : -1;
}

bool TrackSectors::WrapIntoLap(float distance, float& wrapped) const
{
    const float lap = mSectorEndDist[XID_FINISH];
    // Written as a negated comparison so that a NaN lap is refused too, along with the zero lap
    // that stands before Init.
    if (!std::isfinite(distance) || !(lap > 0.0f) || !std::isfinite(lap))
    {
        TRACE_LINE(TRACE_ERROR, "No sector for lap distance %g on a lap of %g m",
                   static_cast<double>(distance), static_cast<double>(lap));
        return false;
    }
    // One remainder instead of a lap at a time: a distance many laps away costs nothing. A
    // distance on the line past the start stays at the lap's end.
    wrapped = distance;
    if (distance > lap)
    {
        // On a lap of 5000, 12500 becomes 2500, and 10000 leaves no remainder and becomes 5000,
        // the finish line.
        wrapped = std::fmod(distance, lap);
        if (wrapped == 0.0f)
            wrapped = lap;
    }
    else if (distance < 0.0f)
    {
        // The remainder keeps the sign of the distance, so -300 on a lap of 5000 is lifted to
        // 4700.
        wrapped = std::fmod(distance, lap);
        if (wrapped < 0.0f)
            wrapped += lap;
        // A distance one rounding short of a whole lap lies on the finish line.
        if (wrapped > lap)
            wrapped = lap;
    }
    return true;
}

SectorID TrackSectors::GetSectorAtDistance(float distance) const
{
    float d = 0.0f;
    // A distance that cannot be wrapped is answered with the first sector, so the caller cannot
    // tell it from a real one.
    if (!WrapIntoLap(distance, d))
        return XID_SECTOR1;
    if (d > mSectorEndDist[XID_SECTOR2])
        return XID_FINISH;
    return d <= mSectorEndDist[XID_SECTOR1] ? XID_SECTOR1 : XID_SECTOR2;
}

float TrackSectors::GetSectorFraction(float distance, SectorID* sector) const
{
    float d = 0.0f;
    SectorID s = XID_SECTOR1;
    float fraction = 0.0f;
    if (WrapIntoLap(distance, d))
    {
        // Wrapping d a second time in this call leaves it unchanged, since it already lies within
        // the lap.
        s = GetSectorAtDistance(d);
        // At 2350 in a sector from 1500 to 3200 the fraction is 850 / 1700 = 0.5. A sector without
        // length keeps 0 and avoids the division.
        const float length = mSectorEndDist[s] - mSectorStartDist[s];
        if (length > 0.0f)
            fraction = std::clamp((d - mSectorStartDist[s]) / length, 0.0f, 1.0f);
    }
    if (sector != nullptr)
        *sector = s;
    return fraction;
}

} // namespace qorv
