// A session completed by simulation with the menus redrawn: every picture drawn is presented, at
// most twenty a second, and the race ends with every car finished.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Options.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/SessionNavigation.h"
#include "support/MenuResources.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>

namespace qorv
{
namespace
{

constexpr int32_t kCompletionCars = 6;

// Both tests write to global game objects, so the fixture puts those values back for whichever
// test runs next in this program.
class SessionCompletionTest : public test::MenuResources
{
protected:
    void TearDown() override
    {
        // Cleared before the base fixture tears down, so the global no longer points at the menus
        // that fixture supplied.
        gOptionsObjectPtr = nullptr;
        // The largest values stand for no limit: no lap count or clock time reaches them.
        gSteward.mMaxLaps = INT_MAX;
        gSteward.mPhaseStart = FLT_MAX;
        gSteward.mPhaseEnd = FLT_MAX;
        gSimClock.mTime = 0.0;
        gReplayMan.SetActivation(0);
        MenuResources::TearDown();
    }
};

TEST_F(SessionCompletionTest, TheRedrawnMenusArePresentedAtMostTwentyTimesASecond)
{
    test::RaceField field(kCompletionCars);
    // Half an hour of a race of computer cars: 40 steps of the simulator.
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_GREEN;
    // With laps unlimited, only the clock can end the race, at 1800 seconds; 40 steps make that 45
    // seconds each.
    gSteward.mMaxLaps = INT_MAX;
    gSteward.mPhaseStart = 0.0f;
    gSteward.mPhaseEnd = 1800.0f;
    gSteward.mTimeScale = 1.0f;
    gAIDatabase.mLapLength = 3000.0f;
    gSimClock.mTime = 0.0;
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(0);
    gPlrFile.GAMEOPT_inactive_sleep_time.Set(0);
    for (int32_t id = 0; id < kCompletionCars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(CONTROL_AI, false);
        slot.mDriver.mRaceAbility = 0.95f;
        slot.mDriver.mCrash = 0.0f;
        slot.mScore.mBest[0] = 95.0f;
    }

    OptionsScreens& menus = Scan();
    auto* layer = new Options_Layer(LAYER_NORMAL);
    layer->SetRect(0, 767, 0, 1023);
    menus.AddLayer(layer);
    auto* page = new Options_Page();
    layer->AddPage(page);
    // The probe records its calls, so its DrawContents count tells how often the page was drawn.
    auto* counter = new test::ProbeGizmo("COUNTER");
    counter->SetRect(0, 10, 0, 10);
    menus.AddGizmoToPage(counter, layer, page);
    menus.GoToPage(page, false, false);
    gOptionsObjectPtr = &menus;

    // Counts the frames begun so far in the device's call record, which also holds calls from
    // before the simulation.
    const auto presents = []
    {
        const std::vector<std::string>& calls = test::RecordingDevice::Calls();
        return std::count(calls.begin(), calls.end(), "BeginFrame()");
    };
    // Taken after the menu setup, so that only frames begun during the simulation enter the
    // difference below.
    const auto presentsBefore = presents();
    const auto start = std::chrono::steady_clock::now();
    gOptions.FinishSessionBySimulation(true);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

    EXPECT_TRUE(gSteward.AllVehiclesFinished());
    const int32_t draws = counter->Count("DrawContents");
    EXPECT_GE(draws, 1);
    // Twenty a second is one per 50 ms of real time, plus the first picture, which needs no wait.
    // A run of 120 ms allows 1 + 120 / 50 = 3 draws.
    EXPECT_LE(draws, 1 + elapsed / 50) << elapsed << " ms";
    EXPECT_EQ(presents() - presentsBefore, draws);
    // The checks above are all EXPECT, so a failed one still lets this reset run.
    gPlrFile.GAMEOPT_inactive_sleep_time.Reset();
}

// A practice the computer finished is at its end: the simulator stopped a step short of it and
// the page offered the rest of the session again (its finish button came back).
TEST_F(SessionCompletionTest, AFinishedPracticeIsAtItsEnd)
{
    test::RaceField field(kCompletionCars);
    gGameState.mSession = GSESS_PRACTICE2;
    gGameState.mPhase = GPHASE_GREEN;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gSteward.mMaxLaps = INT_MAX;
    // The session starts at 30 rather than zero and lasts 3600 seconds, so its end time and its
    // length differ.
    gSteward.mPhaseStart = 30.0f;
    gSteward.mPhaseEnd = 3630.0f;
    gSteward.mTimeScale = 1.0f;
    gAIDatabase.mLapLength = 3000.0f;
    gSimClock.mTime = 30.0;
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(0);
    // Starts at 1: car 0 keeps the control and driver values the field gave it.
    for (int32_t id = 1; id < kCompletionCars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(CONTROL_AI, false);
        slot.mDriver.mRaceAbility = 0.95f;
        slot.mDriver.mCrash = 0.0f;
    }
    gOptions.FinishSessionBySimulation(false);
    // At or past the end both pass, since the last step need not land exactly on 3630.
    EXPECT_GE(gSimClock.mTime, static_cast<double>(gSteward.mPhaseEnd));
    Options_FinishSessionButton button;
    // The button is on no page, so the test itself calls the update before reading the disabled
    // state.
    button.OnUpdate();
    EXPECT_TRUE(button.IsDisabled());
    gPlrFile.GAMEOPT_settings_type.Reset();
}

} // namespace
} // namespace qorv
