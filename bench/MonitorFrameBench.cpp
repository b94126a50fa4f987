// The session monitor of a 104-car race on OpenGL (headless Mesa, 1024 x 768): a page of the
// shipped menus' look with the race grid of every car, the session navigator, the session's
// texts and its buttons. One frame (the input step, the pages' step with the grid's refill and
// the drawing) once the rows exist, with the heap allocations the frames make; and a two-hour
// race of 104 computer cars completed by simulation with the monitor redrawn between the steps,
// as the finish-session button does, with the redraws it showed a second.
#include "AppMenusScene.h"
#include "GridField.h"
#include "HeapCount.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/track/AIDatabase.h"
#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Gizmo.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/RaceGrids.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/util/RandomTable.h"
#include "platform/GlGraphicsDriver.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using namespace qorv;

constexpr const char* kMonitorMenuFile = "UIData\\MonitorBench.mnu";
constexpr const char* kMonitorPage = "MONITOR BENCH";

// The monitor's page, appended to the shipped menus so that it takes their fonts and looks.
constexpr const char* kMonitorLayer = R"(LAYER=Normal
{
    NAME=MonitorBench
    PAGE=MonitorBench
    {
        NAME="MONITOR BENCH"
        SURFACE=MenuArt_MainMenu_Background.tga
        GIZMO=APP_TEXTVALUE_SESSIONNAVIGATOR
        {
            NAME="BENCH NAVIGATOR"
            POS-W-H=(96,16,600,24)
            ATTRIBUTESET=MenuText
        }
        GIZMO=APP_TextValue_CurrentSession
        {
            NAME="BENCH SESSION"
            POS-W-H=(96,40,300,24)
            ATTRIBUTESET=MenuText
        }
        GIZMO=APP_TextValue_CurrentSessionTime
        {
            NAME="BENCH TIME"
            POS-W-H=(400,40,200,24)
            ATTRIBUTESET=MenuText
        }
        GIZMO=APP_TextValue_TrackLaps
        {
            NAME="BENCH LAPS"
            POS-W-H=(600,40,200,24)
            ATTRIBUTESET=MenuText
        }
        GIZMO=App_TextValue_NextSession
        {
            NAME="BENCH NEXT"
            POS-W-H=(96,64,600,24)
            ATTRIBUTESET=MenuText
        }
        GIZMO=APP_SelBox_RaceGrid
        {
            NAME="BENCH GRID"
            POS-W-H=(96,112,832,500)
            CAPTION2="8 56 320 450 580 700"
            ATTRIBUTESET=ResultsGrid
        }
        GIZMO=APP_Button_ToRealtime
        {
            NAME="BENCH DRIVE"
            POS-W-H=(96,632,256,32)
            CAPTION1="DRIVE"
            CAPTION2=c
            ATTRIBUTESET=MenuButton
        }
        GIZMO=APP_Button_FinishSession
        {
            NAME="BENCH FINISH"
            POS-W-H=(384,632,256,32)
            CAPTION1="FINISH SESSION"
            CAPTION2=c
            ATTRIBUTESET=MenuButton
        }
        GIZMO=App_ButtonLeaveTrack
        {
            NAME="BENCH LEAVE"
            POS-W-H=(672,632,256,32)
            CAPTION1="LEAVE EVENT"
            CAPTION2=c
            CAPTION3="MAIN MENU"
            ATTRIBUTESET=MenuButton
        }
    }
}
)";

