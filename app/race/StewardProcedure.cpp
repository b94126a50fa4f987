// The procedure step of a session, on every machine: the timers of the current phase switch
// the phase locally, drive the start and pit lights and show the procedure's texts. Race
// control's decisions reach it as events that set those timers.
#include "app/race/Steward.h"
#include "app/race/StewardTexts.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/render/Render.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace qorv
{

namespace
{

// The pit radio's green-flag call.
constexpr int32_t kGreenFlagCall = 63;
// Seconds of the walk-through after the reconnaissance laps.
constexpr float kProcedureWalkthrough = 300.0f;
// A network race waits for its players until 122.5 s.
constexpr float kNetworkGridWait = 122.5f;
// Seconds past the leader's formation lap the field may take to line up on the grid.
constexpr float kGridLineUpWait = 30.0f;

// "Waiting for N player(s) to join the grid: " for the players still missing.
std::string WaitingPrefix(int32_t missing)
{
    const std::string waiting = gDictionary.Translate("Waiting for");
    const std::string players =
        gDictionary.Translate(missing == 1 ? "player to join the grid" : "players to join the grid");
    char prefix[kMessageTextSize];
    // snprintf cuts an overlong translation at the buffer's size. The trailing ": " is where
    // ShowTimer appends its minutes and seconds.
    std::snprintf(prefix, sizeof prefix, "%s %d %s: ", waiting.c_str(), missing, players.c_str());
    return prefix;
}

// The start lights of the reconnaissance laps by the seconds left: 5 from 240 s, one fewer
// each minute below, 1 in the last minute.
int32_t ReconnaissanceLights(float left)
{
    if (left >= 240.0f)
        return 5;
    if (left >= 180.0f)
        return 4;
    if (left >= 120.0f)
        return 3;
    return left >= 60.0f ? 2 : 1;
}

// The countdown's lights: one more each second from the first light at lightsTime.
int32_t CountdownLights(float now, float lightsTime)
{
    // The caller has already checked that now has reached lightsTime, so this is not negative.
    // With lightsTime 100, a now of 102.4 gives 2.4 and so 3 lights.
    const float since = now - lightsTime;
    if (since >= 4.0f)
        return 5;
    if (since >= 3.0f)
        return 4;
    if (since >= 2.0f)
        return 3;
    return since >= 1.0f ? 2 : 1;
}

// Every car on its grid spot. Only the player's own check (made each frame) tells the
// player "Not Lined Up Properly"; another car's would say it of the wrong car.
bool IsFieldLinedUp(const Slot* player)
{
    // The loop stops at the first car off its spot. A null player matches no car, so then the
    // whole field is checked.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        Slot& car = *gDynMan.PSlot(index);
        if (&car != player && !car.mScore.CheckLinedUp(false, false))
            return false;
    }
    return true;
}

// Two values mean that no skip is waiting: FLT_MAX, and the -FLT_MAX that UpdateFormationLap
// stores once it has carried a skip out. Without the second test, now would stay past the skip
// time and the skip would run again.
bool IsSkipPending(float skipTime)
{
    return skipTime != FLT_MAX && skipTime != -FLT_MAX;
}

} // namespace

// Shows a countdown line that replaces itself. Adding one second before truncating rounds the time
// up: 65.3 s left posts "01:06" and removes the "01:07" of the second before. The last line
// therefore reads "00:01", which no later call removes, so the procedure has to clear it itself.
void Steward::ShowTimer(const char* prefix, float t)
{
    const auto text = [prefix](float seconds)
    {
        const int32_t whole = static_cast<int32_t>(seconds);
        char buffer[kMessageTextSize];
        std::snprintf(buffer, sizeof buffer, "%s%02d:%02d", prefix, whole / 60, whole % 60);
        return std::string(buffer);
    };
    gMessageCenter.RemoveMessage(text(t + 2.0f).c_str(), false);
    gMessageCenter.PostMessage(text(t + 1.0f).c_str(), 3, MSG_DEFAULT_COLOUR, 5.0f);
}

