#include "app/shell/CornerMarkers.h"
#include "app/core/SimClock.h"
#include "framework/GameGlobal.h"

namespace qorv
{

CornerMarkers gCornerMarkers;
GAME_GLOBAL(gCornerMarkers);

void CornerMarkers::Init()
{
}

void CornerMarkers::Restart()
{
}

void CornerMarkers::Free()
{
}

void CornerMarkers::Draw()
{
    if (mMarker < 0)
        return;
    if (static_cast<float>(gSimClock.mTime) > mShownUntil)
    {
        mMarker = -1;
        mShownUntil = kShowSeconds;
    }
}

} // namespace qorv
