#include "app/shell/Game.h"

#include "app/animation/AnimationLoader.h"
#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/camera/ScreenFade.h"
#include "app/core/Config.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/LensFlare.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"
#include "app/render/Presentation.h"
#include "app/render/Reflections.h"
#include "app/render/Render.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/CornerMarkers.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/OSMan.h"
#include "app/shell/Options.h"
#include "app/shell/PitExitArrows.h"
#include "app/shell/SharedMemory.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/SearchGrid.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/EscapeMenu.h"
#include "app/vehicle/TireManager.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/util/FileFinder.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"
#include "platform/FolderClaim.h"
#include "platform/FolderLookBurst.h"
#include "platform/InterruptSignal.h"
#include "platform/ProcessPriority.h"

#include <cstdio>
#include <string>

namespace qorv
{

Game gGame;
GAME_GLOBAL(gGame);

namespace
{

bool LoadIntoGameDatabase(const std::string& path)
{
    return gGameDatabase.Load(path.c_str(), nullptr);
}

// The graphics engine's load-progress callback, installed for one session load (at most ten
// unforced reports a second) and removed at its end.
void TraceGameLoadProgress(float progress, uint8_t forced)
{
    TRACE_LINE(TRACE_PROGRESS, "Loading %.0f%%%s", progress * 100.0f, forced != 0 ? "" : " ...");
}

struct GameLoadProgressTrace
{
    GameLoadProgressTrace() { ZelkSetLoadCallback(TraceGameLoadProgress, 10.0f); }
    ~GameLoadProgressTrace() { ZelkSetLoadCallback(nullptr, 10.0f); }
    GameLoadProgressTrace(const GameLoadProgressTrace&) = delete;
    GameLoadProgressTrace& operator=(const GameLoadProgressTrace&) = delete;
};

// Every driver file, then every pit file, anywhere under the season folder joins the game
// database in the order the finder lists them.
void LoadDriverAndPitFiles(const std::string& folder)
{
    FileFinder finder;
    for (const char* pattern : {"*.rcd", "*.pit"})
    {
        finder.Scan(pattern, true, folder);
        for (bool found = finder.First(); found; found = finder.Next())
            LoadIntoGameDatabase(finder.GetPath());
    }
}

} // namespace

void Game::SetPaused(bool paused)
{
    gSpecialFX.SetAnimationPaused(paused);
    if (Slot* player = gDynMan.PPlayerOrNull())
        player->mVehicle.mGraphics.SetDirtScreenAnimMode(paused);
    gGameState.mPaused = paused ? 1 : 0;
}

int32_t Game::Enter()
{
    // Each of the load's steps and each frame looks at the folders that chose its data paths'
    // letter case once, not once a name.
    const platform::FolderLookBurst burst;
    gGameState.SetState(GSTATE_ENTER);
    mExitStatus = 0;
    TRACE_LINE(TRACE_PROGRESS, "Entered Game::Enter()");

    if (gOSMan.Enter() != 0 || LoadStaticData() != 0 || gVidMan.Enter() != 0)
    {
        mExitStatus = 1;
        return 1;
    }
    // The graphics engine's reports reach the trace through the handler VidMan::Enter installs.

    gSpecialFX.Enter();
    gDynMan.Enter();
    // The profile has said why there is none to play with.
    if (gPlrFile.Enter() != 0)
    {
        SayProfileStop();
        mExitStatus = 1;
        return 1;
    }
    if (gPlrFile.GAMEOPT_high_process_priority.Get() != 0)
        platform::RaiseProcessPriority();

    const std::string seasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
    LoadGameDatabase(seasonFolder);
    LoadDriverAndPitFiles(seasonFolder);

    if (gSound.Enter() != 0 || gHWInput.Enter() != 0)
    {
        mExitStatus = 1;
        return 1;
    }
    // The HUD's escape menu holds the game's own buttons.
    gTvOverlayMan.SetOverlayMaker(&CreateGameTvOverlay);
    gOnScreen.Enter();
    gNetComm.Enter();
    gSharedMemory.Open();
    // Two games on one user folder would save over each other's profile, replays and results.
    const std::string& userFolder = gConfig.GetUserFolder();
    if (!platform::ClaimFolder(userFolder))
        std::fprintf(stderr,
                     "The user folder \"%s\" is in use by another running game: the two may save over each "
                     "other's profile, replays, setups and results. Run one game on a user folder at a time.\n",
                     platform::ResolveDataPath(userFolder.empty() ? std::string(".") : userFolder).c_str());
    return 0;
}

void Game::SayProfileStop()
{
    // The save's own line said which file; this one says that the game stops, and why.
    const std::string& unsaved = gPlrFile.GetUnsavedProfile();
    if (!unsaved.empty())
        std::fprintf(stderr,
                     "The game stops: its profile \"%s\" cannot be saved (the disk may be full, or its folder "
                     "not writable), and playing on would lose what the profile keeps.\n",
                     unsaved.c_str());
}

int32_t Game::LoadStaticData()
{
    gRandomTable.Init();
    gPresentationTable.Init();
    // Without scenes or cars there is no game: one plain line says which data are missing.
    // The scenes are looked for first, so that a folder without any game data gets that
    // line and nothing before it.
    if (gSceneList.Build() == 0)
    {
        const std::string folder =
            std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_TRACKSDIR);
        // The list has said which track files it found and could not read.
        if (gSceneList.NumUnreadableScenes() > 0)
        {
            std::fprintf(stderr,
                         "The game data cannot be read: no track file in the folder \"%s\" could be read.\n",
                         folder.c_str());
            TRACE_LINE(TRACE_ERROR, "No scene file in %s could be read", folder.c_str());
            return 1;
        }
        std::fprintf(stderr,
                     "The game data are missing: no track (\"%s\") was found in the folder \"%s\" "
                     "(SEASONDIR and TRACKSDIR of %s). Run the game in a folder that holds its data.\n",
                     SceneList::kSceneFileName, folder.c_str(), gConfig.GetFileName().c_str());
        TRACE_LINE(TRACE_ERROR, "No scene files found in %s", folder.c_str());
        return 1;
    }
    gTireMan.LoadBrands();
    if (gVehMan.LoadVehicles() == 0)
    {
        std::fprintf(stderr,
                     "The game data are missing: none of the cars' files (the first is \"%s\") could be "
                     "read. Run the game in a folder that holds its data.\n",
                     VehMan::FirstVehicleFile());
        TRACE_LINE(TRACE_ERROR, "No vehicle files found");
        return 1;
    }
    gPlrFile.mCareerResults.LoadUnlocks();
    gPlrFile.mCareerResults.LoadSchoolList();
    return 0;
}

