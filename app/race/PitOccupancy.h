// Which cars are in the pit lane, so that computer-driven cars know when they may leave their
// garage and which car is ahead of them in the lane.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

namespace qorv
{

class Slot;

class PitOccupancy
{
public:
    // The session's table, empty, and every car in use given its garage and spot (-1, -1
    // when none is left).
    void Init();
    // Empties the table; the next car may leave at once.
    void Restart();
    // Marks or unmarks a race slot.
    void Set(Slot& slot, bool on);
    bool IsSet(int32_t slotId) const;
    // Whether a car waiting in its garage or box may leave now: not after the session (but a
    // running race car served in its box still goes out to the flag), not while its crew is
    // busy, not with a car coming down the lane just behind, not when it has made all its stops
    // outside a race, and at least 4 s after the car before it (time trial and the driving
    // school need no spacing).
    bool MayLeaveGarage(Slot& slot);
    // The nearest car ahead of a marked car along the pit lane, by the cars' waypoints and, at
    // the same waypoint, by their places along it; null when none.
    Slot* FindNearestAhead(int32_t slotId) const;

    Slot* mCar[kMaxRaceVehicles] = {};
    float mNextLeaveTime = 0.0f;
};

extern PitOccupancy gPitOccupancy;

} // namespace qorv
