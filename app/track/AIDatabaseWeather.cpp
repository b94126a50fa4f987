// The driving line follows the weather: when the dryness has moved by more than 0.05 since the
// last cycle began, the waypoints are blended, their geometry updated and their turn distances
// recomputed, 20 waypoints a frame in three passes.
#include "app/track/AIDatabase.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

constexpr int32_t kWaypointsPerFrame = 20;
constexpr float kDrynessStep = 0.05f;

} // namespace

void AIDatabase::Update()
{
    const float dryness = GetDryness();
    if (mWeatherCursor == -1)
    {
        if (std::fabs(mWeatherDryness - dryness) <= kDrynessStep)
            return;
        mWeatherCursor = 0;
        mWeatherDryness = dryness;
        mWeatherPhase = 0;
    }
    if (mWeatherPhase < 0 || mWeatherPhase > 2)
    {
        DIALOG_ASSERT(!"Bad weather changing state");
        return;
    }
    const int32_t end = std::min(mWeatherCursor + kWaypointsPerFrame, mNumWaypoints);
    for (int32_t i = std::max(mWeatherCursor, 0); i < end; ++i)
    {
        Waypoint& w = mWaypoints[static_cast<size_t>(i)];
        if (mWeatherPhase == 0)
            w.SetGrooveBlend(dryness);
        else if (mWeatherPhase == 1)
            w.ComputeDerived();
        else
            w.ComputeCornerDistances();
    }
    mWeatherCursor = end;
    if (end < mNumWaypoints)
        return;
    ++mWeatherPhase;
    mWeatherCursor = 0;
    if (mWeatherPhase > 2)
    {
        mWeatherPhase = 0;
        mWeatherCursor = -1;
    }
}

} // namespace qorv
