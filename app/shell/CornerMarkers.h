// The corner markers: pace-note images of the corner ahead. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

namespace qorv
{

class CornerMarkers
{
public:
    void Init();
    void Restart();
    void Free();
};

extern CornerMarkers gCornerMarkers;

} // namespace qorv
