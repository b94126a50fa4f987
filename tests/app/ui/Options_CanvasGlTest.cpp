// The menu canvas on a real OpenGL driver (headless, Mesa's software renderer): a fill, a
// line clipped at the screen's left edge, and a stretch blit of a small test picture with
// tinted corners over a stretched copy of the same picture, compared with the golden image.
// A picture that differs is kept in the temporary folder for a look and the test names it.
#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkSurface.h"
#include "support/EngineOnGl.h"

#include <gtest/gtest.h>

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
    std::string reason;
    test::EngineOnGl gl;
    if (!gl.Start(kScreenWidth, kScreenHeight, 0xFF000000, {}, &reason))
        GTEST_SKIP() << reason;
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

    test::ExpectMatchesGolden(gl.Shot(), "app/ui/Canvas.png", "Canvas-drawn.png");

    ZelkReleaseSurface(this, picture);
    gOptionsCanvas.Release();
}

} // namespace
} // namespace qorv
