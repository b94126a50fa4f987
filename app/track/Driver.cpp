#include "app/track/Driver.h"

namespace qorv
{

void Driver::PrepareStart(bool onPitLane)
{
    mSteering = 0.0f;
    mStartRun = 0;
    mWantedBranch = 0;
    mBranch = onPitLane ? 1 : 0;
}

void Driver::ResetState()
{
    // The passing decisions, the look-ahead and the lateral targets along the path are
    // reset here too once the AI drivers follow the racing line.
    mSteering = 0.0f;
}

void Driver::SetBranch(int32_t branch)
{
    if (branch == 0 || branch == 1)
        mBranch = branch;
}

} // namespace qorv
