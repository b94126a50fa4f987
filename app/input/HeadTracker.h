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
};

extern HeadTracker gHeadTracker;

} // namespace qorv
