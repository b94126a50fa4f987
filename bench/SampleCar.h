// The sample content's season folder, read in place by benchmarks of the sample cars, with
// the sample tyre brands loaded, and the sample team's definitions.
#pragma once

#include "app/core/Config.h"
#include "app/vehicle/TireManager.h"
#include "app/vehicle/VehLoadParser.h"

#include <string>

namespace bench
{

inline void UseSampleSeason()
{
    qorv::gConfig.SetFolder(qorv::CONFIG_SEASONDIR,
                            (std::string(CHICANE_SOURCE_DIR) + "/content/GameData\\").c_str());
    qorv::gConfig.SetFolder(qorv::CONFIG_VEHICLESDIR, "Teams\\");
    qorv::gTireMan.LoadBrands();
}

// Reads the definition of the sample team's folder named, for example "AW_34.HDC".
inline void LoadSampleCar(const char* name, qorv::VehicleLoadData& load, qorv::VehicleSetup& setup)
{
    const std::string path = std::string(qorv::gConfig.GetFolder(qorv::CONFIG_SEASONDIR)) +
                             "Teams\\KVLS_2006\\Aurel\\Aurel_Works\\" + name;
    qorv::LoadVehicleFile(load, path.c_str(), setup, qorv::VEHFILE_VEHICLE);
}

} // namespace bench
