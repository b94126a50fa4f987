// Race control's map from track sectors to flag stations. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

namespace qorv
{

class SectorFlagMap
{
public:
    void Build();
};

extern SectorFlagMap gSectorFlagMap;

} // namespace qorv
