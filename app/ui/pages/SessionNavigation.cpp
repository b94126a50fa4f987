/*
 * Moves the game and its menus from one session of a weekend to the next, and out of the weekend
 * at its end. The buttons share the running session, the profile's settings mode and
 * gMenuFlowState, which they set to tell the shell what to do next. The next-session button's
 * update advances a server that has waited too long and passes over sessions the weekend leaves
 * out, both through Advance. Once no session follows, FinishWeekend saves a championship and picks
 * its page, or leads back to the main menu.
 */
#include "app/ui/pages/SessionNavigation.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/net/NetPlayer.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/Season.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/WeekendChoices.h"

#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

int32_t NavMode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

bool NavEndurance()
{
    return gPlrFile.GAMEOPT_endurance_event.Get() != 0;
}

// The game database's key that skips an optional session in a championship; null for others.
const char* NavSkipKey(int32_t session)
{
    switch (session)
    {
    case GSESS_PRACTICE1:
        return "SkipPractice1";
    case GSESS_PRACTICE2:
        return "SkipPractice2";
    case GSESS_QUALIFY:
        return "SkipQualifying1";
    case GSESS_QUALIFY2:
        return "SkipQualifying2";
    case GSESS_WARMUP:
        return "SkipWarmup";
    default:
        return nullptr;
    }
}

bool SkippedInChampionship(int32_t session)
{
    // The key's presence alone skips the session; its value is not read. Sessions without a key
    // are not skipped.
    const char* key = NavSkipKey(session);
    return key != nullptr && gGameDatabase.Find(key) != nullptr;
}

// What the skipping loop asks: the session is optional and this weekend leaves it out.
bool NavIsSkipped(int32_t session)
{
    // Sessions without a switch in the profile are not optional, so they are not skipped.
    const PFDataBool* run = RunSessionSwitch(session);
    if (run == nullptr)
        return false;
    // In a championship the database decides and the profile's switches are ignored.
    if (NavMode() == SETTING_CHAMPIONSHIP)
        return SkippedInChampionship(session);
    return run->Get() == 0;
}

OptionsScreens* NavMenus()
{
    return gOptionsObjectPtr;
}

void NavGoToPage(const char* page)
{
    if (OptionsScreens* menus = NavMenus())
        menus->GoToPageByName(page, 0);
}

bool NavPageExists(const char* page)
{
    // Pages are looked up in the menus that exist now; without menus no page counts as present.
    OptionsScreens* menus = NavMenus();
    return menus != nullptr && menus->FindPage(page) != nullptr;
}

bool NavIsCurrentPage(const char* page)
{
    OptionsScreens* menus = NavMenus();
    const char* current = menus != nullptr ? menus->GetCurrentPageName() : nullptr;
    return current != nullptr && strcmp(current, page) == 0;
}

int32_t NavPlayerRacePlace()
{
    const Slot* player = gDynMan.PPlayerOrNull();
    // -1 lies outside the podium places, so a missing player slot opens no podium page.
    return player != nullptr ? player->mScore.mPlace : -1;
}

// The rest of the session run by the session simulator, then the first car still running
// marked as finished. The race grid's redraw while it runs comes with the grid lists.
void CompleteSessionBySimulation()
{
    gOptions.FinishSessionBySimulation();
    gSteward.SetAllFinished();
}

} // namespace

// Unlike WeekendRunsSession, this leaves the optional sessions out of a quick race whatever their
// switches say, and does not look at the endurance setting.
bool WeekendListsSession(int32_t session)
{
    const PFDataBool* run = RunSessionSwitch(session);
    // Without a switch, the range from the first race to the overall result belongs to each
    // weekend; anything else does not.
    if (run == nullptr)
        return session >= GSESS_RACE1 && session <= GSESS_OVERALLRESULT;
    if (NavMode() == SETTING_CHAMPIONSHIP)
        return !SkippedInChampionship(session);
    return NavMode() != SETTING_QUICKRACE && run->Get() != 0;
}

// Outside a championship an endurance event runs none of the optional sessions; otherwise the
// profile's switch decides, in a quick race too.
bool WeekendRunsSession(int32_t session)
{
    const PFDataBool* run = RunSessionSwitch(session);
    if (run == nullptr)
        return session >= GSESS_RACE1 && session <= GSESS_OVERALLRESULT;
    if (NavMode() == SETTING_CHAMPIONSHIP)
        return !SkippedInChampionship(session);
    // Tested after the championship, whose database takes precedence over the endurance setting.
    if (NavEndurance())
        return false;
    return run->Get() != 0;
}

