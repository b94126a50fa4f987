// The sample team's cars in a fresh season folder: their definitions, engine, damage, gear
// and physical model files, and the sample tyre brand loaded.
#pragma once

#include "app/core/Config.h"
#include "app/support/DataFolderFixture.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/Vehicle.h"

#include <filesystem>
#include <string>

namespace test
{

class SampleCarFixture : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        mSavedLog = qorv::gConfig.GetFolder(qorv::CONFIG_LOGDIR);
        qorv::gConfig.SetFolder(qorv::CONFIG_LOGDIR, (mDir.Path() + "/").c_str());
        std::filesystem::create_directories(mDir.Path() + "/GameData");
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Teams",
                              mDir.Path() + "/GameData/Teams", std::filesystem::copy_options::recursive);
        qorv::gTireMan.LoadBrands();
    }
    void TearDown() override
    {
        qorv::gTireMan.Clear();
        qorv::gConfig.SetFolder(qorv::CONFIG_LOGDIR, mSavedLog.c_str());
        DataFolderFixture::TearDown();
    }

    // The game's path of a file of the sample team's folder.
    std::string CarFile(const char* name) const
    {
        return Season() + "Teams\\KVLS_2006\\Aurel\\Aurel_Works\\" + name;
    }
    // Reads a sample definition and sets vehicle up from it with the control given.
    void SetUpCar(qorv::Vehicle& vehicle, const char* definition, int32_t control = qorv::CONTROL_AI)
    {
        ASSERT_EQ(0,
                  qorv::LoadVehicleFile(mLoad, CarFile(definition).c_str(), mSetup, qorv::VEHFILE_VEHICLE));
        vehicle.SetControl(control, false);
        vehicle.SetUpFromDefinition(mSetup, mLoad);
        vehicle.RebuildAITables(false);
    }

    qorv::VehicleLoadData mLoad;
    qorv::VehicleSetup mSetup;
    std::string mSavedLog;
};

} // namespace test
