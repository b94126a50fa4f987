// Files of the sample content that tests copy into folders of their own.
#pragma once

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

} // namespace test