// Counts whole seconds past the end and wants more than the timeout: with an end of 100 and a
// timeout of 30, 130.9 gives 30 and is not enough, while 131 gives 31 and passes.
bool Options_NextSessionButton::ServerTimeoutPassed(double now, float end, int32_t timeout)
{
    const double remaining = static_cast<double>(end) - now;
    return remaining < 0.0 && static_cast<int64_t>(std::floor(-remaining)) > timeout;
}

const char* Options_NextSessionButton::CaptionKey()
{
    const int32_t session = gGameState.mSession;
    // These sessions lead on within the event, so the search for a following session is not
    // needed.
    if (session == GSESS_TESTDAY || session == GSESS_RACE1 || session == GSESS_RACE2)
        return "CONTINUE";
    int32_t next = -1;
    for (int32_t s = session + 1; s <= GSESS_OVERALLRESULT; ++s)
    {
        // The first practice is not counted as a following session.
        if (s == GSESS_PRACTICE1)
            continue;
        if (WeekendRunsSession(s))
        {
            next = s;
            break;
        }
    }
    // On the overall result the loop makes no pass and next stays -1. Offline and outside a
    // championship, that or a next session that is the overall result means the weekend is done,
    // so the caption names the main menu.
    if (!gNetComm.IsActive() && NavMode() != SETTING_CHAMPIONSHIP && (next == GSESS_OVERALLRESULT || next < 0))
        return "MAIN MENU";
    return "CONTINUE";
}

int32_t Options_NextSessionButton::OnUpdate()
{
    const int32_t session = gGameState.mSession;
    const bool server = gNetComm.IsServer();
    // The repair session lies outside the range from practice to warm-up and is named separately.
    // The races are left out, so they do not time out here.
    if (server && ((session >= GSESS_PRACTICE1 && session <= GSESS_WARMUP) || session == GSESS_REPAIR) &&
        ServerTimeoutPassed(gSimClock.mTime, gSteward.mPhaseEnd, gPlrFile.MULTI_server_session_end_timeout.Get()))
    {
        if (gGameState.GetState() != GSTATE_DYN)
            TRACE_LINE(TRACE_PROGRESS, "Auto Advancing Server Session (%d) at et %.3f after %d seconds past session end",
                       session, gSimClock.mTime,
                       static_cast<int32_t>(std::floor(gSimClock.mTime - static_cast<double>(gSteward.mPhaseEnd))));
        Advance();
    }
    const int32_t mode = NavMode();
    // Read again, because Advance above may have moved the session on.
    const int32_t now = gGameState.mSession;
    const bool weekendMode = mode == SETTING_QUICKRACE || mode == SETTING_RACE || mode == SETTING_CHAMPIONSHIP;
    // The second qualifying too: a championship whose database skips it not runs it, and its
    // page had no way on.
    const bool listed = now == GSESS_PRACTICE1 || now == GSESS_PRACTICE2 || now == GSESS_QUALIFY ||
                        now == GSESS_QUALIFY2 || now == GSESS_WARMUP || now == GSESS_REPAIR ||
                        now == GSESS_OVERALLRESULT;
    // A server gets the button in each session and mode; others get it in the weekend modes and
    // the listed sessions.
    const bool shown = (weekendMode && listed) || server;
    SetDisabled(!shown);
    SetVisible(shown);
    SkipSessionsNotRun();
    // Set last, since skipping may have changed the session the caption is chosen for.
    SetCaption1(CaptionKey());
    return 0;
}

// Runs on each update, so a weekend that lands on a session it leaves out moves on without a
// click.
void Options_NextSessionButton::SkipSessionsNotRun()
{
    const int32_t mode = NavMode();
    // A client cannot advance the session itself, and an endurance event outside a championship is
    // not skipped through here.
    if ((mode == SETTING_MULTIPLAYER && !gNetComm.IsServer()) || (NavEndurance() && mode != SETTING_CHAMPIONSHIP))
        return;
    // Each pass is a whole click, which moves the session on; a click that does not (a peer's
    // refusal) ends the loop rather than spinning.
    for (int32_t pass = 0; pass < GSESS_MAXIMUM; ++pass)
    {
        const int32_t session = gGameState.mSession;
        // A server whose weekend has no practice and no qualifying stays in the warm-up, even one
        // that is switched off, instead of passing straight on to the race.
        if (session == GSESS_WARMUP && gNetComm.IsServer() && !WeekendRunsSession(GSESS_PRACTICE1) &&
            !WeekendRunsSession(GSESS_PRACTICE2) && !WeekendRunsSession(GSESS_QUALIFY) &&
            !WeekendRunsSession(GSESS_QUALIFY2))
            return;
        if (!NavIsSkipped(session))
            return;
        Advance();
        if (gGameState.mSession == session)
            return;
    }
}

