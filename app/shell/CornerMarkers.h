// The corner markers: pace-note images of the corner ahead. Race control shows a marker as the
// player's car reaches its corner and the on-screen display draws it while its time runs. The
// marker pictures come with the HUD icons; until then the life-cycle steps load nothing and a
// shown marker only runs its time.
#pragma once

#include <cstdint>

namespace qorv
{

class CornerMarkers
{
public:
    void Init();
    void Restart();
    void Free();
    // Shows marker 0..17 for 3 s from the simulation time now.
    void Show(int32_t marker, float now)
    {
        mMarker = marker;
        mShownUntil = now + kShowSeconds;
    }

    // Once per frame while "Corner Markers" is on: a marker whose time has run out is taken
    // down (marker -1, time 3 s).
    void Draw();

    static constexpr float kShowSeconds = 3.0f;
    // The marker shown last (-1 none) and until when.
    int32_t mMarker = -1;
    float mShownUntil = 0.0f;
};

extern CornerMarkers gCornerMarkers;

} // namespace qorv
