// The simple model of computer-driven cars: one 40 Hz cycle of 104 sample cars driving flat
// out on a flat test surface, against the height-tree queries alone that the same cycle
// makes (four wheels per sub-step).
#include "bench/SampleCar.h"

#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/vehicle/Vehicle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

// Times the simple driving step for a group of cars and, separately, the ground queries at those
// cars' wheels. Both benchmarks work on one shared field that is built on first use and never
// reset, so positions, wheel state and the clock carry over from run to run. The stepping
// benchmark moves the cars and puts them back on the surface between cycles; the query benchmark
// only reads them.
constexpr int kCars = 104;
constexpr float kTick = 0.025f;

// 104 copies of the sample touring car spread over a flat surface, rolling at 40 m/s in
// their fourth gear.
struct Field
{
    Field()
    {
        bench::UseSampleSeason();
        test::TrackSurface::Flat().Build();
        VehicleLoadData load;
        VehicleSetup setup;
        bench::LoadSampleCar("AW_34.HDC", load, setup);
        for (int i = 0; i < kCars; ++i)
        {
            auto car = std::make_unique<Vehicle>();
            car->SetControl(CONTROL_AI, false);
            car->SetUpFromDefinition(setup, load);
            car->RebuildAITables(false);
            // Eleven lanes 3 m apart, from -15 to 15: car 13 takes lane 2, at x = -9. Cars that
            // share a lane start at the same point.
            const float x = -15.0f + 3.0f * static_cast<float>(i % 11);
            car->SetPosition(Vector3{x, 0.0f, 0.0f}, Vector3{});
            // The body height comes from the front left wheel, less 2 cm, so it follows the loaded
            // car's dimensions.
            car->mPosition.y = car->mWheel[W_FL].mRadius - car->mWheel[W_FL].mRestHeight - 0.02f;
            car->mEngineSpeed = car->mIdleSpeed;
            car->SetVelocity(Vector3{0.0f, 0.0f, -40.0f});
            cars.push_back(std::move(car));
        }
    }
    // Keeps every car on the 40 m surface.
    void Wrap()
    {
        for (auto& car : cars)
        {
            if (car->mPosition.z < -10.0f)
            {
                // At 40 m/s a tick of 0.025 s covers about 1 m, so a car at z = -10.4 returns to
                // 9.6 and needs some twenty cycles to come round again.
                car->mPosition.z += 20.0f;
                for (VehicleWheel& wheel : car->mWheel)
                {
                    // The anchor shifts by the same 20 m as the body, which keeps the distance
                    // between them; the remembered polygon belongs to the old place and is
                    // dropped.
                    wheel.mAnchorZ += 20.0f;
                    wheel.mGroundPoly = nullptr;
                }
            }
        }
    }

    std::vector<std::unique_ptr<Vehicle>> cars;
    float time = 0.0f;
};

Field& TheField()
{
    static Field field;
    return field;
}

void BM_SimpleModelCycle(benchmark::State& state)
{
    Field& field = TheField();
    for (auto _ : state)
    {
        field.time += kTick;
        for (auto& car : field.cars)
        {
            car->mThrottle = 1.0f;
            car->mBrake = 0.0f;
            car->StepSimple(field.time);
        }
        // The wrap is bookkeeping of the benchmark, so its cost is kept off the clock.
        state.PauseTiming();
        field.Wrap();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_SimpleModelCycle);

void BM_HeightQueryReference(benchmark::State& state)
{
    Field& field = TheField();
    for (auto _ : state)
    {
        for (auto& car : field.cars)
        {
            // Repeats the four wheel queries once per sub-step, as many times as the car's own
            // pass count. Nothing moves here, so each iteration asks about the same points.
            for (int32_t pass = 0; pass < car->mAIPasses; ++pass)
            {
                for (VehicleWheel& wheel : car->mWheel)
                {
                    HTreeQuery query;
                    query.x = wheel.mWorldPos.x;
                    query.y = wheel.mWorldPos.y;
                    query.z = wheel.mWorldPos.z;
                    query.maxAbove = 1.2;
                    query.hit = static_cast<const HTreePoly*>(wheel.mGroundPoly);
                    float normal[3];
                    benchmark::DoNotOptimize(gHTree.FindPolyAndNormal(query, normal));
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_HeightQueryReference);

} // namespace
