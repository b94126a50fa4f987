// The hardware device on the OpenGL driver over a headless EGL context: a mode switch makes
// the device with its default state, and a cleared back buffer saves as a screenshot.
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkLastError.h"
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

// The device on the OpenGL driver of a headless context; Make switches it into a window's mode
// on the headless adapter with a back buffer of width x height.
class zelkDirectXOnGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        context = EglContext::Create(&error);
        if (context == nullptr)
            GTEST_SKIP() << "No headless OpenGL: " << error;
        driver = std::make_unique<GlGraphicsDriver>(*context);
        device = std::make_unique<zelkDirectX>(driver.get());
    }
    void TearDown() override
    {
        if (device != nullptr)
            device->ReleaseDevice(nullptr);
    }
    void Make(int32_t width, int32_t height)
    {
        device->mScreenSurface = &backBuffer;
        device->EnumerateAdapters(0);
        device->SetModeLimits(0, 0, -1, -1);
        ASSERT_EQ(device->EnumerateDisplayModes(&adapter, 0), 0);
        device->mWindowed = true;
        device->mModeFormat = ZELK_FORMAT_A8R8G8B8;
        ASSERT_EQ(
            device->CreateDevice(&adapter, nullptr, width, height, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    }

    std::unique_ptr<EglContext> context;
    std::unique_ptr<GlGraphicsDriver> driver;
    std::unique_ptr<zelkDirectX> device;
    zelkSurfaceData backBuffer;
    zelkAdapterData adapter;
};

TEST_F(zelkDirectXOnGl, AModeSwitchMakesTheDeviceAndTheBackBufferSavesAsAScreenshot)
{
    ASSERT_NO_FATAL_FAILURE(Make(200, 150));
    EXPECT_EQ(device->GetAdapterCount(), 1);
    EXPECT_EQ(adapter.GetMode(0)->mWidth, 640);
    EXPECT_NE(device->mFlags & ZELK_DEVICE_DEFAULT_STATE, 0u);
    EXPECT_NE(device->GetFeatureBits() & ZELK_DEVICE_DXT1, 0u);
    EXPECT_EQ(device->mShaderLevel, 1032);
    EXPECT_EQ(backBuffer.mWidth, 200);

    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET | GCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0), GRAPHICS_OK);
    test::TempDir folder;
    const std::string shot = folder / "shot.bmp";
    ASSERT_EQ(device->SaveScreenshot(&backBuffer, 0, 0, 0, 0, shot.c_str()), 0);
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
}

TEST_F(zelkDirectXOnGl, ColourFillsAndCopiesReachARenderTargetAndComeBackToMemory)
{
    ASSERT_NO_FATAL_FAILURE(Make(32, 32));

    zelkSurfaceData target;
    target.mWidth = target.mHeight = 8;
    target.mFormat = ZELK_FORMAT_A8R8G8B8;
    target.mFlags = ZELK_SURFACE_VIDEO_TEXTURE | ZELK_SURFACE_RENDER_TARGET | 0x40000;
    ASSERT_EQ(device->CreateSurfaceObjects(&target, 0), 0);
    zelkSurfaceData memory;
    memory.mWidth = memory.mHeight = 8;
    memory.mFormat = ZELK_FORMAT_A8R8G8B8;
    memory.mFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    ASSERT_EQ(device->CreateSurfaceObjects(&memory, 0), 0);

    // The whole target red, then a rectangle reaching past its corner green: only the part
    // inside is filled. The back buffer stays the target.
    ASSERT_EQ(device->ColorFill(&target, 0, 0, 8, 8, 0xFFFF0000), 0);
    ASSERT_EQ(device->ColorFill(&target, 6, 6, 4, 4, 0xFF00FF00), 0);
    EXPECT_NE(target.mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    ASSERT_EQ(device->CopySurface(&target, 0, &memory, 0, 0), 0);
    const auto* pixels = static_cast<const uint32_t*>(device->LockSurface(&memory, 0, 0, 0));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[5 * 8 + 5], 0xFFFF0000u);
    EXPECT_EQ(pixels[6 * 8 + 6], 0xFF00FF00u);
    EXPECT_EQ(pixels[7 * 8 + 7], 0xFF00FF00u);
    device->UnlockSurface(&memory, 0, 0);
    ASSERT_EQ(driver->Clear(nullptr, GCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), GRAPHICS_OK);
    std::vector<uint32_t> back(32 * 32);
    ASSERT_EQ(driver->GetRenderTargetData(0, back.data(), 32 * 4), GRAPHICS_OK);
    EXPECT_EQ(back[0], 0xFF0000FFu);

    EXPECT_EQ(device->ReleaseSurfaceObjects(&target), 0);
    EXPECT_EQ(device->ReleaseSurfaceObjects(&memory), 0);
}

TEST_F(zelkDirectXOnGl, CubeMapsAreReportedMissingAndTheirFillFails)
{
    ASSERT_NO_FATAL_FAILURE(Make(32, 32));
    // The driver makes no cube or volume textures, so none are offered.
    EXPECT_EQ(device->SupportsCubeMaps(), 0);
    EXPECT_EQ(device->mFlags & (ZELK_DEVICE_CUBEMAPS | ZELK_DEVICE_MIP_CUBEMAPS | ZELK_DEVICE_MIP_VOLUMES), 0u);

    // The cube normalizer's map: its fill fails, and says so, rather than succeed with nothing
    // written.
    zelkSurfaceData cube;
    cube.mWidth = cube.mHeight = 256;
    cube.mFormat = ZELK_FORMAT_A8R8G8B8;
    cube.mFlags = ZELK_SURFACE_CUBE | ZELK_SURFACE_SYSTEM_TEXTURE;
    ASSERT_EQ(device->CreateSurfaceObjects(&cube, 0), 0);
    EXPECT_EQ(device->FillCubeTexture(&cube), -1);
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Cube textures are not supported by this device");
    EXPECT_EQ(device->ReleaseSurfaceObjects(&cube), 0);
}

} // namespace
