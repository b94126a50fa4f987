// A test fixture that starts the graphics engine on a recording device and gives it a scene
// from ZelkCreateScene; the engine's release frees the scene.
#pragma once

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

namespace test
{

class EngineOnDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDevice::Calls().clear();
        ZelkSetDeviceFactory(&RecordingDevice::Make);
        zelkEngineParams params;
        params.Init();
        ASSERT_EQ(ZelkCreateEngine(&mEngine, &params), 0);
        ASSERT_EQ(ZelkCreateScene(&mScene), 0);
        RecordingDevice::Calls().clear();
    }
    void TearDown() override
    {
        ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
            ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), nullptr);
    }

    RecordingDevice& Device() { return *RecordingDevice::Last(); }
    zelkInstance* Create(const char* name, uint32_t flags = ZELK_INSTANCE_MOVEABLE)
    {
        zelkInstance* instance = nullptr;
        EXPECT_EQ(mScene->CreateInstance(&instance, name, flags), 0);
        return instance;
    }

    zelkEngine* mEngine = nullptr;
    zelkScene* mScene = nullptr;
};

} // namespace test
