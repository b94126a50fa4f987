// The places the AIW file gives for cars: grid and teleport spots, pit boxes and garages.
#include "app/track/AIDatabase.h"

#include "app/slots/SlotLimits.h"
#include "framework/DialogAssert.h"

namespace qorv
{
namespace
{

// Copies the spot at index, or zeros when the table has no such entry.
void CopySpot(const std::vector<TrackSpot>& table, size_t index, Vector3& pos, Vector3& ori)
{
    // Declared ahead of the reference because spot may be bound to it and read below.
    const TrackSpot empty;
    const TrackSpot& spot = index < table.size() ? table[index] : empty;
    pos = spot.mPos;
    ori = spot.mOri;
}

} // namespace

// Tries three sources in turn: the spot itself, a place in front of pole for the slot after the
// last race car, and a place extended backwards from the last defined spots of the same column.
// Each falls back to the pole spot when it lacks the spots it needs.
void AIDatabase::GetGridPosition(int32_t gridIndex, Vector3& pos, Vector3& ori) const
{
    DIALOG_ASSERT((gridIndex >= 0) && (gridIndex < ((104) + TAVRIK_MAX_AUX_VEHICLES)));
    // An index let past the report takes the pole spot.
    if (gridIndex < 0 || gridIndex >= kSlotCount)
        gridIndex = 0;
    // Entries beyond the table (the safety car's slot on a grid of 104) count as empty.
    const auto count = static_cast<int32_t>(mGridSpots.size());
    // The bound is tested first, so an index past the table never reaches the element access.
    const auto isEmpty = [this, count](int32_t i)
    { return i >= count || mGridSpots[static_cast<size_t>(i)].IsEmpty(); };

    if (!isEmpty(gridIndex))
    {
        CopySpot(mGridSpots, static_cast<size_t>(gridIndex), pos, ori);
        return;
    }
    if (gridIndex == kMaxRaceVehicles)
    {
        CopySpot(mGridSpots, 0, pos, ori);
        // Goes on from spot 2 through spot 0 by the same step: with spot 2 at z 16 and pole at z
        // 0, the result is z -16. Without a usable spot 2 the position stays on pole.
        if (!isEmpty(0) && !isEmpty(2))
            pos = pos + (pos - mGridSpots[2].mPos);
        return;
    }
    // Even and odd indices form the two columns, so steps of 2 stay on the slot's own side of the
    // grid.
    int32_t back = gridIndex - 2;
    while (back >= 0 && isEmpty(back))
        back -= 2;
    // The row spacing needs two neighbouring defined spots in the column. The test of back comes
    // first because the search can end at -1 or -2, and back - 2 must not go below 0.
    if (back < 2 || isEmpty(back - 2))
    {
        CopySpot(mGridSpots, 0, pos, ori);
        return;
    }
    const TrackSpot& base = mGridSpots[static_cast<size_t>(back)];
    const TrackSpot& ahead = mGridSpots[static_cast<size_t>(back - 2)];
    // For slot 9 with spot 5 the last one defined, this is (9 - 5) / 2 = 2 rows, placed behind
    // spot 5 by twice the step from spot 3 to spot 5. Both indices have the same parity, so the
    // division is exact.
    const auto rows = static_cast<float>((gridIndex - back) / 2);
    pos = base.mPos + (base.mPos - ahead.mPos) * rows;
    ori = base.mOri;
}

void AIDatabase::GetTeleportPosition(int32_t gridIndex, Vector3& pos, Vector3& ori) const
{
    DIALOG_ASSERT((gridIndex >= 0) && (gridIndex < ((104) + TAVRIK_MAX_AUX_VEHICLES)));
    const bool inTable = gridIndex >= 0 && gridIndex < static_cast<int32_t>(mTeleportSpots.size());
    // Unlike the pit and garage lookups, a bad index takes entry 0 here; zeros come back only when
    // the table is empty.
    CopySpot(mTeleportSpots, inTable ? static_cast<size_t>(gridIndex) : 0, pos, ori);
}

void AIDatabase::GetPitPosition(int32_t teamIndex, Vector3& pos, Vector3& ori, Waypoint** waypoint) const
{
    DIALOG_ASSERT((teamIndex >= 0) && (teamIndex < (52)));
    const bool inTable = teamIndex >= 0 && teamIndex < static_cast<int32_t>(mPitSpots.size());
    // The table's size stands for "no entry", which makes CopySpot give zeros.
    const auto index = inTable ? static_cast<size_t>(teamIndex) : mPitSpots.size();
    CopySpot(mPitSpots, index, pos, ori);
    if (waypoint != nullptr)
        *waypoint = inTable ? mPitSpots[index].mWaypoint : nullptr;
}

void AIDatabase::GetGaragePosition(int32_t teamIndex, int32_t garIndex, Vector3& pos, Vector3& ori) const
{
    DIALOG_ASSERT((teamIndex >= 0) && (teamIndex < (52)));
    DIALOG_ASSERT((garIndex >= 0) && (garIndex < (3)));
    const bool valid =
        teamIndex >= 0 && teamIndex < mNumPitSpots && garIndex >= 0 && garIndex < mNumGarageSpots;
    // The table holds one block of mNumPitSpots teams per garage index: with 20 pit spots, garage
    // 2 of team 3 is entry 2 * 20 + 3 = 43. The team bound above keeps an index from running into
    // the next block.
    const size_t index = valid ? static_cast<size_t>(garIndex) * static_cast<size_t>(mNumPitSpots) +
                                     static_cast<size_t>(teamIndex)
                               : mGarageSpots.size();
    CopySpot(mGarageSpots, index, pos, ori);
}

bool AIDatabase::IsSpotDefined(const Vector3& pos, const Vector3& ori)
{
    // Height is left out, so a spot with nothing but a y value counts as undefined, while one at x
    // 0, z 0 counts once it has an orientation.
    return pos.x != 0.0f || pos.z != 0.0f || !ori.IsZero();
}

bool AIDatabase::HasPitBox() const
{
    for (const TrackSpot& pit : mPitSpots)
    {
        if (IsSpotDefined(pit.mPos, pit.mOri))
            return true;
    }
    return false;
}

} // namespace qorv
