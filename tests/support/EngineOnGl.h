// The graphics engine on a real OpenGL driver (headless, Mesa's software renderer) for pictures
// of 2D drawing: the shipped shaders copied into a temporary folder that becomes the current
// one, a windowed mode of the picture's size and an empty scene whose view clears it to one
// colour. Shot saves the back buffer and reads it back for a golden-image comparison
// (GoldenImage.h).
#pragma once

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "platform/GlGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test
{

// The engine on the driver, its shaders read from the current folder's Shaders, in a windowed
// mode of width x height; null (reported) when it does not start.
inline zelkEngine* StartEngineOnGl(platform::GlGraphicsDriver& driver, int32_t width, int32_t height)
{
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_SHADER_FILES | ZELK_STARTUP_NO_SYSTEM_INFO;
    params.driver = &driver;
    params.SetShaderDirectory(".\\Shaders\\");
    zelkEngine* engine = nullptr;
    EXPECT_EQ(ZelkCreateEngine(&engine, &params), 0);
    if (engine != nullptr)
    {
        EXPECT_EQ(engine->SetVideoMode(0, width, height, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    }
    return engine;
}

class EngineOnGl
{
public:
    // Copies the content files named (paths below content/, kept below the folder) before the
    // engine starts. False (with the reason) without a headless OpenGL driver; failures are
    // reported.
    bool Start(int32_t width, int32_t height, uint32_t clearColour,
               const std::vector<std::string>& contentFiles, std::string* reason)
    {
        namespace fs = std::filesystem;
        platform::EglContext* context = HeadlessGl(reason);
        if (context == nullptr)
            return false;
        const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/";
        fs::copy(content + "Shaders", mFolder / "Shaders", fs::copy_options::recursive);
        for (const std::string& file : contentFiles)
        {
            fs::create_directories(fs::path(mFolder / file).parent_path());
            fs::copy(content + file, mFolder / file, fs::copy_options::recursive);
        }
        mCurrent = std::make_unique<CurrentFolder>(mFolder.Path());
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        mDriver = std::make_unique<platform::GlGraphicsDriver>(*context);
        mEngine = StartEngineOnGl(*mDriver, width, height);
        if (mEngine == nullptr)
            return false;
        EXPECT_EQ(ZelkCreateScene(&mScene), 0);
        zelkView* view = nullptr;
        EXPECT_EQ(mScene->CreateView(&view, "MAINVIEW", 0), 0);
        if (view == nullptr)
            return false;
        view->SetViewport(0.0f, 0.0f, 1.0f, 1.0f, ZELK_VIEW_FRACTIONS);
        view->SetFlags(view->GetFlags() | ZELK_VIEW_CLEAR);
        view->SetClearColor(clearColour);
        view->SetActive(1);
        return true;
    }
    ~EngineOnGl()
    {
        if (mScene != nullptr)
            ZelkDestroyScene(mScene);
        if (mEngine != nullptr)
            ZelkDestroyEngine(&mEngine);
        zelkFileLocator::Reset();
    }

    // The picture of the back buffer as it stands.
    PngImage Shot()
    {
        const std::string shot = mFolder / "shot.bmp";
        EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
        PngImage drawn;
        EXPECT_TRUE(ReadScreenshot(shot, &drawn));
        return drawn;
    }

    TempDir mFolder;
    zelkScene* mScene = nullptr;

private:
    std::unique_ptr<CurrentFolder> mCurrent;
    std::unique_ptr<platform::GlGraphicsDriver> mDriver;
    zelkEngine* mEngine = nullptr;
};

} // namespace test
