/*
 * Defines the one global sector flag map; its Build is empty.
 */
#include "app/race/SectorFlagMap.h"
#include "framework/GameGlobal.h"

namespace qorv
{

SectorFlagMap gSectorFlagMap;
GAME_GLOBAL(gSectorFlagMap);

void SectorFlagMap::Build()
{
}

} // namespace qorv
