// What the program's entry does before the game's life cycle, on a copy's configuration file
// (the process prepared, Config.ini loaded, the dictionary of its language), then the whole
// life cycle on the game object. False, with no life cycle run, when the configuration file
// cannot be loaded.
#pragma once

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/shell/EntryRoutine.h"
#include "app/shell/Game.h"

#include <string>

namespace test
{

inline bool RunProgramLifeCycle(const std::string& configFile)
{
    qorv::PrepareProcess();
    qorv::gConfig.SetFileName(configFile.c_str());
    if (!qorv::gConfig.Load(nullptr))
        return false;
    qorv::gDictionary.SetLanguageColumn(qorv::gConfig.mLanguageIndex);
    qorv::gDictionary.Load(qorv::gConfig.GetFolder(qorv::CONFIG_OPTIONSDIR), nullptr);
    qorv::RunLifeCycle(qorv::gGame);
    return true;
}

} // namespace test
