// The cars the computer drivers' traffic scans look at (the race slots in order), with what a
// scan reads of each. During the drivers' updates of a tick the list is built once before the
// first update and each car's entry is taken again right after its own driver's update, the
// only one that moves that car, changes its control or its branch in the tick; every scan then
// reads one small array instead of every car's record. Outside a tick a scan opens the list for
// itself and closes it again.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

namespace qorv
{

class Slot;

class TrafficList
{
public:
    struct Car
    {
        Slot* mSlot = nullptr;
        float mX = 0.0f;
        float mZ = 0.0f;
        int32_t mLaps = 0;
        // Whether the car holds a driver off the start grid's branches: one a scan may see.
        bool mOnTrack = false;
    };

    // Every race slot's entry from the slots as they stand; the list stays open for the scans
    // until Close.
    void Open();
    // Slot index's entry taken again.
    void Refresh(int32_t index);
    void Close() { mOpen = false; }
    bool IsOpen() const { return mOpen; }

    int32_t Count() const { return mCount; }
    const Car& At(int32_t index) const { return mCar[index]; }

private:
    void Take(int32_t index);

    Car mCar[kMaxRaceVehicles];
    int32_t mCount = 0;
    bool mOpen = false;
};

extern TrafficList gTrafficList;

} // namespace qorv