int32_t Game::Setup()
{
    const platform::FolderLookBurst burst;
    gGameState.SetState(GSTATE_SETUP);
    TRACE_LINE(TRACE_PROGRESS, "Entered Game::Setup()");

    gVidMan.SelectAdapter(gConfig.mVideoDriver);
    gHWInput.Setup();
    gReplayMan.ClearMode();
    gStateMan.Setup();
    if (gOptions.Setup() != 0)
        return 1;

    gSpecialFX.Setup();
    gSteward.Setup();
    gDynMan.Setup();
    gSound.Setup();
    gOnScreen.Setup();
    gOSMan.PumpMessages();
    gVidMan.Setup();
    // The profile has said why it cannot be saved or loaded.
    if (gPlrFile.Setup() != 0)
    {
        SayProfileStop();
        mExitStatus = 1;
        return 1;
    }
    gNetComm.Setup();
    return 0;
}

void Game::LeaveFailedLoad()
{
    // Launched straight into its session, the program has nothing to go back to.
    if (gOptions.SkipsMenus())
        mExitStatus = 1;
}

int32_t Game::StartInit(bool)
{
    gGameState.SetState(GSTATE_LOADING);
    return Init();
}

int32_t Game::Init()
{
    const platform::FolderLookBurst burst;
    TRACE_LINE(TRACE_PROGRESS, "Entered Game::Init()");
    // The graphics engine reports the load's progress into the trace until the load ends.
    const GameLoadProgressTrace progressTrace;
    gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Set(0);

    const bool playable = gReplayMan.Init();
    gReplayAux.Init();
    gDrivingSchool.Init();
    gGameState.mMode = (gNetComm.IsActive() && !gNetComm.IsServer()) ? 2 : 3;

    // The video manager has said why the track scene cannot be raced on.
    if (gVidMan.Init() != 0)
    {
        LeaveFailedLoad();
        return -1;
    }
    // A termination asked for while the track scene loaded ends the load here, where a failed
    // scene ends it, but as no failure: the rest of the load would only hold the close up.
    if (platform::InterruptPending())
        return -1;
    // A replay asked for that cannot be played has said why: the menus come back, as after a
    // track scene that cannot be raced on, not an empty replay studio.
    if (!playable)
    {
        LeaveFailedLoad();
        return -1;
    }

    gSearchGrid.Build();
    gWeather.Init();
    gAIDatabase.Init();
    gSteward.Init();
    gHWInput.Init();
    // Without the track's ground every car would fall: the session is not started and the
    // player is back at the menus, as after any failed load. The load still goes on to its
    // end, so the end of the session takes down what it brought up.
    const bool groundLoaded = gSpecialFX.Init() == 0;
    gDynMan.Init();
    gLensFlare.Init();
    gCamMan.Init();
    gSound.Init();
    gRender.Init();
    gPitOccupancy.Init();
    gOnScreen.Init();
    gNetComm.Init();
    // The overlays follow their options at each step, so one switched off during the
    // session is not freed at its end.
    if (gPlrFile.DRIVEAIDS_corner_markers.Get() != 0)
        gCornerMarkers.Init();
    if (gPlrFile.DRIVEAIDS_pit_direction_indicator.Get() != 0)
        gPitExitArrows.Init();

    gSound.FadeOutMusic(2.0f);
    gAnimMan.Init();
    gAnimMan.LoadSceneObjects();
    gReflections.Init();
    // The popups still open over the menus close before the session's page shows.
    if (gOptionsObjectPtr != nullptr)
        gOptionsObjectPtr->DropPopups();
    gOptions.ShowMonitorPage();

    if (!groundLoaded)
    {
        LeaveFailedLoad();
        return -1;
    }
    gGameState.SetState(GSTATE_RESTART);
    return 0;
}

