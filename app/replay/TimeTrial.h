// The time trial and driver duel attempts. Its own work comes with its subsystem;
// until then its steps do nothing.
#pragma once

#include <cstdint>

namespace qorv
{

class TimeTrial
{
public:
    void StartAttempt(int32_t attempt);
};

extern TimeTrial gTimeTrial;

} // namespace qorv
