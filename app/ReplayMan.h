// The replay manager: recording and playing back replay files. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class EventQueue;

class ReplayMan
{
public:
    void ClearMode();
    void Init();
    void Post();
    void Exit();
    void UpdatePlayback();
    void RecordEvents(EventQueue& queue);
    void UpdateRecording();
    void RestartRecording();
};

extern ReplayMan gReplayMan;

} // namespace qorv
