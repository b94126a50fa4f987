// The pit-exit arrows: which way the pit lane leaves. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

namespace qorv
{

class PitExitArrows
{
public:
    void Init();
    void Restart();
    void Free();
};

extern PitExitArrows gPitExitArrows;

} // namespace qorv
