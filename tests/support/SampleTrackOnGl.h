// The sample circuit's track scene on a real OpenGL driver (Mesa's software renderer, headless),
// loaded as a session loads it from copies of its folder and the shipped shaders in a temporary
// folder, into a 200 x 150 picture; its main view looks from a point at another. Shot renders the
// scene and reads the screenshot back for a golden-image comparison (GoldenImage.h).
#pragma once

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "platform/GlGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/EngineOnGl.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test
{

class SampleTrackOnGl
{
public:
    // False (with the reason) without a headless OpenGL driver; failures are reported.
    bool Start(std::string* reason)
    {
        namespace fs = std::filesystem;
        platform::EglContext* context = HeadlessGl(reason);
        if (context == nullptr)
            return false;
        const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content";
        fs::copy(content + "/GameData/Locations/Eastmoor", mFolder / "Eastmoor", fs::copy_options::recursive);
        fs::copy(content + "/Shaders", mFolder / "Shaders", fs::copy_options::recursive);
        mCurrent = std::make_unique<CurrentFolder>(mFolder.Path());
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        mDriver = std::make_unique<platform::GlGraphicsDriver>(*context);
        mEngine = StartEngineOnGl(*mDriver, 200, 150);
        if (mEngine == nullptr)
            return false;
        // The track as a session loads it, its meshes and textures from the archive beside it.
        zelkFileLocator::AddSearchPath("Eastmoor", 1);
        EXPECT_EQ(ZelkCreateScene(&mScene), 0);
        EXPECT_EQ(mScene->LoadSceneFile("Eastmoor\\2006_Eastmoor.trk", 0x200200), 0);
        mView = mScene->FindView("MAINVIEW", nullptr);
        EXPECT_NE(mView, nullptr);
        return mView != nullptr;
    }
    ~SampleTrackOnGl()
    {
        if (mScene != nullptr)
            ZelkDestroyScene(mScene);
        gMaterialLibrary.Clear(true);
        if (mEngine != nullptr)
            ZelkDestroyEngine(&mEngine);
        zelkFileLocator::Reset();
    }

    void LookFrom(const Vector3& eye, const Vector3& target)
    {
        Vector3 forward = target - eye;
        forward.Normalize();
        Vector3 right{forward.z, 0.0f, -forward.x};
        right.Normalize();
        const Vector3 up{forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                         forward.x * right.y - forward.y * right.x};
        mView->SetAxes(right, up, forward, eye);
        mView->SetActive(1);
    }
    // The scene rendered and its screenshot read back; false when it could not be.
    bool Shot(PngImage* drawn)
    {
        mScene->Render(0);
        const std::string shot = mFolder / "shot.bmp";
        EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
        return ReadScreenshot(shot, drawn);
    }

    zelkScene* Scene() const { return mScene; }
    zelkView* MainView() const { return mView; }

private:
    TempDir mFolder;
    std::unique_ptr<CurrentFolder> mCurrent;
    std::unique_ptr<platform::GlGraphicsDriver> mDriver;
    zelkEngine* mEngine = nullptr;
    zelkScene* mScene = nullptr;
    zelkView* mView = nullptr;
};

} // namespace test
