// Race control's marshal-post pass: the flag each post shows (blue ahead of a car that must
// let a faster one by, chequered at the line, yellow behind a slow car, red everywhere when
// the session is stopped), the danger score of the slow cars, and the broadcast of the flags.
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Seconds after which unchanged flags are broadcast again.
constexpr float kStationsResendInterval = 5.0f;
// How long after the green light, or the restart, slow cars are let off as the field gets away.
constexpr float kGetAwaySeconds = 20.0f;
// Entries of one stations event.
constexpr int32_t kStationsPerEvent = 16;
// The chequered flag comes out when the car on its last lap is this near the line.
constexpr float kChequeredReach = 75.0f;

float MarshalNow()
{
    return static_cast<float>(gSimClock.mTime);
}

// The sector id a car drives in from the last line its score crossed.
int32_t SectorDrivenIn(int32_t scoreSector)
{
    if (scoreSector == 0)
        return XID_SECTOR1;
    return scoreSector == 1 ? XID_SECTOR2 : XID_FINISH;
}

Event* NewStationsEvent(int32_t type, float now)
{
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_NORMAL);
    event->Set(ECLASS_SYS, type, 0, kNoEventOwner, now, ESEND_NORMAL);
    return event;
}

} // namespace

int32_t Steward::PostNearestLine() const
{
    const float length = gAIDatabase.mLapLength;
    return mFlagMarshals.front()->mLapDistance > length - mFlagMarshals.back()->mLapDistance ? NumFlagStations() - 1
                                                                                              : 0;
}

void Steward::FlagChequeredPost(float now)
{
    bool show = gGameState.mPhase == GPHASE_CHECKERED;
    for (int32_t index = 0; !show && index < gDynMan.NumVehicles(); ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        const bool lastLap = slot.mScore.mLaps + 1 == mMaxLaps &&
                             gAIDatabase.mLapLength - slot.mVehicle.GetTrackDistance() < kChequeredReach;
        const bool timeUp = gGameState.mSession == GSESS_RACE1 && std::floor(mPhaseEnd - now + 0.5f) < 1.0f;
        show = lastLap || timeUp;
    }
    if (show)
        mFlagMarshals[static_cast<size_t>(PostNearestLine())]->mPendingFlag = POST_FLAG_CHEQUERED;
}

float Steward::FlagSlowCars(float now)
{
    float danger = 0.0f;
    // Nobody is slow while the field gets away from the grid, nor from a restart behind the
    // safety car: the line still ran at the formation speed when green came, and its slowness
    // called the next full-course yellow at once.
    const bool green = gGameState.IsRaceSession() && gGameState.mPhase == GPHASE_GREEN;
    const bool raceStart = green && now < mPhaseStart + kGetAwaySeconds;
    const bool restart = green && !raceStart && now < mRestartTime + kGetAwaySeconds;
    const float getAwayFrom = raceStart ? mPhaseStart : mRestartTime;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        Vehicle& vehicle = slot.mVehicle;
        if (slot.mScore.mFinishStatus == FINISH_DNF)
            continue;
        const Waypoint* w = vehicle.GetBestWaypoint();
        if (w == nullptr)
            continue;
        float threshold = 0.0f;
        if (w->mBranchID != BID_MAIN)
            threshold = vehicle.mPitModel.mInPitLane != 0 ? -1.0f : 0.25f * mPitSpeedLimit;
        else
            // The speed the car is planned to reach here, not the highest its grip would allow:
            // on a straight that is no limit at all, and the field accelerating out of the
            // corner before it was counted slow, so a bunched field called a yellow there.
            threshold = std::max(0.225f * w->mPredictedSpeed, w->mPredictedSpeed - 60.0f);
        if (raceStart || restart)
            threshold = std::min(threshold, 6.0f * (now - getAwayFrom) - 10.0f);
        Vector3 forward = w->mToNextCentre;
        forward.Normalize();
        const float v = Vector3::Dot(vehicle.mVelocity, forward);
        if (!(v < threshold))
            continue;
        int32_t behind = FindMarshalBehind(vehicle.GetTrackDistance());
        // On the opening lap a car before the first post has the first post behind it.
        if (slot.mScore.mLaps == 0 && behind == NumFlagStations() - 1)
            behind = 0;
        mFlagMarshals[static_cast<size_t>(behind)]->mPendingFlag = POST_FLAG_YELLOW;
        const float r = std::clamp(threshold >= 1.0f ? v / threshold : v, 0.0f, 1.0f);
        danger += (1.0f - r) * 0.1f;
        float extra = 0.05f;
        if (!vehicle.IsOffTrack())
        {
            danger += (1.0f - r) * 0.2f;
            extra = (1.0f - r) * 0.1f + 0.05f;
        }
        bool helpless = vehicle.mUpsideDownTimer > 0.0f || vehicle.mEngineSpeed < 10.0f;
        for (const VehicleWheel& wheel : vehicle.mWheel)
            helpless = helpless || wheel.mOnGround == 0;
        if (helpless)
            danger += extra;
    }
    return danger;
}

