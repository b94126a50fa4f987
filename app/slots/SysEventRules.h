// What each race-control event (class ECLASS_SYS) may carry: its payload sizes, whether its
// owner must be a race slot, and what its payload must hold. The dispatcher asks before any
// handler runs, so a peer or a replay cannot hand a handler what it cannot take.
#pragma once

#include "app/slots/Event.h"

#include <cstdint>

namespace qorv
{

struct SysEventRule
{
    int32_t type;
    // Payload sizes allowed: minSize, minSize + step, ... up to maxSize.
    int32_t minSize;
    int32_t maxSize;
    int32_t step;
    // The owner is a race slot ID 0..103.
    bool ownerBound;
    // The payload's own check; null when any bytes of an allowed size do.
    bool (*payloadSound)(const Event& event);
};

// The rule of a system event type; null for a type without one.
const SysEventRule* FindSysEventRule(int32_t type);
// True when the event keeps its type's rule (or its type has none); otherwise the event is
// reported in one trace line and false.
bool IsSysEventSound(const Event& event);

} // namespace qorv
