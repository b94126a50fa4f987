// The menu canvas on a real OpenGL driver (headless, Mesa's software renderer): a fill, a
// line clipped at the screen's left edge, and a stretch blit of a small test picture with
// tinted corners over a stretched copy of the same picture, compared with the golden image.
// A picture that differs is kept in the temporary folder for a look and the test names it.
#include "app/ui/Options_Canvas.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkSurface.h"
#include "platform/GlGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;

// 32 x 16 pixels: red rising to the right, green downwards, a white frame.
zelkSurface* MakeTestPicture(const void* owner)
{
    constexpr int32_t kWidth = 32;
    constexpr int32_t kHeight = 16;
    zelkSurface* picture = nullptr;
    if (ZelkCreateBlankSurface(owner, &picture, kWidth, kHeight, ZELK_FORMAT_A8R8G8B8) != 0 || picture == nullptr)
        return nullptr;
    auto* pixels = static_cast<uint32_t*>(picture->Lock(0, 0, 0));
    if (pixels == nullptr)
        return nullptr;
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
            const uint32_t red = static_cast<uint32_t>(x * 255 / (kWidth - 1));
            const uint32_t green = static_cast<uint32_t>(y * 255 / (kHeight - 1));
            pixels[y * kWidth + x] = edge ? 0xFFFFFFFFu : 0xFF000040u | red << 16 | green << 8;
        }
    }
    picture->Unlock(0, 0, 0);
    return picture;
}

TEST(OptionsCanvasOnGl, AFillAClippedLineAndAStretchBlitMatchTheGoldenImage)
{
    namespace fs = std::filesystem;
    std::string reason;
    platform::EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    test::TempDir folder;
    fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content/Shaders", folder / "Shaders", fs::copy_options::recursive);
    const test::CurrentFolder current(folder.Path());
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    platform::GlGraphicsDriver driver(*context);
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_SHADER_FILES | ZELK_STARTUP_NO_SYSTEM_INFO;
    params.driver = &driver;
    params.SetShaderDirectory(".\\Shaders\\");
    zelkEngine* engine = nullptr;
    ASSERT_EQ(ZelkCreateEngine(&engine, &params), 0);
    ASSERT_EQ(engine->SetVideoMode(0, kScreenWidth, kScreenHeight, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    gOptionsCanvas.Create();
    ASSERT_NE(gOptionsCanvas.GetBlitQuad(), nullptr);
    zelkSurface* picture = MakeTestPicture(this);
    ASSERT_NE(picture, nullptr);

    zelkSurface* screen = gOptionsCanvas.GetScreenSurface();
    gZELK->mGDev->BeginScene();
    gOptionsCanvas.FillRect(screen, 0, 0, kScreenWidth, kScreenHeight, 0xFF0A0402);
    gOptionsCanvas.FillRect(screen, 40, 30, 200, 120, 0xFF2050A0);
    gOptionsCanvas.DrawLine(-100, 400, 300, 200, 0xFFFFE000, screen);
    gOptionsCanvas.StretchBlit(picture, 0, 0, 32, 16, screen, 300, 60, 256, 128, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                               0xFFFFFFFF);
    // The picture's inner part, tinted: its corners red, green, blue and white.
    gOptionsCanvas.StretchBlit(picture, 4, 2, 24, 12, screen, 360, 280, 192, 96, 0xFFFF8080, 0xFF80FF80, 0xFF8080FF,
                               0xFFFFFFFF);
    gZELK->mGDev->EndScene();

    const std::string shot = folder / "shot.bmp";
    EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
    test::PngImage drawn;
    EXPECT_TRUE(test::ReadScreenshot(shot, &drawn));
    test::ExpectMatchesGolden(drawn, "app/ui/Canvas.png", "Canvas-drawn.png");

    ZelkReleaseSurface(this, picture);
    gOptionsCanvas.Release();
    ZelkDestroyEngine(&engine);
    zelkFileLocator::Reset();
}

} // namespace
} // namespace qorv
