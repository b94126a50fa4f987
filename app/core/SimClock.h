// The simulation clock: seconds of simulated time since the session (re)started, the last
// frame's simulated step and the time scale that turns real frame time into simulated time.
// The frame loop advances it; the physics tick, the detailed model and the video manager
// read it. Readers that need a float round it.
#pragma once

namespace qorv
{

struct SimClock
{
    // Starts the session's time at 0.
    void Reset();
    // Advances by one frame of realSeconds at the time scale.
    void Advance(double realSeconds);

    double mTime = 0.0;
    double mFrameStep = 0.0;
    double mTimeScale = 1.0;
};

extern SimClock gSimClock;

// The game runs fast or slow (the video manager's 30 or 0.12), not at 1.
inline bool IsTimeScaled()
{
    return gSimClock.mTimeScale != 1.0;
}

} // namespace qorv
