/*
 * Checks which device start-up picks, how the hardware device turns a scene's fog into render
 * states, and what the start of a frame passes on. Each test fills a zelkEngineParams, creates the
 * engine, reaches the device through the global gZELK and destroys the engine again. The recording
 * driver and device keep their calls as text, so the tests compare exact strings after clearing
 * what start-up recorded.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/graphics/zelkDeviceCalls.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

namespace
{

TEST(zelkDeviceChoice, TheStartUpFlagAndTheDriverChooseTheDevice)
{
    platform::RecordingGraphicsDriver driver;
    // Hardware needs both a driver and no null-device flag: the flag wins over a driver that is
    // present, and without a driver the null device is used even with flags 0.
    const struct
    {
        uint32_t flags;
        bool withDriver;
        bool hardware;
    } cases[] = {{0, true, true}, {ZELK_STARTUP_NULL_DEVICE, true, false}, {0, false, false}};
    for (const auto& c : cases)
    {
        zelkEngineParams params;
        params.Init();
        params.flags = c.flags | ZELK_STARTUP_NO_SYSTEM_INFO;
        params.driver = c.withDriver ? &driver : nullptr;
        zelkEngine* engine = nullptr;
        ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
        zelkGraphicsDevice* device = gZELK->mGDev;
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(gZELK->mDirectX != nullptr, c.hardware) << c.flags;
        EXPECT_EQ((device->mFlags & ZELK_DEVICE_NULL) != 0, !c.hardware);
        if (c.hardware)
        {
            EXPECT_EQ(static_cast<zelkGraphicsDevice*>(gZELK->mDirectX), device);
            EXPECT_EQ(gZELK->mDirectX->GetDriver(), &driver);
            EXPECT_EQ(device->mClipping, 1u);
        }
        else
            EXPECT_EQ(device->mTextureFactor, 0xFF000000u);
        EXPECT_EQ(device->GetShaderCount(), 4); // built-in shader sets on either device
        ZelkDestroyEngine(&engine);
        // The next case may expect no hardware device, so a pointer left over from this one would
        // make its check fail.
        EXPECT_EQ(gZELK->mDirectX, nullptr);
    }
}

TEST(zelkDeviceChoice, TheHardwareDeviceFogsByTheScenesFog)
{
    platform::RecordingGraphicsDriver driver;
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NO_SYSTEM_INFO;
    params.driver = &driver;
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    ASSERT_NE(gZELK->mDirectX, nullptr);
    zelkScene scene;
    scene.SetFogColor(255, 0, 0);
    scene.SetFogStart(10.0f);
    scene.SetFogEnd(500.0f);
    scene.SetFogMode(ZELK_FOG_LINEAR);
    driver.Clear();
    EXPECT_EQ(gZELK->mDirectX->SetFog(&scene), 0);
    EXPECT_TRUE(gZELK->mDirectX->mFogEnabled);
    ASSERT_FALSE(driver.Calls().empty());
    // Red 255 sits in bits 16 to 23: 255 * 65536 = 16711680.
    EXPECT_EQ(driver.Calls().front(), "SetRenderState(34,16711680)"); // FOGCOLOR red
    EXPECT_EQ(driver.Calls().back(), "SetRenderState(140,3)");        // linear vertex fog
    scene.SetFogMode(0);
    driver.Clear();
    gZELK->mDirectX->SetFog(&scene);
    // With mode 0 fog is only switched off; colour and range are not sent.
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"SetRenderState(28,0)"}));
    ZelkDestroyEngine(&engine);
}

TEST(zelkDeviceChoice, BeginFrameLeavesItsModeWordBehind)
{
    test::RecordingDevice::Calls().clear();
    ZelkSetDeviceFactory(&test::RecordingDevice::Make);
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NO_SYSTEM_INFO;
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    test::RecordingDevice::Calls().clear();
    EXPECT_EQ(ZelkBeginFrame(engine, 0xDEADBEEF), 0);
    // The empty brackets show that 0xDEADBEEF never reaches the device.
    EXPECT_EQ(test::RecordingDevice::Calls(), (std::vector<std::string>{"BeginFrame()"}));
    ZelkDestroyEngine(&engine);
    ZelkSetDeviceFactory(nullptr);
    EXPECT_EQ(ZelkBeginFrame(nullptr, 0), 0);
}

} // namespace