void Steward::UpdateProcedure()
{
    const int32_t session = gGameState.mSession;
    const float now = static_cast<float>(gSimClock.mTime);
    const float dt = static_cast<float>(gSimClock.mFrameStep);
    const int32_t phase = gGameState.mPhase;
    if (session >= GSESS_PRACTICE1 && session <= GSESS_WARMUP)
    {
        SetStartLights(kStartLightsOut);
        // The two timers carry these sessions from before to green at mPhaseStart and on to
        // checkered at mPhaseEnd, one switch a step at most.
        if (phase == GPHASE_BEFORE && now >= mPhaseStart)
        {
            gGame.SetPhase(GPHASE_GREEN);
            SetPitExitLight(PITEXIT_GREEN);
        }
        else if (phase == GPHASE_GREEN && now >= mPhaseEnd)
        {
            gGame.SetPhase(GPHASE_CHECKERED);
            SetPitExitLight(PITEXIT_RED);
        }
        else if (phase == GPHASE_RED && mPhaseEnd != FLT_MAX)
        {
            // A red flag stops the session's clock.
            mPhaseEnd += dt;
        }
    }
    else if (session == GSESS_REPAIR || session == GSESS_OVERALLRESULT)
    {
        gGame.SetPhase(GPHASE_CHECKERED);
        SetPitExitLight(PITEXIT_RED);
        Slot* player = gDynMan.PPlayerOrNull();
        if (session == GSESS_REPAIR && player != nullptr && now > mPhaseEnd)
            player->ContinueRepair(dt);
    }
    else if (gGameState.IsRaceSession())
        UpdateRaceProcedure(now, dt);

    // A machine with the server bit skips this, so the distances that UpdatePlaces stored there
    // for the running order are not overwritten.
    if ((gGameState.GetMode() & GMODE_SERVER) == 0)
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->mScore.mTrackDist = gDynMan.PSlot(index)->mVehicle.GetTrackDistance();
        for (int32_t kind = 0; kind < TAVRIK_MAX_AUX_VEHICLES; ++kind)
            gDynMan.RASlot(kind).mScore.mTrackDist = gDynMan.RASlot(kind).mVehicle.GetTrackDistance();
    }
    // This comes after the phase step, so a red set in this step stays. Otherwise the blue light
    // blinks in the second half of each second while there is traffic: on at 12.7 s, off at 12.3
    // s. Without traffic the light returns to plain green.
    if (GetPitExitLight() != PITEXIT_RED)
    {
        const bool blue = mPitExitTraffic != 0 && std::fmod(now, 1.0f) > 0.5f;
        SetPitExitLight(blue ? PITEXIT_GREEN_AND_BLUE : PITEXIT_GREEN);
    }
}

