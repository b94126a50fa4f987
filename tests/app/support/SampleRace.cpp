#include "app/support/SampleRace.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/StateMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/ScriptedDriving.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/RandomTable.h"
#include "engine/util/StringUtil.h"
#include "framework/GameRand.h"
#include "support/CopyFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <vector>

namespace test
{

using namespace qorv;

namespace
{

// The speed from which the detailed model's speed-sensitive steering cuts by its whole factor.
constexpr double kFullSensitivitySpeed = 64.0;
// Simulated seconds from the countdown to the green flag.
constexpr double kCountdown = 2.0;
// The player's car: the super tourer whose definition the detailed model reads.
constexpr const char* kPlayerCar = "34";
// The random tables' fill when CHICANE_RACE_SEED names no other.
constexpr uint32_t kDefaultTableSeed = 1;
// Simulated seconds a timed session may take from its restart to its green light.
constexpr double kLongestWaitForGreen = 120.0;

uint32_t TableSeed()
{
    const char* text = std::getenv("CHICANE_RACE_SEED");
    return text != nullptr && text[0] != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10))
                                              : kDefaultTableSeed;
}

} // namespace

bool PlayerDriverWish(DrivingControls& wish)
{
    Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || player->mVehicle.GetControl() != CONTROL_PLAYER)
        return false;
    Driver& driver = player->mDriver;
    wish = DrivingControls{};
    // Out of the race, on its garage spot, the car is no longer driven. A player drives the
    // formation lap until the car stands on its grid spot (its driver no longer released), and
    // waits there for the lights.
    const int32_t phase = gGameState.mPhase;
    const bool formationLap = phase == GPHASE_FORMATION && driver.mDrivingReleased != 0;
    if ((phase < GPHASE_GREEN && !formationLap) || driver.CurrentWaypoint() == nullptr ||
        driver.CheckOutOfRace())
    {
        wish.mBrake = 1.0f;
        return true;
    }
    driver.ScanTraffic();
    driver.mSpeedCap = Driver::kNoLimit;
    driver.PlanSpeed();
    driver.DecideLine();
    driver.RaceStartTick();
    driver.Steer();
    driver.ComputePedals();
    // A driver at a wheel turns it further where the speed-sensitive steering cuts it, and
    // does not press the throttle while braking.
    const double speed = gHDVehicle.GetSpeed();
    const double cut = gHDVehicle.mSpeedSensitiveSteering *
                       (speed < kFullSensitivitySpeed
                            ? (1.0 - std::cos(speed * std::numbers::pi / kFullSensitivitySpeed)) * 0.5
                            : 1.0);
    wish.mSteering = std::clamp(static_cast<float>(driver.mSteering / std::max(1.0 - cut, 0.1)), -1.0f, 1.0f);
    wish.mBrake = std::clamp(driver.mBrakes, 0.0f, 1.0f);
    wish.mThrottle = wish.mBrake > 0.0f ? 0.0f : std::clamp(driver.mThrottle, 0.0f, 1.0f);
    return true;
}

void PilotPlayerCar()
{
    DrivingControls controls;
    if (PlayerDriverWish(controls))
        test::SetDrivingInputs(controls);
}

namespace
{

// The thread's CPU time, s.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The simulation part of one running frame, in the frame's order, without the network,
// input and view work a headless race has no use for, and the replay's recording only when
// asked for (its two steps timed into timed when given).
void StepSimulation(bool recordReplay, std::vector<SampleRace::RecordingFrame>* timed)
{
    gReplayAux.UpdateGhostPlayback();
    gIncomingQueue.Process();
    gAIDatabase.Update();
    gSteward.Update();
    gDynMan.Update();
    const double before = timed != nullptr ? ThreadSeconds() : 0.0;
    gMainQueue.GenerateLocations();
    const double made = timed != nullptr ? ThreadSeconds() : 0.0;
    if (recordReplay)
        gReplayMan.UpdateRecording();
    if (timed != nullptr && recordReplay)
        timed->push_back({made - before, ThreadSeconds() - made});
    gReplayAux.Update();
    gMainQueue.Process();
}

} // namespace

void SampleRace::Step(double frameSeconds)
{
    if (mRecordsReplay)
        mReplayClock.AdvanceSeconds(frameSeconds);
    StepSimulation(mRecordsReplay, mRecordingFrames);
}

SampleRace::~SampleRace()
{
    Stop();
}

bool SampleRace::Fail(const std::string& what)
{
    mError = what;
    return false;
}

bool SampleRace::Start(const std::string& folder, int32_t cars)
{
    return Start(folder, cars, SETTING_QUICKRACE);
}

