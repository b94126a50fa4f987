#include "app/player/GameDatabase.h"

namespace qorv
{

DataTree gGameDatabase;

} // namespace qorv
