#include "app/Driver.h"

namespace qorv
{

void Driver::ResetState()
{
    // The neighbour memory, the look-ahead and the lateral targets along the path are
    // reset here too once the AI drivers follow the racing line.
    mSteering = 0.0f;
    mCommitDirection = 0;
    mCommitUntil = 0.0f;
    mLateralOverride = false;
    mPrevOverride = false;
}

} // namespace qorv
