// The graphics engine on the recording device, run in a benchmark's folder with its UI data on
// the file locator, for the menus' benchmarks; all of it undone when the object goes.
#pragma once

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "support/CurrentFolder.h"
#include "support/RecordingDevice.h"

#include <filesystem>
#include <string>

// The sample font into the UI data of a benchmark's folder.
inline void CopySampleFont(const std::string& root)
{
    std::filesystem::create_directories(root + "/UIData");
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/FTSAMPLE.TGA",
                               root + "/UIData/FTSAMPLE.TGA", std::filesystem::copy_options::overwrite_existing);
}

// The sample font loaded into the manager and a frame of it named name (fonts 1 and 2), which
// the manager owns.
inline qorv::Options_Frame* AddSampleFontFrame(qorv::OptionsScreens& menus, const char* name)
{
    menus.LoadFont("FTSAMPLE");
    auto* frame = new qorv::Options_Frame(&menus);
    frame->SetName(name);
    frame->SetFont1("FTSAMPLE");
    frame->SetFont2("FTSAMPLE");
    menus.GetFrames().Append(frame);
    return frame;
}

class MenuBenchEngine
{
public:
    explicit MenuBenchEngine(const std::string& folder) : mCurrent(folder)
    {
        ZelkSetDeviceFactory(&test::RecordingDevice::Make);
        zelkEngineParams params;
        params.Init();
        ZelkCreateEngine(&mEngine, &params);
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        zelkFileLocator::AddSearchPath("UIData", 0);
    }
    ~MenuBenchEngine()
    {
        zelkFileLocator::Reset();
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        test::RecordingDevice::Calls().clear();
    }
    MenuBenchEngine(const MenuBenchEngine&) = delete;
    MenuBenchEngine& operator=(const MenuBenchEngine&) = delete;

private:
    test::CurrentFolder mCurrent;
    zelkEngine* mEngine = nullptr;
};
