// The pit model of one car, embedded in its vehicle: its pit state, its start state and the
// driver at the wheel. The pit procedure, the equipment and the crew come with race control;
// until then the model keeps the state the slot and the vehicle read and set.
#pragma once

#include "app/race/PitCrew.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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
    // The per-tick pit logic: the pit-lane control system's release of the player's car from
    // its box and the end of the crew's stop cycle. The procedure from the request to the
    // service and the exit comes with the pit model's states and the pit-stop service.
    void Update(float now);
    void UpdateEquipment() {}
    // The per-frame update of the pit crew's display objects; comes with the pit crew.
    void UpdateDisplay(float, float) {}
    // The pit model's part of a slot's saved state (22,376 little-endian bytes, one field
    // list walked by the writer, the checker and the reader; the rest of the block is zero):
    // the menu items, the lane and stop flags, the pit state and the planned service.
    // RestoreState takes a block that passed CheckState.
    static constexpr size_t kStateSize = 22376;
    void SaveState(uint8_t* record) const;
    void RestoreState(const uint8_t* record);
    static bool CheckState(const uint8_t* record, const char** why);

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

    // The stop/go item, needed while the car holds a penalty. Making the normal crew the
    // active one again comes with the pit crews.
    void SetStopGoItem(bool needed) { SetItemNeeded(needed, kStopGoItem); }
    static constexpr int32_t kStopGoItem = 1;

    // The car crosses the pit-lane entry and exit lines; the pit procedure that follows them
    // comes with the pit model's own work. Entering once per stay in the lane, the player's
    // car under caution has its passing judged at the entrance.
    void EnterPitLane();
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
    // The player's car in a race, past the finish line of its lap (sector 1 or 2), asks for
    // the stop planned on the lap it is driving (laps completed + 1). A car already in the
    // pit procedure is left in it.
    void CheckPlannedStop(float now, int32_t lapsCompleted, int32_t sector);
    // A new state; entering the pit procedure (2) marks the stop pending, the service (3)
    // clears it. The crew begins its stop cycle when the car is called in or enters, and ends
    // it when the car is back on track.
    void SetState(int32_t state);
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
    // Whether the pit logic runs for this car now: every car but in the driving school; the
    // player's in the test day and the races once started, with its wheels on (or "No AI
    // Control"), while it has neither finished nor been disqualified.
    bool IsActive() const;
    // Whether the crew may play its whole stop: the test day and the first race once started,
    // for a car still running with its wheels on (or "No AI Control").
    bool CrewMayWork() const;
    // The crew that works this car's stops: the car's own crew or none. A new active crew
    // takes over a running stop cycle.
    PitCrew* ActiveCrew() const { return mActiveCrew; }
    void SetActiveCrew(PitCrew* crew);
    // The car's own crew, made by the pit set-up; none for cars without one.
    std::unique_ptr<PitCrew> mNormalPitCrew;
    // Set while the car stands still in its box and its service is planned.
    uint8_t mCarSettled = 0;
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
    // The stops planned from the setup's fuel strategy, filled with the pit menu when the car
    // takes its setup: the lap each is due on (negative once cancelled) and its fuel setting.
    struct PlannedStop
    {
        int32_t mLap = 0;
        int32_t mFuelSetting = 0;
    };
    static constexpr int32_t kMaxPlannedStops = 8;
    PlannedStop mStop[kMaxPlannedStops];
    int32_t mNumPlannedStops = 0;
    // Simulation time of the last request for a stop.
    float mRequestTime = 0.0f;
    // The stop's fuel, litres, and whether it changes tyres.
    float mFuelAmount = 0.0f;
    uint8_t mTyreChange = 0;

private:
    PitCrew* mActiveCrew = nullptr;
};

} // namespace qorv
