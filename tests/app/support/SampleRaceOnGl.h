// The sample race drawn: SampleRace with the game's engine started on a real OpenGL driver
// (Mesa's software renderer, headless) in Config.ini's video mode, and the drawing part of a
// game frame (the camera, the weather's sun, sky and fog, the special effects, the track and
// the cars, the HUD) read back as a picture.
#pragma once

#include "app/support/SampleRace.h"
#include "support/PngImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class zelkView;

namespace platform
{
class GlGraphicsDriver;
}

namespace test
{

class SampleRaceOnGl
{
public:
    SampleRaceOnGl();
    ~SampleRaceOnGl();

    // SampleRace::Start with the engine on OpenGL. False with *reason set when the machine has
    // no headless OpenGL, with it empty when a step failed (the race's Error()).
    bool Start(const std::string& folder, int32_t cars, std::string* reason);
    SampleRace& Race() { return mRace; }

    // Views the car in slot through the camera type (CamMan's VCAM_*), lets the race and the
    // camera run settleSeconds undrawn (a swinging camera comes round behind its car), then
    // draws frames of frameSeconds of simulated time, the last one kept: its picture.
    PngImage Draw(int32_t slot, int32_t cameraType, double settleSeconds = 0.0, int32_t frames = 3,
                  double frameSeconds = 1.0 / 40.0);
    // One drawn frame, as the game draws it after a frame's simulation; it stays in the back
    // buffer until the next.
    void DrawFrame(double frameSeconds);
    // Waits until the driver has drawn every frame asked of it (Mesa draws on threads of its
    // own), as a present on a window waits.
    void WaitForDrawing();
    // The back buffer as it stands.
    PngImage Picture() const;
    // A picture halved in each direction, each pixel the mean of the four it covers.
    static PngImage Halved(const PngImage& picture);

    // When set, places the camera's view in each drawn frame after the camera has, so that a
    // test looks from where no camera of the track does.
    std::function<void(zelkView&)> mPlaceView;

private:
    std::unique_ptr<platform::GlGraphicsDriver> mDriver;
    SampleRace mRace;
    std::string mFolder;
};

} // namespace test