// Returns 1 when a network game refuses the step, with session, page and flow state left alone,
// and 0 otherwise. The update, the skipping loop and the button's click can thus share one path.
int32_t Options_NextSessionButton::Advance()
{
    gSound.StopAll();
    const int32_t session = gGameState.mSession;
    if (gNetComm.IsActive())
    {
        if (!gNetComm.IsServer())
            return 1;
        if (!gNetComm.RequestResync(-1))
            return 1;
        // The page depends on the session after the resync request, so it is read again here.
        const int32_t now = gGameState.mSession;
        if (now == GSESS_REPAIR)
            NavGoToPage("REPAIRPAGE");
        else if (now == GSESS_OVERALLRESULT)
            NavGoToPage("RACE_WEEKEND_RESULTS_SINGLE");
        else
            NavGoToPage("MONITOR_MPHOST");
        gMenuFlowState = MENU_RESTART;
        return 0;
    }
    // The game is paused before the session is simulated or changed.
    gGame.SetPaused(true);
    const bool championship = NavMode() == SETTING_CHAMPIONSHIP;
    const bool qualifyingRun =
        (session == GSESS_QUALIFY &&
         (gPlrFile.RACECOND_run_qualify.Get() != 0 || (championship && !SkippedInChampionship(GSESS_QUALIFY)))) ||
        (session == GSESS_QUALIFY2 &&
         (gPlrFile.RACECOND_run_qualify2.Get() != 0 || (championship && !SkippedInChampionship(GSESS_QUALIFY2))));
    // A qualifying session that is part of the weekend is run to its end before it is left;
    // practice and warm-up are left as they stand. In a championship it counts when the database
    // does not skip it, even with the profile's switch off.
    if (qualifyingRun)
        CompleteSessionBySimulation();
    if (session == GSESS_REPAIR)
        NavGoToPage("MONITOR_SINGLE");
    if (OptionsScreens* menus = NavMenus())
        menus->SetStartedFlag(1);
    // Zero means the game moved to another session, which the menus then restart with; any other
    // result ends the weekend.
    if (gOptions.NextSession(-1) == 0)
    {
        gMenuFlowState = MENU_RESTART;
        return 0;
    }
    FinishWeekend();
    return 0;
}

// Shared with the championship's race button, which calls it after moving to the overall result.
void Options_NextSessionButton::FinishWeekend()
{
    if (NavMode() != SETTING_CHAMPIONSHIP)
    {
        NavGoToPage("MAIN MENU");
        gMenuFlowState = MENU_LEAVE_SESSION;
        return;
    }
    gOptions.PlaySeasonTrackMovie();
    // The event is closed and LoadState cleared before the two saves, so that both hold the season
    // as it stands after the event.
    gOptions.FinishSeasonEvent();
    Season* season = gPlrFile.mCareer.GetCurrentSeason();
    if (season != nullptr)
        season->LoadState = false;
    gPlrFile.Save();
    gStateMan.SaveState();
    // Without a season, or with races still to come, the standings are shown. The results and
    // podium pages are for a season that is over.
    if (season == nullptr || season->SeasonStatus != Season::kStatusOver)
    {
        NavGoToPage(kSeasonStandingsPage);
        return;
    }
    NavGoToPage(kSeasonResultsPage);
    const int32_t place = season->GetPlayerEntry()->PointsPosition;
    // The points position counts from zero: 0 opens the first podium page, while 3 or more stays
    // on the results page opened just above.
    if (place >= 0 && place < 3)
        NavGoToPage(kSeasonPodiumPages[place]);
}

int32_t Options_ChampRaceContinueButton::OnUpdate()
{
    const bool championship = NavMode() == SETTING_CHAMPIONSHIP && !gNetComm.IsActive();
    // Visibility is set on a change, not on each update.
    if (championship != IsVisible())
        SetVisible(championship);
    // Opens once the steward reports the cars of a race as finished; outside a race it stays
    // disabled.
    SetDisabled(!championship || !gGameState.IsRaceSession() || !gSteward.AllVehiclesFinished());
    return 0;
}

