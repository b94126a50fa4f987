// The dynamics manager: the vehicle slots, the physics ticks and the timing. Its own work comes with its
// subsystem; until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

// Vehicle slots for race cars; the auxiliary slot (the safety car) comes after them.
constexpr int32_t kMaxRaceVehicles = 104;

// The number of vehicles taking part (0 to 104): the bound of every per-vehicle loop.
extern int32_t gNumVehicles;
// 1 when the command line asks for generated telemetry ("+gentelem"); read at Init and Restart.
extern int32_t gGenerateTelemetry;

class DynMan
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart(int32_t restartArgument);
    void Post();
    void Exit();
    void Update();

    // Sets gNumVehicles; a count beyond the race slots is reported and cut to them.
    void SetNumVehicles(int32_t num);

    // Whether the local player drives his car with the detailed model, so that his car adds
    // to the number of vehicles. The session start decides it once the vehicle slots exist.
    bool GetDetailedModelFlag() const { return mDetailedModel; }
    void SetDetailedModelFlag(bool detailed) { mDetailedModel = detailed; }

private:
    bool mDetailedModel = true;
};

extern DynMan gDynMan;

} // namespace qorv
