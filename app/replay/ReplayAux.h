// The second replay-side manager. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class ReplayAux
{
public:
    void Init();
    void Post();
    void UpdatePlayback();
    void Update();
};

extern ReplayAux gReplayAux;

} // namespace qorv
