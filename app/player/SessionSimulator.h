// The session simulator: finishes a session without driving it. The computer-driven cars run
// their remaining laps on a statistical lap model in steps of 45 simulated seconds, and their
// score records take the laps, line crossings, best laps, race times, places, retirements and
// the finish as if the laps had been driven. The player's own car is never simulated.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>

namespace qorv
{

class Slot;

class SessionSimulator
{
public:
    // Incident results of RollIncident.
    static constexpr int32_t kNoIncident = 0;
    static constexpr int32_t kAccident = 1;
    static constexpr int32_t kFailure = 2;
    // The retirement reason of an accident.
    static constexpr int32_t kAccidentReason = 6;

    SessionSimulator();

    // One step; clears done. 1 while the session goes on, 0 once it is over. timeLimit
    // above 0 ends the session when the simulated time reaches it.
    int32_t Step(uint8_t& done, float timeLimit);
    // The first step's preparation: the reference lap, the failure scale and every eligible
    // car's current lap.
    void Prepare(float timeLimit, bool finishNow);
    // The reference lap from the session's best laps, else from the season race's
    // "Qualify Laptime" or "Race Laptime" of the track description, adjusted by strength.
    void ComputeReferenceLapTime(int32_t sessionType, const char* trackDescription, float strength);
    // A lap time for the slot's car around the reference: its vehicle's comparative time,
    // its driver's ability, chance and its weight penalty.
    float RollLapTime(const Slot& slot, float reference) const;
    // Whether the car retires in this share of a lap: kNoIncident, kAccident or kFailure.
    int32_t RollIncident(const Slot& slot, float lapFraction) const;
    // Moves the slot up the order after it gained a lap or a better time.
    void UpdatePositions(Slot& slot) const;
    // Ends the session for every car still running.
    void FinishAll();

    // The retirement reason of a mechanical failure for a uniform value u in [0, 1).
    static int32_t FailureReason(float u);

    float mLapTime[kMaxRaceVehicles];
    float mAccumulated[kMaxRaceVehicles];
    bool mCrashesEnabled = true;
    bool mFailuresEnabled = true;
    // Set once the reference lap is known; it also marks the simulator as prepared.
    bool mReferenceReady = false;
    float mFailureScale = 1.0f;
    float mDriverStrength = 1.0f;
    float mReferenceLapTime = 600.0f;
    float mStep = 10.0f;
    float mElapsed = 0.0f;
    float mTimeLimit = 0.0f;
    int32_t mLapLimit = 10;
    int32_t mSessionType = 3;

private:
    bool IsEligible(const Slot& slot) const;
    bool IsRace() const;
    // A lap completed at the end of this step with excess seconds into the next one.
    void CompleteLap(Slot& slot, float lapTime, float excess, bool finishNow, bool& goingOn) const;
    void Retire(Slot& slot, int32_t reason) const;
};

} // namespace qorv
