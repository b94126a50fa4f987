// The AI drivers of 104 sample cars on the 5,000-waypoint loop: one 40 Hz tick of every
// driver, and the traffic scan alone, against a plain pass over every pair of cars' squared
// distances, the least a scan of the field must do.
#include "LoopTrack.h"
#include "bench/SampleCar.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/PitOccupancy.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{

using namespace qorv;

constexpr int kCars = 104;

// 104 sample touring cars in race trim, released, spread over the loop 8 m apart in two
// lines, each with its path found.
struct Field
{
    // Works entirely on the global slots, clock, track and session, since the object has no
    // members of its own. The season and the loop come first because the cars are placed from the
    // loop's waypoints, and the session and phase are set before the drivers are reset.
    Field()
    {
        bench::UseSampleSeason();
        bench::LoadLoop();
        gAIDatabase.ComputeStrengthAdjust(100);
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gSteward.mMaxLaps = 10;
        gPitOccupancy.Restart();
        // One definition and one setup are read once and serve all the cars.
        VehicleLoadData load;
        VehicleSetup setup;
        bench::LoadSampleCar("AW_12.HDC", load, setup);
        gDynMan.SetNumVehicles(kCars);
        for (int id = 0; id < kCars; ++id)
        {
            Slot& slot = gSlots[id];
            slot.mScore.mPlace = id + 1;
            slot.mScore.mStartPlace = id + 1;
            // Two cars share a garage: ids 6 and 7 both get garage 3, at spots 0 and 1.
            slot.mGarageIndex = id / 2;
            slot.mGarageSpot = id % 2;
            Vehicle& car = slot.mVehicle;
            car.SetControl(CONTROL_AI, false);
            car.SetUpFromDefinition(setup, load);
            car.RebuildAITables(false);
            slot.mDriver.ResetForSession(true);
            // Lower ids stand further along: id 0 at waypoint 832, id 103 at waypoint 8, which
            // agrees with the places given above. The result is dereferenced unchecked, so the
            // loop must hold at least 833 waypoints.
            const Waypoint& w = *gAIDatabase.GetWaypoint((kCars - id) * 8);
            const float side = id % 2 == 0 ? -1.5f : 1.5f;
            // A heading of 0 points along negative z; position and velocity must use the same
            // convention or the car would slide sideways.
            const Vector3 forward{-std::sin(w.mHeading), 0.0f, -std::cos(w.mHeading)};
            car.SetPosition(w.mPathPoint + w.mPerp * side, Vector3{0.0f, w.mHeading, 0.0f});
            car.mVelocity = forward * 30.0f;
            car.mEngineSpeed = car.mIdleSpeed;
            slot.mDriver.PrepareStart(false);
            // Set last, so that it holds whatever PrepareStart does to the driver.
            slot.mDriver.mDrivingReleased = 1;
        }
    }
};

Field& TheField()
{
    // Built on the first call and shared by the three benchmarks, so setup stays out of the timed
    // loops and a filtered run still gets its field.
    static Field field;
    return field;
}

void BM_DriverTick(benchmark::State& state)
{
    TheField();
    for (auto _ : state)
    {
        // 1/40 s is 0.025 s. The clock moves before the drivers update and is not set back
        // afterwards, so a later run carries on from the time reached.
        gSimClock.mTime += 0.025;
        for (int id = 0; id < kCars; ++id)
            gSlots[id].mDriver.Update();
    }
    state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_DriverTick)->Unit(benchmark::kMicrosecond);

void BM_TrafficScan(benchmark::State& state)
{
    TheField();
    for (auto _ : state)
    {
        for (int id = 0; id < kCars; ++id)
            gSlots[id].mDriver.ScanTraffic();
    }
    state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_TrafficScan)->Unit(benchmark::kMicrosecond);

void BM_PairDistanceReference(benchmark::State& state)
{
    TheField();
    for (auto _ : state)
    {
        // Summing each car's nearest distance gives the compiler a result it cannot discard.
        float nearest = 0.0f;
        for (int id = 0; id < kCars; ++id)
        {
            const Vector3& a = gSlots[id].mVehicle.mPosition;
            float best = 1e30f;
            for (int other = 0; other < kCars; ++other)
            {
                // Without this skip each car would find itself at distance 0.
                if (other == id)
                    continue;
                const Vector3& b = gSlots[other].mVehicle.mPosition;
                // Height is left out and no root is taken. Each pair is met from both sides: 104 *
                // 103 = 10,712 distances a pass.
                const float dx = a.x - b.x;
                const float dz = a.z - b.z;
                best = std::fmin(best, dx * dx + dz * dz);
            }
            nearest += best;
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_PairDistanceReference)->Unit(benchmark::kMicrosecond);

} // namespace
