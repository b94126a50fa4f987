// Race control's running order for 104 cars on the 5,000-waypoint loop under a full-course
// yellow, when it is refreshed every frame: each car's track distance, the pit exit's traffic
// and the sort by the race order, against a plain sort of the same 104 cars by one float; and
// the steward's whole frame there (procedure, session logic, places, marshal posts, caution);
// the marshal posts' update with 60 posts after the places refresh, and the 40 Hz blue-flag
// check of every car under green.
#include "LoopTrack.h"

#include "app/animation/FlagMarshal.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

using namespace qorv;

constexpr int kPlacesCars = 104;

// The cars stand on the loop out of slot order, each at 30 m/s, all on the same lap.
void SetUpPlacesField()
{
    static const bool loaded = []
    {
        bench::LoadLoop();
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_SAFETY_CAR;
    gDynMan.SetNumVehicles(kPlacesCars);
    for (int id = 0; id < kPlacesCars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mVehicle.SetControl(CONTROL_AI, false);
        const Waypoint& w = *gAIDatabase.GetWaypoint((id * 37 % kPlacesCars) * 48 + 10);
        slot.mVehicle.mPosition = w.mPos;
        slot.mVehicle.mVelocity = {30.0f, 0.0f, 0.0f};
        slot.mScore.mSector = 0;
        slot.mScore.mLaps = 3;
        slot.mScore.mPlace = id + 1;
        slot.mScore.mFinishStatus = FINISH_RUNNING;
    }
    gSteward.mRaceFlag = RF_FULL_COURSE_YELLOW;
    gSteward.mPitExitDistance = 2500.0f;
    // The quarter-second refresh stays away, so no standings are posted.
    gSteward.mPlacesTimer = 1.0e9f;
    gSimClock.mFrameStep = 1.0 / 60.0;
}

void BM_PlacesUnderYellow(benchmark::State& state)
{
    SetUpPlacesField();
    for (auto _ : state)
    {
        gSteward.UpdatePlaces();
        benchmark::DoNotOptimize(gSteward.mPlaces[0]);
    }
    state.SetItemsProcessed(state.iterations() * kPlacesCars);
}
BENCHMARK(BM_PlacesUnderYellow)->Unit(benchmark::kMicrosecond);

void BM_PlacesSortReference(benchmark::State& state)
{
    SetUpPlacesField();
    gSteward.UpdatePlaces();
    for (auto _ : state)
    {
        Slot* order[kPlacesCars];
        for (int id = 0; id < kPlacesCars; ++id)
            order[id] = &gSlots[id];
        std::sort(order, order + kPlacesCars,
                  [](const Slot* a, const Slot* b) { return a->mScore.mTrackDist > b->mScore.mTrackDist; });
        benchmark::DoNotOptimize(order[0]);
    }
    state.SetItemsProcessed(state.iterations() * kPlacesCars);
}
BENCHMARK(BM_PlacesSortReference)->Unit(benchmark::kMicrosecond);

void BM_StewardFrameUnderYellow(benchmark::State& state)
{
    SetUpPlacesField();
    gGameState.mMode = 3;
    // Twenty marshal posts round the lap.
    std::vector<FlagMarshal> posts(20);
    for (size_t i = 0; i < posts.size(); ++i)
    {
        posts[i].mLapDistance = 250.0f * static_cast<float>(i);
        gSteward.AddFlagMarshal(&posts[i]);
    }
    gSteward.mPhaseStart = 0.0f;
    gSteward.mPhaseEnd = 1.0e6f;
    gSimClock.mTime = 100.0;
    for (auto _ : state)
    {
        gSteward.Update();
        gMainQueue.Clear();
        benchmark::DoNotOptimize(gSteward.mRaceFlag);
    }
    for (FlagMarshal& post : posts)
        gSteward.RemoveFlagMarshal(&post);
    state.SetItemsProcessed(state.iterations() * kPlacesCars);
}
BENCHMARK(BM_StewardFrameUnderYellow)->Unit(benchmark::kMicrosecond);

void BM_MarshalPostsWithPlacesUnderYellow(benchmark::State& state)
{
    SetUpPlacesField();
    gGameState.mMode = 3;
    // Sixty marshal posts round the lap.
    std::vector<FlagMarshal> posts(60);
    for (size_t i = 0; i < posts.size(); ++i)
    {
        posts[i].mLapDistance = 80.0f * static_cast<float>(i);
        gSteward.AddFlagMarshal(&posts[i]);
    }
    gSimClock.mTime = 100.0;
    for (auto _ : state)
    {
        gSteward.UpdatePlaces();
        gSteward.UpdateMarshalPosts();
        gMainQueue.Clear();
        benchmark::DoNotOptimize(gSteward.mPlaces[0]);
    }
    for (FlagMarshal& post : posts)
        gSteward.RemoveFlagMarshal(&post);
    state.SetItemsProcessed(state.iterations() * kPlacesCars);
}
BENCHMARK(BM_MarshalPostsWithPlacesUnderYellow)->Unit(benchmark::kMicrosecond);

// One 40 Hz step of every car's blue-flag check, the field under green.
void BM_BlueFlagsEveryCar(benchmark::State& state)
{
    SetUpPlacesField();
    gGameState.mPhase = GPHASE_GREEN;
    gSteward.mRaceFlag = 0;
    for (auto _ : state)
    {
        for (int id = 0; id < kPlacesCars; ++id)
            gSlots[id].mScore.CheckBlueFlags(1.0f / 40.0f);
        gMainQueue.Clear();
        benchmark::DoNotOptimize(gSlots[0].mScore.mBlueTime);
    }
    state.SetItemsProcessed(state.iterations() * kPlacesCars);
}
BENCHMARK(BM_BlueFlagsEveryCar)->Unit(benchmark::kMicrosecond);

} // namespace
