#include "app/Options.h"

#include "app/CommandLine.h"
#include "app/Config.h"
#include "app/DynMan.h"
#include "app/Game.h"
#include "app/HWInput.h"
#include "app/NetComm.h"
#include "app/OSMan.h"
#include "app/PlayerFile.h"
#include "app/Slot.h"
#include "app/Steward.h"
#include "app/Trace.h"
#include "app/ui/StartMenus.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

Options gOptions;

namespace
{

constexpr uint8_t kEscapeScanCode = 1;
// The leader's finish must lie this long back before a beaten player leaves by himself.
constexpr float kLeaderFinishedLongAgo = 60.0f;

int32_t GameMode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

bool IsRaceSession(int32_t session)
{
    return session == GSESS_RACE1 || session == GSESS_RACE2;
}

bool PlayMoviesOn()
{
    return gPlrFile.GAMEOPT_play_movies.Get() == 1;
}

} // namespace

void Options::ParseCommandLine(const CommandLine& line)
{
    if (line.Find("skipoptions") >= 0)
        mSkipOptions = 2;
}

int32_t Options::RunMenuFrame()
{
    // The lobby callbacks' lock would bracket this step; the program never creates it.
    const int32_t frame = mMenuFrame++;
    return StartMenus(frame, mQuitRequested);
}

int32_t Options::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Setup()");
    if (mSessionSwitch)
    {
        gDynMan.mKeepSlots = true;
        return 0;
    }
    if (mSkipOptions != 0)
    {
        if (mFirstSkipSession)
        {
            mFirstSkipSession = false;
            return 0;
        }
        return 1;
    }

    // The auto-launch control is reset here, and each menu frame polls the input devices,
    // draws the menus and updates the frame time and the auto-launch, once they exist.
    for (;;)
    {
        int32_t result = RunMenuFrame();
        if (mForceStart)
        {
            mForceStart = false;
            result = MENU_START_SESSION;
        }
        switch (result)
        {
        case MENU_QUIT:
            return 1;
        case MENU_START_SESSION:
            return 0;
        case MENU_RESUME:
        case MENU_STARTING_UP:
            DIALOG_ASSERT(0);
            break;
        default:
            break;
        }
        gOSMan.PumpMessages();
        // The online lobby's frame runs here once the lobby exists.
    }
}

void Options::EndSession()
{
    mEndSessionRequested = false;
    Slot* player = gDynMan.PPlayerOrNull();
    if (gGame.IsRaceSession())
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        {
            Slot* slot = gDynMan.PSlot(index);
            slot->mScore.PlaceAtStartPlace();
            slot->MarkStateRestore();
            slot->mPitTiming = 0;
        }
        if (mShowResultsAfterEnd)
        {
            mShowResultsAfterEnd = false;
            if (!mMenuMode)
            {
                LeaveRace(false);
                mLeaveCode = 0;
            }
        }
    }
    const int32_t mode = GameMode();
    if (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL)
    {
        if (player != nullptr)
            player->mScore.ResetSectorTimes();
    }
    else
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->mScore.ResetSectorTimes();
    }
    if (player != nullptr && player->mVehicle.GetControl() == CONTROL_AI)
        player->mVehicle.SetControl(CONTROL_PLAYER, false);
}

int32_t Options::Update()
{
    if (mEndSessionRequested || mLeaveRequested)
    {
        const bool race = IsRaceSession(gGame.mSession);
        for (int32_t index = 0; index < kMaxRaceVehicles; ++index)
            gSteward.WriteRaceResults(index, false, race);
        if (mEndSessionRequested)
        {
            EndSession();
            return GSTATE_RESTART;
        }
        mLeaveRequested = false;
        return GSTATE_POST;
    }
    if (mSessionSwitch)
    {
        mLeaveRequested = false;
        return GSTATE_POST;
    }
    // A quit (the window's close, Ctrl+C) leaves the driving view as well; the menus answer
    // it themselves.
    if (mQuitRequested && !mMenuMode)
        return GSTATE_POST;

    // The auto-launch control's frame runs here once it exists.
    if (mMenuMode)
    {
        const int32_t result = RunMenuFrame();
        if (result == MENU_QUIT || result == MENU_LEAVE_SESSION)
            return GSTATE_POST;
        if (result == MENU_RESTART)
            return GSTATE_RESTART;
    }

    bool countdownExpired = false;
    if (mLeaveCountdownActive)
    {
        mLeaveCountdown -= gDynMan.mFrameTimeStep;
        if (mLeaveCountdown <= 0.0f)
        {
            countdownExpired = true;
            mLeaveCountdownActive = false;
            mLeaveCountdown = 0.0f;
            mLeaveCode = 1;
            LeaveRaceIfDriving(true);
        }
    }
    if (!countdownExpired)
    {
        if (mLeaveCode == 1)
            LeaveRaceIfDriving(true);
        else if (mLeaveCode == 2)
            mLeaveCode = 1;
    }

    const uint32_t escapeMask = GameMode() == SETTING_MULTIPLAYER ? 3u : 2u;
    if (!mMenuMode && (gHWInput.mEnabledKeyMask & escapeMask) != 0)
    {
        for (uint8_t key : gHWInput.mPressedKeys)
        {
            // After an auto-launch the key ends the launch instead, once the auto-launch
            // control runs launches.
            if (key == kEscapeScanCode)
                mLeaveCode = 1;
        }
    }

    CheckAutoLeave();
    return gGame.GetState();
}