int32_t Game::Restart(int32_t restartArgument, bool keepWeather)
{
    const platform::FolderLookBurst burst;
    gGameState.SetState(GSTATE_RESTART);
    TRACE_LINE(TRACE_PROGRESS, "Entered Game::Restart()");

    gNetComm.Restart();
    gSound.Restart();
    gPitOccupancy.Restart();
    gOptions.Restart();
    gSteward.Restart();
    if (!keepWeather)
        gWeather.Restart(0);
    gAIDatabase.Restart();
    gSpecialFX.Restart();
    gHWInput.Restart();
    gDynMan.Restart(restartArgument);
    gCamMan.Restart();
    gRender.Restart();
    gOnScreen.Restart();
    gReplayMan.RestartRecording();
    gVidMan.Restart();
    gReplayAux.StartAttempt(false);
    gOSMan.PumpMessages();
    gPlrFile.Restart();
    gSharedMemory.Reset();
    if (gPlrFile.DRIVEAIDS_corner_markers.Get() != 0)
        gCornerMarkers.Restart();
    if (gPlrFile.DRIVEAIDS_pit_direction_indicator.Get() != 0)
        gPitExitArrows.Restart();
    gTrackSectors.Init();
    if (gPlrFile.GRAPHIC_letterbox_mode.Get() == 1)
        gScreenFade.FadeUp(1.0f);
    gAnimMan.Restart();
    gReflections.Restart();
    return 0;
}

