// A frame of the sample movie as the video manager shows it, on a real OpenGL driver
// (headless, Mesa's software renderer): decoded into the menu canvas's movie buffer and drawn
// over the whole screen by the canvas's movie quad, compared with the golden image. A picture
// that differs is kept in the temporary folder for a look and the test names it.
#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "support/EngineOnGl.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

TEST(VidManMovieOnGl, AFrameOfTheSampleMovieFillsTheScreenAsTheGoldenImage)
{
    std::string reason;
    test::EngineOnGl gl;
    if (!gl.Start(640, 480, 0xFF000000, {"MovieFiles"}, &reason))
        GTEST_SKIP() << reason;
    gOptionsCanvas.Create();
    zelkVideo* video = nullptr;
    ASSERT_EQ(ZelkOpenVideo(&video, "MovieFiles\\PreRace.bik", 0, nullptr), 0);

    zelkTexture* frames = gOptionsCanvas.PrepareMovieQuad(video->GetWidth(), video->GetHeight());
    ASSERT_NE(frames, nullptr);
    video->GoToFrame(frames, 25, 0, 0, ZELK_VIDEO_WHOLE);
    gZELK->mGDev->BeginScene();
    EXPECT_EQ(gOptionsCanvas.GetBlitQuad()->Draw(gOptionsCanvas.GetScreenSurface(), nullptr), 0);
    gZELK->mGDev->EndScene();

    test::ExpectMatchesGolden(gl.Shot(), "app/render/MovieFrame.png", "MovieFrame-drawn.png");

    ZelkReleaseVideo(video);
    gOptionsCanvas.Release();
}

} // namespace
} // namespace qorv