void Options::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Restart()");
    mMenuFrame = 0;
    mLeaveCode = 0;
    mSessionSwitch = false;
    mLeaveCountdownActive = false;
    mLeaveCountdown = 0.0f;
}

void Options::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Post()");
    mMenuFrame = 0;
}

void Options::SetMenuMode(bool menuMode)
{
    if (menuMode != mMenuMode)
        mMenuFrame = 0;
    mMenuMode = menuMode;
}

bool Options::RequestSessionEndWithResults()
{
    mShowResultsAfterEnd = true;
    mEndSessionRequested = true;
    return true;
}

void Options::RequestSessionSwitch()
{
    mSessionSwitch = true;
    // The mouse cursor is hidden here once the input devices exist.
}

void Options::SetReturnPage(const char* page)
{
    DIALOG_ASSERT(page != 0);
    if (page != nullptr)
        mReturnPage.Assign(page);
}

int32_t Options::PrepareSession()
{
    const int32_t mode = GameMode();
    if (mode == SETTING_REPLAY_PLAYBACK)
    {
        SetMenuMode(true);
    }
    else if (mode >= SETTING_TESTDAY && mode <= SETTING_DRIVINGSCHOOL)
    {
        SetMenuMode(true);
        // The axis settings, the key bindings, the aid restrictions and the difficulty's
        // AI settings are applied here once the input devices and the presets exist.
    }
    // The menu sound mixing and the garage's tyre temperatures are reset here once the
    // sound and the garage exist.
    return 0;
}

void Options::EnterFrontEnd()
{
    // The mouse cursor shows and the menu music starts here once input and sound exist.
    SetMenuMode(false);
    RefreshGizmo();
}

void Options::EnterSessionMenus()
{
    // The UI manager's started flag and the in-session sound mixing are set here once the
    // menus and the sound exist.
}

void Options::RefreshGizmo()
{
    // The career-statistics widget is filled here once the menus exist.
}

void Options::GoToPage(const char* page)
{
    if (page == nullptr || page[0] == '\0')
        return;
    // The UI manager switches to the page here once the menus exist.
}

const char* Options::MonitorPageName(int32_t mode, int32_t session, bool server)
{
    switch (mode)
    {
    case SETTING_TESTDAY:
    case SETTING_QUICKRACE:
    case SETTING_RACE:
    case SETTING_CHAMPIONSHIP:
        return session == GSESS_REPAIR ? "REPAIRPAGE" : "MONITOR_SINGLE";
    case SETTING_MULTIPLAYER:
        return server ? "MONITOR_MPHOST" : "MONITOR_MPCLIENT";
    case SETTING_REPLAY_PLAYBACK:
        return "REPLAY STUDIO PAGE";
    case SETTING_TIMETRIAL:
        return "MONITOR_TIMETRIAL";
    case SETTING_DRIVERDUEL:
        return "MONITOR_DRIVERDUEL";
    case SETTING_DRIVINGSCHOOL:
        return "MONITOR_SCHOOL";
    default:
        return "";
    }
}

int32_t Options::ShowMonitorPage()
{
    GoToPage(MonitorPageName(GameMode(), gGame.mSession, gNetComm.IsServer()));
    return 0;
}

int32_t Options::PlayMovie(const std::string&)
{
    // Movies of the movie folder play through the video manager once it plays them; until
    // then none can be played, which counts as a movie that was not shown.
    return 0;
}

