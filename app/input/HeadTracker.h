// Head tracking through the tracker's client library. There is no client library on this
// system yet: registering the window and shutting down do nothing.
#pragma once

#include "platform/Window.h"

namespace qorv
{

class HeadTracker
{
public:
    void Init(platform::WindowId) {}
    void Shutdown() {}
    // The head's turn (a rotation vector) and translation; false while no tracker answers,
    // which is always until a client library exists.
    bool Poll(float*, float*, float*, float*, float*, float*) { return false; }
    void Recentre() {}
};

extern HeadTracker gHeadTracker;

} // namespace qorv
