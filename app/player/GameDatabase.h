// The game database: the one text database that holds the loaded "*.gdb" with the driver
// and pit files merged into it, and the difficulty database added to it.
#pragma once

#include "engine/util/DataTree.h"

namespace qorv
{

extern DataTree gGameDatabase;

} // namespace qorv
