#include "app/shell/Options.h"

#include "app/animation/AnimationLoader.h"
#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/camera/ScreenFade.h"
#include "app/core/ChallengeEntry.h"
#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/DataNumber.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/lobby/LobbyMenuHandlers.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/DedicatedServer.h"
#include "app/net/NetComm.h"
#include "app/player/CareerResults.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SessionSimulator.h"
#include "app/player/VehMan.h"
#include "app/race/PitCrew.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/AutoLaunchControl.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Game.h"
#include "app/shell/OSMan.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/ChampStandings.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <chrono>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorv
{

Options gOptions;
GAME_GLOBAL(gOptions);

namespace
{

constexpr uint8_t kEscapeScanCode = 1;
// 45-second steps of a simulated session without a lap limit or an end: 50 hours.
constexpr int32_t kMaxSimulationSteps = 4000;
// The monitor redrawn while a session is completed: at most 20 pictures a second, so that the
// drawing does not hold the simulation up.
constexpr std::chrono::milliseconds kCompletionRedrawPeriod{50};

// The leader's finish must lie this long back before a beaten player leaves by himself.
constexpr float kLeaderFinishedLongAgo = 60.0f;
// The TV overlay's race classification, shown as the leader completes a lap or finishes.
constexpr int32_t kTvClassificationPage = 19;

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

// The music plays while driving when the option of the driving model in use asks for it.
bool MusicOnTrack()
{
    return (gPlrFile.GAMEOPT_arcade_mode.Get() == 1 ? gPlrFile.SOUND_music_on_track_arcade.Get()
                                                    : gPlrFile.SOUND_music_on_track_sim.Get()) == 1;
}

// The season status the menus take as a season to resume from its saved state.
constexpr int32_t kSeasonStatusSaved = 2;
// The menus' single-instance gizmos by type index.
constexpr int32_t kCareerStatsListIndex = 16;
constexpr int32_t kHostChatOutputIndex = 25;
constexpr int32_t kClientChatOutputIndex = 26;
// The event sound "chatMessageIn".
constexpr int32_t kChatMessageInSound = 4;
// The sound system's service modes.
constexpr int32_t kSoundServiceMenus = 0;
constexpr int32_t kSoundServiceDriving = 1;

// The category lists of the game database: the entries of "CATEGORY" (-1 without it), or
// the value of "CategoryLists" when the database names it.
int32_t CountCategoryLists()
{
    if (const char* lists = gGameDatabase.GetValue("CategoryLists"))
        return ReadDataInteger("CategoryLists", lists).value;
    const DataNode* categories = gGameDatabase.Find("CATEGORY");
    return categories != nullptr ? categories->CountChildren() : -1;
}

// The end-of-season movie for the player's standings: the championship's, or his
// category's when he placed better there. won tells whether the movie is a title's.
const char* SeasonEndMovie(const SeasonDriver& player, int32_t categoryLists, bool& won)
{
    static const char* const kOverall[] = {"ChampVictory.bik", "ChampSecond.bik", "ChampThird.bik"};
    static const char* const kCategory[] = {"ChampCategoryVictory.bik", "ChampCategorySecond.bik",
                                            "ChampCategoryThird.bik"};
    const int32_t position = player.PointsPosition;
    const char* movie = position >= 0 && position < 3 ? kOverall[position] : "EndSeason.bik";
    won = position == 0;
    const int32_t categoryPosition = player.CategoryPointsPosition;
    if (player.CategoryIndex > 0 && player.CategoryIndex <= categoryLists && categoryPosition < position &&
        categoryPosition >= 0 && categoryPosition < 3)
    {
        movie = kCategory[categoryPosition];
        won = categoryPosition == 0;
    }
    return movie;
}

} // namespace

void Options::ParseCommandLine(const CommandLine& line)
{
    if (line.Find("skipoptions") >= 0)
        mSkipOptions = 2;
}

int32_t Options::RunMenuFrame()
{
    std::lock_guard<std::recursive_mutex> lock(gLobbyCallbackMutex);
    const int32_t frame = mMenuFrame++;
    return StartMenus(frame, mQuitRequested);
}

int32_t Options::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Options::Setup()");
    // The dedicated server loads its sessions itself: no menus, as for a session switch.
    if (mSessionSwitch || gDedicatedServer != nullptr)
    {
        gDynMan.mSlotDataReady = true;
        return 0;
    }
    // "+connect" with "skipoptions": the menus run once, for the join alone, which then starts
    // its session with the profile's car; after it the program ends.
    const bool joinFirst = mSkipOptions != 0 && mFirstSkipSession && gNetComm.HasAutoJoin();
    if (joinFirst)
        mFirstSkipSession = false;
    if (mSkipOptions != 0 && !joinFirst)
    {
        if (mFirstSkipSession)
        {
            mFirstSkipSession = false;
            if (const char* standIn = SkipSessionStandIn(GameMode()))
            {
                std::fprintf(stderr, "%s\n", standIn);
                TRACE_LINE(TRACE_ERROR, "%s", standIn);
            }
            // A multiplayer session's cars come from the network game, here none: its slots
            // count as filled, not drawn from a field of no cars (an assertion).
            if (GameMode() == SETTING_MULTIPLAYER)
                gDynMan.mSlotDataReady = true;
            return 0;
        }
        return 1;
    }

    gAutoLaunchControl.Reset();
    for (;;)
    {
        gHWInput.PollDevices(static_cast<float>(gVidMan.GetRealFrameTime()));
        // Paced like the session's frames, so the menus leave the processor to others.
        gVidMan.BeginFrame(false);
        gVidMan.MeasureRealFrameTime();
        gAutoLaunchControl.Update();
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
        // The frame's picture of the menus, presented by the next frame's start.
        gVidMan.BeginScene();
        DrawMenus();
        gVidMan.EndScene();
        gOSMan.PumpMessages();
        if (OnlineLobby* lobby = gNetComm.GetLobby())
            lobby->Update();
    }
}

