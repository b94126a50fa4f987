// The corner markers: pace-note images of the corner ahead. Race control shows a marker as the
// player's car reaches its corner; drawing it comes with the heads-up display, and until then
// the life-cycle steps do nothing.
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

    static constexpr float kShowSeconds = 3.0f;
    // The marker shown last (-1 none) and until when.
    int32_t mMarker = -1;
    float mShownUntil = 0.0f;
};

extern CornerMarkers gCornerMarkers;

} // namespace qorv
