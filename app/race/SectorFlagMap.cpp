#include "app/race/SectorFlagMap.h"

namespace qorv
{

SectorFlagMap gSectorFlagMap;

void SectorFlagMap::Build()
{
}

} // namespace qorv
