// One step of the detailed model of the sample car (AW_34.SP, 40 constraint rows; AW_12.SP,
// 34 rows), set up from a full definition and setup, on the generated kernel its structure
// selects and forced onto the general sparse path. Only gravity and the constraints act so
// far: the tyres and suspension that hold the car on the ground are stages still to come, so
// the car falls freely while it is stepped.
#include "app/dynamics/HDVehicle.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

using qorv::gHDVehicle;

void BM_DetailedStep(benchmark::State& state, const char* file, bool kernel)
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

    gHDVehicle.Clear();
    gHDVehicle.mSlot = &slot;
    gHDVehicle.SetupClock();
    gHDVehicle.mSystem.AllowKernels(kernel);
    // No log folder: a failed load writes nothing.
    if (gHDVehicle.SetupModel(*setup, *load, "") != 0 || (gHDVehicle.mSystem.mKernel != nullptr) != kernel)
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
    gHDVehicle.mSystem.AllowKernels(true);
    gHDVehicle.Clear();
}

BENCHMARK_CAPTURE(BM_DetailedStep, AW_34_kernel, "AW_34.SP", true);
BENCHMARK_CAPTURE(BM_DetailedStep, AW_34_general, "AW_34.SP", false);
BENCHMARK_CAPTURE(BM_DetailedStep, AW_12_kernel, "AW_12.SP", true);
BENCHMARK_CAPTURE(BM_DetailedStep, AW_12_general, "AW_12.SP", false);

} // namespace
