// The steward's start of a race: the first stage at the session's restart, the walk-through,
// the start schedule, the countdown and the green flag.
#include "app/race/Steward.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/Game.h"
#include "app/shell/SimClock.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"

namespace qorv
{

namespace
{

// Seconds of the walk-through before it ends when no cinematic plays.
constexpr float kWalkthroughLength = 300.0f;
constexpr float kWalkthroughSkip = 1.5f;
// Seconds from the schedule to the first light; five lights one second apart, then the start
// 0 to 2 s later.
constexpr float kLightsDelay = 3.0f;
constexpr float kLightsDelayNetwork = 2.5f;
constexpr float kLightsToStart = 5.0f;
constexpr float kStartSpread = 2.0f;

float Now()
{
    return static_cast<float>(gSimClock.mTime);
}

// Only race control's machine schedules the start: a single player, or the host.
bool IsRaceControl()
{
    return !gNetComm.IsActive() || gNetComm.IsServer();
}

void PostStartSchedule(Steward& steward)
{
    const float lights = Now() + (gNetComm.IsActive() ? kLightsDelayNetwork : kLightsDelay);
    const float start = lights + kLightsToStart + kStartSpread * gRandomTable.NextUniform();
    // The other machines receive the schedule as a start event once race control's events
    // travel.
    steward.ApplyStartSchedule(lights, start);
}

// The first session of the weekend that the practice and qualifying switches leave.
int32_t FirstRunSession()
{
    if (gPlrFile.RACECOND_run_practice1.Get() != 0)
        return GSESS_PRACTICE1;
    if (gPlrFile.RACECOND_run_practice2.Get() != 0)
        return GSESS_PRACTICE2;
    if (gPlrFile.RACECOND_run_qualify.Get() != 0)
        return GSESS_QUALIFY;
    if (gPlrFile.RACECOND_run_qualify2.Get() != 0)
        return GSESS_QUALIFY2;
    if (gPlrFile.RACECOND_run_warmup.Get() != 0)
        return GSESS_WARMUP;
    return GSESS_RACE1;
}

} // namespace

void Steward::ChooseFirstSession()
{
    switch (gPlrFile.GAMEOPT_settings_type.Get())
    {
    case SETTING_TESTDAY:
    case SETTING_TIMETRIAL:
    case SETTING_DRIVERDUEL:
        gGame.SetSession(GSESS_TESTDAY);
        break;
    case SETTING_QUICKRACE:
        gGame.SetSession(GSESS_RACE1);
        break;
    case SETTING_RACE:
        gGame.SetSession(gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? GSESS_PRACTICE1 : FirstRunSession());
        break;
    case SETTING_MULTIPLAYER:
        gPlrFile.RACECOND_run_practice1.Set(1);
        gGame.SetSession(FirstRunSession());
        break;
    default:
        // A championship keeps its session; the driving school's session with its one car
        // comes with the driving school.
        break;
    }
}

void Steward::SetUpRaceStart()
{
    // A single player's start mode is the profile's; a network session's comes from its
    // description with the multiplayer layer, a scene's own with race control's reading of
    // the scene's entries.
    if (!gNetComm.IsActive())
        gGame.mStartMode = gPlrFile.RACECOND_start_mode.Get() != 0 ? GSTART_FORMATION : GSTART_STANDING;
    if (!gGame.IsRaceSession())
        return;
    if (gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Get() != 0 || gGame.IsFormationStart())
        return;
    mCountdownStarted = 0;
    mLightsTime = FLT_MAX;
    mLaunchTime = FLT_MAX;
    if (gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Get() != 0)
    {
        mPhaseStart = 0.0f;
        mPhaseEnd = kWalkthroughLength;
        gGame.SetPhase(GPHASE_WALKTHROUGH);
        return;
    }
    mPhaseStart = FLT_MAX;
    mPhaseEnd = FLT_MAX;
    gGame.SetPhase(GPHASE_COUNTDOWN);
}

void Steward::UpdateRaceStart()
{
    if (!gGame.IsRaceSession() || gGame.mPaused != 0)
        return;
    const float now = Now();
    switch (gGame.mPhase)
    {
    case GPHASE_WALKTHROUGH:
        // No cinematic plays the walk-through yet: it ends shortly after it began.
        if (IsRaceControl() && now > mPhaseEnd - kWalkthroughLength + kWalkthroughSkip)
            PostStartSchedule(*this);
        else if (now >= mPhaseEnd)
        {
            mCountdownStarted = 0;
            mLightsTime = FLT_MAX;
            mPhaseStart = FLT_MAX;
            gGame.SetPhase(GPHASE_COUNTDOWN);
        }
        break;
    case GPHASE_COUNTDOWN:
        if (mLightsTime == FLT_MAX && IsRaceControl())
            PostStartSchedule(*this);
        mCountdownStarted = 1;
        if (now >= mPhaseStart)
        {
            mRaceStartTime = mPhaseStart;
            gGame.SetPhase(GPHASE_GREEN);
        }
        break;
    default:
        break;
    }
}

void Steward::ApplyStartSchedule(float lightsTime, float startTime)
{
    mLightsTime = lightsTime;
    mPhaseStart = startTime;
    mLaunchTime = startTime;
    mCountdownStarted = 0;
    mPhaseEnd = mPhaseStart + mRaceDuration;
    gGame.SetPhase(GPHASE_COUNTDOWN);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mScore.StartTiming(mPhaseStart);
}

} // namespace qorv
