// Text of a system face on a real OpenGL driver (headless, Mesa's software renderer): a line of
// DejaVu Sans bold italic, one underlined and one struck out, beside a line of the sample bitmap
// font, drawn through the font calls over a cleared view. Compared with its golden image; a
// picture that differs is kept in the temporary folder for a look and the test names it.
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "platform/GlGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include "FaceFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

constexpr int32_t kTextWidth = 360;
constexpr int32_t kTextHeight = 120;

TEST(zelkFontFaceOnGl, FaceTextBesideBitmapTextMatchesTheGoldenImage)
{
    namespace fs = std::filesystem;
    std::string reason;
    platform::EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    test::FaceFonts faces;
    test::TempDir folder;
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content";
    fs::copy(content + "/UIData/Fonts/TvSans_30px.TGA", folder / "TvSans_30px.TGA");
    fs::copy(content + "/Shaders", folder / "Shaders", fs::copy_options::recursive);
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
    ASSERT_EQ(
        engine->SetVideoMode(0, kTextWidth, kTextHeight, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    zelkScene* scene = nullptr;
    ASSERT_EQ(ZelkCreateScene(&scene), 0);
    zelkView* view = nullptr;
    ASSERT_EQ(scene->CreateView(&view, "MAINVIEW", 0), 0);
    view->SetViewport(0.0f, 0.0f, 1.0f, 1.0f, ZELK_VIEW_FRACTIONS);
    view->SetFlags(view->GetFlags() | ZELK_VIEW_CLEAR);
    view->SetClearColor(0xFF304050);
    view->SetActive(1);

    zelkFont* face = nullptr;
    ASSERT_EQ(ZelkCreateFontEx("DejaVu Sans", 20, 700, 0xFFFFFFFF, 0, ZELK_FONT_ITALIC | ZELK_FONT_ALPHA_TEXT,
                               &face),
              0);
    zelkFont* lined = nullptr;
    ASSERT_EQ(ZelkCreateFontEx("DejaVu Sans Bold", 16, 400, 0xFFFFE060, 0,
                               ZELK_FONT_UNDERLINE | ZELK_FONT_ALPHA_TEXT, &lined),
              0);
    zelkFont* bitmap = nullptr;
    ASSERT_EQ(ZelkCreateFont("TvSans_30px.TGA", ZELK_FONT_QUADS | ZELK_FONT_ALPHA_TEXT, &bitmap), 0);
    bitmap->SetColor(0xFFFFFFFF);

    scene->Render(0);
    gZELK->mGDev->BeginScene();
    EXPECT_EQ(face->DrawText("Lap 3/12  Best 1:32.458", 8.0f, 6.0f, nullptr, 0), 0);
    EXPECT_EQ(lined->DrawText("Pit window open", 8.0f, 36.0f, nullptr, 0), 0);
    EXPECT_EQ(bitmap->DrawText("LAP 3/12 BEST 1:32.458", 8.0f, 66.0f, nullptr, 0), 0);
    gZELK->mGDev->EndScene();
    const std::string shot = folder / "shot.bmp";
    EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
    test::PngImage drawn;
    EXPECT_TRUE(test::ReadScreenshot(shot, &drawn));
    test::ExpectMatchesGolden(drawn, "engine/graphics/FaceText.png", "FaceText-drawn.png");

    ZelkReleaseFont(bitmap);
    ZelkReleaseFont(lined);
    ZelkReleaseFont(face);
    ZelkDestroyScene(scene);
    ZelkDestroyEngine(&engine);
    zelkFileLocator::Reset();
}

} // namespace