// Counts the page's drawings: it sits on the page and draws nothing.
class DrawCounter : public Options_Gizmo
{
public:
    int32_t DrawContents(int32_t&, int32_t&, int32_t&, int32_t&) override { return ++mDraws, 0; }
    int32_t OnClick() override { return 0; }
    int32_t OnRelease() override { return 0; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    void UpdateLayout() override {}
    void Update() override {}

    int64_t mDraws = 0;
};

// The shipped menus with the monitor's page, written once beside them.
void WriteMonitorMenu()
{
    const std::string folder = bench_menus::AppMenusFolder() + "/UIData/";
    std::string menus = test::TempDir::Read(folder + "MainMenus.mnu");
    // The shipped file ends with its first page; the monitor's layer goes before it.
    menus.insert(menus.rfind("DOPAGE="), kMonitorLayer);
    std::ofstream(folder + "MonitorBench.mnu", std::ios::binary) << menus;
}

// The monitor page on headless OpenGL (or the null device) as the menus shown over the session:
// the game's manager with the page current, and a counter of its drawings on it.
class MonitorScene
{
public:
    explicit MonitorScene(bool onGl = true)
    {
        if (onGl)
        {
            std::string reason;
            platform::EglContext* context = test::HeadlessGl(&reason);
            if (context == nullptr)
            {
                mFailure = "no headless OpenGL: " + reason;
                return;
            }
            mDriver = std::make_unique<platform::GlGraphicsDriver>(*context);
        }
        WriteMonitorMenu();
        mScene = std::make_unique<bench_menus::AppMenusScene>(mDriver.get());
        if (!mScene->Started())
        {
            mFailure = "the engine did not start on OpenGL";
            return;
        }
        gVidMan.SetScreenSize(1024, 768);
        gOptionsCanvas.Create();
        mMenus = mScene->Read(kMonitorMenuFile);
        mMenus->MarkLoaded();
        mMenus->PostLoadAll();
        if (mMenus->GoToPageByName(kMonitorPage, 0) != 1)
        {
            mFailure = "the monitor page is not in the menus";
            return;
        }
        Options_Page* page = mMenus->FindPage(kMonitorPage);
        mCounter = new DrawCounter();
        mCounter->SetRect(0, 1, 0, 1);
        mMenus->AddGizmoToPage(mCounter, page->mLayer, page);
        mPrevious = gOptionsObjectPtr;
        gOptionsObjectPtr = mMenus.get();
        gMenuFlowState = MENU_STAY;
        gVidMan.SetRealFrameTime(1.0 / 60.0);
        // The mouse over the grid's middle.
        gHWInput.mMouse.mNormalisedX = 512.0f / 512.0f;
        gHWInput.mMouse.mNormalisedY = 180.0f / 384.0f;
    }
    ~MonitorScene()
    {
        if (mMenus != nullptr)
        {
            gOptionsObjectPtr = mPrevious;
            mMenus->FreeAll();
            mMenus.reset();
        }
        gOptionsCanvas.Release();
        mScene.reset();
        gHWInput.mMouse.mNormalisedX = 0.0f;
        gHWInput.mMouse.mNormalisedY = 0.0f;
    }
    MonitorScene(const MonitorScene&) = delete;
    MonitorScene& operator=(const MonitorScene&) = delete;

    const std::string& Failure() const { return mFailure; }
    AppOptionsScreens& Menus() { return *mMenus; }
    int64_t Draws() const { return mCounter != nullptr ? mCounter->mDraws : 0; }
    void Frame()
    {
        mMenus->Update();
        mMenus->UpdatePagesAndDraw();
    }

private:
    std::string mFailure;
    std::unique_ptr<platform::GlGraphicsDriver> mDriver;
    std::unique_ptr<bench_menus::AppMenusScene> mScene;
    std::unique_ptr<AppOptionsScreens> mMenus;
    DrawCounter* mCounter = nullptr;
    OptionsScreens* mPrevious = nullptr;
};

// A race weekend's first race under way, green, two hours long without a lap limit.
void StartTwoHourRace()
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gGameState.mPhase = GPHASE_GREEN;
    gSteward.mMaxLaps = INT_MAX;
    gSteward.mPhaseStart = 0.0f;
    gSteward.mPhaseEnd = 7200.0f;
    gSteward.mTimeScale = 1.0f;
    gAIDatabase.mLapLength = 4000.0f;
    gSimClock.mTime = 0.0;
}

