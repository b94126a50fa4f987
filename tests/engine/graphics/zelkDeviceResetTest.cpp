/*
 * Checks that resources come back after the hardware device is lost and reset. The fixture starts
 * the engine over a recording driver, sets a windowed mode and creates a scene; the test then
 * makes a render texture and two particle systems, forces a loss and reads the driver's call list
 * to see what was rebuilt and in which order. Buffers of particle systems are compared by list,
 * since one list gets them back at once and another only later.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/graphics/zelkDeviceCalls.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/RecordedAdapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

using namespace platform;

// The engine on the hardware device over a recording driver, in a windowed mode.
class DeviceReset : public testing::Test
{
protected:
    void SetUp() override
    {
        // The adapter goes in before the engine is created, because start-up reads the adapters
        // and SetVideoMode below names adapter 0.
        driver.adapters = {test::CapableAdapter()};
        zelkEngineParams params;
        params.Init();
        params.flags = ZELK_STARTUP_NO_SYSTEM_INFO;
        params.driver = &driver;
        ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
        ASSERT_NE(gZELK->mDirectX, nullptr);
        ASSERT_EQ(engine->SetVideoMode(0, 640, 480, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 60), 0);
        ASSERT_EQ(ZelkCreateScene(&scene), 0);
    }
    void TearDown() override
    {
        ZelkDestroyEngine(&engine);
        // The reset hooks and the registries are global, so they are emptied here or the next test
        // would inherit them.
        zelkDirectX::sResetHooks = zelkDeviceResetHooks{};
        for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
            ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), nullptr);
    }
    zelkParticleSystem* Particles(const char* material, uint32_t materialFlags, bool secondList)
    {
        zelkParticleParams params;
        params.flags = ZELK_PARTICLE_QUAD;
        std::strcpy(params.name, material);
        params.count = 4;
        params.width = 1.0f;
        params.height = 1.0f;
        params.materialFlags = materialFlags;
        zelkParticleSystem* system = nullptr;
        EXPECT_EQ(scene->CreateParticleSystem(&system, params, secondList), 0);
        return system;
    }
    // Loses the device and lets the next frame reset it.
    int32_t LoseAndReset()
    {
        driver.Answer("Present", {GRAPHICS_DEVICE_LOST});
        driver.cooperativeLevel = GRAPHICS_DEVICE_NOT_RESET;
        const int32_t result = ZelkBeginFrame(nullptr, 0);
        // The level must return to OK, or the following frame would again be told that the device
        // needs a reset. The frame that does the reset gives -2 and the one after it 0.
        driver.cooperativeLevel = GRAPHICS_OK;
        return result;
    }

    RecordingGraphicsDriver driver;
    zelkEngine* engine = nullptr;
    zelkScene* scene = nullptr;
};

TEST_F(DeviceReset, RenderTargetsComeBackBlackAndParticleBuffersByTheirList)
{
    zelkTexture* target = nullptr;
    ASSERT_EQ(ZelkCreateRenderTexture(&target, 64, 64, "MIRROR"), 0);
    ASSERT_NE(gZELK->mDirectX->UpdateTexture(target), 0);
    zelkParticleSystem* opaque = Particles("dust", 0, true);
    // Both systems ask for the second list; the material flag 0x20 is what moves this one on to
    // the second transparent list, as checked below.
    zelkParticleSystem* third = Particles("rain", 0x20, true);
    // A system makes its buffers with its first active particle.
    opaque->ActivateParticle(0);
    third->ActivateParticle(0);
    ASSERT_NE(opaque->mVertexBuffer, nullptr);
    ASSERT_NE(third->mVertexBuffer, nullptr);
    ASSERT_EQ(scene->GetParticleSystem(ZELK_PARTICLES_SECOND_TRANSPARENT, 0), third);
    driver.Clear();
    EXPECT_EQ(LoseAndReset(), -2);
    EXPECT_EQ(ZelkBeginFrame(nullptr, 0), 0);
    // The target was made again and cleared to black, alpha 0, while it was the render target.
    const std::vector<std::string>& calls = driver.Calls();
    const auto reset = std::find(calls.begin(), calls.end(), "Reset(0)");
    ASSERT_NE(reset, calls.end());
    // The match is on the start of the text: a 64 by 64 area tells this target from the 640 by 480
    // window, and the colour must be 0.
    const auto clear = std::find_if(reset, calls.end(), [](const std::string& call)
                                    { return call.rfind("Clear(0,0,64,64," + std::to_string(GCLEAR_TARGET) + ",0,", 0) == 0; });
    ASSERT_NE(clear, calls.end());
    // The search stops at the clear, so a target set only afterwards does not count; find_if then
    // returns clear itself, which the check below rejects.
    const auto targetSet = std::find_if(reset, clear, [](const std::string& call)
                                        { return call.rfind("SetRenderTarget(", 0) == 0 && call != "SetRenderTarget(0)"; });
    EXPECT_NE(targetSet, clear);
    EXPECT_NE(target->mDeviceObjects[3], nullptr);
    // The first two lists' particle systems have their buffers at once, the third's when drawn.
    EXPECT_NE(opaque->mVertexBuffer, nullptr);
    EXPECT_EQ(third->mVertexBuffer, nullptr);
    zelkView* view = nullptr;
    ASSERT_EQ(scene->CreateView(&view, "MAIN", 0), 0);
    third->ActivateParticle(0);
    third->Draw(scene, view);
    EXPECT_NE(third->mVertexBuffer, nullptr);
    ZelkReleaseTexture(nullptr, target);
}

} // namespace
