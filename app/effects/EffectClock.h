// The clock of particles and marks: while a replay plays back, its time and step (0 while the
// playback is paused, negative while it rewinds); otherwise the simulation's time and frame step.
#pragma once

#include "app/core/SimClock.h"
#include "app/replay/ReplayMan.h"

namespace qorv
{

inline bool IsReplayPlayingBack()
{
    return gReplayMan.GetMode() == kReplayPlayback;
}

// Seconds.
inline float EffectNow()
{
    return IsReplayPlayingBack() ? gReplayMan.mFile.GetET() : static_cast<float>(gSimClock.mTime);
}

// Seconds of this frame's step.
inline float EffectStep()
{
    return IsReplayPlayingBack() ? gReplayMan.mFile.GetDeltaET() : static_cast<float>(gSimClock.mFrameStep);
}

} // namespace qorv
