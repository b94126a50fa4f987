// The world and console a dedicated server started from the menus runs on: the game's own and
// the terminal's, unless a test hands in its own pair.
#pragma once

namespace qorv
{

class DedicatedConsole;
class DedicatedWorld;

// Both, or null for either to give back the game's own; the caller keeps them.
void SetDedicatedServerParts(DedicatedWorld* world, DedicatedConsole* console);

} // namespace qorv
