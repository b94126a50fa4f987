// The pit crew. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class PitCrew
{
public:
    void Init();
    void Restart();
};

extern PitCrew gPitCrew;

} // namespace qorv
