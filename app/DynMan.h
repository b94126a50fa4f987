// The dynamics manager: the vehicle slots, the physics ticks and the timing. Its own work comes with its
// subsystem; until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class DynMan
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart(int32_t restartArgument);
    void Post();
    void Exit();
    void Update();
};

extern DynMan gDynMan;

} // namespace qorv
