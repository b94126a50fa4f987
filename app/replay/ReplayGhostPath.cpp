// A ghost's path of the player's car and the hot-lap record's sector values.
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cmath>

namespace qorv
{
namespace
{

// The direction of travel in the horizontal plane; the car's stored yaw while it stands or
// moves only up or down.
float HeadingOf(const SlotMotion& motion)
{
    const float length = std::hypot(motion.mVelocity.x, motion.mVelocity.z);
    if (motion.mSpeed == 0.0f || !(length > 0.0f) || !std::isfinite(length))
        return motion.mYaw;
    return std::atan2(-motion.mVelocity.x / length, -motion.mVelocity.z / length);
}

} // namespace

void ReplayFileImpl::RecordPathPoint(bool force)
{
    const SlotMotion motion = mSlotTable->GetMotion(mSlotTable->GetPlayerSlotID());
    const float heading = HeadingOf(motion);
    const size_t count = mPath.size();
    if (!force && count > 0 &&
        !mPath.back().IsNeeded(motion.mPosition, heading, motion.mBrake, motion.mThrottle,
                               count >= 2 ? &mPath[count - 2] : nullptr, motion.mOffLegalSurface))
        return;
    // A full path keeps what it has.
    if (count >= static_cast<size_t>(kMaxPathPoints))
        return;
    mPath.push_back({motion.mPosition.x, motion.mPosition.y, motion.mPosition.z, heading, motion.mBrake,
                     motion.mThrottle});
}

void ReplayFileImpl::RecordGhostFrame()
{
    RecordPathPoint(false);
    mHotLap.UpdateAidMaxima();
}

void ReplayFileImpl::CopyGhostSectorTimes()
{
    Score& score = gDynMan.PAbsoluteSlot(mGhostSlot)->mScore;
    for (int32_t sector = 0; sector < NUM_SECTORS; ++sector)
    {
        score.SetSectorValue(sector, mHotLap.mSectorTimes[sector]);
        score.SetSectorTime(sector, mHotLap.mSectorTimes[sector]);
    }
}

} // namespace qorv
