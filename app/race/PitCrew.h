// The pit crew of one car: its stop cycle (begun when the car is called in or enters the
// lane, finished when it is back on the lane's line after the service), the box it works at,
// and whether it still holds the car. The animated actors, their timetable of coordinated
// animations and the crew's replay events come with the character animation.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class Slot;

class PitCrew
{
public:
    // Flags: in a stop cycle, timetable running, the begin flag given to Begin, stop finished
    // (clear-up pending), reduced detail, stopped by force.
    static constexpr uint32_t kInCycle = 0x1;
    static constexpr uint32_t kTimetable = 0x2;
    static constexpr uint32_t kBeginFlag = 0x4;
    static constexpr uint32_t kFinished = 0x8;
    static constexpr uint32_t kReducedDetail = 0x10;
    static constexpr uint32_t kStoppedByForce = 0x20;
    // No partner crew in the same garage.
    static constexpr int32_t kNoPartner = 105;

    PitCrew() { Reset(); }

    // Undoes a load: no cycle, no actors, no box.
    void Reset();
    // Starts a stop cycle unless one runs.
    void Begin(bool beginFlag, bool leadOnly);
    // Ends a cycle; by force also marks the crew as stopped by force.
    void Stop(bool force);
    // The stop is over: clear-up pending.
    void SetFinished();
    // False only while the crew is in a cycle and its lead has not yet sent the car away.
    bool IsIdle() const;
    // The timetable starts at the given session time.
    void StartTimetable(float time);
    // The car stopped more than 0.5 m past its box (true), or that overshoot is over (false).
    void Overshoot(bool started) { mOvershoot = started; }
    void SetPitBox(const Vector3& position, const Vector3& angles);
    void GetPitBox(Vector3& position, Vector3& angles) const;

    bool InCycle() const { return (mFlags & kInCycle) != 0; }

    Slot* mSlot = nullptr;
    int32_t mPartner = kNoPartner;
    // 0 waiting for the car .. 5 car sent away, 6 clearing up.
    int32_t mStopState = 0;
    uint32_t mFlags = 0;
    float mTimetableStart = 0.0f;
    float mLastTime = -1.0f;
    Vector3 mPitBoxPosition;
    Vector3 mPitBoxAngles;
    // The lead actor ("TE"), whose work the stop follows: present once the actors load, and
    // done once it has sent the car away.
    bool mHasLead = false;
    bool mLeadDone = false;
    // What the lead was last told of an overshoot.
    bool mOvershoot = false;
};

} // namespace qorv
