// The shared-memory telemetry block. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

namespace qorv
{

class SharedMemory
{
public:
    void Open();
    void Reset();
    void Close();
    // Fills the block for the frame.
    void Update();
};

extern SharedMemory gSharedMemory;

} // namespace qorv