bool SampleRace::Enter(const std::string& folder)
{
    namespace fs = std::filesystem;
    // As the entry routine: the configuration, the dictionary and the command line, then
    // the game object from its entry on.
    mOldWorkingFolder = fs::current_path().string();
    fs::current_path(folder);
    BlowFishFile::CreateCipher();
    if (!gConfig.Load(nullptr))
        return Fail("Config.ini of the copy does not load");
    gDictionary.SetLanguageColumn(gConfig.mLanguageIndex);
    gDictionary.Load(gConfig.GetFolder(CONFIG_OPTIONSDIR), nullptr);
    // Fresh options, as a new process has them: an earlier race of this process has used up
    // the one session "skipoptions" runs.
    gOptions = Options{};
    gOptions.ParseCommandLine(CommandLine("skipoptions"));
    mEntered = true;
    gVidMan.SetGraphicsDriver(mGraphicsDriver);
    if (gGame.Enter() != 0)
        return Fail("Game::Enter failed");
    // The game fills its random tables from the clock; a test's race repeats from process
    // to process on tables of a fixed seed.
    gRandomTable.Init(TableSeed());
    return true;
}

bool SampleRace::Resume(const std::string& folder)
{
    if (!Enter(folder))
        return false;
    if (gGame.Setup() != 0)
        return Fail("Game::Setup ended the program");
    const int32_t read = gStateMan.ReadState(true);
    if (read != 0)
        return Fail("the saved game does not read back: " + std::to_string(read));
    if (gGame.StartInit(false) != 0)
        return Fail("the session does not load");
    mInSession = true;
    return true;
}

void SampleRace::Frame(double frameSeconds)
{
    gSimClock.mFrameStep = frameSeconds;
    gSimClock.mTime += frameSeconds;
    gStateMan.Update();
    if (gGameState.mPaused == 0)
        Step(frameSeconds);
}

bool SampleRace::Start(const std::string& folder, int32_t cars, int32_t settingsType)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    test::CopyFolderKeepingTimes(fs::path(mContent), folder, failed);
    if (failed)
        return Fail("cannot copy the sample content: " + failed.message());
    if (cars < 1 || cars > kMaxRaceVehicles)
        return Fail("no field of " + std::to_string(cars) + " cars");
    if (mContentEdits)
        mContentEdits(folder);
    if (!Enter(folder))
        return false;

    // The player picks a race of the mode in the sample car 34.
    std::vector<int32_t> opponents;
    int32_t own = -1;
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        const VehData* car = gVehMan.GetVehicle(i);
        if (std::string(car->mNumber) == kPlayerCar)
            own = i;
        else if (StrIStr(car->mClasses, "NotAI") == nullptr)
            opponents.push_back(i);
    }
    if (own < 0 || opponents.empty())
        return Fail("the vehicle list has no car 34 or no opponents");
    gPlrFile.DRIVER_vehicle_file.Set(gVehMan.GetVehicle(own)->mFilePath.c_str());
    gPlrFile.GAMEOPT_settings_type.Set(settingsType);
    gPlrFile.GAMEOPT_race_session.Set(GSESS_RACE1);
    // At noon, the sample game database's race hour, whichever mode takes the chosen hour.
    gPlrFile.RACECOND_race_start_hour.Set(12);
    if (mProfileOptions)
        mProfileOptions();
    if (gPlrFile.Save() != 0 || gPlrFile.LoadCurrent() != 0)
        return Fail("the profile does not save and load again");
    if (gGame.Setup() != 0)
        return Fail("Game::Setup ended the program");

    // A single-player race holds at most 16 cars; a larger field is put into the slots the
    // way a restored game state puts its own, which the session keeps: the player's car
    // first, then the opponents' cars in turn, as often as the field needs them.
    for (int32_t id = 0; id < cars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(id == 0 ? CONTROL_PLAYER : CONTROL_AI, false);
        slot.SetVehicleData(id == 0 ? own : opponents[static_cast<size_t>(id - 1) % opponents.size()]);
        slot.SetSlotID(id);
        // The grid in slot order, the player's car on pole or, when asked, at the back.
        const int32_t place = !mPlayerStartsLast ? id + 1 : id == 0 ? cars : id;
        slot.mScore.SetQualifyingPlace(place);
        slot.mScore.SetPlace(place, true);
        slot.mScore.StoreStartPlace();
    }
    gDynMan.SetNumVehicles(cars);
    gDynMan.mSlotDataReady = true;
    if (mBeforeLoad)
        mBeforeLoad();

    if (gGame.StartInit(false) != 0)
        return Fail("the session does not load");
    mInSession = true;
    return true;
}

