#include "app/track/Driver.h"

#include <cfloat>

namespace qorv
{

void Driver::PrepareStart(bool onPitLane)
{
    mSteering = 0.0f;
    mStartRun = 0;
    mWantedBranch = 0;
    mBranch = onPitLane ? 1 : 0;
}

void Driver::ResetForSession(bool full)
{
    mOutOfRace = false;
    mPaceDrop = 0.0f;
    sPaceDropCount = 0;
    mStopDeadline = FLT_MAX;
    mPitDistance = 0.0f;
    mPaceMultiplier = 1.0f;
    mPace = 1.0f;
    mTrackAggression = 1.0f;
    mPassing = 1.0f;
    mSpeedLimit = 999999.0f;
    mSteering = 0.0f;
    mRacing = 1;
    mFollowWeave = 0;
    mTrafficCount = 0;
    mWantedBranch = 0;
    mBranch = 0;
    mDriveState = 0;
    mStuckLimit = 50;
    mBlipStart = 0.0f;
    mBlipEnd = 0.0f;
    mPitApproach = 0;
    mDrivingReleased = 0;
    if (full)
    {
        mReleaseTime = 0.0f;
        for (RaceEvent& event : mRaceEvents)
            event.mLap = -1;
        LoadAttributes();
    }
    ApplyPerformanceFactor();
}

void Driver::ResetState()
{
    // The passing decisions, the look-ahead and the lateral targets along the path are
    // reset here too once the AI drivers follow the racing line.
    mSteering = 0.0f;
}

void Driver::SetBranch(int32_t branch)
{
    if (branch == 0 || branch == 1)
        mBranch = branch;
}

} // namespace qorv