int32_t Game::Update()
{
    const platform::FolderLookBurst burst;
    if (gGameState.GetState() == GSTATE_RESTART)
    {
        Restart(1, false);
        gGameState.SetState(GSTATE_DYN);
    }
    gVidMan.BeginScene();

    if (gGameState.GetState() == GSTATE_DYN)
    {
        // A dedicated server has no flow check and counts as showing the menus; its clock
        // steps at the frame's start, a player's in the video manager's update after the
        // simulation, or here when the frame runs no simulation.
        const bool dedicated = gNetComm.IsDedicated();
        if (dedicated)
            gVidMan.UpdateFrameTime();
        bool simulate = true;
        bool menusShown = true;
        if (!dedicated)
        {
            const int32_t flow = gOptions.Update();
            if (flow == GSTATE_RESTART)
            {
                gGameState.SetState(GSTATE_RESTART);
                gVidMan.EndScene();
                return 0;
            }
            if (flow == GSTATE_POST)
            {
                gVidMan.EndScene();
                return 1;
            }
            simulate = flow == GSTATE_DYN;
            menusShown = gGameState.IsMenuMode();
            if (!simulate)
                gVidMan.UpdateFrameTime();
        }
        if (simulate)
        {
            StepSimulation();
            // A termination asked for meanwhile leaves this frame's view undrawn: the program
            // is closing, and a slow picture would only hold it up.
            if (!gStateMan.IsRestorePending() && !platform::InterruptPending())
                StepView(menusShown, dedicated);
            StepOutputs();
        }
        if (dedicated)
            return 0;
    }

    gOSMan.PumpMessages();
    if (gGameState.IsMenuMode())
        DrawMenus();
    gVidMan.EndScene();
    gVidMan.BeginFrame(false);
    return 0;
}

void Game::StepSimulation()
{
    gReplayMan.UpdatePlayback();
    gReplayAux.UpdateGhostPlayback();
    gNetComm.ProcessIncoming();
    gReplayMan.RecordNetworkEvents();
    gIncomingQueue.Process();
    gAIDatabase.Update();
    gSteward.Update();
    gHWInput.Update();
    gDynMan.Update();
    // Location events are made after the physics, so the replay records them and they are
    // applied in the same frame.
    gMainQueue.GenerateLocations();
    gNetComm.Update();
    gNetComm.ProcessOutgoing();
    gReplayMan.UpdateRecording();
    gReplayAux.Update();
    gMainQueue.Process();
    gStateMan.Update();
    // The track-side figures move by the frame's simulated step: a paused session holds them.
    gAnimMan.Update(gSimClock.mFrameStep, false);
}

void Game::StepView(bool menusShown, bool dedicated)
{
    if (!menusShown)
    {
        gCamMan.Update();
        gReflections.Update();
        // A playback runs the effects' step in its own frame step, once a frame.
        if (gReplayMan.GetMode() != kReplayPlayback)
            gSpecialFX.Update();
        gRender.Update();
        gOnScreen.Update();
    }
    else if (!dedicated || gNetComm.IsServerDedicated())
    {
        gCamMan.Update();
    }
}

void Game::StepOutputs()
{
    gSound.Update();
    gVidMan.Update();
    if (gPlrFile.GAMEOPT_write_shared_memory.Get() != 0)
        gSharedMemory.Update();
    gWeather.Update(gCamMan.GetActiveView());
    gDrivingSchool.Update();
}

void Game::Post()
{
    gGameState.SetState(GSTATE_POST);
    TRACE_LINE(TRACE_PROGRESS, "Entered Game::Post()");

    gDrivingSchool.Post();
    gReplayAux.Post();
    gReplayMan.Post();
    gSearchGrid.Clear();
    gSound.Post();
    gWeather.Post();
    gSpecialFX.Post();
    gLensFlare.Release();
    gAIDatabase.Post();
    gOptions.Post();
    gSteward.Post();
    gHWInput.Post();
    gDynMan.Post();
    gAnimMan.Clear();
    gCamMan.Post();
    gRender.Post();
    gOnScreen.Post();
    gVidMan.Post();
    gOSMan.PumpMessages();
    gPlrFile.Post();
    gNetComm.Post();
    gSharedMemory.Reset();
    if (gPlrFile.DRIVEAIDS_corner_markers.Get() != 0)
        gCornerMarkers.Free();
    if (gPlrFile.DRIVEAIDS_pit_direction_indicator.Get() != 0)
        gPitExitArrows.Free();
    gGameState.mMode = 3;
}

void Game::Exit()
{
    gGameState.SetState(GSTATE_EXIT);
    TRACE_LINE(TRACE_PROGRESS, "Entered Game::Exit()");

    gSound.Exit();
    gSpecialFX.Exit();
    gHWInput.Exit();
    gDynMan.Exit();
    gReplayMan.Exit();
    gOnScreen.Exit();
    gVidMan.Exit();
    gNetComm.Exit();
    gSharedMemory.Close();
    gTireMan.Clear();
    gConfig.Save(nullptr);
    gOSMan.Exit();
}

} // namespace qorv
