// The score's track cuts: an off-track episode of the player's car is measured while it lasts
// and scored when the car is back on the track; a cut voids the lap, and in races a repeated
// or gross one costs a stop/go.
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/util/RandomTable.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Metres outside the track edges that begin an episode, and within which it ends.
constexpr float kCutStartExcess = 2.5f;
constexpr float kCutEndExcess = 1.0f;
// Score of each place gained, of the pace (track gained per second off it) above 0.9, and of
// the track gained beyond the episode's seconds.
constexpr float kCutPlaceWeight = 0.725f;
constexpr float kCutPaceFloor = 0.9f;
constexpr float kCutPaceWeight = 0.375f;
constexpr float kCutDistanceWeight = 0.675f;
// Above this an episode is a cut; above the second a gross one, penalised the first time.
constexpr float kCutThreshold = 1.0f;
constexpr float kGrossCutThreshold = 2.75f;
constexpr int32_t kCutPenaltySeconds = 10;
constexpr int32_t kCutSound = 46;

void PlayCutSound(const Slot* slot)
{
    gPitSounds.Play(kCutSound + (gRandomTable.NextInt() & 1), slot);
}

} // namespace

float Score::ScoreTrackCut(int32_t placesGained, bool mainPath, float dist, float cutET, float minAlign,
                           float alongTrack)
{
    float gain = placesGained > 0 ? static_cast<float>(placesGained) * kCutPlaceWeight : 0.0f;
    if (mainPath)
    {
        // An episode that took no time has no pace to judge.
        if (cutET > 0.0f)
        {
            const float pace = dist / cutET - kCutPaceFloor;
            if (pace > 0.0f)
                gain += pace * kCutPaceWeight;
        }
        gain += (dist - cutET) * kCutDistanceWeight;
    }
    return gain + minAlign + alongTrack - 1.0f;
}

void Score::CheckTrackCut(float dt)
{
    Vehicle& vehicle = mSlot->mVehicle;
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool timedMode = mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL;
    if (!(RulesApply(1) && mPhase != kScorePhaseCaution) && !timedMode && mode != SETTING_DRIVINGSCHOOL)
    {
        mCutActive = 0;
        return;
    }
    const Waypoint* nearest = vehicle.GetBestWaypoint();
    if (nearest == nullptr)
        return;
    const float excess = vehicle.GetEdgeExcess();

    if (mCutActive == 0)
    {
        if (excess > kCutStartExcess && vehicle.GetControl() == CONTROL_PLAYER)
        {
            mCutActive = 1;
            mCutLaps = mLaps;
            mCutPlace = mPlace;
            mCutBranch = nearest->mBranchID;
            mCutDist = vehicle.GetPreciseTrackDistance();
            mCutET = 0.0f;
            mCutMinAlign = vehicle.GetHeadingCosine();
        }
        return;
    }

    if (mode == SETTING_DRIVINGSCHOOL)
        gDrivingSchool.ReportTrackViolation();
    mCutMinAlign = std::min(mCutMinAlign, vehicle.GetHeadingCosine());
    mCutET += dt;
    if (excess >= kCutEndExcess)
        return;
    mCutActive = 0;

    const bool race = gGameState.IsRaceSession();
    const int32_t placesGained = race && mPlace < mCutPlace ? mCutPlace - mPlace : 0;
    const bool mainPath = mCutBranch == BID_MAIN && nearest->mBranchID == BID_MAIN;
    // The precise track distance runs in the planned seconds from the line, a lap in the
    // planned lap time.
    const float dist = (vehicle.GetPreciseTrackDistance() - mCutDist) +
                       static_cast<float>(mLaps - mCutLaps) * gAIDatabase.mPredictedLapTime;
    Vector3 forward = nearest->mToNextCentre;
    forward.Normalize();
    const float speed = vehicle.mVelocity.Length();
    const float alongTrack = speed > 0.0f ? Vector3::Dot(vehicle.mVelocity, forward) / speed : 0.0f;
    const float score = ScoreTrackCut(placesGained, mainPath, dist, mCutET, mCutMinAlign, alongTrack);
    if (score <= kCutThreshold)
        return;

    if (timedMode)
    {
        ++mCutCount;
        if (mTimingState == 2)
            mTimingState = 1;
        PostWarning("Cut Track", "Lap Will Not Count");
        PlayCutSound(mSlot);
        return;
    }
    if (GetFlagRules() < 1)
        return;
    if ((mCutCount > 1 || score > kGrossCutThreshold) && race)
        PostStopGoPenalty("Cut Track", kCutPenaltySeconds);
    else
        PlayCutSound(mSlot);
    ++mCutCount;
    if (mTimingState == 2)
        mTimingState = 1;
    if (!race)
        gMessageCenter.PostMessage(gDictionary.Translate("Lap Will Not Count"), 3, MSG_DEFAULT_COLOUR, 5.0f);
}

} // namespace qorv
