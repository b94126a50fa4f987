// The pit model of one car, embedded in its vehicle: its pit state, its start state and the
// driver at the wheel. The pit procedure, the equipment and the crew come with race control;
// until then the model keeps the state the slot and the vehicle read and set.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class Slot;

class PitModel
{
public:
    void SetOwner(Slot* slot) { mSlot = slot; }
    void FinishSetup() {}
    void Restart() { mState = 0; }
    void Release() {}
    void SetGridStart() { mGridStart = 1; }
    void SetPitStart() { mGridStart = 0; }
    void SetCurrentDriver(int32_t driver) { mCurrentDriver = driver; }
    // The per-tick pit logic; the pit procedure comes with race control.
    void Update(float) {}
    void UpdateEquipment() {}
    // The per-frame update of the pit crew's display objects; comes with the pit crew.
    void UpdateDisplay(float, float) {}
    // Pit-menu item 0..9 needed or not: needed sets its state to 2 and both flags unless it
    // is 2 already; not needed sets state 1 and clears both flags.
    void SetItemNeeded(bool needed, int32_t item)
    {
        if (item < 0 || item >= kNumItems)
            return;
        PitItem& entry = mItem[item];
        if (needed && entry.mState == 2)
            return;
        entry.mState = needed ? 2 : 1;
        entry.mFlag[0] = entry.mFlag[1] = needed ? 1 : 0;
    }

    // The car crosses the pit-lane entry and exit lines; the pit procedure that follows them
    // comes with the pit model's own work.
    void EnterPitLane() { mInPitLane = 1; }
    void ExitPitLane() { mInPitLane = 0; }
    // A stop asked for from state 0 or 4, a request cancelled in state 1; the pit events they
    // post come with race control.
    void RequestPit()
    {
        if (mState == 0 || mState == 4)
            mState = 1;
    }
    void CancelRequest()
    {
        if (mState == 1)
            mState = 0;
    }
    // A new state; entering the pit procedure (2) marks the stop pending, the service (3)
    // clears it.
    void SetState(int32_t state)
    {
        if (state == mState)
            return;
        if (state == 2)
            mStopPending = 1;
        else if (state == 3)
            mStopPending = 0;
        mState = state;
    }
    // The value of pit-menu item 0..9; 0 for an index outside after the report.
    int32_t GetItemValue(int32_t i) const;
    // Steps a pit-menu item (3 and 4 are the front and rear tyre choices, 0..7).
    void NextValue(int32_t item);
    void PrevValue(int32_t item);

    Slot* mSlot = nullptr;
    // 0 .. PITSTATE_MAXIMUM - 1; 2 to 4 while the car is in the pit procedure.
    int32_t mState = 0;
    // Set by the grid start.
    uint8_t mGridStart = 0;
    // Set while a pit stop is in progress: no recovery moves the car.
    uint8_t mStopInProgress = 0;
    // 1 between entry into and exit from the pit lane.
    uint8_t mInPitLane = 0;
    // Set on entering the pit procedure until the car's box lies ahead of it or the service
    // begins.
    uint8_t mStopPending = 0;
    // The crew's entry for this car's stop: present or not; told 1 when the car overshot its
    // box, 0 when it arrived. The crew comes with race control.
    bool HasCrewEntry() const { return mCrewEntry; }
    void NotifyCrewArrival(bool overshot) { mCrewNotice = overshot ? 1 : 0; }
    // The crew learns where the box is.
    void SetCrewPitBox(const Vector3& position, const Vector3& angles)
    {
        mCrewBoxPosition = position;
        mCrewBoxAngles = angles;
    }
    bool mCrewEntry = false;
    int32_t mCrewNotice = -1;
    // The crew entry's flags (bit 0 in a stop cycle, bit 5 stopped by force), whether it has
    // sent the car away, the crew's state (2 idle) with the time left of its work, and the box.
    uint32_t mCrewFlags = 0;
    bool mCrewFinished = false;
    int32_t mCrewState = 2;
    float mCrewTimer = 0.0f;
    Vector3 mCrewBoxPosition;
    Vector3 mCrewBoxAngles;
    // Set while the pit model drives the car itself.
    uint8_t mAutoDrive = 0;
    int32_t mCurrentDriver = 0;

    static constexpr int32_t kNumItems = 10;
    static constexpr int32_t PMC_MAXIMUM = kNumItems;
    struct PitItem
    {
        int32_t mState = 0;
        uint8_t mFlag[2] = {};
    };
    PitItem mItem[kNumItems];
    // The pit menu's values by item.
    int32_t mItemValue[kNumItems] = {};
    // The stop's fuel, litres, and whether it changes tyres.
    float mFuelAmount = 0.0f;
    uint8_t mTyreChange = 0;
};

} // namespace qorv
