// Files of the sample content that tests copy into folders of their own.
#pragma once

#include "app/player/VehMan.h"

#include <filesystem>
#include <string>

namespace test
{

// The sample difficulty database, which every profile load reads from the season folder.
inline void CopySampleDifficultyDatabase(const std::filesystem::path& seasonFolder)
{
    std::filesystem::create_directories(seasonFolder);
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Settings.DDB",
                               seasonFolder / "Settings.DDB",
                               std::filesystem::copy_options::overwrite_existing);
}

// The loaded car of that number; null when the vehicle list has none.
inline const qorv::VehData* SampleCar(const char* number)
{
    for (int32_t i = 0; i < qorv::gVehMan.NumVehicles(); ++i)
        if (std::string(qorv::gVehMan.GetVehicle(i)->mNumber) == number)
            return qorv::gVehMan.GetVehicle(i);
    return nullptr;
}

} // namespace test
