#include "app/track/Driver.h"

namespace qorv
{

void Driver::ResetState()
{
    // The passing decisions, the look-ahead and the lateral targets along the path are
    // reset here too once the AI drivers follow the racing line.
    mSteering = 0.0f;
}

} // namespace qorv
