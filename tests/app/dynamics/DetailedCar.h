// A detailed car on a slot for the vehicle dynamics' tests: the sample cars' physical models
// copied into a temporary folder, a definition and a setup that give every value the set-up
// needs, and the slot's wheels where the model has them.
#pragma once

#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/shell/Options.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/physics/ModelFiles.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test
{

class DetailedCar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mHalfRate = qorv::gPlrFile.DRIVEAIDS_half_rate.Get();
        mFailureRate = qorv::gPlrFile.MECHFAIL_rate[qorv::SETTING_CURRENT].Get();
        qorv::gHDVehicle.Clear();
        mSlot = &qorv::gSlots[0];
        mSetup = std::make_unique<qorv::VehicleSetup>();
        mLoad = std::make_unique<qorv::VehicleLoadData>();
        FillDefinition(*mLoad);
        FillSetup(*mSetup);
        PlaceSlotWheels(kWheelX, kWheelX, kWheelZ);
        mDir.Write("Season/Teams/Kestrel.tyr", TempDir::Read(SampleTireBrandFile()));
        LoadTireBrands(mDir.Path() + "/Season/");
    }

    void TearDown() override
    {
        qorv::gHDVehicle.Clear();
        qorv::gTireMan.Clear();
        // The model's steps ask the slot's sound set for sounds (shifts, rev limiter).
        mSlot->mVehicle.mSound.StopAllSounds();
        qorv::gPlrFile.DRIVEAIDS_half_rate.Set(mHalfRate);
        qorv::gPlrFile.MECHFAIL_rate[qorv::SETTING_CURRENT].Set(mFailureRate);
        qorv::gSimClock.mTimeScale = 1.0;
        qorv::gOptions.SetMenuMode(false);
    }

    void PlaceSlotWheels(double left, double right, double z)
    {
        PlaceWheels(mSlot->mVehicle, left, right, z);
    }

    // The sample car's model in the temporary folder.
    std::string SampleModel(const char* file) { return CopySampleModel(mDir, file); }

    // Binds, instances and sets up the parameters of the given model file; 0 or -1.
    int32_t Build(const std::string& modelPath)
    {
        qorv::HDVehicle& hd = qorv::gHDVehicle;
        hd.Clear();
        hd.mSlot = mSlot;
        hd.mHalfRate = qorv::gPlrFile.DRIVEAIDS_half_rate.Get();
        hd.mStepTime = 1.0 / (qorv::HDVehicle::kStepsPerSecond >> hd.mHalfRate);
        mLoad->physicalModelFile = modelPath.c_str();
        return hd.SetupModel(*mSetup, *mLoad, mDir.Path().c_str());
    }

    TempDir mDir;
    BoxProbe mBoxes;
    qorv::Slot* mSlot = nullptr;
    std::unique_ptr<qorv::VehicleSetup> mSetup;
    std::unique_ptr<qorv::VehicleLoadData> mLoad;

private:
    int32_t mHalfRate = 0;
    int32_t mFailureRate = 1;
};

} // namespace test
