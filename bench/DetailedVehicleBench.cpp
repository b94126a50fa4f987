// The detailed model of the sample car (AW_34.SP, 40 constraint rows; AW_12.SP, 34 rows), set
// up from a full definition and setup and standing on flat ground with its brakes on: one
// step with every force stage, on the generated kernel its structure selects and forced onto
// the general sparse path; and one tyre's force stage (UpdateTire) alone.
#include "app/dynamics/HDVehicle.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

using qorv::gHDVehicle;

// Sets up the sample car on flat ground, its unloaded tyres touching; false when it cannot be.
bool StandOnFlatGround(const char* file, bool kernel)
{
    qorv::Slot& slot = qorv::gSlots[0];
    test::PlaceWheels(slot.mVehicle, test::kWheelX, test::kWheelX, test::kWheelZ);
    auto setup = std::make_unique<qorv::VehicleSetup>();
    auto load = std::make_unique<qorv::VehicleLoadData>();
    test::FillDefinition(*load);
    test::FillSetup(*setup);
    const std::string model =
        std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Teams/KVLS_2006/Aurel/Aurel_Works/" + file;
    load->physicalModelFile = model.c_str();
    test::LoadTireBrands(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/");
    test::TrackSurface::Flat().Build();

    gHDVehicle.Clear();
    gHDVehicle.mSlot = &slot;
    gHDVehicle.SetupClock();
    gHDVehicle.mSystem.AllowKernels(kernel);
    // No log folder: a failed load writes nothing.
    if (gHDVehicle.SetupModel(*setup, *load, "") != 0 || (gHDVehicle.mSystem.mKernel != nullptr) != kernel)
        return false;
    const qorv::HDWheel& fl = gHDVehicle.mWheel[qorv::W_FL];
    const double lift[3] = {0.0, fl.mRadius - fl.mWheel->mPos.y, 0.0};
    gHDVehicle.Translate(lift);
    for (qorv::HDWheel& wheel : gHDVehicle.mWheel)
        wheel.mBrakeTorque = 500.0;
    return true;
}

void Finish()
{
    gHDVehicle.mSystem.AllowKernels(true);
    gHDVehicle.Clear();
    qorv::gHTree.Clear();
}

void BM_DetailedStep(benchmark::State& state, const char* file, bool kernel)
{
    if (!StandOnFlatGround(file, kernel))
    {
        state.SkipWithError("the sample car was not set up on the expected path");
        return;
    }
    double time = gHDVehicle.mSimTime;
    for (auto _ : state)
    {
        time += gHDVehicle.mStepTime;
        gHDVehicle.Step(time);
        benchmark::DoNotOptimize(gHDVehicle.mBody->mPos.y);
    }
    Finish();
}

BENCHMARK_CAPTURE(BM_DetailedStep, AW_34_kernel, "AW_34.SP", true);
BENCHMARK_CAPTURE(BM_DetailedStep, AW_34_general, "AW_34.SP", false);
BENCHMARK_CAPTURE(BM_DetailedStep, AW_12_kernel, "AW_12.SP", true);
BENCHMARK_CAPTURE(BM_DetailedStep, AW_12_general, "AW_12.SP", false);

// One wheel's tyre in one force stage on flat ground after the car has settled: the wheel
// stands still, so its 16 lattice samples are all kept from the stage before and the height
// tree answers only the contact's triangle; then up to 18 triangle tests.
void BM_UpdateTire(benchmark::State& state)
{
    if (!StandOnFlatGround("AW_34.SP", true))
    {
        state.SkipWithError("the sample car was not set up");
        return;
    }
    double time = gHDVehicle.mSimTime;
    for (int32_t s = 0; s < 400; ++s)
    {
        time += gHDVehicle.mStepTime;
        gHDVehicle.Step(time);
    }
    qorv::HDWheel& wheel = gHDVehicle.mWheel[qorv::W_FL];
    for (auto _ : state)
    {
        wheel.mWheel->mForce = wheel.mWheel->mTorque = {};
        wheel.UpdateTire(time);
        benchmark::DoNotOptimize(wheel.mTireLoad);
    }
    Finish();
}

BENCHMARK(BM_UpdateTire);

} // namespace
