// The spatial search grid over the track. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class SearchGrid
{
public:
    void Build();
    void Clear();
};

extern SearchGrid gSearchGrid;

} // namespace qorv
