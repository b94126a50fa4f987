// The game database: the one text database that holds the loaded "*.gdb" with the driver
// and pit files merged into it, and the difficulty database added to it.
#pragma once

#include "engine/util/DataTree.h"

#include <string>

namespace qorv
{

extern DataTree gGameDatabase;

// The start-up's game database, from the season folder (with its separator): the one the
// profile's "GDB" names, else "SIM_OFFICIAL.gdb", else the first "*.gdb" there; "GDB" ends up
// naming the one tried last. Any fallback, and a start without a database, is said on the
// error output and in the trace; the game goes on either way.
void LoadGameDatabase(const std::string& folder);

} // namespace qorv