void SampleRace::RestartAndGoGreen(uint32_t seed)
{
    GameSrand(seed);
    gRandomTable.SetIndex(static_cast<int32_t>(seed));
    gGameState.mSession = GSESS_RACE1;
    gGameState.mStartMode = GSTART_STANDING;
    gGameState.mPhase = GPHASE_BEFORE;
    // A race of its own, not a restart of the last one: no car carries the condition (wear,
    // damage) the last race left it in.
    for (int32_t i = 0; i < gNumVehicles; ++i)
        gDynMan.PSlot(i)->mConditionCaptured = false;
    // As the menus' restart of a race does, every car takes its start place back from the
    // running order of the last race.
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        Score& score = gDynMan.PSlot(i)->mScore;
        if (score.mStartPlace >= 1)
            score.ResetPlaceToStart();
    }
    gGame.Restart(1, false);
    gGameState.SetState(GSTATE_DYN);
    gSimClock.Reset();
    gDynMan.SetTickFromTime(0.0);
    // The countdown puts every car on its grid spot with its engine running; the lights go
    // out after it.
    gGame.SetPhase(GPHASE_COUNTDOWN);
    // The player's engine is started on the grid and its driver's pedals closed, as they were
    // before the last race; the computer drivers start their own.
    if (Slot* player = gDynMan.PPlayerOrNull())
    {
        player->mVehicle.StartEngine(true);
        player->mDriver.mThrottle = player->mDriver.mThrottleGoal = 0.0f;
        player->mDriver.mBrakes = 1.0f;
    }
    Run(kCountdown);
    gGame.SetPhase(GPHASE_GREEN);
    gSteward.mPhaseStart = static_cast<float>(gSimClock.mTime);
    mGreenTime = gSimClock.mTime;
}

void SampleRace::RestartSession(uint32_t seed, int32_t session)
{
    GameSrand(seed);
    gRandomTable.SetIndex(static_cast<int32_t>(seed));
    gGameState.mSession = session;
    for (int32_t i = 0; i < gNumVehicles; ++i)
        gDynMan.PSlot(i)->mConditionCaptured = false;
    gGame.Restart(1, false);
    gGameState.SetState(GSTATE_DYN);
    gSimClock.Reset();
    gDynMan.SetTickFromTime(0.0);
}

void SampleRace::RestartRace(uint32_t seed)
{
    RestartSession(seed, GSESS_RACE1);
    mGreenTime = 0.0;
}

void SampleRace::RestartTimedSession(uint32_t seed, int32_t session)
{
    RestartSession(seed, session);
    // The steward turns the pit-exit light green 30 s after the restart; a session that has not
    // gone green in four times that is left where it stands.
    while (gGameState.mPhase < GPHASE_GREEN && gSimClock.mTime < kLongestWaitForGreen)
        Run(1.0 / 40.0);
    mGreenTime = gSimClock.mTime;
}

void SampleRace::Run(double seconds, double frameSeconds)
{
    RunFrames(seconds, frameSeconds, false);
}

bool SampleRace::RunToFinish(double seconds, double frameSeconds)
{
    RunFrames(seconds, frameSeconds, true);
    return RaceOver();
}

void SampleRace::RunFrames(double seconds, double frameSeconds, bool untilRaceOver)
{
    const double end = gSimClock.mTime + seconds;
    while (gSimClock.mTime < end && !(untilRaceOver && RaceOver()))
    {
        gSimClock.mFrameStep = std::min(frameSeconds, end - gSimClock.mTime);
        gSimClock.mTime += gSimClock.mFrameStep;
        if (mPilotPlayerCar)
            PilotPlayerCar();
        Step(gSimClock.mFrameStep);
    }
}

void SampleRace::Stop()
{
    if (mInSession)
        gGame.Post();
    if (mEntered)
    {
        gGame.Exit();
        BlowFishFile::DestroyCipher();
        // The menus as the program starts them, without the race's "skipoptions".
        gOptions = Options{};
    }
    mInSession = false;
    mEntered = false;
    if (!mOldWorkingFolder.empty())
        std::filesystem::current_path(mOldWorkingFolder);
    mOldWorkingFolder.clear();
}

double SampleRace::Now() const
{
    return gSimClock.mTime - mGreenTime;
}

bool SampleRace::RaceOver() const
{
    if (gGameState.mPhase != GPHASE_CHECKERED)
        return false;
    for (int32_t i = 0; i < gNumVehicles; ++i)
        if (gDynMan.PSlot(i)->mScore.mFinishStatus == FINISH_RUNNING)
            return false;
    return true;
}

int32_t SampleRace::CarCount() const
{
    return gNumVehicles;
}

float SampleRace::LapLength() const
{
    return gAIDatabase.mLapLength;
}

} // namespace test
