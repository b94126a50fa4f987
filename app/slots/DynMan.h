// The dynamics manager: the vehicle slots, the physics ticks and the timing. The slot map,
// the vehicle count and the player's slot are here; the physics and the rest of its own
// work come with its subsystem, and until then each life-cycle step only writes its trace
// line.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

namespace qorv
{

class Slot;

// The number of vehicles taking part (0 to 104): the bound of every per-vehicle loop.
extern int32_t gNumVehicles;
// 1 when the command line asks for generated telemetry ("+gentelem"); read at Init and Restart.
extern int32_t gGenerateTelemetry;

class DynMan
{
public:
    DynMan();

    void Enter();
    void Setup();
    void Init();
    void Restart(int32_t restartArgument);
    void Post();
    void Exit();
    void Update();

    // Sets gNumVehicles and maps the slots again; a count beyond the race slots is reported
    // and cut to them.
    void SetNumVehicles(int32_t num);

    // Whether the local player drives his car with the detailed model, so that his car adds
    // to the number of vehicles. The session start decides it once the vehicle slots exist.
    bool GetDetailedModelFlag() const { return mDetailedModel; }
    void SetDetailedModelFlag(bool detailed) { mDetailedModel = detailed; }

    int32_t NumVehicles() const { return gNumVehicles; }
    // Slots that hold a car first, in slot order, then the others; the auxiliary slot stays
    // at mapped index 104.
    void MapSlots();
    // The slot at a mapped index 0 to 104.
    Slot* PSlot(int32_t index) const;
    // The local player's slot, or null when no local player takes part.
    Slot* PPlayerOrNull() const;
    int32_t GetPlayerIndex() const { return mPlayerIndex; }
    void SetCurrentIndex(int32_t index) { mCurrentIndex = index; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }

    // Seconds of simulation time the last frame advanced.
    float mFrameTimeStep = 0.0f;
    // A local player drives a car on this machine.
    bool mLocalPlayer = true;
    // Set when the slots of the next session are already filled: the next Init keeps them.
    bool mKeepSlots = false;

private:
    bool mDetailedModel = true;
    Slot* mSlotMap[kMaxRaceVehicles + 1] = {};
    Slot* mPlayerSlot = nullptr;
    int32_t mPlayerIndex = 0;
    int32_t mCurrentIndex = -1;
};

extern DynMan gDynMan;

} // namespace qorv
