// The camera manager: the main view, onboard, static, tracking and pit-stop cameras and mirrors. Its own work
// comes with its subsystem; until then each step only writes its trace line.
#pragma once

namespace qorv
{

class CamMan
{
public:
    void Init();
    void Restart();
    void Post();
    void Update();
};

extern CamMan gCamMan;

} // namespace qorv
