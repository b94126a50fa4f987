// The video manager: the graphics engine, the video mode, the frame clock and the frame brackets. Its own
// work comes with its subsystem; until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class VidMan
{
public:
    int32_t Enter();
    void SelectAdapter(int32_t index);
    void Setup();
    int32_t Init();
    void Restart();
    void Post();
    void Exit();
    void BeginScene();
    void EndScene();
    void BeginFrame(bool flag);
    void Update();

    // The graphics device's inactive flag: set while the main window is deactivated.
    bool mDeviceInactive = false;
};

extern VidMan gVidMan;

} // namespace qorv
