#include "app/input/ForceFeedback.h"

namespace qorv
{

ForceFeedback gForceFeedback;

} // namespace qorv
