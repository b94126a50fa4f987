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
    // Every race slot's entry from the slots as they stand; the list stays open for the scans
    // until Close.
    void Open();
    // Slot index's entry taken again.
    void Refresh(int32_t index);
    void Close() { mOpen = false; }
    bool IsOpen() const { return mOpen; }
    // Counts the openings: what is worked out from the cars while the list is open holds
    // until the list is opened again.
    uint32_t Opening() const { return mOpenings; }

    int32_t Count() const { return mCount; }
    Slot* SlotAt(int32_t index) const { return mSlot[index]; }
    int32_t LapsAt(int32_t index) const { return mLaps[index]; }
    // Whether the car holds a driver off the start grid's branches: one a scan may see.
    bool OnTrackAt(int32_t index) const { return mOnTrack[index] != 0; }
    // Whether the car is coming out of the pit lane onto the track (Driver::IsJoiningTrack), and
    // how many of the list are: most ticks none is, and no scan looks further.
    bool JoiningAt(int32_t index) const { return mJoining[index] != 0; }
    int32_t JoiningCount() const { return mJoiningCount; }
    // For every car of the list, its squared horizontal distance from (x, z) and how far it
    // lies ahead of that point along the heading (hx, hz), in one pass over the places.
    void Measure(float x, float z, float hx, float hz, float* distance2, float* ahead) const;

private:
    void Take(int32_t index);

    // One array a field, so that a scan's pass over the places runs several cars at once.
    Slot* mSlot[kMaxRaceVehicles] = {};
    float mX[kMaxRaceVehicles] = {};
    float mZ[kMaxRaceVehicles] = {};
    int32_t mLaps[kMaxRaceVehicles] = {};
    uint8_t mOnTrack[kMaxRaceVehicles] = {};
    uint8_t mJoining[kMaxRaceVehicles] = {};
    int32_t mJoiningCount = 0;
    int32_t mCount = 0;
    uint32_t mOpenings = 0;
    bool mOpen = false;
};

extern TrafficList gTrafficList;

} // namespace qorv
