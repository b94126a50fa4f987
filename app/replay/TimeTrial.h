// The time trial and driver duel attempts. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

#include "app/replay/ReplayFile.h"

#include <cstdint>

namespace qorv
{

class TimeTrial
{
public:
    void StartAttempt(int32_t attempt);

    // The ghost's recording that time-trial cars follow.
    ReplayFile mGhost;
};

extern TimeTrial gTimeTrial;

} // namespace qorv
