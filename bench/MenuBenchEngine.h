// The graphics engine on the recording device, run in a benchmark's folder with its UI data on
// the file locator, for the menus' benchmarks; all of it undone when the object goes.
#pragma once

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "support/CurrentFolder.h"
#include "support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

// The sample font copied into the benchmark folder's "UIData".
inline void CopySampleMenuFont(const std::string& root)
{
    std::filesystem::create_directories(root + "/UIData");
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/FTSAMPLE.TGA",
                               root + "/UIData/FTSAMPLE.TGA", std::filesystem::copy_options::overwrite_existing);
}

// A manager with the sample font loaded and a frame named name whose fonts are that font (the
// manager owns the frame).
inline std::unique_ptr<qorv::OptionsScreens> MakeSampleFontMenus(const char* name, qorv::Options_Frame*& frame)
{
    auto menus = std::make_unique<qorv::OptionsScreens>();
    menus->LoadFont("FTSAMPLE");
    frame = new qorv::Options_Frame(menus.get());
    frame->SetName(name);
    frame->SetFont1("FTSAMPLE");
    frame->SetFont2("FTSAMPLE");
    menus->GetFrames().Append(frame);
    return menus;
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

// A list gizmo of the menus at (96, 120) to (496, 424) with the sample font's frame "LIST", over
// a benchmark's folder on the recording device. Fill it, then Begin lays it out and opens the
// scene its drawing goes into; the scene is closed and the list emptied when the object goes.
template <class List> class ListBenchScene
{
public:
    explicit ListBenchScene(const std::string& folder) : mEngine(folder)
    {
        mMenus = MakeSampleFontMenus("LIST", mFrame);
        mList.mParentOptionsScreens = mMenus.get();
        mList.SetRect(120, 424, 96, 496);
        mList.AttachFrame(mFrame);
    }
    ~ListBenchScene()
    {
        if (mBegun)
            gZELK->mGDev->EndScene();
        mList.RemoveAllItems();
        mMenus->FreeAll();
        mMenus.reset();
    }
    ListBenchScene(const ListBenchScene&) = delete;
    ListBenchScene& operator=(const ListBenchScene&) = delete;

    void Begin()
    {
        mList.UpdateLayout();
        gZELK->mGDev->BeginScene();
        mBegun = true;
    }
    // The list drawn as a frame draws it; what the recording device kept of it dropped.
    void Draw()
    {
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        mList.DrawContents(top, bottom, left, right);
        benchmark::DoNotOptimize(bottom);
        test::RecordingDevice::Calls().clear();
        if (test::RecordingDevice* device = test::RecordingDevice::Last())
            device->drawnPrimitiveBatches.clear();
    }

    MenuBenchEngine mEngine;
    std::unique_ptr<qorv::OptionsScreens> mMenus;
    qorv::Options_Frame* mFrame = nullptr;
    List mList;
    bool mBegun = false;
};
