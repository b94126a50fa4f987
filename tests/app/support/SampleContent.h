// Files of the sample content that tests copy into folders of their own.
#pragma once

#include "app/player/VehMan.h"

#include <filesystem>
#include <fstream>
#include <sstream>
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

// The copied sample game database (content folder given) with its scene's start mode replaced
// by mode ("FormationRollingStart", "FormationStandingStart"); false when the database names
// none to replace.
inline bool SetSampleStartMode(const std::string& folder, const char* mode)
{
    const std::string path = folder + "/GameData/SIM_OFFICIAL.gdb";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string database = text.str();
    const std::string standing = "StartMode = StandingStart";
    const size_t at = database.find(standing);
    if (at == std::string::npos)
        return false;
    database.replace(at, standing.size(), std::string("StartMode = ") + mode);
    std::ofstream(path) << database;
    return true;
}

} // namespace test
