// Race control's session logic: the decisions that need one authority (the field is ready,
// the lights start, a formation lap is skipped or complete, a caution begins or ends), each
// posted to every machine as an event, and the running order and marshal posts.
#include "app/race/Steward.h"
#include "app/race/StewardTexts.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <cfloat>

namespace qorv
{

namespace
{

// Seconds from the schedule to the first light; five lights one second apart, then the start
// 0 to 2 s later.
constexpr float kScheduleLightsDelay = 3.0f;
constexpr float kScheduleLightsDelayNetwork = 2.5f;
constexpr float kScheduleLightsToStart = 5.0f;
constexpr float kScheduleStartSpread = 2.0f;
// A network start waits this long at most for its players.
constexpr float kScheduleGridWait = 120.0f;
constexpr float kSessionWalkthrough = 300.0f;
// The walk-through without a playing presentation ends this long after it began, and a
// presentation may be skipped once it has played this long.
constexpr float kWalkthroughSkipDelay = 1.5f;
// A formation-lap skip takes effect this long after it was asked for.
constexpr float kSkipDelay = 3.0f;

Event* NewStewardEvent(int32_t type, int32_t size)
{
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    event->Set(ECLASS_SYS, type, size, kNoEventOwner, static_cast<float>(gSimClock.mTime), ESEND_GUARANTEED);
    return event;
}

bool IsSkipAwaited(float skipTime)
{
    return skipTime == FLT_MAX || skipTime == -FLT_MAX;
}

} // namespace

void Steward::UpdateSession()
{
    const int32_t session = gGameState.mSession;
    const float now = static_cast<float>(gSimClock.mTime);
    UpdateLiveResults();
    if (session < GSESS_TESTDAY || session >= GSESS_MAXIMUM)
    {
        DIALOG_ASSERT(!"Unknown race session type");
        return;
    }
    if (session <= GSESS_WARMUP)
    {
        if (now >= (mPhaseStart + mPhaseEnd) * 0.5f)
            mHalfTime = 1;
        UpdatePlaces();
        if (RunsMarshalPosts())
            UpdateMarshalPosts();
        return;
    }
    if (gGameState.IsRaceSession())
        UpdateRaceSession(now);
}

void Steward::UpdateRaceSession(float now)
{
    if (gHWInput.GetKeyState(KEY_SPACE, 1) && !gGameState.IsMenuMode())
        mSkipRequest = 1;
    gSafetyCar.Update();
    const bool network = gNetComm.IsActive();
    switch (gGameState.mPhase)
    {
    case GPHASE_BEFORE:
    case GPHASE_RECONNAISSANCE:
        if (gGameState.mPhase == GPHASE_BEFORE)
        {
            mLeaderSeenPhase0 = 0;
            mLeaderSeenPhase1 = 0;
        }
        if (network && mPlayersOnGrid == gDynMan.NumVehicles())
            mSkipRequest = 1;
        if (mSkipRequest != 0)
        {
            gHWInput.ClearKey(KEY_SPACE);
            gMessageCenter.RemoveMessage("00:01", false);
            if (gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Get() != 0)
                PostPhaseEvent(GPHASE_WALKTHROUGH, now + kSessionWalkthrough);
            else
                GoOnToStart();
        }
        break;
    case GPHASE_WALKTHROUGH:
    {
        // The presentation plays to its end unless skipped once it has run a moment; without
        // one the walk-through ends a moment after it began.
        const bool skipped = mSkipRequest != 0 && mCinematics.GetTotalTime() > kWalkthroughSkipDelay;
        const bool over =
            !mCinematics.IsActive() && now > mPhaseEnd - kSessionWalkthrough + kWalkthroughSkipDelay;
        if (skipped || over)
        {
            gHWInput.ClearKey(KEY_SPACE);
            StopCinematics();
            GoOnToStart();
        }
        break;
    }
    case GPHASE_FORMATION:
        if (network && gPlrFile.MULTI_skip_formation_lap.Get() != 0)
            mSkipRequest = 1;
        if (IsSkipAwaited(mSkipTime) && mPhaseEnd == FLT_MAX)
        {
            // A car that will not move starts from the back, the formation going on without it:
            // its formation lap's leader never leaving the grid, the lap never ended.
            SendStandingCarsBack(now, static_cast<float>(gSimClock.mFrameStep));
            // A rolling start goes green only with its field formed in its grid order: a field
            // not formed as the leader comes to the green is refused as after a caution, and
            // refused at the lap's end it runs another lap. Green was shown to a field whose two
            // lines had drifted apart, a back-row car 47 m ahead of its row-mate.
            bool complete = false;
            if (!gGameState.IsRollingStart())
                complete = FormationLeaderDone();
            else if (CanWaveGreen())
            {
                complete = IsFieldFormed();
                mGreenBlocked = complete ? 0 : 1;
            }
            if (complete)
            {
                mPhaseEnd = now + 1.0f;
                PostPhaseEvent(GPHASE_FORMATION, now + 1.0f);
            }
        }
        UpdateTrackOrder();
        if (mSkipTime == FLT_MAX && mPhaseEnd == FLT_MAX)
        {
            if (mSkipRequest != 0)
            {
                RemoveStewardText("Press SPACE To Skip Formation Lap");
                RemoveStewardText("Beginning Formation Lap");
                mSkipTime = now + kSkipDelay;
                Event* event = NewStewardEvent(ETYPE_FORMATION_START, 4);
                PutFloat(event->mPayload, 0, mSkipTime);
            }
            else
                PostStewardText("Press SPACE To Skip Formation Lap");
        }
        break;
    case GPHASE_COUNTDOWN:
        if (mLightsTime == FLT_MAX)
            PostStartSchedule();
        break;
    default:
        if (now >= (mPhaseStart + mPhaseEnd) * 0.5f)
            mHalfTime = 1;
        UpdatePlaces();
        if (RunsMarshalPosts())
            UpdateMarshalPosts();
        break;
    }
}

void Steward::GoOnToStart()
{
    if (gGameState.IsFormationStart())
        PostPhaseEvent(GPHASE_FORMATION, FLT_MAX);
    else
        PostStartSchedule();
}

int32_t Steward::PostStartSchedule()
{
    const float now = static_cast<float>(gSimClock.mTime);
    float delay = kScheduleLightsDelay;
    if (gNetComm.IsActive())
    {
        const int32_t missing = gDynMan.NumVehicles() - mPlayersOnGrid;
        if (now < kScheduleGridWait && missing > 0)
            return missing;
        delay = kScheduleLightsDelayNetwork;
    }
    mStartSchedule[0] = now + delay;
    mStartSchedule[1] = mStartSchedule[0] + kScheduleLightsToStart + kScheduleStartSpread * gRandomTable.NextUniform();
    Event* event = NewStewardEvent(ETYPE_COUNTDOWN, 8);
    PutFloat(event->mPayload, 0, mStartSchedule[0]);
    PutFloat(event->mPayload, 4, mStartSchedule[1]);
    return 0;
}

void Steward::ApplyStartSchedule(float lightsTime, float startTime)
{
    mSkipRequest = 0;
    mLightsTime = lightsTime;
    mPhaseStart = startTime;
    mCountdownStarted = 0;
    mPhaseEnd = mPhaseStart + mRaceDuration;
    gGame.SetPhase(GPHASE_COUNTDOWN);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mScore.StartTiming(mPhaseStart);
}

void Steward::PostPhaseEvent(int32_t phase, float end)
{
    Event* event = NewStewardEvent(ETYPE_PHASE, 8);
    PutInt(event->mPayload, 0, phase);
    PutFloat(event->mPayload, 4, end);
}

void Steward::ApplyPhaseEvent(int32_t phase, float end)
{
    mSkipRequest = 0;
    mPhaseStart = static_cast<float>(gSimClock.mTime);
    mPhaseEnd = end;
    gGame.SetPhase(phase);
}

} // namespace qorv