// onGl: on headless Mesa, else on the engine's null device (the game's own work alone).
void MonitorFrame104(benchmark::State& state, bool onGl)
{
    FillGridField(GSESS_RACE1);
    StartTwoHourRace();
    gSimClock.mTime = 1800.0;
    MonitorScene scene(onGl);
    if (!scene.Failure().empty())
    {
        state.SkipWithError(scene.Failure().c_str());
        return;
    }
    gZELK->mGDev->BeginScene();
    // The first frames make the rows and load what the page shows.
    for (int32_t frame = 0; frame < 3; ++frame)
        scene.Frame();
    const auto* grid = dynamic_cast<Options_RaceGridList*>(scene.Menus().FindGizmo("BENCH GRID"));
    const int64_t before = BenchHeapAllocations();
    int64_t frames = 0;
    for (auto _ : state)
    {
        // The session clock runs on, so the time left changes once a second.
        gSimClock.mTime += 1.0 / 60.0;
        scene.Frame();
        ++frames;
    }
    gZELK->mGDev->EndScene();
    state.counters["rows"] = grid != nullptr ? static_cast<double>(grid->GetCount()) : 0.0;
    state.counters["allocations per frame"] =
        frames > 0 ? static_cast<double>(BenchHeapAllocations() - before) / static_cast<double>(frames) : 0.0;
    gSteward.mPhaseStart = FLT_MAX;
    gSteward.mPhaseEnd = FLT_MAX;
    gSimClock.mTime = 0.0;
}
void BM_MonitorFrame104(benchmark::State& state)
{
    MonitorFrame104(state, true);
}
void BM_MonitorFrame104NullDevice(benchmark::State& state)
{
    MonitorFrame104(state, false);
}
BENCHMARK(BM_MonitorFrame104)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_MonitorFrame104NullDevice)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// Every car on the grid in its slot's order, no lap run, a best lap of 95 s or a little more
// from qualifying (the simulator's reference lap); all computer-driven.
void ResetRaceScores()
{
    for (int32_t id = 0; id < kGridFieldCars; ++id)
    {
        Slot& slot = gSlots[id];
        Score& score = slot.mScore;
        score.mLaps = 0;
        score.mPlace = id + 1;
        score.mFinishStatus = FINISH_RUNNING;
        score.mBest[0] = 95.0f + 0.02f * static_cast<float>(id);
        score.mBestLapSplits[0] = -1.0f;
        score.mRaceTime = 0.0f;
        score.mLapStartET = 0.0f;
        score.mLastQuarter = 0;
        slot.mDriver.ClearOutOfRace();
        slot.mDriver.mRaceAbility = 0.99f - 0.002f * static_cast<float>(id);
        slot.mDriver.mQualifyingAbility = slot.mDriver.mRaceAbility;
        slot.mDriver.mCrash = 0.0f;
    }
}

void BM_SimulatedTwoHourRace104(benchmark::State& state)
{
    FillGridField(GSESS_RACE1, true);
    MonitorScene scene;
    if (!scene.Failure().empty())
    {
        state.SkipWithError(scene.Failure().c_str());
        return;
    }
    // The game's window in front: an inactive one gives its time away at every step.
    const int32_t inactiveSleep = gPlrFile.GAMEOPT_inactive_sleep_time.Get();
    gPlrFile.GAMEOPT_inactive_sleep_time.Set(0);
    double seconds = 0.0;
    int64_t draws = 0;
    int64_t laps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        StartTwoHourRace();
        ResetRaceScores();
        gRandomTable.Init(7);
        gRandomTable.SetIndex(0);
        std::srand(7);
        gZELK->mGDev->BeginScene();
        scene.Frame();
        const int64_t drawsBefore = scene.Draws();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        gOptions.FinishSessionBySimulation(true);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        draws += scene.Draws() - drawsBefore;
        gZELK->mGDev->EndScene();
        for (int32_t id = 0; id < kGridFieldCars; ++id)
            laps += gSlots[id].mScore.mLaps;
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["redraws"] = static_cast<double>(draws) / runs;
    state.counters["redraws a second"] = seconds > 0.0 ? static_cast<double>(draws) / seconds : 0.0;
    state.counters["laps a car"] = static_cast<double>(laps) / runs / kGridFieldCars;
    gSteward.mPhaseStart = FLT_MAX;
    gSteward.mPhaseEnd = FLT_MAX;
    gSimClock.mTime = 0.0;
    gPlrFile.GAMEOPT_settings_type.Reset();
    gPlrFile.GAMEOPT_inactive_sleep_time.Set(inactiveSleep);
}
BENCHMARK(BM_SimulatedTwoHourRace104)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

} // namespace