void Options::EndSession()
{
    mEndSessionRequested = false;
    Slot* player = gDynMan.PPlayerOrNull();
    if (gGameState.IsRaceSession())
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        {
            Slot* slot = gDynMan.PSlot(index);
            slot->mScore.ResetPlaceToStart();
            slot->RequestConditionRestore();
            slot->mPitTiming = 0;
        }
        if (mShowResultsAfterEnd)
        {
            mShowResultsAfterEnd = false;
            if (!gGameState.mMenuMode)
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
        gSteward.WriteSessionResults(IsRaceSession(gGameState.mSession), false);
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
    if (mQuitRequested && !gGameState.mMenuMode)
        return GSTATE_POST;

    gAutoLaunchControl.Update();
    if (gGameState.mMenuMode)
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
        mLeaveCountdown -= static_cast<float>(gSimClock.mFrameStep);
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
    if (!gGameState.mMenuMode && (gHWInput.mKeyboard.mEnabledKeyMask & escapeMask) != 0)
    {
        for (const uint16_t reported : gHWInput.mKeyboard.mPressedKeys)
        {
            const uint8_t key = static_cast<uint8_t>(reported & 0xFF);
            if (key != kEscapeScanCode)
                continue;
            // A launched demonstration ends instead.
            if (gAutoLaunchControl.IsLaunchActive())
            {
                gGameState.SetState(GSTATE_POST);
                gAutoLaunchControl.EndLaunch();
                return GSTATE_POST;
            }
            mLeaveCode = 1;
        }
    }

    CheckAutoLeave();
    return gGameState.GetState();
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
    // The profile is saved after this: a launched race quit before its end takes its settings
    // back first.
    gAutoLaunchControl.PostLaunchRestore();
}

void Options::SetMenuMode(bool menuMode)
{
    if (menuMode != gGameState.mMenuMode)
        mMenuFrame = 0;
    gGameState.mMenuMode = menuMode;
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
    gHWInput.HideMouseCursor();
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
        // The pages edit the entries of the mode; race control reads the set in force, so the
        // mode's entries become that set now. The network fills the multiplayer set and the
        // career's session set-up the championship's.
        if (mode != SETTING_MULTIPLAYER && mode != SETTING_CHAMPIONSHIP)
            gPlrFile.SelectSettingsMode(mode);
        gHWInput.ApplyAxisSettings();
        gHWInput.LoadBindings();
        gPlrFile.ApplyAidRestrictions(false);
        gPlrFile.ApplyDifficultyAI(false);
    }
    // The session loads with the sound served as for driving, and its garage shows cold
    // tyres until the car has run.
    gSound.SetServiceMode(kSoundServiceDriving);
    gSetupModel.ResetTyreTemperatures();
    return 0;
}

