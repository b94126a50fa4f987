// The hardware device on the OpenGL driver over a headless EGL context: a mode switch makes
// the device with its default state, and a cleared back buffer saves as a screenshot.
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkImageFile.h"
#include "platform/EglContext.h"
#include "platform/GlGraphicsDriver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace platform;

TEST(zelkDirectXOnGl, AModeSwitchMakesTheDeviceAndTheBackBufferSavesAsAScreenshot)
{
    std::string error;
    std::unique_ptr<EglContext> context = EglContext::Create(&error);
    if (context == nullptr)
        GTEST_SKIP() << "No headless OpenGL: " << error;
    GlGraphicsDriver driver(*context);
    zelkDirectX device(&driver);
    zelkSurfaceData backBuffer;
    device.mScreenSurface = &backBuffer;
    device.EnumerateAdapters(0);
    ASSERT_EQ(device.GetAdapterCount(), 1);
    zelkAdapterData adapter;
    device.SetModeLimits(0, 0, -1, -1);
    ASSERT_EQ(device.EnumerateDisplayModes(&adapter, 0), 0);
    EXPECT_EQ(adapter.GetMode(0)->mWidth, 640);
    device.mWindowed = true;
    device.mModeFormat = ZELK_FORMAT_A8R8G8B8;
    ASSERT_EQ(device.CreateDevice(&adapter, nullptr, 200, 150, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    EXPECT_NE(device.mFlags & ZELK_DEVICE_DEFAULT_STATE, 0u);
    EXPECT_NE(device.GetFeatureBits() & ZELK_DEVICE_DXT1, 0u);
    EXPECT_EQ(device.mShaderLevel, 1032);
    EXPECT_EQ(backBuffer.mWidth, 200);

    ASSERT_EQ(driver.Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0), GRAPHICS_OK);
    test::TempDir folder;
    const std::string shot = folder / "shot.bmp";
    ASSERT_EQ(device.SaveScreenshot(&backBuffer, 0, 0, 0, 0, shot.c_str()), 0);
    std::vector<uint8_t> bytes(std::filesystem::file_size(shot));
    std::FILE* file = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    zelkImage image;
    ASSERT_TRUE(ZelkReadImage(bytes.data(), bytes.size(), image));
    ASSERT_EQ(image.info.width, 200);
    ASSERT_EQ(image.info.height, 150);
    uint32_t pixel = 0;
    std::memcpy(&pixel, image.pixels.data() + (75 * 200 + 100) * 4, 4);
    EXPECT_EQ(pixel & 0x00FFFFFF, 0x204060u);
    device.ReleaseDevice(nullptr);
}

} // namespace