// Returns -1 on each path, so the page changes made here stand instead of a button action of its
// own.
int32_t Options_ChampRaceContinueButton::PreRelease()
{
    if (NavMode() != SETTING_CHAMPIONSHIP || !gGameState.IsRaceSession())
        return -1;
    gSound.StopAll();
    gGame.SetPaused(true);
    // A single-race event has no repair: its race leads to the overall result as the second
    // race of a two-race event does.
    const bool repairNext =
        gGameState.mSession == GSESS_RACE1 && gPlrFile.RACECOND_races_in_event.Get() == 2;
    // A failed step leaves the page and the flow state as they were.
    if (gOptions.NextSession(repairNext ? -1 : GSESS_OVERALLRESULT) != 0)
        return -1;
    if (repairNext)
    {
        NavGoToPage("REPAIRPAGE");
        gMenuFlowState = MENU_RESTART;
        return -1;
    }
    Options_NextSessionButton::FinishWeekend();
    return -1;
}

int32_t Options_FinishSessionButton::OnUpdate()
{
    const int32_t mode = NavMode();
    bool enabled = false;
    // Races cannot be finished this way, and modes other than a race weekend or a championship
    // keep the button disabled.
    if (mode == SETTING_RACE || mode == SETTING_CHAMPIONSHIP)
        enabled = !gGameState.IsRaceSession();
    // A session at its end, as one the computer finished, has nothing left to finish.
    if (gSimClock.mTime >= static_cast<double>(gSteward.mPhaseEnd))
        enabled = false;
    SetDisabled(!enabled);
    return 0;
}

int32_t Options_FinishSessionButton::PreRelease()
{
    gGame.SetPaused(true);
    CompleteSessionBySimulation();
    // Disabled at once, so a second click before the next update cannot run the simulation again.
    SetDisabled(true);
    return 0;
}

// Tells whether the player may not go out on the track now. The tests run from the finished field
// to the phase clock, and the first that applies decides. Without a player slot the finish status
// counts as running, so the tests on the player's own result do not apply.
bool Options_ToRealtimeButton::IsBlocked()
{
    const bool network = gNetComm.IsActive();
    NetPlayer record;
    const bool haveRecord = network && gNetComm.GetMyPlayerInfo(record);
    const bool noAI = gPlrFile.DRIVEAIDS_no_ai_control.Get() != 0;
    const Slot* player = gDynMan.PPlayerOrNull();
    const int32_t finish = player != nullptr ? player->mScore.mFinishStatus : FINISH_RUNNING;
    const int32_t session = gGameState.mSession;
    // Applies while the computer may take over the car. In a network game the player's record must
    // also show him in control; without a record, as offline, the finished field is enough.
    if (!noAI && gSteward.AllVehiclesFinished() &&
        (!haveRecord || record.GetPlayerStatus() == NETPLAYER_STATUS_IN_CONTROL))
        return true;
    // A disqualified player stays out, except offline with computer control turned off.
    if (finish == FINISH_DQ && !(!network && noAI))
        return true;
    const bool driving = player != nullptr && player->mVehicle.GetControl() == CONTROL_PLAYER;
    if (session == GSESS_QUALIFY || session == GSESS_QUALIFY2)
    {
        // Blocks a driving player on his last qualifying lap: with mMaxLaps 4, from three
        // completed laps on.
        if (driving && !noAI && player->mScore.mLaps >= gSteward.mMaxLaps - 1)
            return true;
    }
    else if (gGameState.IsRaceSession() && driving && finish != FINISH_RUNNING)
        return true;
    if (session == GSESS_REPAIR || session == GSESS_OVERALLRESULT)
        return true;
    // In a network game the player needs a record, and the car must not be in the middle of a
    // handover.
    if (network && (!haveRecord || record.GetPlayerStatus() == NETPLAYER_STATUS_HANDING_OVER))
        return true;
    const int32_t phase = gGameState.GetPhase();
    // Past the phase's end under the green or the checkered flag there is no time left to drive.
    return (phase == GPHASE_GREEN || phase == GPHASE_CHECKERED) &&
           gSimClock.mTime > static_cast<double>(gSteward.mPhaseEnd);
}