// One step of the race's phases; a phase entered here is first handled on the next call. Before
// leads to reconnaissance or formation, reconnaissance to the walk-through or straight to its end,
// formation to the countdown for a standing start or to green for a rolling one, and the countdown
// to green. A timer at FLT_MAX is not set yet, and its phase waits until it gets a real time.
void Steward::UpdateRaceProcedure(float now, float dt)
{
    const bool network = gNetComm.IsActive();
    const bool reconnaissance = gPlrFile.RACECOND_reconnaissance[SETTING_CURRENT].Get() != 0;
    const bool walkthrough = gPlrFile.RACECOND_walkthrough[SETTING_CURRENT].Get() != 0;
    const bool timer = gPlrFile.RACECOND_recon_timer.Get() != 0;
    Slot* player = gDynMan.PPlayerOrNull();
    // Cleared outside the countdown so that the next countdown makes its radio call again.
    if (gGameState.mPhase != GPHASE_COUNTDOWN)
        mGreenFlagCalled = 0;
    switch (gGameState.mPhase)
    {
    case GPHASE_BEFORE:
        if (now < mPhaseStart)
        {
            if (network && !reconnaissance && gGameState.IsFormationStart())
                ShowGridWait(mPhaseStart - now, "Grid full. Prepare to race.");
        }
        else if (!reconnaissance)
        {
            gGame.SetPhase(GPHASE_FORMATION);
            mPhaseStart = now;
            // With no end known yet, neither the grid guidance nor the rolling start in
            // UpdateFormationLap can trigger.
            mPhaseEnd = FLT_MAX;
            if (network)
                gMessageCenter.RemoveMessage("00:01", false);
        }
        else
        {
            gGame.SetPhase(GPHASE_RECONNAISSANCE);
            SetPitExitLight(PITEXIT_GREEN);
        }
        break;
    case GPHASE_RECONNAISSANCE:
        if (now < mPhaseEnd)
        {
            const float left = mPhaseEnd - now;
            SetStartLights(ReconnaissanceLights(left));
            // Seconds until the pit closes, negative afterwards. An opening of 600 s with
            // mPhaseStart at 30 leaves 530 s when now is 100.
            const float pitOpen = static_cast<float>(gPlrFile.RACECOND_recon_pit_open.Get()) + mPhaseStart - now;
            if (pitOpen >= 0.0f)
            {
                if (timer)
                    ShowTimer(gDictionary.Translate("Time until pit closes: "), pitOpen);
            }
            else
            {
                SetPitExitLight(PITEXIT_RED);
                // For half a second after closing, the messages are cleared so that the pit
                // countdown does not linger beside the timer for the phase itself, which takes
                // over below.
                if (pitOpen > -0.5f)
                    gMessageCenter.Clear();
                if (timer)
                    ShowTimer("", left);
            }
            break;
        }
        gMessageCenter.Clear();
        if (walkthrough)
        {
            gGame.SetPhase(GPHASE_WALKTHROUGH);
            // Counted from the planned end of the reconnaissance laps and not from now, so a late
            // frame does not lengthen the walk-through: an end at 900 s becomes 1200 s.
            mPhaseEnd += kProcedureWalkthrough;
        }
        else
            EndWalkthrough(now);
        break;
    case GPHASE_WALKTHROUGH:
        if (mCinematics.GetStatus() == CINEMATIC_SELECTED)
            mCinematics.Start();
        mCinematics.Update();
        if (now >= mPhaseEnd)
            EndWalkthrough(now);
        break;
    case GPHASE_FORMATION:
        UpdateFormationLap(now, dt, player);
        StopCinematics();
        break;
    case GPHASE_COUNTDOWN:
        // Runs once per countdown. EndWalkthrough and BeginStandingStart both clear the flag
        // before they enter this phase.
        if (mCountdownStarted == 0)
        {
            // A presentation that played gives the view and the TV pages back.
            if (mCinematics.IsActive() || mCinematics.GetStatus() == CINEMATIC_ENDED)
                mCinematics.Stop();
            else
                mCinematics.Reset();
            gCamMan.SelectPreferredCamera();
            mCountdownStarted = 1;
            // The picture back at its identity ramp, after a skip's black.
            gRender.SetGammaPreset(2);
        }
        // The start itself is tested before the lights, because mLightsTime has also passed by
        // then and its branch would otherwise keep the lights burning.
        if (now >= mPhaseStart)
        {
            RemoveStewardText("Green Flag!");
            for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            {
                Slot& car = *gDynMan.PSlot(index);
                const int32_t control = car.mVehicle.GetControl();
                // The check at the moment of the start passes true as its first argument, unlike
                // those of the formation lap. Cars under any other control are passed over.
                if (control == CONTROL_PLAYER || control == CONTROL_AI)
                    car.mScore.CheckLinedUp(true, false);
            }
            SetStartLights(kStartLightsOut);
            gGame.SetPhase(GPHASE_GREEN);
            break;
        }
        if (network)
            gMessageCenter.RemoveMessage("00:01", false);
        if (now >= mLightsTime)
        {
            // If mLightsTime is later moved ahead of now again, the call below is repeated for the
            // new wait.
            mGreenFlagCalled = 0;
            const int32_t lights = CountdownLights(now, mLightsTime);
            if (lights == 1)
                RemoveStewardText("Green Flag!");
            SetStartLights(lights);
            break;
        }
        if (mGreenFlagCalled == 0)
        {
            gPitSounds.Play(kGreenFlagCall, nullptr);
            PostStewardText("Green Flag!");
            mGreenFlagCalled = 1;
        }
        SetStartLights(0);
        // The wait is measured on the session's clock, not from the phase's start: at 100 s there
        // are 22.5 s left, shown as "00:23" while players are missing.
        if (network && kNetworkGridWait - now >= 0.0f)
            ShowGridWait(kNetworkGridWait - now, "Grid full. Race Starting: 00:00");
        break;
    case GPHASE_GREEN:
    case GPHASE_SAFETY_CAR:
        // A red pit exit opens once some car has reached sector 1. The break inside the loop
        // leaves just the loop, so the green-phase checks below still run.
        if (GetPitExitLight() == PITEXIT_RED)
        {
            for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            {
                if (gDynMan.PSlot(index)->mScore.mSector == 1)
                {
                    SetPitExitLight(PITEXIT_GREEN);
                    break;
                }
            }
        }
        if (gGameState.mPhase == GPHASE_GREEN)
        {
            ShowTimeRemaining(now);
            // Phase 9 is what the rolling start in UpdateFormationLap gives the cars, so this
            // following check ends with the player's first completed lap at the latest.
            if (player != nullptr && player->mScore.mLaps == 0 && player->mScore.mPhase == 9)
                player->mScore.CheckFollowingWhenEnforced(dt);
        }
        break;
    default:
        break;
    }
}

