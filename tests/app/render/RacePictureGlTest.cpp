// The sample race as a player sees it, on a real OpenGL driver (headless, Mesa's software
// renderer): the cockpit and the trackside television cameras at the start and in a bend, the
// track and the cars lit by the sun under the sky, in the fog. Each picture, halved, is compared
// with its golden image; a picture that differs is kept in the temporary folder for a look and
// the test names it. With CHICANE_PICTURES_DIR set the pictures are also written there whole
// (scripts/make-pictures makes the documentation's screenshots so).
#include "app/camera/CamMan.h"
#include "app/render/FrameRateCounter.h"
#include "app/support/SampleRaceOnGl.h"
#include "platform/FontFace.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

using namespace qorv;

void Keep(const test::PngImage& picture, const char* name)
{
    const char* folder = std::getenv("CHICANE_PICTURES_DIR");
    if (folder != nullptr && folder[0] != '\0')
    {
        EXPECT_TRUE(test::WritePng(std::string(folder) + "/" + name + ".png", picture)) << name;
    }
}

void Check(const test::PngImage& picture, const char* name)
{
    ASSERT_GT(picture.width, 0u) << name;
    Keep(picture, name);
    test::ExpectMatchesGolden(test::SampleRaceOnGl::Halved(picture), std::string("app/render/") + name + ".png",
                              std::string(name) + "-drawn.png");
}

TEST(RacePictureOnGl, TheCockpitAndTheTelevisionCamerasAtTheStartAndInABend)
{
    test::TempDir dir;
    test::SampleRaceOnGl gl;
    std::string reason;
    if (!gl.Start(dir / "game", 4, &reason))
    {
        if (!reason.empty())
        {
            GTEST_SKIP() << reason;
        }
        FAIL() << gl.Race().Error();
    }
    // On the grid at the green light: the player's car on pole, the field behind it.
    gl.Race().RestartAndGoGreen(1);
    Check(gl.Draw(0, VCAM_COCKPIT), "RaceStartCockpit");
    // The frame-rate counter's face is the sample's own, found on the options folder as a
    // session's first update sets the counter up.
    FrameRateCounter counter;
    counter.Setup();
    EXPECT_TRUE(counter.IsEnabled());
    counter.Release();
    platform::FontFace face;
    std::string why;
    EXPECT_TRUE(face.Open("FTFRAMERATE", {}, why)) << why;
    EXPECT_FALSE(face.FellBack()) << face.GetFile();
    Check(gl.Draw(1, VCAM_TRACKING), "RaceStartTelevision");
    // Into the first bend at the end of the straight.
    gl.Race().Run(24.0);
    Check(gl.Draw(0, VCAM_COCKPIT), "RaceBendCockpit");
    Check(gl.Draw(0, VCAM_TRACKING), "RaceBendTelevision");
    // The chase camera swings round behind the car within a second.
    Check(gl.Draw(0, VCAM_SWINGMAN, 1.0), "RaceBendChase");
}

} // namespace