int32_t Options_ToRealtimeButton::OnUpdate()
{
    const int32_t mode = NavMode();
    if (mode == SETTING_DRIVINGSCHOOL)
    {
        SetVisible(false);
        return 0;
    }
    // Shown again on each update, because the driving school and the repair session hide it.
    SetVisible(true);
    SetDisabled(IsBlocked());
    const int32_t session = gGameState.mSession;
    // The order of these tests sets the caption: a race session comes before the modes, so a
    // duel's race reads "RACE", and the modes come before qualifying, so a time trial keeps its
    // own text there.
    if (gGameState.IsRaceSession())
    {
        SetCaption1("RACE");
        SetCaption2("START THE RACE");
    }
    else if (session == GSESS_REPAIR)
    {
        SetCaption1("STOP");
        SetCaption2("THE TEAM IS PERFORMING MAINTENANCE ON YOUR CAR");
        // Overrides the SetVisible(true) above: the captions are set, but the button is hidden
        // during the repair.
        SetVisible(false);
    }
    else if (mode == SETTING_DRIVERDUEL)
    {
        SetCaption1("START DUEL");
        SetCaption2("HIT THE TRACK AND START THE DUEL");
    }
    else if (mode == SETTING_TIMETRIAL)
    {
        // No race runs in a time trial: the player drives laps against the clock.
        SetCaption1("DRIVE");
        SetCaption2("DRIVE TIMED LAPS AGAINST THE CLOCK");
    }
    else if (session == GSESS_QUALIFY || session == GSESS_QUALIFY2)
    {
        // A qualifying run sets the grid, not a practice time.
        SetCaption1("QUALIFY");
        SetCaption2("SET A QUALIFYING TIME ON THE TRACK");
    }
    else
    {
        SetCaption1("DRIVE");
        SetCaption2("DO A PRACTICE RUN ON THE TRACK");
    }
    return 0;
}

int32_t Options_ToRealtimeButton::PreRelease()
{
    // Asks the shell to resume the session; the menus' sounds are stopped so that they do not play
    // on over it.
    gMenuFlowState = MENU_RESUME;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->StopAllSounds();
    return -1;
}

int32_t Options_PostRaceNavigationButton::OnUpdate()
{
    // Waiting for the race's last car; the overall result, a session of its own whose cars
    // start it running and never race, has none to wait for (its results pages led nowhere).
    const bool waiting = gGameState.mSession != GSESS_OVERALLRESULT && !gSteward.AllVehiclesFinished();
    // In a multiplayer game the button stays enabled while cars are still racing.
    SetDisabled(NavMode() != SETTING_MULTIPLAYER && waiting);
    // In a championship the season's own button leads on; this one would do nothing there.
    const bool shown = NavMode() != SETTING_CHAMPIONSHIP;
    if (shown != IsVisible())
        SetVisible(shown);
    return 0;
}

// Opens the podium page of the player's place and returns true, or returns false when the caller
// should move the session on.
bool Options_PostRaceNavigationButton::GoToRacePodium()
{
    static const char* const kPodium[] = {"RACE_WIN", "RACE_PODIUM_2ND", "RACE_PODIUM_3RD"};
    // All three pages must exist and none may be the current one. On a podium page this fails, so
    // the next click leads on instead of opening the podium again.
    for (const char* page : kPodium)
        if (!NavPageExists(page) || NavIsCurrentPage(page))
            return false;
    const int32_t place = NavPlayerRacePlace();
    if (place < 1 || place > 3)
        return false;
    // Race places count from one: place 2 opens entry 1, "RACE_PODIUM_2ND".
    NavGoToPage(kPodium[place - 1]);
    return true;
}

int32_t Options_PostRaceNavigationButton::PreRelease()
{
    const int32_t mode = NavMode();
    // Relies on the order of the settings modes: those outside the range from quick race to
    // multiplayer have no further sessions and leave for the main menu.
    if (mode < SETTING_QUICKRACE || mode > SETTING_MULTIPLAYER)
    {
        NavGoToPage("MAIN MENU");
        gMenuFlowState = MENU_LEAVE_SESSION;
        return -1;
    }
    // These modes have other ways on, so a click changes nothing here.
    if (mode == SETTING_CHAMPIONSHIP || mode == SETTING_MULTIPLAYER)
        return -1;
    switch (gGameState.mSession)
    {
    case GSESS_RACE1:
        // The first click may open the podium while the session stays the first race; the click
        // from there moves on to the repair.
        if (GoToRacePodium())
            return -1;
        gOptions.NextSession(-1);
        NavGoToPage("REPAIRPAGE");
        gMenuFlowState = MENU_RESTART;
        break;
    case GSESS_REPAIR:
        gOptions.NextSession(-1);
        NavGoToPage("MONITOR_SINGLE");
        gMenuFlowState = MENU_RESTART;
        break;
    case GSESS_RACE2:
    {
        if (GoToRacePodium())
            return -1;
        // The place of the race just run: the next session moves the cars to new places.
        const int32_t place = NavPlayerRacePlace();
        gOptions.NextSession(-1);
        NavGoToPage("RACE_WEEKEND_RESULTS_SINGLE");
        static const char* const kWeekendPodium[] = {"WEEKEND_WIN", "WEEKEND_PODIUM_2ND", "WEEKEND_PODIUM_3RD"};
        // The results page is opened first, so a player outside the first three stays on it, while
        // the others go on to their weekend podium.
        if (place >= 1 && place <= 3)
            NavGoToPage(kWeekendPodium[place - 1]);
        gMenuFlowState = MENU_RESTART;
        break;
    }
    case GSESS_OVERALLRESULT:
        NavGoToPage("MAIN MENU");
        gMenuFlowState = MENU_LEAVE_SESSION;
        break;
    default:
        break;
    }
    return -1;
}

