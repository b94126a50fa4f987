// The sample race as a player sees it, on a real OpenGL driver (headless, Mesa's software
// renderer): the cockpit and the trackside television cameras at the start and in a bend, and
// the bonnet camera in the bend, the driver at the wheel from the cockpit and from beside the
// car, the track and the cars lit by the sun under the sky, in the
// fog. Each picture, halved, is compared
// with its golden image; a picture that differs is kept in the temporary folder for a look and
// the test names it. With CHICANE_PICTURES_DIR set the pictures are also written there whole
// (scripts/make-pictures makes the documentation's screenshots so). The session's trace names
// nothing missing, and the frame-rate counter finds its face in the sample.
#include "app/animation/AnimationLoader.h"
#include "app/camera/CamMan.h"
#include "app/render/FrameRateCounter.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/SampleRaceOnGl.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkView.h"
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
        if (report)
            reports += line + "\n";
    }
    return reports;
}

// The player's car in view of the camera type with its steering held at the value: the car's
// graphics and its driver updated once with it, then one frame drawn.
test::PngImage DrawSteering(test::SampleRaceOnGl& gl, int32_t slot, int32_t cameraType, float steering)
{
    gl.Draw(slot, cameraType);
    VehGraphics& own = gDynMan.PPlayerOrNull()->mVehicle.mGraphics;
    own.SetSteering(steering);
    own.Update();
    gAnimMan.Update(0.0, true);
    gl.DrawFrame(1.0 / 40.0);
    return gl.Picture();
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
    // The driver at the wheel: from the cockpit his left hand on the rim at its top as he
    // turns the wheel half way to full lock; from above the car's side, through its window, the
    // driver in his helmet, his hands on the wheel turned the other way.
    Check(DrawSteering(gl, 0, VCAM_COCKPIT, 0.5f), "DriverCockpitSteering");
    gl.mPlaceView = [](zelkView& view)
    {
        const zelkInstance& body = *gDynMan.PPlayerOrNull()->mVehicle.mGraphics.mBody.ins;
        const Vector3 eye = body.ToWorld({4.0f, 3.0f, -2.5f});
        const Vector3 target = body.ToWorld({0.36f, 0.8f, -0.45f});
        const Vector3 forward = (target - eye) * (1.0f / (target - eye).Length());
        const Vector3 up{0.0f, 1.0f, 0.0f};
        Vector3 right{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                      up.x * forward.y - up.y * forward.x};
        right = right * (1.0f / right.Length());
        const Vector3 upright{forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                              forward.x * right.y - forward.y * right.x};
        view.SetAxes(right, upright, forward, eye);
    };
    Check(DrawSteering(gl, 0, VCAM_TRACKING, -0.5f), "DriverThroughTheWindow");
    gl.mPlaceView = nullptr;
    // The session loaded and drew without a word of anything missing or broken: its fonts, TV
    // backgrounds, textures, scenes and drivers are all in the sample.
    EXPECT_EQ(Reports(test::TraceCapture::Take()), "");
}

} // namespace
