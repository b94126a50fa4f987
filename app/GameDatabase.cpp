#include "app/GameDatabase.h"

namespace qorv
{

DataTree gGameDatabase;

} // namespace qorv
