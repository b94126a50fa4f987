#include "app/race/PitCrew.h"

namespace qorv
{

void PitCrew::Reset()
{
    mFlags = 0;
    mTimetableStart = 0.0f;
    mLastTime = -1.0f;
    mHasLead = false;
    mLeadDone = false;
    mOvershoot = false;
    mSlot = nullptr;
    mPartner = kNoPartner;
    mPitBoxPosition = {};
    mPitBoxAngles = {};
}

void PitCrew::Begin(bool beginFlag, bool /*leadOnly: which actors take part*/)
{
    if (InCycle())
        return;
    mFlags = beginFlag ? (mFlags | kBeginFlag) : (mFlags & ~kBeginFlag);
    mFlags &= ~(kFinished | kStoppedByForce);
    mStopState = 0;
    mLeadDone = false;
    mFlags |= kInCycle;
}

void PitCrew::Stop(bool force)
{
    if (force)
        mFlags |= kStoppedByForce;
    mFlags &= ~(kInCycle | kTimetable);
}

void PitCrew::SetFinished()
{
    mFlags |= kFinished;
}

bool PitCrew::IsIdle() const
{
    return !(InCycle() && mHasLead && !mLeadDone);
}

void PitCrew::StartTimetable(float time)
{
    if (!InCycle())
        return;
    mTimetableStart = time;
    mLastTime = -1.0f;
    mFlags |= kTimetable;
}

void PitCrew::SetPitBox(const Vector3& position, const Vector3& angles)
{
    mPitBoxPosition = position;
    mPitBoxAngles = angles;
}

void PitCrew::GetPitBox(Vector3& position, Vector3& angles) const
{
    position = mPitBoxPosition;
    angles = mPitBoxAngles;
}

} // namespace qorv
