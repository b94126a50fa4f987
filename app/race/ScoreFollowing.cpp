// The score's station keeping: whether a car keeps its place in the formation and caution
// lines of the track order.
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"

namespace qorv
{

namespace
{

// The station-keeping warnings a new check takes off the display.
constexpr const char* kFollowingWarnings[] = {
    "Warning: Driving Too Slow",
    "Warning: Driving Too Slow Under Yellow",
    "Warning: Accelerating Too Early",
    "Warning: You Are Ahead Of The Car You Should Be Following",
};

} // namespace

void Score::CheckFollowing(float, int32_t)
{
    mInLine = 1;
    for (const char* warning : kFollowingWarnings)
        gMessageCenter.RemoveMessage(gDictionary.Translate(warning), false);
    mSlowTimer = 0.0f;
    if (mSlot == nullptr)
        return;

    const bool inPitLane = mSlot->mVehicle.mPitModel.mInPitLane != 0;
    const bool exempt = !((!inPitLane || gGameState.GetPhase() < GPHASE_GREEN) && gGameState.IsRaceSession() &&
                          mFinishStatus == FINISH_RUNNING);
    const bool playerDriven = mSlot->mVehicle.GetControl() == CONTROL_PLAYER;
    if (!playerDriven || exempt)
    {
        if (exempt && gSteward.mTrackOrder.Contains(mSlot))
            gSteward.RemoveFromTrackOrder(*mSlot);
        mEarlyTimer = 0.0f;
        return;
    }
    if (inPitLane)
    {
        mEarlyTimer = 0.0f;
        return;
    }
    // Judging the player's car against the car it follows, and at the front of the line
    // against the pace, is not built yet: the car keeps its place in line.
}

void Score::CheckFollowingUnderCaution(float dt)
{
    switch (gSteward.mRaceFlag)
    {
    case RF_SAFETY_CAR_OUT:
    case RF_SAFETY_CAR_LAP:
    case RF_SAFETY_CAR_LAP_COUNTED:
    case RF_SAFETY_CAR_IN:
    case RF_RESTART:
    case RF_RED:
        break;
    default:
        return;
    }
    if (mSlot == nullptr || mSlot->mVehicle.GetControl() == CONTROL_AI || mPhase != kScorePhaseCaution ||
        !gSteward.mTrackOrder.Contains(mSlot))
        return;
    CheckFollowing(dt, PEN_IMM_NONE);
}

} // namespace qorv
