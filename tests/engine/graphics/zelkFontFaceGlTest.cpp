// Text of a system face on a real OpenGL driver (headless, Mesa's software renderer): a line of
// DejaVu Sans bold italic and an underlined one of the fallback face (no family is named "DejaVu
// Sans Bold"), beside a line of the sample bitmap font, drawn through the font calls over a
// cleared view. Compared with its golden image; a
// picture that differs is kept in the temporary folder for a look and the test names it.
#include "engine/graphics/zelkFont.h"
#include "support/EngineOnGl.h"

#include "support/FaceFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int32_t kTextWidth = 360;
constexpr int32_t kTextHeight = 120;

TEST(zelkFontFaceOnGl, FaceTextBesideBitmapTextMatchesTheGoldenImage)
{
    test::FaceFonts faces;
    test::EngineOnGl gl;
    std::string reason;
    if (!gl.Start(kTextWidth, kTextHeight, 0xFF304050, {"UIData/Fonts/TvSans_30px.TGA"}, &reason))
    {
        if (!reason.empty())
            GTEST_SKIP() << reason;
        return;
    }
    zelkFont* face = nullptr;
    ASSERT_EQ(ZelkCreateFontEx("DejaVu Sans", 20, 700, 0xFFFFFFFF, 0, ZELK_FONT_ITALIC | ZELK_FONT_ALPHA_TEXT,
                               &face),
              0);
    zelkFont* lined = nullptr;
    ASSERT_EQ(ZelkCreateFontEx("DejaVu Sans Bold", 16, 400, 0xFFFFE060, 0,
                               ZELK_FONT_UNDERLINE | ZELK_FONT_ALPHA_TEXT, &lined),
              0);
    zelkFont* bitmap = nullptr;
    ASSERT_EQ(
        ZelkCreateFont("UIData\\Fonts\\TvSans_30px.TGA", ZELK_FONT_QUADS | ZELK_FONT_ALPHA_TEXT, &bitmap), 0);
    bitmap->SetColor(0xFFFFFFFF);

    gl.mScene->Render(0);
    gZELK->mGDev->BeginScene();
    EXPECT_EQ(face->DrawText("Lap 3/12  Best 1:32.458", 8.0f, 6.0f, nullptr, 0), 0);
    EXPECT_EQ(lined->DrawText("Pit window open", 8.0f, 36.0f, nullptr, 0), 0);
    EXPECT_EQ(bitmap->DrawText("LAP 3/12 BEST 1:32.458", 8.0f, 66.0f, nullptr, 0), 0);
    gZELK->mGDev->EndScene();
    test::ExpectMatchesGolden(gl.Shot(), "engine/graphics/FaceText.png", "FaceText-drawn.png");
    ZelkReleaseFont(bitmap);
    ZelkReleaseFont(lined);
    ZelkReleaseFont(face);
}

} // namespace
