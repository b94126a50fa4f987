// A frame of the sample movie as the video manager shows it, on a real OpenGL driver
// (headless, Mesa's software renderer): decoded into the menu canvas's movie buffer and drawn
// over the whole screen by the canvas's movie quad, compared with the golden image. A picture
// that differs is kept in the temporary folder for a look and the test names it.
#include "app/ui/Options_Canvas.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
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

TEST(VidManMovieOnGl, AFrameOfTheSampleMovieFillsTheScreenAsTheGoldenImage)
{
    namespace fs = std::filesystem;
    std::string reason;
    platform::EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    test::TempDir folder;
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content";
    fs::copy(content + "/Shaders", folder / "Shaders", fs::copy_options::recursive);
    fs::create_directories(folder / "MovieFiles");
    fs::copy_file(content + "/MovieFiles/PreRace.bik", folder / "MovieFiles/PreRace.bik");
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
    ASSERT_EQ(engine->SetVideoMode(0, 640, 480, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    gOptionsCanvas.Create();
    zelkVideo* video = nullptr;
    ASSERT_EQ(ZelkOpenVideo(&video, "MovieFiles\\PreRace.bik", 0, nullptr), 0);

    zelkTexture* frames = gOptionsCanvas.PrepareMovieQuad(video->GetWidth(), video->GetHeight());
    ASSERT_NE(frames, nullptr);
    video->GoToFrame(frames, 25, 0, 0, ZELK_VIDEO_WHOLE);
    gZELK->mGDev->BeginScene();
    EXPECT_EQ(gOptionsCanvas.GetBlitQuad()->Draw(gOptionsCanvas.GetScreenSurface(), nullptr), 0);
    gZELK->mGDev->EndScene();

    const std::string shot = folder / "shot.bmp";
    EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
    test::PngImage drawn;
    EXPECT_TRUE(test::ReadScreenshot(shot, &drawn));
    test::ExpectMatchesGolden(drawn, "app/render/MovieFrame.png", "MovieFrame-drawn.png");

    ZelkReleaseVideo(video);
    gOptionsCanvas.Release();
    ZelkDestroyEngine(&engine);
    zelkFileLocator::Reset();
}

} // namespace
} // namespace qorv