void Options::EnterFrontEnd()
{
    gHWInput.ShowMouseCursor();
    SetMenuMode(false);
    RefreshGizmo();
    gSound.StartMusic();
}

void Options::EnterSessionMenus()
{
    // Every car's texture archives are probed once more, so its skin is ready.
    for (int32_t k = 0; k < gDynMan.NumVehicles(); ++k)
        if (Slot* slot = gDynMan.PSlot(k))
            slot->mVehicle.mGraphics.ProbeTextureArchives();
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->SetStartedFlag(1);
    gSound.SetServiceMode(kSoundServiceMenus);
}

void Options::RefreshGizmo()
{
    // The career statistics' list fills its rows as it lays itself out.
    if (gOptionsObjectPtr != nullptr)
        if (Options_Gizmo* list = gOptionsObjectPtr->GetUniqueGizmo(kCareerStatsListIndex))
            list->UpdateLayout();
}

void Options::GoToPage(const char* page)
{
    if (page == nullptr || page[0] == '\0')
        return;
    mRequestedPage = page;
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->GoToPageByName(page, 0);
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

const char* Options::SkipSessionStandIn(int32_t mode)
{
    switch (mode)
    {
    case SETTING_CHAMPIONSHIP:
        return "Championship without menus: a season's event is prepared by the menus, so this session "
               "is a first practice with opponents drawn as for a race, not the season's field.";
    case SETTING_MULTIPLAYER:
        return "Multiplayer without menus: no network game is joined or hosted, so this session has no "
               "cars.";
    case SETTING_REPLAY_PLAYBACK:
        return "Replay playback without menus: the replay studio is not built, so the player drives a "
               "first practice.";
    default:
        return nullptr;
    }
}

int32_t Options::ShowMonitorPage()
{
    GoToPage(MonitorPageName(GameMode(), gGameState.mSession, gNetComm.IsServer()));
    return 0;
}

int32_t Options::PlayMovie(const std::string& name)
{
    mLastMovie = std::string(gConfig.GetFolder(CONFIG_MOVIEDIR)) + name;
    // A movie nobody sees or hears counts as played.
    if (!VidMan::MoviesReachAnyone())
        return 0;
    // Skipped with Escape (-1) counts as played.
    const int32_t result = gVidMan.PlayMovie(mLastMovie.c_str(), true);
    return result == -1 ? 0 : result;
}

int32_t Options::EnterRace()
{
    gHWInput.HideMouseCursor();
    const int32_t mode = GameMode();
    int32_t result = 0;
    if (mode == SETTING_CHAMPIONSHIP && gGameState.IsRaceSession() && PlayMoviesOn())
        result = PlayMovie("PreRace.bik");
    if (mode == SETTING_DRIVINGSCHOOL)
        gDrivingSchool.BeginAttempt();
    // A client's data files go to the server for its agreement check.
    gNetComm.SendFileAgreement();

    SetMenuMode(false);
    gGame.SetPaused(false);
    gVidMan.SetTimeScale(0);
    gHWInput.RebuildKeyModes();
    gCamMan.ClearTemporaryOverride();
    gCamMan.RestoreNormalCamera();
    gDynMan.SetCurrentIndex(gDynMan.GetPlayerIndex());
    gCamMan.SelectPreferredCamera();
    gCamMan.ResetActiveCamera();
    if (gPlrFile.GRAPHIC_letterbox_mode.Get() == 1)
        gScreenFade.FadeUp(1.0f);
    else
        gScreenFade.FadeDown(0.0f);
    gOptionsCanvas.SelectStretchBuffer();
    gMessageCenter.Clear();
    gReplayMan.ShowActivationMessage();

    Slot* player = gDynMan.PPlayerOrNull();
    if (player != nullptr && player->mVehicle.GetControl() != CONTROL_NONE && mode != SETTING_REPLAY_PLAYBACK)
    {
        player->mVehicle.SetControl(CONTROL_PLAYER, false);
        // What the garage changed under the menus is the setup the car restarts with.
        gGarageAutoLoadData.ReloadSetup();
        player->Restart(0);
        if (PitCrew* crew = player->mVehicle.mPitModel.mNormalPitCrew.get())
        {
            crew->ShowIdle();
            crew->PlaceAtPitBox();
        }
        player->mVehicle.ResyncTrackPosition();
    }
    gReplayAux.EnterRace();
    if (MusicOnTrack())
    {
        gSound.StartMusic();
        gSound.FadeInMusic(2.0f);
        gSound.UpdateMusic(-1.0f);
    }
    // The garage's ambience under the menus stays in the garage: the radio stream plays it.
    gSound.StopCommentary();
    gAnimMan.Restart();
    return result;
}

void Options::LeaveRace(bool showResults)
{
    gHWInput.ShowMouseCursor();
    // The multiplayer layer's pending key mask applies here once it exists.
    gGame.SetPaused(false);
    const int32_t mode = GameMode();
    Slot* player = gDynMan.PPlayerOrNull();
    if (gGameState.IsRaceSession() && mode != SETTING_REPLAY_PLAYBACK && showResults)
    {
        if (player != nullptr)
        {
            const int32_t control = player->mVehicle.GetControl();
            if (control == CONTROL_PLAYER || control == CONTROL_AI)
                player->mScore.PostDnfEvent(true);
        }
        if (mode != SETTING_MULTIPLAYER)
        {
            RefillUniqueGrid(UNIQUE_POST_RACE_GRID);
            if (player != nullptr)
                player->mVehicle.ResetMotionState();
        }
        GoToPage(gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? "ENDURANCE POST RACE MONITOR"
                                                             : "POST RACE MONITOR");
        // The monitor page finishes the race of the others; a network race is run by its
        // server.
        if (mode != SETTING_MULTIPLAYER)
        {
            FinishSessionBySimulation();
            RefillUniqueGrid(UNIQUE_POST_RACE_GRID);
        }
    }
    SetMenuMode(true);
    if (player != nullptr)
    {
        player->mVehicle.ResetMotionState();
        player->Restart(0);
        player->mScore.mPhase = 0;
    }
    // The radio stream's commentary ends with the drive.
    gSound.StopCommentary();
    gPitSounds.Reset();
    gSound.SetEnvironmentOff();
    // Vehicles whose graphics are not loaded yet load here once the vehicle graphics can
    // load on demand.
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mVehicle.mSound.SetOutside();
    gCamMan.RestoreNormalCamera();
    gCamMan.RestorePreviousCamera();
    gCamMan.ViewVehicle(gDynMan.GetPlayerSlotID());
    gScreenFade.FadeDown(0.0f);
    gCamMan.ClearCameraInput();
    gTvOverlayMan.ShowPage(-1, 0);
    gOnScreen.SetMode(0);
    if (MusicOnTrack())
    {
        gSound.StopMusic();
        gSound.UpdateMusic(-1.0f);
    }
    gAnimMan.Restart();
    if (mode == SETTING_DRIVINGSCHOOL)
    {
        gSound.StopAll();
        if (gDrivingSchool.mLessonKind == DrivingSchool::kAttempt)
            AwardLesson();
        gDrivingSchool.EndAttempt();
    }
}

void Options::AwardLesson()
{
    // An attempt's best grade goes into the lesson's career result; a lesson attempted without
    // a grade counts as attempted.
    const int32_t grade =
        gDrivingSchool.mBestGrade != 0 ? int32_t{gDrivingSchool.mBestGrade} : int32_t{CHALLENGE_ATTEMPTED};
    CareerResults& results = gPlrFile.mCareerResults;
    results.FindUnlockedChampionships(grade);
    results.SetChallengeResult(grade, gDrivingSchool.mBestTime, nullptr);
    results.Recount();
    // The medal is kept at once, not only when the profile is next saved.
    gPlrFile.Save();
    if (gOptionsObjectPtr != nullptr)
    {
        if (auto* theories = Options_SchoolTheoryList::Find(gOptionsObjectPtr))
            theories->Refill();
    }
    char page[kAwardPageSize] = "";
    results.GetAwardPage(page, sizeof page);
    GoToPage(page);
}

void Options::FinishSessionBySimulation(bool redraw)
{
    gSound.StopAll();
    // The frame's events, the player's retirement among them, apply before the simulation
    // takes over and empties the queues.
    gMainQueue.Process();
    const int32_t session = gGameState.mSession;
    float timeLimit = 0.0f;
    if (session >= GSESS_PRACTICE1 && session <= GSESS_OVERALLRESULT && gSteward.mPhaseStart != FLT_MAX &&
        gSteward.mPhaseEnd != FLT_MAX)
        timeLimit = gSteward.mPhaseEnd - gSteward.mPhaseStart;
    SessionSimulator simulator;
    uint8_t done = 0;
    int32_t steps = 0;
    std::chrono::steady_clock::time_point nextRedraw{};
    while (simulator.Step(done, timeLimit) == 1)
    {
        gOSMan.PumpMessages();
        // The monitor's grid shows the field running on while the others finish: each picture
        // is presented, and the frame under way goes on in a scene of its own.
        if (redraw && gOptionsObjectPtr != nullptr && std::chrono::steady_clock::now() >= nextRedraw)
        {
            gOptionsObjectPtr->UpdatePages();
            gOptionsObjectPtr->SetStartedFlag(1);
            gOptionsObjectPtr->Draw();
            gVidMan.NoteActivity();
            gVidMan.EndScene();
            gVidMan.BeginFrame(false);
            gVidMan.BeginScene();
            nextRedraw = std::chrono::steady_clock::now() + kCompletionRedrawPeriod;
        }
        // A session with neither a lap limit nor an end would run for ever: it ends after
        // kMaxSimulationSteps steps of simulated time.
        if (++steps >= kMaxSimulationSteps)
        {
            simulator.FinishAll();
            gGame.SetPhase(GPHASE_CHECKERED);
            break;
        }
    }
    // A timed session finished by the computer is at its end: the simulator stops within a step
    // of it, and its page would offer the rest of the session again.
    if (!gGameState.IsRaceSession() && timeLimit > 0.0f && gSimClock.mTime < static_cast<double>(gSteward.mPhaseEnd))
        gSimClock.mTime = static_cast<double>(gSteward.mPhaseEnd);
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->SetStartedFlag(1);
    if (gGameState.IsRaceSession() && !gSteward.AllVehiclesFinished() && gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_ERROR, "Options::FinishSessionBySimulation(): not every car has finished");
}

void Options::LeaveRaceIfDriving(bool showResults)
{
    if (gGameState.mMenuMode)
        return;
    LeaveRace(showResults);
    mLeaveCode = 0;
}

std::string Options::ReturnPageName() const
{
    const int32_t mode = GameMode();
    if (mode == SETTING_REPLAY_PLAYBACK)
        return "REPLAY_STUDIO_SIMMAIN";
    // Logged in to the online lobby: out of a network session, the lobby is logged out of
    // and the menus start over.
    if (gNetComm.mLobbyLoggedIn)
    {
        NetSessionInfo session;
        OnlineLobby* lobby = gNetComm.GetLobby();
        if (lobby != nullptr && gNetComm.GetSessionInfo(session))
            lobby->Logout();
        return "MAIN MENU";
    }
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

void Options::SaveChampionship()
{
    if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
        season->LoadState = season->SeasonStatus == kSeasonStatusSaved;
    gPlrFile.Save();
    gStateMan.SaveState();
    const char* profileVehicle = gPlrFile.DRIVER_profile_vehicle_file.Get().c_str();
    if (profileVehicle[0] == '\0')
        return;
    if (const VehData* vehicle = gVehMan.FindVehicle(profileVehicle))
    {
        gPlrFile.DRIVER_vehicle_file.Set(vehicle->mFilePath.c_str());
        gPlrFile.DRIVER_name.Set(vehicle->mDrivers[0]);
    }
}

int32_t Options::ReturnToMenus()
{
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->DropPopups();
    if (gGameState.GetState() == GSTATE_DYN)
    {
        gMenuFlowState = MENU_LEAVE_SESSION;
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
    if (mode == SETTING_CHAMPIONSHIP)
        SaveChampionship();
    if (mode == SETTING_MULTIPLAYER)
        gNetComm.Disconnect();
    if ((mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL) && gOptionsObjectPtr != nullptr)
    {
        if (auto* stats = dynamic_cast<Options_TimeTrialStats*>(
                gOptionsObjectPtr->GetUniqueGizmo(Options_TimeTrialStats::kUniqueIndex)))
            stats->Clear();
    }
    GoToPage(page.c_str());
    mReturnPage.Clear();
    return 0;
}

int32_t Options::NextSession(int32_t session)
{
    const int32_t current = gGameState.mSession;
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
                    gGameState.mSessionAdvance = 1;
            }
            break;
        case GSESS_OVERALLRESULT:
            if (server && !gNetComm.IsDedicated())
            {
                next = GSESS_PRACTICE1;
                gGameState.mSessionAdvance = 1;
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
        if (gGameState.IsRaceSession() && server)
            gGameState.mSessionAdvance = 1;
        next = session;
    }
    // The session left ends here for its results: the next one starts without leaving the
    // track (a weekend moved on from the menus) and begins a results file of its own, so the
    // race just run kept none.
    gSteward.WriteSessionResults(gGameState.IsRaceSession(), true);
    gPlrFile.mCareer.UpdateTrackStats();
    if (server)
    {
        if (OnlineLobby* lobby = gNetComm.GetLobby())
            lobby->SetSessionType(next);
    }
    if (GameMode() == SETTING_CHAMPIONSHIP)
    {
        if (Season* season = gPlrFile.mCareer.GetCurrentSeason())
        {
            season->AdvanceSession();
            const int32_t nextSession = next;
            DIALOG_ASSERT_TEXT(nextSession == season->GetRaceSession(),
                               "nextSession == season->GetSession()");
        }
    }
    gGame.SetSession(next);
    return 0;
}

void Options::FinishSeasonEvent()
{
    gPlrFile.AdvanceChampionshipRace();
    Slot* player = gDynMan.PPlayerOrNull();
    if (player != nullptr && player->mScore.mPlace == 1 && PlayMoviesOn())
        PlayMovie("winRace.bik");
    RaceCareer& career = gPlrFile.mCareer;
    if (Season* season = career.GetCurrentSeason())
    {
        season->AdvanceSession();
        if (season->SeasonStatus == Season::kStatusOver)
        {
            FinishSeason(*season->GetPlayerEntry());
            RefillStandingsTable(Options_ChampStandingsList::kFinalDrivers, Options_ChampStandingsList::kDrivers);
            RefillStandingsTable(Options_ChampStandingsList::kFinalTeams, Options_ChampStandingsList::kTeams);
        }
        else
        {
            career.UpdateTrackStats();
            career.PrepareNextEvent();
        }
    }
    RefillStandingsTable(Options_ChampStandingsList::kPreraceDrivers, Options_ChampStandingsList::kDrivers);
    RefillStandingsTable(Options_ChampStandingsList::kPreraceTeams, Options_ChampStandingsList::kTeams);
    gMenuFlowState = MENU_LEAVE_SESSION;
}

void Options::FinishSeason(const SeasonDriver& player)
{
    bool won = false;
    const char* movie = SeasonEndMovie(player, CountCategoryLists(), won);
    // The title and the result count whether or not the movie is shown.
    if (won)
        gPlrFile.mCareer.IncrementChampionships();
    if (PlayMoviesOn())
        PlayMovie(movie);
    gPlrFile.mCareerResults.SetChampionshipResult(
        static_cast<float>(static_cast<int32_t>(player.SeasonPoints)), player.PointsPosition);
}

int32_t Options::PlaySeasonTrackMovie()
{
    const RaceCareer& career = gPlrFile.mCareer;
    if (career.GetCurrentSeason() == nullptr)
        return 1;
    if (const String* scene = career.GetCurrentSceneOrder())
    {
        gSceneList.FindByDescription(scene->c_str());
        PlayTrackMovie();
    }
    return 0;
}

int32_t Options::PlayTrackMovie()
{
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    if (scene == nullptr || gSceneList.GetCurrentIndex() >= gSceneList.NumScenes() || !PlayMoviesOn())
        return 1;
    return PlayMovie(std::string(PathFileName(scene->mPath)) + ".bik");
}

void Options::OnRaceLap(const Slot& slot)
{
    if (slot.mScore.mPlace == 1 && gPlrFile.GRAPHIC_hud.Get() == 1)
        gTvOverlayMan.ShowPage(kTvClassificationPage, 0);
    if (&slot == gDynMan.PPlayerOrNull() && slot.mVehicle.GetControl() == CONTROL_PLAYER &&
        slot.mScore.mLaps < gSteward.mMaxLaps)
    {
        if (gPlrFile.GAMEOPT_arcade_mode.Get() != 0)
            gPitSounds.CallOutPlace(slot.mScore.mPlace);
        gTvOverlayMan.ShowPitBoard(1);
    }
}

void Options::OnSlotFinished(Slot& slot)
{
    Slot* player = gDynMan.PPlayerOrNull();
    if (&slot == player)
    {
        gCamMan.SelectCamera(VCAM_TRACKING, 1);
        player->mVehicle.SetControl(CONTROL_AI, false);
        if (player->mScore.mPlace == 1)
            gPitSounds.Play(PIT_SOUND_RACE_WINNER, nullptr);
        else
        {
            // A beaten player leaves by himself once the leader finished more than a minute
            // ago.
            const int32_t leaderId = gSteward.SlotAtPlace(0);
            if (leaderId >= 0 && leaderId < kMaxRaceVehicles)
            {
                const Score& leader = gSlots[leaderId].mScore;
                const double leaderFinish = gSteward.mPhaseStart + leader.mRaceTime;
                if (leader.mFinishStatus == FINISH_FINISHED &&
                    gSimClock.mTime - leaderFinish > kLeaderFinishedLongAgo)
                    StartLeaveCountdown();
            }
        }
    }
    if (slot.mScore.mPlace == 1)
        gTvOverlayMan.ShowPage(kTvClassificationPage, 0);
}

void Options::StartLeaveCountdown()
{
    if (gAutoLaunchControl.IsLaunchActive())
    {
        gGameState.SetState(GSTATE_POST);
        gAutoLaunchControl.EndLaunch();
        return;
    }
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
    {
        // A launched race has no player: the computer car in the player's slot stands in for
        // him, and the demonstration ends with that car's race, also when it retired, as no one
        // is there to press Escape.
        if (gAutoLaunchControl.IsLaunchActive() && !gGameState.mMenuMode &&
            gDynMan.PPlayer()->mScore.mFinishStatus != FINISH_RUNNING)
            StartLeaveCountdown();
        return;
    }
    const int32_t status = player->mScore.mFinishStatus;
    const bool disqualifiedOnline = status == FINISH_DQ && gNetComm.IsActive();
    const bool overlayShown = gTvOverlayMan.GetShownPage() != kTvNoPage;
    if ((gPlrFile.DRIVEAIDS_no_ai_control.Get() == 0 || disqualifiedOnline) && !gGameState.mMenuMode &&
        (!overlayShown || status == FINISH_DQ) && (status == FINISH_FINISHED || status == FINISH_DQ))
        StartLeaveCountdown();
}

bool Options::ShowStatusText(const char* text)
{
    const int32_t state = gGameState.GetState();
    if (gOptionsObjectPtr == nullptr || !(state == GSTATE_SETUP || state == GSTATE_POST || gGameState.IsMenuMode()))
        return false;
    gOptionsObjectPtr->ShowStatusText(text, 0);
    return true;
}

void Options::AddChatLine(const char* text)
{
    int32_t index = 0;
    if (gNetComm.GetMode() == NETCOMM_MODE_SERVER)
        index = kHostChatOutputIndex;
    else if (gNetComm.GetMode() == NETCOMM_MODE_CLIENT)
        index = kClientChatOutputIndex;
    if (index == 0 || gOptionsObjectPtr == nullptr || text == nullptr)
        return;
    auto* output = dynamic_cast<Options_SelectBox*>(gOptionsObjectPtr->GetUniqueGizmo(index));
    if (output == nullptr)
        return;
    // A peer's text goes in as plain rows: never read as a picture's name.
    output->AddWrappedText(text, nullptr);
    output->SelectItem(output->GetCount(), true);
    gSound.PlayEventSound(kChatMessageInSound, 1.0f);
}

} // namespace qorv
