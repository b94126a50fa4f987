// The score's 40 Hz driving rules of the player's own car: speeding in the pit lane and
// driving the wrong way, then the track cuts and the blue flags.
#include "app/race/Score.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"

namespace qorv
{

namespace
{

// Metres summed above the pit-lane limit (speed excess times time) that a stay may take.
constexpr float kPitSpeedingAllowance = 7.5f;
constexpr int32_t kPitSpeedingPenaltySeconds = 10;
constexpr int32_t kPitSpeedingSound = 34;
// Metres the wrong way that warn, and that disqualify.
constexpr float kWrongWayWarnDist = 100.0f;
constexpr float kWrongWayDisqualifyDist = 250.0f;
constexpr int32_t kWrongWaySound = 31;

} // namespace

void Score::CheckDrivingRules(float dt)
{
    if (mSlot == nullptr)
        return;
    Vehicle& vehicle = mSlot->mVehicle;

    if (vehicle.mPitModel.mInPitLane != 0)
    {
        if (mInPitLane == 0)
            mPitSpeeding = 0.0f;
        mInPitLane = 1;
        const float excess = vehicle.mVelocity.Length() - gSteward.mPitSpeedLimit;
        if (excess > 0.0f)
            mPitSpeeding += excess * dt;
    }
    else if (mInPitLane != 0)
    {
        mInPitLane = 0;
        if (mPitSpeeding > kPitSpeedingAllowance && GetFlagRules() != 0 && gGameState.IsRaceSession())
        {
            PostStopGoPenalty("Speeding In Pitlane", kPitSpeedingPenaltySeconds);
            gPitSounds.Play(kPitSpeedingSound, mSlot);
        }
    }

    const Waypoint* nearest = vehicle.GetBestWaypoint();
    if (nearest != nullptr && nearest->next != nullptr)
    {
        const Vector3 dir = nearest->next->mPos - nearest->mPos;
        const float along = Vector3::Dot(vehicle.mVelocity, dir);
        const float dirLength = dir.Length();
        if (along >= 0.0f || dirLength <= 0.0f)
        {
            mWrongWayDist = 0.0f;
        }
        else
        {
            const float before = mWrongWayDist;
            mWrongWayDist += -along * dt / dirLength;
            if (before <= kWrongWayWarnDist && mWrongWayDist > kWrongWayWarnDist && gDynMan.IsCurrentSlot(mSlot) &&
                vehicle.GetHeadingCosine() > 0.0f && vehicle.GetControl() == CONTROL_PLAYER)
                gPitSounds.Play(kWrongWaySound, mSlot);
            const bool privateTestDay = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_TESTDAY &&
                                        gPlrFile.GAMEOPT_private_test_day.Get() != 0;
            if (before <= kWrongWayDisqualifyDist && mWrongWayDist > kWrongWayDisqualifyDist && GetFlagRules() >= 1 &&
                !privateTestDay)
                Disqualify("Wrong Way");
        }
    }

    CheckTrackCut(dt);
    CheckBlueFlags(dt);
}

} // namespace qorv