bool Steward::RunsMarshalPosts() const
{
    const int32_t session = gGameState.mSession;
    if (session >= GSESS_TESTDAY && session <= GSESS_WARMUP)
        return !(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_TESTDAY && gPlrFile.GAMEOPT_private_test_day.Get() != 0);
    const int32_t phase = gGameState.mPhase;
    return gGameState.IsRaceSession() && phase >= GPHASE_GREEN && phase <= GPHASE_CHECKERED;
}

void Steward::UpdateMarshalPosts()
{
    if (mFlagMarshals.empty())
        return;
    const float now = MarshalNow();
    for (FlagMarshal* post : mFlagMarshals)
        post->mPendingFlag = POST_FLAG_NONE;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot& slot = *gDynMan.PSlot(index);
        if (slot.mScore.mBlueFlag != 0)
        {
            const int32_t ahead = FindMarshalAhead(slot.mVehicle.GetTrackDistance());
            mFlagMarshals[static_cast<size_t>(ahead)]->mPendingFlag = POST_FLAG_BLUE;
        }
    }
    FlagChequeredPost(now);
    mDangerScore = FlagSlowCars(now);
    CheckCaution();
    if (gGameState.mPhase == GPHASE_RED)
        for (FlagMarshal* post : mFlagMarshals)
            post->mPendingFlag = POST_FLAG_RED;
    bool changed = false;
    for (FlagMarshal* post : mFlagMarshals)
    {
        if (post->mPendingFlag != post->mFlag)
        {
            post->mFlag = post->mPendingFlag;
            changed = true;
        }
    }
    if (!changed && now <= mStationsSentTime + kStationsResendInterval)
        return;
    mStationsSentTime = now;
    BroadcastStations(now);
    if (const Slot* player = gDynMan.PPlayerOrNull())
    {
        const int32_t sector = SectorDrivenIn(player->mScore.mSector);
        gPitSounds.ReportSectorFlag(sector, GetWorstSectorFlag(sector));
    }
}

void Steward::BroadcastStations(float now)
{
    Event* event = NewStationsEvent(ETYPE_NEWSTATIONS, now);
    int32_t entries = 0;
    for (int32_t i = 0; i < NumFlagStations(); ++i)
    {
        const int32_t flag = mFlagMarshals[static_cast<size_t>(i)]->mFlag;
        if (flag == POST_FLAG_NONE)
            continue;
        // An entry holds the post in 10 bits and the flag in 6.
        DIALOG_ASSERT(i < 1024);
        DIALOG_ASSERT(flag < 64);
        if (i >= 1024 || flag >= 64)
            continue;
        if (entries == kStationsPerEvent)
        {
            event = NewStationsEvent(ETYPE_UPDATESTATIONS, now);
            entries = 0;
        }
        const int32_t entry = i * 64 + flag;
        event->mPayload[2 * entries] = static_cast<uint8_t>(entry & 0xff);
        event->mPayload[2 * entries + 1] = static_cast<uint8_t>(entry >> 8);
        ++entries;
        event->SetSize(static_cast<uint32_t>(2 * entries));
    }
}

} // namespace qorv
