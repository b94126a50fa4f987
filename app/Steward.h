// The steward: race control over sessions, phases, flags, starts and results. Its own work comes with its
// subsystem; until then each step only writes its trace line.
#pragma once

namespace qorv
{

class Steward
{
public:
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Update();
};

extern Steward gSteward;

} // namespace qorv
