// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content, played by a MenuScript through the input layer: a fixture that copies the
// content into a folder of the test's own with the test's profile, runs the program's entry
// steps and its life cycle there, and puts the input and the file locator back afterwards.
// Header-only.
#pragma once

#include "app/support/MenuScript.h"

#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/input/HWInput.h"
#include "app/shell/EntryRoutine.h"
#include "app/shell/Game.h"
#include "app/shell/SharedMemory.h"
#include "engine/graphics/zelkFileLocator.h"
#include "platform/ScriptedInputDevices.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace test
{

class ScriptedProgramRun : public ::testing::Test
{
protected:
    // The copy with the profile file (a path below the copy, and its lines), the working folder
    // in it, and the script on the devices.
    void StartIn(const std::string& profile, const std::string& profileLines)
    {
        namespace fs = std::filesystem;
        fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content", mDir.Path(), fs::copy_options::recursive);
        fs::remove(mDir / "UserData/Log/trace.txt");
        mDir.Write(profile, profileLines);
        mCurrent = std::make_unique<CurrentFolder>(mDir.Path());
        // A telemetry block of the run's own: other games may run beside the test.
        qorv::gSharedMemory.ParseCommandLine(
            qorv::CommandLine(("telemetry=/qvf2-" + fs::path(mDir.Path()).filename().string()).c_str()));
        zelkFileLocator::Reset();
        qorv::gHWInput.SetDevices(&mDevices);
        mScript.Attach(mDevices);
    }
    void TearDown() override
    {
        qorv::gHWInput.SetDevices(nullptr);
        zelkFileLocator::Reset();
        mCurrent.reset();
    }
    // What the program's entry does before the life cycle, on the copy's configuration, then the
    // life cycle until the script's end closes it; the processor seconds it took (-1 when
    // Config.ini does not load). The cipher stays for the test to read the profile with.
    double RunProgram()
    {
        const std::clock_t start = std::clock();
        qorv::PrepareProcess();
        qorv::gConfig.SetFileName((mDir / "Config.ini").c_str());
        if (!qorv::gConfig.Load(nullptr))
            return -1.0;
        qorv::gDictionary.SetLanguageColumn(qorv::gConfig.mLanguageIndex);
        qorv::gDictionary.Load(qorv::gConfig.GetFolder(qorv::CONFIG_OPTIONSDIR), nullptr);
        qorv::RunLifeCycle(qorv::gGame);
        return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }

    TempDir mDir;
    std::unique_ptr<CurrentFolder> mCurrent;
    qorv::ScriptedInputDevices mDevices;
    MenuScript mScript;
};

} // namespace test
