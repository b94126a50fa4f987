// The dynamics manager: the 105 vehicle slots mapped into a dense order of the cars that take
// part, the local player's and the viewed slot, the slots' life cycle and the physics tick
// that moves every car on a fixed grid of 400 ticks per simulated second.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;
class Vehicle;
class VehGraphics;

// The number of slots with a car (0 to 104): the bound of every per-vehicle loop.
extern int32_t gNumVehicles;

class DynMan
{
public:
    // Physics ticks per simulated second, the catch-up limit of one frame and the periodic
    // divisors of the 40, 8 and 1 Hz work.
    static constexpr int32_t kTicksPerSecond = 400;
    static constexpr double kTickLength = 1.0 / 400.0;
    static constexpr int32_t kMaxTicksPerFrame = 201;
    static constexpr int32_t k40HzDivisor = 10;
    static constexpr int32_t k8HzDivisor = 50;
    static constexpr int32_t k1HzDivisor = 400;

    DynMan();

    void Enter();
    void Setup();
    void Init();
    void Restart(int32_t fullReset);
    void Post();
    void Exit();
    // The per-frame physics update.
    void Update();
    // mTickCount := floor(seconds x 400), returned: after the clock jumps, the next update
    // does not catch up over the jump.
    int32_t SetTickFromTime(double seconds);

    // Sets gNumVehicles and maps the slots again; a count beyond the race slots is reported
    // and cut to them.
    void SetNumVehicles(int32_t num);
    int32_t NumVehicles() const { return gNumVehicles; }
    // Whether the local player drives his car with the detailed model, so that his car adds
    // to the number of vehicles. The session start decides it once the vehicle slots exist.
    bool GetDetailedModelFlag() const { return mDetailedModel; }
    void SetDetailedModelFlag(bool detailed) { mDetailedModel = detailed; }
    // Slots that hold a car first, in slot order, then the other race slots; the auxiliary
    // slot stays at mapped index 104. Returns the number of slots with a car.
    int32_t MapSlots();
    // Every slot takes its ID and loses its car.
    void ResetSlots();
    // mLocalPlayer: false on a dedicated server, for a network player who only watches, or
    // with "noPlayer" on the command line.
    void UpdateSessionFlag();

    // The slot at a mapped index 0 to 104. An index outside is reported; the auxiliary
    // slot is returned in its place.
    Slot* PSlot(int32_t index) const;
    Vehicle* PVehicle(int32_t index) const;
    VehGraphics* GetVehGraphics(int32_t index) const;
    // The slot of a slot ID 0 to 104, with or without a car; an ID outside is reported and
    // the auxiliary slot is returned in its place.
    Slot* PAbsoluteSlot(int32_t slotID) const;
    // The auxiliary slot of a kind (AV_SAFETY_CAR).
    Slot& RASlot(int32_t kind) const;
    Slot* PPlayer() const;
    Slot* PCurrent() const;
    // The local player's slot, or null when no local player takes part.
    Slot* PPlayerOrNull() const;
    int32_t GetPlayerIndex() const;
    int32_t GetCurrentIndex() const;
    int32_t GetPlayerSlotID() const;
    int32_t GetCurrentSlotID() const;
    // Slot IDs outside 0..104 are reported and change nothing.
    void SetPlayerSlot(int32_t slotID);
    void SetCurrentSlot(int32_t slotID);
    // The cameras' way to switch the viewed car; an index outside 0..103 is reported and
    // changes nothing.
    void SetCurrentIndex(int32_t index);

    // The slot IDs of the mapped cars, then 104, then the end mark 105.
    int32_t FirstSlotID();
    int32_t NextSlotID();

    // The timing text of mapped slot index for the results and standings pages: 0 invalid,
    // 1 or 2 a time (1 when the car took a grid start), 3 a status text.
    int32_t FormatTimingText(int32_t index, char* outText, size_t outSize, int32_t sectorIndex,
                             bool sectorMode) const;

    // Physics ticks simulated so far, and the next tick's place in its second (0..399).
    int32_t mTickCount = 0;
    int32_t mTickPhase = 0;
    // The session's slot data are filled already by their own loader: the next Init keeps them.
    bool mSlotDataReady = false;
    // The ".spt" generation: 0 off, 1 requested ("+gentelem"), 2 armed.
    int32_t mSptState = 0;
    // A local player drives a car on this machine.
    bool mLocalPlayer = true;
    // Simulation time of a pending hand-over of the player's car; FLT_MAX when none.
    float mDriveHandOverTime = FLT_MAX;
    bool mMouseLatchLeft = false;
    bool mMouseLatchRight = false;
    float mLatchMouseY = 0.0f;
    float mLastMouseY = 0.0f;
    // Force feedback was driven in the running simulation view.
    bool mFfbActive = false;

private:
    void RunTick(double t);
    void Run40HzWork(float t);
    bool StepsPlayerCar() const;

    bool mDetailedModel = true;
    Slot* mSlotMap[kMaxRaceVehicles + TAVRIK_MAX_AUX_VEHICLES] = {};
    Slot* mPlayerSlot = nullptr;
    Slot* mCurrentSlot = nullptr;
    int32_t mPlayerIndex = 0;
    int32_t mCurrentIndex = -1;
    int32_t mSlotIterator = 0;
};

extern DynMan gDynMan;

} // namespace qorv
