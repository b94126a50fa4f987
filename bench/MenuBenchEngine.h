// The graphics engine on the recording device, run in a benchmark's folder with its UI data on
// the file locator, for the menus' benchmarks; all of it undone when the object goes.
#pragma once

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "support/CurrentFolder.h"
#include "support/RecordingDevice.h"

#include <string>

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
