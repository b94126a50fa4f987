// The safety car's controller: the car of the auxiliary slot, driven by that slot's AI
// driver. It leads the formation lap and goes back to its spot when the race goes green.
// Sending it out under caution, counting the laps behind it and publishing its deployment
// to the other machines come with race control.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;

class SafetyCar
{
public:
    // Sends the safety car out from its grid spot to lead the formation lap (holdForField
    // false), or from the pits to wait for the field (true). The clock of the deployment,
    // starting its engine and its start position from the steward come with race control
    // and the vehicle model.
    void PlaceForStart(bool holdForField);
    // Puts the car back on its start spot with its network flag, presence and simulation on,
    // and takes its driver out of the race.
    void Reset(bool on);

    // The safety car crossed a timing line (0 the finish line, 1 and 2 the sector lines):
    // false when it is the line it crossed last, else the line is kept and true. Counting its
    // laps at the line comes with the caution cycle.
    bool OnCheckpoint(int32_t checkpoint)
    {
        if (checkpoint == mSector)
            return false;
        mSector = checkpoint;
        return true;
    }

    // Its track distance wrapped into the lap, and continuous across the finish line with
    // the last timing line it crossed standing in for its score's lap zone.
    float GetTrackDistance() const;
    float GetLapTrackDistance() const;
    // The time its place is known for: on a network client the stamp of its latest
    // location update, otherwise the simulation time.
    float GetClock() const;

    // The controller's part of a saved game state: kStateSize little-endian bytes.
    static constexpr size_t kStateSize = 24;
    void GetState(uint8_t* record) const;
    void SetState(const uint8_t* record);

    bool mDeployed = false;
    bool mHoldForField = false;
    // The lap behind it has been counted at the line.
    bool mLapCounted = false;
    // The last timing line it crossed: 0 the finish line, 1 and 2 the sector lines.
    int32_t mSector = 0;
    // 1 when its driver followed the pit-lane path at the previous update.
    int32_t mOnPitPath = 1;
    // Laps run behind it in this deployment.
    int32_t mLaps = 0;
    // Its distance along the lap when it went out, metres.
    float mDeployDist = 0.0f;
    // The simulation time it went out.
    float mDeployTime = 0.0f;
};

extern SafetyCar gSafetyCar;

} // namespace qorv
