// The pit models of 104 computer cars: one 40 Hz tick of every car's pit logic with the whole
// field on track, and with ten cars standing in their boxes in service.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace qorv;

constexpr int kPitCars = 104;
constexpr int kServedCars = 10;

// 104 cars in a race, each in its own box; the first `served` stand in service with fuel
// flowing and both axles on the jacks, planned to last longer than the run.
void SetUpPitField(int served)
{
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_GREEN;
    gSimClock.mTime = 100.0;
    gAIDatabase.mPitSpots.assign(kPitCars / 2, TrackSpot{});
    gDynMan.SetNumVehicles(kPitCars);
    for (int id = 0; id < kPitCars; ++id)
    {
        Slot& slot = gSlots[id];
        slot.mGarageIndex = id / 2;
        slot.mVehicle.SetControl(CONTROL_AI, false);
        PitModel& pit = slot.mVehicle.mPitModel;
        pit = PitModel{};
        pit.SetOwner(&slot);
        if (id >= served)
            continue;
        pit.mState = PITSTATE_SERVICE;
        pit.mCarSettled = 1;
        pit.mServiceStart = 100.0f;
        pit.mServiceEnd = 1.0e9f;
        pit.mServiceFlag[PitModel::SERVICE_REFUEL] = 1;
        pit.mServiceFlag[PitModel::SERVICE_FRONT_TIRES] = 1;
        pit.mServiceFlag[PitModel::SERVICE_REAR_TIRES] = 1;
        pit.mFuelFlowStart = 101.0f;
        pit.mFuelAtFillStart = 10.0f;
        pit.mFuelTarget = 1.0e6f;
        slot.mVehicle.mFuelCapacity = 1.0e7f;
        pit.mTireWorkStart = 101.0f;
        pit.mTireWorkEnd = 1.0e9f;
    }
}

void TearDownPitField()
{
    for (int id = 0; id < kPitCars; ++id)
    {
        gSlots[id].mVehicle.SetControl(CONTROL_NONE, false);
        gSlots[id].mVehicle.mPitModel = PitModel{};
        gSlots[id].mVehicle.mPitModel.SetOwner(&gSlots[id]);
    }
    gDynMan.SetNumVehicles(1);
    gAIDatabase.mPitSpots.clear();
    gMainQueue.Clear();
}

void RunPitTicks(benchmark::State& state, int served)
{
    SetUpPitField(served);
    int tick = 0;
    for (auto _ : state)
    {
        gDynMan.mTickPhase = tick % 400;
        const float now = 100.0f + 0.025f * static_cast<float>(++tick % 4000);
        for (int id = 0; id < kPitCars; ++id)
            gSlots[id].mVehicle.mPitModel.Update(now);
    }
    state.SetItemsProcessed(state.iterations() * kPitCars);
    TearDownPitField();
}

void BM_PitModelUpdateIdleField(benchmark::State& state)
{
    RunPitTicks(state, 0);
}
BENCHMARK(BM_PitModelUpdateIdleField);

void BM_PitModelUpdateTenInService(benchmark::State& state)
{
    RunPitTicks(state, kServedCars);
}
BENCHMARK(BM_PitModelUpdateTenInService);

} // namespace
