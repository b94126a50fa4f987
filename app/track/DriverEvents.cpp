// Driver events from race control, the pit model and the scoring, and the waiting of a car
// that is not yet released: in its garage, on the grid, and revving through the countdown.
#include "app/track/Driver.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/DriverShared.h"
#include "app/track/Waypoint.h"
#include "engine/util/RandomTable.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

constexpr float kReviewDelay = 2.0f;

// The throttle of the engine blips before the start: sin(0.05 k), k = 0..25.
float BlipThrottle(int32_t k)
{
    return std::sin(0.05f * static_cast<float>(std::clamp(k, 0, 25)));
}

} // namespace

void Driver::NewReactionTime()
{
    const float strength = static_cast<float>(gPlrFile.GAMEOPT_ai_driver_strength.Get());
    mReactionTime = 0.15f + 0.15f * gRandomTable.NextUniform() - strength * 0.001f;
}

bool Driver::ReleaseIfRunning()
{
    if (mOutOfRace == 0)
    {
        mBoxLateral = 0.0f;
        mDrivingReleased = 1;
    }
    return mOutOfRace != 0;
}

void Driver::OnRaceEvent(int32_t kind, Waypoint* waypoint)
{
    if (mSlot != nullptr)
    {
        switch (kind)
        {
        case 4:
            gPitOccupancy.Set(*mSlot, true);
            break;
        case 5:
            mFollowWeave = 0;
            gPitOccupancy.Set(*mSlot, false);
            break;
        case 1:
            mNextReview = SimNow() + kReviewDelay;
            break;
        case 15:
        {
            const bool over = gGameState.IsRaceSession() ? mSlot->mScore.mFinishStatus != FINISH_RUNNING
                                                         : gGameState.mPhase == GPHASE_CHECKERED;
            if (over)
            {
                mSlot->Restart(false);
                mSlot->mVehicle.mPitModel.SetState(0);
            }
            else
            {
                ReleaseIfRunning();
            }
            mRacing = 0;
            mSpeedLimit = gSteward.mPitSpeedLimit;
            mBranch = BID_PIT;
            mFollowWeave = 1;
            break;
        }
        default:
            break;
        }
    }

    const int32_t capacity = std::min(mEventCapacity, kEventCapacity);
    bool listed = false;
    for (int32_t i = 0; i <= mEventLast && i < capacity; ++i)
        listed = listed || mEvents[static_cast<size_t>(i)].mKind == kind;
    if (!listed && mEventLast + 1 < capacity)
    {
        ++mEventLast;
        mEvents[static_cast<size_t>(mEventLast)] = {kind, waypoint};
    }
    ProcessEvents();
    mEventLast = -1;
    if (kind == 0 && mSlot != nullptr && mSlot->mScore.mFinishStatus == FINISH_DNF)
        mDrivingReleased = 0;
}

void Driver::ProcessEvents()
{
    const auto holds = [this](int32_t kind)
    {
        for (int32_t i = 0; i <= mEventLast && i < kEventCapacity; ++i)
            if (mEvents[static_cast<size_t>(i)].mKind == kind)
                return true;
        return false;
    };
    const int32_t phase = gGameState.mPhase;
    if (phase == GPHASE_FORMATION && !CheckStartRetirement())
    {
        ReleaseIfRunning();
        mRacing = 0;
    }
    if (!gGameState.IsRaceSession() && holds(0))
    {
        const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
        if (mode >= 7 && mode <= 9)
        {
            mBranch = BID_MAIN;
            mSpeedLimit = 99999.0f;
            mRacing = 1;
        }
        else
        {
            mRacing = 0;
            mSpeedLimit = gSteward.mPitSpeedLimit;
            mDriveState = 5;
            mBranch = BID_PIT;
            if (mSlot != nullptr)
                gPitOccupancy.Set(*mSlot, true);
        }
    }
    if (holds(5))
    {
        mSpeedLimit = 99999.0f;
        mRacing = 1;
        mColdBrainStart = SimNow();
        mColdBrainRace = 0;
    }
    if (holds(4))
    {
        mPitApproach = 1;
        mSpeedLimit = gSteward.mPitSpeedLimit;
    }
    if (holds(14))
    {
        mRacing = 0;
        mPitApproach = 1;
        // Down the lane the car keeps to the lane's line, as a car leaving its box does, until
        // it leaves the lane: the traffic decision would otherwise send it round the cars
        // standing in their boxes at the lane's edge and out of the lane where it bends.
        mFollowWeave = 1;
    }
    if (phase == GPHASE_COUNTDOWN)
    {
        mBranch = BID_MAIN;
        mSpeedLimit = 99999.0f;
        mRacing = 1;
    }
}

void Driver::WaitForStart()
{
    Vehicle& vehicle = mSlot->mVehicle;
    const float now = SimNow();
    vehicle.mTractionControl = 0.0f;
    mThrottle = 0.0f;
    mThrottleGoal = 0.0f;

    const int32_t phase = gGameState.mPhase;
    if (phase != mSeenPhase)
    {
        mReactionTime -= kTickStep;
        if (mReactionTime < 0.0f)
        {
            NewReactionTime();
            // The green flag after a caution does not release a car its crew is still
            // serving: its crew lets it go. Released mid-stop, it stood braked in its box until
            // its stuck check had it reverse out when the stop ended.
            if ((phase == GPHASE_GREEN || phase == GPHASE_RECONNAISSANCE) &&
                vehicle.mPitModel.mState != PITSTATE_SERVICE)
                ReleaseIfRunning();
            mSeenPhase = phase;
            if (mDrivingReleased != 0 && sStartInProgress != 0)
                mNextReview = now + kReviewDelay;
        }
    }

    if (mSeenPhase == GPHASE_COUNTDOWN)
    {
        sStartInProgress = 1;
        vehicle.SelectGear(0);
        const float t = now - gSteward.mPhaseStart;
        if (t > 0.2f)
        {
            const float x = (t - 0.2f) / 1.8f;
            const float r = x > 1.0f ? 250.0f : 1250.0f - 1000.0f * x;
            mThrottle = std::clamp((vehicle.mLaunchSpeed - vehicle.mEngineSpeed) / r + 0.5f, 0.0f, 1.0f);
        }
        else if (now < mBlipEnd)
        {
            const float g = std::min(1.0f, now - mBlipStart);
            if (g < 0.0f)
            {
                mThrottle = 0.1f;
            }
            else
            {
                const int32_t k = static_cast<int32_t>(25.0f * g);
                mThrottle = mBlipDirection == 1 ? BlipThrottle(k) : BlipThrottle(25 - k);
            }
        }
        else
        {
            mBlipDirection = mBlipDirection == 1 ? 0 : 1;
            mBlipStart = now;
            if (mBlipDirection == 1)
                mBlipEnd = now + static_cast<float>(GameRand() % 100) * 0.01f;
            else
                mBlipEnd = now + 1.0f + static_cast<float>(GameRand() % 100) * 0.02f;
        }
    }

    mBrakes = 1.0f;
    mSteering = 0.0f;
    HandOver();
}

} // namespace qorv
