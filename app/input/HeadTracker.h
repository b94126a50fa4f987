// Head tracking through the tracker's client library (NPClient.h). The setting
// "HeadTrackerLibrary" names the library by its absolute path; without it, or when the library
// is refused or does not answer, there is no tracker and Poll answers false every frame.
#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace qorv
{

class HeadTracker
{
public:
    // Polls in a row without a new frame after which the pose returns to zero.
    static constexpr int32_t kStalePolls = 30;

    // Loads the library and registers the main window, this program and the data it wants;
    // the first step that fails leaves head tracking off for the run.
    void Start(platform::WindowId window);
    void Stop();
    // The current head pose becomes the centre.
    void Recentre();
    // The head's pitch, yaw and roll (radians) and x, y, z (fractions of the tracker's range),
    // limited by the player's options. True when the outputs were written: a pose, or zeros
    // for a tracker that stopped delivering; false when nothing could be read (the outputs
    // keep their values).
    bool Poll(float* pitch, float* yaw, float* roll, float* x, float* y, float* z);

    int32_t mLastSignature = 0;
    int32_t mStaleCount = 0;
};

extern HeadTracker gHeadTracker;

} // namespace qorv
