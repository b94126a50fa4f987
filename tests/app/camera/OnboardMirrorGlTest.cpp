// The rear-view mirror in the cockpit of the player's car on the sample circuit's grid, drawn
// on a real OpenGL driver (headless, Mesa's software renderer) through the game's own frame:
// the mirror view draws the cars behind into the cockpit's "MIRROR.BMP", which the mirror's
// mesh shows reversed as a mirror does. Compared with its golden image; a picture that
// differs is kept in the temporary folder for a look and the test names it.
#include "app/support/SampleRace.h"

#include "app/camera/CamMan.h"
#include "app/camera/OnboardCameraManager.h"
#include "app/render/Render.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkView.h"
#include "platform/GlGraphicsDriver.h"
#include "support/GoldenImage.h"
#include "support/HeadlessGl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// One frame's view work: the cameras, then the scene drawn.
void DrawFrame()
{
    gVidMan.BeginScene();
    gCamMan.Update();
    gRender.Update();
    gVidMan.EndScene();
}

TEST(OnboardMirrorOnGl, TheCockpitsMirrorShowsTheCarsBehind)
{
    std::string reason;
    platform::EglContext* context = test::HeadlessGl(&reason);
    if (context == nullptr)
        GTEST_SKIP() << reason;
    platform::GlGraphicsDriver driver(*context);
    test::TempDir dir;
    test::SampleRace race;
    race.mGraphicsDriver = &driver;
    ASSERT_TRUE(race.Start(dir.Path() + "/content", 4)) << race.Error();
    race.RestartAndGoGreen(1);
    gCamMan.ViewPlayerVehicle();
    gCamMan.ForceCockpitCamera();
    DrawFrame();
    gVidMan.BeginFrame(false);
    // The mirror is made on the first frame and drawn into from the next.
    const OnboardCameraManager& onboard = *gCamMan.GetOnboard();
    ASSERT_NE(onboard.GetMirrorView(), nullptr);
    EXPECT_NE(onboard.GetMirrorSurface(), nullptr) << "the cockpit's mirror texture";
    DrawFrame();
    const std::string shot = dir / "shot.bmp";
    EXPECT_EQ(gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()), 0);
    test::PngImage drawn;
    ASSERT_TRUE(test::ReadScreenshot(shot, &drawn));
    test::ExpectMatchesGolden(drawn, "app/camera/CockpitMirror.png", "CockpitMirror-drawn.png");
}

} // namespace
} // namespace qorv
