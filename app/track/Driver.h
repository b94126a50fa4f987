// The AI driver part of a slot: the owning slot and its ID, and the driving state the race
// phases, the safety car and the vehicle set. Following the racing line, the traffic
// decisions and the pit strategy come with the AI drivers.
#pragma once

#include <cstdint>

namespace qorv
{

class Slot;

class Driver
{
public:
    void SetOwner(Slot* slot) { mSlot = slot; }
    void SetSlotId(int32_t id) { mSlotId = id; }

    // The AI tick at 40 Hz; driving the car comes with the AI drivers.
    void Update() {}
    // The per-session reset (full when the slot is set up anew); the AI drivers' session
    // state comes with them.
    void ResetForSession(bool) {}
    // The session-start preparation when the car is put on its start spot: the branch is the
    // pit lane when onPitLane, else the main path, and the steering starts afresh.
    void PrepareStart(bool onPitLane);
    // Path reset whenever race control re-places the car or its control changes: the
    // steering starts afresh.
    void ResetState();
    // Drops every reference to that slot; the neighbour memory that holds them comes with the
    // AI drivers.
    void ForgetSlot(const Slot*) {}
    // The out-of-race flag; the counters it resets come with the AI drivers.
    bool CheckOutOfRace() const { return mOutOfRace; }
    // Cancels a pending pit request.
    void ClearPitRequest() { mWantedBranch = 0; }
    // Branch 0 (main path) or 1 (pit lane); other values change nothing. The pit-lane
    // occupancy comes with race control.
    void SetBranch(int32_t branch);
    // Forgets the planned path: the AI plans it anew from the car's place.
    void ForgetPath() { mReplanPath = true; }

    // Takes the car out of the race. Resetting its pit model, stopping the vehicle and
    // removing it from the track order come with race control and the vehicle model.
    void TakeOutOfRace() { mOutOfRace = true; }
    void ClearOutOfRace() { mOutOfRace = false; }
    bool IsOutOfRace() const { return mOutOfRace; }

    Slot* mSlot = nullptr;
    int32_t mSlotId = -1;
    // The start stage: 2 from the green flag of a race until the road first bends, 1 until
    // it is straight again, then 0.
    int32_t mStartRun = 0;
    // Steering input -1 .. 1.
    float mSteering = 0.0f;
    // 0 main path, 1 pit lane.
    int32_t mBranch = 0;
    int32_t mWantedBranch = 0;
    // Set when the path must be planned again from where the car is.
    bool mReplanPath = false;
    // The garage state of the car; a remote car standing in its garage outside the races
    // clears it.
    int32_t mGarageState = 0;

private:
    bool mOutOfRace = false;
};

} // namespace qorv