void Options_LeaveTrackButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    switch (NavMode())
    {
    case SETTING_TESTDAY:
    case SETTING_DRIVINGSCHOOL:
        SetCaption1("LEAVE TRACK");
        break;
    case SETTING_CHAMPIONSHIP:
        SetCaption1("LEAVE CHAMPIONSHIP");
        break;
    // Time trials and duels keep the caption they have after the base class's page entry.
    case SETTING_TIMETRIAL:
    case SETTING_DRIVERDUEL:
        break;
    default:
        SetCaption1("LEAVE EVENT");
        break;
    }
}

int32_t Options_LeaveTrackButton::PreRelease()
{
    const char* page = mCaption3.c_str();
    // The return page is recorded whether or not a session is running; an empty caption 3 leaves
    // the earlier one in place.
    if (page[0] != '\0')
        gOptions.SetReturnPage(page);
    // Over a running session the button leaves it for the page named (no menu-file action
    // can), as the other ways out of a session do.
    if (gGameState.GetState() == GSTATE_DYN)
    {
        if (page[0] != '\0')
            NavGoToPage(page);
        // Set even when no page is named, so the session is left in either case.
        gMenuFlowState = MENU_LEAVE_SESSION;
    }
    return 0;
}

int32_t Options_SnapToPlayerButton::PreRelease()
{
    // The view goes to the player's car first, then the cockpit camera is chosen.
    gCamMan.ViewPlayerVehicle();
    gCamMan.SelectCameraByName("COCKPIT", true);
    return 0;
}

std::minstd_rand& Options_JustRaceButton::Random()
{
    // Seeded once, on first use, and shared by later calls, so clicks draw from one sequence
    // rather than seeding again.
    static std::minstd_rand random{std::random_device{}()};
    return random;
}

// Writes a ready-made race weekend into the profile and starts it. The settings mode is set to
// SETTING_RACE, and the weather, length and opponents are stored under that same mode, so that
// they apply to the session started here.
int32_t Options_JustRaceButton::PreRelease()
{
    PlayerFile& file = gPlrFile;
    file.GAMEOPT_display_track_stats.Set(0);
    file.GAMEOPT_settings_type.Set(SETTING_RACE);
    // With the optional sessions switched off, nothing comes before the race.
    file.RACECOND_run_qualify.Set(0);
    file.RACECOND_run_qualify2.Set(0);
    file.RACECOND_run_practice1.Set(0);
    file.RACECOND_run_practice2.Set(0);
    file.RACECOND_run_warmup.Set(0);
    file.RACECOND_weather[SETTING_RACE].Set(1);
    file.GAMEOPT_race_length[SETTING_RACE].Set(0.1f);
    std::minstd_rand& random = Random();
    // The remainder is 0 to 5, so there are 8 to 13 opponents.
    const int32_t opponents = 8 + static_cast<int32_t>(random() % 6);
    file.GAMEOPT_opponents[SETTING_RACE].Set(opponents);
    const int32_t half = opponents / 2;
    // Starts the player in the rear half: 9 opponents give a half of 4 and a position from 4 to 7,
    // and 13 give 6 to 11. The half is at least 4, so the division is not by zero.
    file.GAMEOPT_quick_race_starting_pos.Set(half + static_cast<int32_t>(random() % static_cast<uint32_t>(half)));
    // Set after the settings above, which the new session depends on.
    gMenuFlowState = MENU_START_SESSION;
    return -1;
}

} // namespace qorv