int32_t Options::EnterRace()
{
    // The mouse cursor hides here once the input devices exist.
    const int32_t mode = GameMode();
    int32_t result = 0;
    if (mode == SETTING_CHAMPIONSHIP && gGame.IsRaceSession() && PlayMoviesOn())
        result = PlayMovie("PreRace.bik");
    // In the driving school the lesson's attempt begins here once the school runs lessons;
    // the multiplayer layer is told here once it exists.

    SetMenuMode(false);
    gGame.SetPaused(false);
    // The video time scale, the key modes, the cameras' normal and preferred views, the
    // screen fade, the message centre and the replay's activation message are set here once
    // they exist.
    gDynMan.SetCurrentIndex(gDynMan.GetPlayerIndex());

    Slot* player = gDynMan.PPlayerOrNull();
    if (player != nullptr && player->mVehicle.GetControl() != CONTROL_NONE && mode != SETTING_REPLAY_PLAYBACK)
    {
        player->mVehicle.SetControl(CONTROL_PLAYER, false);
        // The garage's setup is reloaded, the pit crew placed and the car's track position
        // synchronised here once the garage, the pit crew and the car model exist.
        player->Restart(0);
    }
    // The time trial arms its attempt, the music on track starts and the pit sounds and
    // animations are reset here once those subsystems exist.
    return result;
}

void Options::LeaveRace(bool showResults)
{
    // The mouse cursor shows and the multiplayer layer's pending key mask applies here once
    // they exist.
    gGame.SetPaused(false);
    const int32_t mode = GameMode();
    Slot* player = gDynMan.PPlayerOrNull();
    if (gGame.IsRaceSession() && mode != SETTING_REPLAY_PLAYBACK && showResults)
    {
        if (player != nullptr)
        {
            const int32_t control = player->mVehicle.GetControl();
            if (control == CONTROL_PLAYER || control == CONTROL_AI)
                player->mScore.PostDnfEvent(true);
        }
        if (mode != SETTING_MULTIPLAYER)
        {
            // The post-race grid widget is refilled here once the menus exist.
        }
        GoToPage(gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? "ENDURANCE POST RACE MONITOR"
                                                             : "POST RACE MONITOR");
    }
    SetMenuMode(true);
    if (player != nullptr)
        player->Restart(0);
    // The pit sounds, the vehicles' outside sounds and graphics, the cameras, the TV
    // overlays, the on-screen display, the music and the driving school's results are
    // handled here once those subsystems exist.
}

void Options::LeaveRaceIfDriving(bool showResults)
{
    if (mMenuMode)
        return;
    LeaveRace(showResults);
    mLeaveCode = 0;
}

std::string Options::ReturnPageName() const
{
    const int32_t mode = GameMode();
    if (mode == SETTING_REPLAY_PLAYBACK)
        return "REPLAY_STUDIO_SIMMAIN";
    // The online lobby's "MAIN MENU" wins over the rest once the lobby exists.
    if (mReturnPage.c_str()[0] != '\0')
        return mReturnPage.c_str();
    if (mode == SETTING_CHAMPIONSHIP)
    {
        const bool custom = std::strstr(gPlrFile.GAMEOPT_champgdb.Get().c_str(), "Custom") != nullptr;
        return custom ? "CUSTOM_CHAMP" : "RESUMEORNEW_CHAMP";
    }
    if (mode == SETTING_DRIVINGSCHOOL)
        return "DRIVERSTANDING_SCHOOL";
    return "MAIN MENU";
}

int32_t Options::ReturnToMenus()
{
    // Open popup pages are closed here once the menus exist.
    if (gGame.GetState() == GSTATE_DYN)
    {
        gMenuResult = MENU_LEAVE_SESSION;
        gGame.SetPaused(false);
    }
    const int32_t mode = GameMode();
    const std::string page = ReturnPageName();
    if (mode == SETTING_REPLAY_PLAYBACK)
    {
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_TESTDAY);
        GoToPage(page.c_str());
        return 0;
    }
    // The championship saves the season state, the profile and the game state and restores
    // the profile's vehicle, multiplayer disconnects, and the time-trial statistics empty
    // here once the career, the saved states, the vehicle list and the multiplayer layer
    // exist.
    GoToPage(page.c_str());
    mReturnPage.Clear();
    return 0;
}

