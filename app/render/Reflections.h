// The reflection manager. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class Reflections
{
public:
    void Init();
    void Restart();
    void Update();
};

extern Reflections gReflections;

} // namespace qorv
