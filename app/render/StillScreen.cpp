#include "app/render/StillScreen.h"

namespace qorv
{

bool StillScreen::HoldsFrame(Clock::time_point now, bool still, bool stirred)
{
    if (still != mWasStill || stirred)
        mLastActivity = now;
    mWasStill = still;
    const bool held = still && now - mLastActivity >= kSettle && now - mLastPicture < kRedraw;
    if (!held)
        mLastPicture = now;
    return held;
}

} // namespace qorv