void Steward::ShowGridWait(float t, const char* fullText)
{
    // With 12 vehicles and 10 players on the grid, 2 are missing. A count above the number of
    // vehicles also reads as a full grid.
    const int32_t missing = gDynMan.NumVehicles() - mPlayersOnGrid;
    if (missing <= 0)
        PostStewardText(fullText);
    else
        ShowTimer(WaitingPrefix(missing).c_str(), t);
}

void Steward::ShowTimeRemaining(float now)
{
    const int32_t every = gPlrFile.RACECOND_race_timer.Get();
    // The half second rounds to the nearest whole second. The test below also rejects NaN, and its
    // upper bound keeps an unset mPhaseEnd of FLT_MAX out of the integer conversion, which would
    // be undefined.
    const float left = mPhaseEnd - now + 0.5f;
    if (every <= 0 || !(left >= 0.0f) || left >= static_cast<float>(INT32_MAX))
        return;
    const int32_t seconds = static_cast<int32_t>(left);
    // The setting is an interval in seconds, and zero or less turns the display off. With 600, an
    // mPhaseEnd of 3600 and now at 1800.2, left is 1800.3 and "0:30:00" is shown.
    if (seconds % every != 0)
        return;
    const std::string label = gDictionary.Translate("Time Remaining:");
    char text[kMessageTextSize];
    std::snprintf(text, sizeof text, "%s %d:%02d:%02d", label.c_str(), seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    gMessageCenter.PostMessage(text, 3, MSG_DEFAULT_COLOUR, 5.0f);
}

// Also called straight from the reconnaissance laps when there is no walk-through.
void Steward::EndWalkthrough(float now)
{
    mCountdownStarted = 0;
    if (gGameState.IsFormationStart())
    {
        gGame.SetPhase(GPHASE_FORMATION);
        mPhaseStart = now;
        mPhaseEnd = FLT_MAX;
        return;
    }
    mLightsTime = FLT_MAX;
    // The old phase start has already passed. Left in place, it would make the countdown turn
    // green on its first step.
    mPhaseStart = FLT_MAX;
    gGame.SetPhase(GPHASE_COUNTDOWN);
}

void Steward::StopCinematics()
{
    if (mCinematics.GetStatus() != CINEMATIC_IDLE)
        mCinematics.Stop();
}

// Ends the formation lap for a standing start, whether the field has lined up, the wait has run
// out or the lap is skipped. A player's car that the AI was driving goes back to the player here.
void Steward::BeginStandingStart(Slot* player)
{
    PrepareStandingStart();
    if (player != nullptr)
    {
        player->mVehicle.SelectGear(0);
        if (player->mVehicle.GetControl() == CONTROL_AI)
            player->mVehicle.SetControl(CONTROL_PLAYER, true);
    }
    mLightsTime = FLT_MAX;
    // mPhaseStart still holds the start of the formation lap, which would count as the green time
    // at once.
    mPhaseStart = FLT_MAX;
    mCountdownStarted = 0;
    gGame.SetPhase(GPHASE_COUNTDOWN);
}

// For a standing start this waits for the field to line up; for a rolling start it turns green
// when the lap's time is over. A pending skip is handled at the end, when neither has returned
// earlier.
void Steward::UpdateFormationLap(float now, float dt, Slot* player)
{
    SetStartLights(1);
    if (!gGameState.IsRollingStart())
    {
        bool playerLinedUp = false;
        if (player != nullptr)
        {
            playerLinedUp = player->mScore.CheckLinedUp(false, true);
            player->mScore.CheckFollowing(dt, 1);
        }
        // The guidance starts after a tenth of the lap's time: from 100 s to 220 s, that is after
        // 112 s. An unset end is excluded first.
        if (mPhaseEnd != FLT_MAX && now > mPhaseStart + 0.1f * (mPhaseEnd - mPhaseStart))
        {
            if (player != nullptr)
            {
                const std::string format = gDictionary.Translate("Go to grid position %d");
                char text[kMessageTextSize];
                // The translation serves as the format, so it must keep exactly one %d for the
                // place.
                std::snprintf(text, sizeof text, format.c_str(), player->mScore.mPlace);
                gMessageCenter.PostMessage(text, 3, MSG_DEFAULT_COLOUR, 5.0f);
                Vector3 pos;
                Vector3 ori;
                GetStartPosition(*player, pos, ori);
                gOnScreen.SetGridGuideState(playerLinedUp ? 1 : 0);
            }
            // The field gets up to 30 s past the leader's lap to line up on the grid.
            if (now < mPhaseEnd + kGridLineUpWait && !((player == nullptr || playerLinedUp) && IsFieldLinedUp(player)))
                return;
            // Reached when the whole field is lined up, or at mPhaseEnd plus 30 s at the latest:
            // 250 s for a lap ending at 220 s.
            BeginStandingStart(player);
            return;
        }
    }
    else if (now > mPhaseEnd)
    {
        SetStartLights(kStartLightsOut);
        // The race is timed from the planned end of the lap and not from this frame. An end at 220
        // s and a duration of 3600 s give a race from 220 s to 3820 s.
        mPhaseStart = mPhaseEnd;
        mPhaseEnd += mRaceDuration;
        if (player != nullptr)
            player->mScore.CheckFollowingWhenEnforced(dt);
        RemoveStewardText("Press SPACE To Skip Formation Lap");
        PostStewardText("Green Flag!");
        gPitSounds.Play(kGreenFlagCall, nullptr);
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->mScore.mPhase = 9;
        gGame.SetPhase(GPHASE_GREEN);
        return;
    }
    if (!IsSkipPending(mSkipTime))
        return;
    // Until the skip time comes, the notice is posted on each step, except in a network game with
    // the skip option on.
    if (now > mSkipTime)
    {
        // Black until the countdown gives the picture back.
        gRender.SetGammaPreset(0);
        RemoveStewardText("Skipping Formation Lap ...");
        // Marks the skip as done, so that IsSkipPending turns it away from now on.
        mSkipTime = -FLT_MAX;
        if (gGameState.IsRollingStart())
            RollingRaceStart();
        else
            BeginStandingStart(player);
    }
    else if (!(gNetComm.IsActive() && gPlrFile.MULTI_skip_formation_lap.Get() != 0))
        PostStewardText("Skipping Formation Lap ...");
}

} // namespace qorv
