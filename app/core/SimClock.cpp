/*
 * Keeps simulated time by adding up scaled frame times.
 */
#include "app/core/SimClock.h"
#include "framework/GameGlobal.h"

namespace qorv
{

SimClock gSimClock;
GAME_GLOBAL(gSimClock);

void SimClock::Reset()
{
    // The time scale is left as it was.
    mTime = 0.0;
    mFrameStep = 0.0;
}

void SimClock::Advance(double realSeconds)
{
    // At scale 30 a frame of 0.02 s steps 0.6 s; a zero or negative frame time steps nothing.
    mFrameStep = realSeconds > 0.0 ? realSeconds * mTimeScale : 0.0;
    mTime += mFrameStep;
}

} // namespace qorv
