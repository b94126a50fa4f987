// The render step of a running session: once a frame, after the simulation, it takes the two
// render keys (Left Alt + F12 hides or shows every car, F12 saves a screenshot), chooses which
// cars are drawn when there are more than the player allows, renders the track scene and
// writes a video-capture frame. It also owns the gamma presets that race control and the
// option screens black out and fade the screen with.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

class zelkInstance;

namespace qorv
{

class VehGraphics;

// Gamma ramps: 256 values each of red, green and blue.
constexpr int32_t kGammaRampSize = 3 * 256;
// The presets: 0 black, 1 flat grey, 2 the identity, 3 .. 6 posterised to 2, 4, 8 and 16
// levels, 7 .. 10 ever brighter curves. Presets outside 0 .. 10 give the identity.
void BuildGammaRamp(int32_t preset, uint16_t* ramp);

class Render
{
public:
    // The root-instance flag of the cars the hide key took away.
    static constexpr uint32_t kHiddenByKey = 0x10000000;

    void Init();
    void Restart();
    void Post();
    void Update();
    // The cars to draw: all when the camera shows all or they are no more than "Max Visible
    // Vehicles", else the nearest by a weighted distance from the viewed car; changes of the
    // choice show or hide the cars.
    void UpdateCarVisibility();
    void SetGammaPreset(int32_t preset);
    void FadeGamma(int32_t fromPreset, int32_t toPreset, float seconds, bool wait);

    bool IsCarVisible(int32_t index) const { return index >= 0 && index < kMaxRaceVehicles && mCarVisible[index]; }
    void SetCarVisible(int32_t index, bool visible)
    {
        if (index >= 0 && index < kMaxRaceVehicles)
            mCarVisible[index] = visible;
    }
    bool AreCarsShown() const { return mCarsShown; }
    // Whether the frames make pictures: not on the null device (no window), whose pictures
    // nobody sees and whose screenshots and captured frames write nothing. Without an engine
    // the draws go as they always did (to the HUD's draw list, say).
    static bool DrawsPictures();

private:
    // Left Alt + F12: every car's root instance hidden with kHiddenByKey, or every car shown
    // again in its view mode.
    void ToggleCarsShown();
    void SaveScreenshots();
    void WriteCaptureFrame();

    bool mCarVisible[kMaxRaceVehicles] = {};
    bool mCarsShown = true;
};

extern Render gRender;

// Hides a car's instance tree without touching its parts' own visibility, and its projectors.
void HideCarInstance(zelkInstance* root);

} // namespace qorv
