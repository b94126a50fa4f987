#include "app/input/HeadTracker.h"

namespace qorv
{

HeadTracker gHeadTracker;

} // namespace qorv