int32_t Options::NextSession(int32_t session)
{
    const int32_t current = gGame.mSession;
    const bool server = gNetComm.IsServer();
    int32_t next = -1;
    if (session == -1)
    {
        switch (current)
        {
        case GSESS_PRACTICE1:
        case GSESS_PRACTICE2:
        case GSESS_QUALIFY:
        case GSESS_QUALIFY2:
        case GSESS_WARMUP:
        case GSESS_REPAIR:
        case GSESS_RACE2:
            next = current + 1;
            break;
        case GSESS_RACE1:
            if (gPlrFile.RACECOND_races_in_event.Get() == 2)
            {
                next = GSESS_REPAIR;
            }
            else
            {
                next = GSESS_PRACTICE1;
                if (server)
                    gGame.mSessionAdvance = 1;
            }
            break;
        case GSESS_OVERALLRESULT:
            if (server && !gNetComm.IsDedicated())
            {
                next = GSESS_PRACTICE1;
                gGame.mSessionAdvance = 1;
            }
            break;
        default:
            break;
        }
        if (next < 0)
            return 1;
    }
    else
    {
        // The number may come from a peer: only the session types are taken.
        if (session < GSESS_TESTDAY || session >= GSESS_MAXIMUM)
            return 1;
        if (gGame.IsRaceSession() && server)
            gGame.mSessionAdvance = 1;
        next = session;
    }
    // The career's track statistics, the online lobby's session report and the season's
    // session step run here once the career and the lobby exist.
    gGame.SetSession(next);
    return 0;
}

void Options::FinishSeasonEvent()
{
    // The profile's championship race advances here once the profile's career exists.
    Slot* player = gDynMan.PPlayerOrNull();
    if (player != nullptr && player->mScore.mPlace == 1 && PlayMoviesOn())
        PlayMovie("winRace.bik");
    // The season's session step, its end (movies, the championship result and the standings)
    // or the next event's preparation, and the pre-race standings, come here once the career
    // exists.
    gMenuResult = MENU_LEAVE_SESSION;
}

int32_t Options::PlaySeasonTrackMovie()
{
    // Without the career no season is current.
    return 1;
}

int32_t Options::PlayTrackMovie()
{
    // The current scene's movie plays once the scene list exists; until then no scene is
    // current.
    return 1;
}

void Options::OnSlotFinished(Slot& slot)
{
    Slot* player = gDynMan.PPlayerOrNull();
    if (&slot == player)
    {
        // The tracking camera is selected here once the cameras exist.
        player->mVehicle.SetControl(CONTROL_AI, false);
        if (player->mScore.mPlace != 1)
        {
            // The winner's pit radio plays here once the pit sounds exist. A beaten player
            // leaves by himself once the leader finished more than a minute ago.
            const int32_t leaderId = gSteward.SlotAtPlace(0);
            if (leaderId >= 0 && leaderId < kMaxRaceVehicles)
            {
                const Score& leader = gSlots[leaderId].mScore;
                const float leaderFinish = gSteward.mRaceStartTime + leader.mRaceTime;
                if (leader.mFinishStatus == FINISH_FINISHED &&
                    gSteward.mSessionTime - leaderFinish > kLeaderFinishedLongAgo)
                    StartLeaveCountdown();
            }
        }
    }
    // The TV overlay's results page shows for the winner here once the overlays exist.
}

void Options::StartLeaveCountdown()
{
    // After an auto-launch the launch ends here instead, once the auto-launch runs launches.
    const Slot* player = gDynMan.PPlayerOrNull();
    const bool disqualifiedOnline =
        player != nullptr && player->mScore.mFinishStatus == FINISH_DQ && gNetComm.IsActive();
    if ((gPlrFile.DRIVEAIDS_no_ai_control.Get() == 0 || disqualifiedOnline) && !mLeaveCountdownActive)
    {
        mLeaveCountdownActive = true;
        mLeaveCountdown = kLeaveCountdownSeconds;
    }
}

void Options::CheckAutoLeave()
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr)
        return;
    const int32_t status = player->mScore.mFinishStatus;
    const bool disqualifiedOnline = status == FINISH_DQ && gNetComm.IsActive();
    // No TV overlay page can show yet.
    const bool overlayShown = false;
    if ((gPlrFile.DRIVEAIDS_no_ai_control.Get() == 0 || disqualifiedOnline) && !mMenuMode &&
        (!overlayShown || status == FINISH_DQ) && (status == FINISH_FINISHED || status == FINISH_DQ))
        StartLeaveCountdown();
}

bool Options::ShowStatusText(const char*)
{
    // The UI manager shows status texts once the menus exist.
    return false;
}

void Options::AddChatLine(const char*)
{
    // The chat widgets of the multiplayer pages take the line once the menus exist.
}

} // namespace qorv
