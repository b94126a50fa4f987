// The sample race as a player sees it, on a real OpenGL driver (headless, Mesa's software
// renderer): the cockpit and the trackside television cameras at the start and in a bend, and
// the bonnet camera in the bend, the track and the cars lit by the sun under the sky, in the
// fog. Each picture, halved, is compared
// with its golden image; a picture that differs is kept in the temporary folder for a look and
// the test names it. With CHICANE_PICTURES_DIR set the pictures are also written there whole
// (scripts/make-pictures makes the documentation's screenshots so). The session's trace names
// nothing missing, and the frame-rate counter finds its face in the sample.
#include "app/camera/CamMan.h"
#include "app/render/FrameRateCounter.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/SampleRaceOnGl.h"
#include "platform/FontFace.h"
#include "support/GoldenImage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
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

// The trace's lines that say something is missing or failed, one a line.
std::string Reports(const std::string& trace)
{
    std::istringstream lines(trace);
    std::string reports;
    for (std::string line; std::getline(lines, line);)
    {
        const bool report =
            line.find("could not") != std::string::npos || line.find("cannot") != std::string::npos ||
            line.find("Unable") != std::string::npos || line.find("Error") != std::string::npos ||
            line.find("not installed") != std::string::npos || line.find("not found") != std::string::npos;
        if (report && line.find("driver") == std::string::npos)
            reports += line + "\n";
    }
    return reports;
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
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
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
    // The frame-rate counter's face is the sample's own, found on the options folder when the
    // counter first needs it.
    FrameRateCounter counter;
    counter.Setup();
    EXPECT_TRUE(counter.IsEnabled());
    EXPECT_TRUE(counter.OpenFace());
    counter.Release();
    platform::FontFace face;
    std::string why;
    EXPECT_TRUE(face.Open("FTFRAMERATE", {}, why)) << why;
    EXPECT_FALSE(face.FellBack()) << face.GetFile();
    Check(gl.Draw(1, VCAM_TRACKING), "RaceStartTelevision");
    // Into the first bend at the end of the straight; from the cockpit the bonnet shows whole
    // before the road.
    gl.Race().Run(24.0);
    Check(gl.Draw(0, VCAM_COCKPIT), "RaceBendCockpit");
    Check(gl.Draw(0, VCAM_TRACKING), "RaceBendTelevision");
    // The chase camera swings round behind the car within a second.
    Check(gl.Draw(0, VCAM_SWINGMAN, 1.0), "RaceBendChase");
    // The bonnet camera: the road ahead over the bonnet, with nothing of the cockpit's inside
    // across the picture.
    Check(gl.Draw(0, VCAM_TVCOCKPIT), "RaceBendBonnet");
    // The session loaded and drew without a word of anything missing or broken: its fonts, TV
    // backgrounds, textures and scenes are all in the sample. The cars have no drivers yet.
    EXPECT_EQ(Reports(test::TraceCapture::Take()), "");
}

} // namespace
