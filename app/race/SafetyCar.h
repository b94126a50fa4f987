// The safety car's controller: the car of the auxiliary slot, driven by that slot's AI
// driver. It leads the formation lap, goes out from the pits under a caution, counts the laps
// run behind it and comes in when the steward lets it; race control publishes its deployment
// to the other machines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;

class SafetyCar
{
public:
    // Sends the safety car out: to lead the formation lap from its grid spot (holdForField
    // false), or from the pits to wait for the field (true).
    void Deploy(bool holdForField);
    // Puts the car back on its start spot with its network flag, presence and simulation on,
    // and takes its driver out of the race.
    void Reset(bool on);
    // Race control's deployment state: a change is stored and published (event 34 out, 35
    // in); the same state again publishes nothing.
    void SetDeployed(bool on);
    // Another machine's copy takes a published deployment state.
    void OnDeployEvent(bool on);
    // Race control, every tick of a race: holding for the field until its first car is within
    // 30 m, in at the first update on the pit-lane path; out from the pits while a caution
    // runs and the leader is between 85 % and 95 % of the lap. Answers whether it is out,
    // which its warning light shows.
    bool Update();
    // The safety car crossed a timing line (0 the finish line, 1 and 2 the sector lines): a
    // lap counts at the finish line after sector line 2 while a caution runs or before the
    // green flag. In the formation lap its driver heads for the pit lane at every line.
    // False when it is the line it crossed last, else the line is kept and true.
    bool OnCheckpoint(int32_t checkpoint);
    // One more lap behind it: every car has one lap fewer to run behind it.
    void CountLap();
    // Sends the safety car's driver into the pit lane.
    void CheckPit();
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
    // False, nothing changed, for a record no controller writes: flags other than 0 or 1, a
    // sector outside 0..2, negative laps or a time or distance that is not finite.
    bool SetState(const uint8_t* record);
    static bool IsStateSound(const uint8_t* record);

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

private:
    void UpdateDeployment();
};

extern SafetyCar gSafetyCar;

} // namespace qorv
