// The lap's three timing sectors: their lap-distance ranges from the AI database's line
// lengths, the marshal posts of each sector and where the pit lane starts. Sector j is the
// part of the lap that ends at line j (XID_FINISH, XID_SECTOR1, XID_SECTOR2).
#pragma once

#include "app/race/Score.h"
#include "app/race/Steward.h"

#include <cstdint>

namespace qorv
{

// The timing sectors go by the tags of the lines that end them.
using SectorID = TriggerTag;

class TrackSectors
{
public:
    // At every restart, once the AI database and the marshal posts are in place.
    void Init();
    // The first and last marshal post of a sector, in the steward's list; -1 when the
    // sector has none.
    int32_t GetFirstFlagStation(int32_t sector) const;
    int32_t GetLastFlagStation(int32_t sector) const;
    // The sector holding a lap distance, wrapped into the lap; a line's own distance lies
    // in the sector it ends.
    SectorID GetSectorAtDistance(float distance) const;
    // How far into its sector a lap distance lies, 0..1; the sector goes to sector when
    // given.
    float GetSectorFraction(float distance, SectorID* sector) const;

    int32_t mSectorFirstFlagStationIndex[NUM_SECTORS] = {-1, -1, -1};
    int32_t mSectorLastFlagStationIndex[NUM_SECTORS] = {-1, -1, -1};
    float mSectorStartDist[NUM_SECTORS] = {};
    float mSectorEndDist[NUM_SECTORS] = {};
    // Lap distance of the first pit-lane waypoint; 0 without a pit lane.
    float mPitLaneStartDist = 0.0f;

private:
    // The distance wrapped into 0..lap; false (traced) for a distance or a lap no sector
    // can hold.
    bool WrapIntoLap(float distance, float& wrapped) const;
};

extern TrackSectors gTrackSectors;

} // namespace qorv
