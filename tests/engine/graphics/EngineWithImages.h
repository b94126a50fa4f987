// A test fixture that starts the graphics engine on a recording device (or, after Restart with
// ZELK_STARTUP_NULL_DEVICE, on the null device) in a fresh current folder whose image files
// the file locator finds.
#pragma once

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/CurrentFolder.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test
{

class EngineWithImages : public testing::Test
{
protected:
    EngineWithImages() : mCurrent(mDir.Path()) {}

    void SetUp() override
    {
        zelkFileLocator::Reset();
        ZelkSetDeviceFactory(&RecordingDevice::Make);
        Restart(0);
    }
    void TearDown() override
    {
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
            ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), nullptr);
        zelkFileLocator::Reset();
    }

    // Starts the engine again with the start-up flags (on the null device with its flag).
    void Restart(uint32_t flags)
    {
        if (mEngine != nullptr)
            ZelkDestroyEngine(&mEngine);
        zelkEngineParams params;
        params.Init();
        params.flags = flags;
        ASSERT_EQ(ZelkCreateEngine(&mEngine, &params), 0);
        RecordingDevice::Calls().clear();
    }
    RecordingDevice& Device() { return *RecordingDevice::Last(); }

    // Writes a file into the current folder and has the locator find it.
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        mDir.Write(name, ImageBytes(bytes));
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
    }
    void AddDDS(const std::string& name, int32_t width, int32_t height, int32_t format, int32_t mipLevels = 1,
                int32_t faces = 1)
    {
        const std::vector<uint8_t> bytes = ZelkWriteDDS(MakeTestImage(width, height, format, mipLevels, faces));
        ASSERT_FALSE(bytes.empty());
        AddFile(name, bytes);
    }

    static std::string LastError()
    {
        char text[ZELK_LAST_ERROR_SIZE];
        ZelkGetLastError(nullptr, nullptr, text);
        return text;
    }

    TempDir mDir;
    CurrentFolder mCurrent;
    zelkEngine* mEngine = nullptr;
};

// The engine as above with one scene, and the material library emptied around each test.
class EngineWithScene : public EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gMaterialLibrary.Clear(true);
        ASSERT_EQ(ZelkCreateScene(&mScene), 0);
    }
    void TearDown() override
    {
        ZelkDestroyScene(mScene);
        gMaterialLibrary.Clear(true);
        EngineWithImages::TearDown();
    }

    zelkScene* mScene = nullptr;
};

} // namespace test
