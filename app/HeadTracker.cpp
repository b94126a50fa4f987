#include "app/HeadTracker.h"

namespace qorv
{

HeadTracker gHeadTracker;

} // namespace qorv
