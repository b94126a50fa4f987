// Places a car or loose object that is not simulated here between the location events that
// bracket the moment shown: a spline and a spherical blend between the two, a prediction
// along the track's driving line past the newest one. The multiplayer layer keeps one per
// slot for remote cars and the replay its own for replayed cars and loose objects.
#pragma once

#include "app/slots/Event.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

struct Waypoint;

// Times of an absent older and newer event.
constexpr float kNoPreviousTime = -1e38f;
constexpr float kNoNextTime = 1e38f;

// The Catmull-Rom point at s between p0 and p1, leaving p0 along v0 and reaching p1 along v1.
Vector3 CatmullRom(const Vector3& p0, const Vector3& v0, const Vector3& p1, const Vector3& v1, float s);

class xPolator
{
public:
    xPolator();
    int32_t Reset();
    void ClearPrevious();
    void ClearNext();
    bool PreviousValid() const { return mPrevious.mTime != kNoPreviousTime; }
    bool NextValid() const { return mNext.mTime != kNoNextTime; }

    // Replay: keeps the newest event not after now as previous and the oldest after now as
    // next. Events of another class, and times that are not numbers or are the empty marks,
    // are dropped and traced.
    void TestReplayEvent(float now, const Event& e);
    // Network: takes a newer event, the first of a session, or one more than 5 s older than
    // the newest (the sender's clock was reset) as next; true when taken.
    bool TestEvent(float now, const Event& e);

    // The location at t between previous and next, lifted above the ground by lift; false
    // when none could be made.
    bool Interpolate(float t, Event& out, float lift);
    // The two ends of a vehicle's blend, read once, for a blend at many times: as Interpolate
    // blends a vehicle from prev to next (previousValid as PreviousValid tells).
    struct VehicleRun
    {
        float prevTime = 0.0f;
        float nextTime = 0.0f;
        float span = 0.0f;
        Vector3 pa, pb, va, vb;
        Quat qa, qb;
        // The newer end's weight whatever the time (too far apart, a jump, no span); -1 for a
        // weight by time.
        float fixedWeight = -1.0f;
    };
    static VehicleRun MakeVehicleRun(const Event& prev, const Event& next, bool previousValid);
    // The pose Interpolate gives a vehicle at t (held within the run), before any lift; the
    // newer end's weight.
    static float BlendVehicleRun(const VehicleRun& run, float t, Vector3& position, Vector3& angles);
    // A remote car's location at t: blended from the last shown location towards the
    // prediction of next; the shown location becomes previous.
    bool Position(float t, Event& out, float lift, bool doLift);
    // src extrapolated to t (at most 1.25 s), bent along the driving line as far as the car
    // follows it, with gravity scaled by gravityFactor.
    bool Predict(float t, const Event& src, Event& out, float gravityFactor) const;
    // The driving line's velocity at x, from the waypoint wp onwards or backwards.
    static Vector3 TrackVelocityAt(const Waypoint* wp, const Vector3& x);
    // Raises the event's position to lift above the surface under it; true when raised.
    static bool LiftAboveGround(Event& event, float lift);
    static bool LiftAboveGround(Vector3& position, float lift);

    const Event& GetPrevious() const { return mPrevious; }
    const Event& GetNext() const { return mNext; }
    // The next event when one is held, for a change in place; null otherwise.
    Event* GetNextToChange() { return NextValid() ? &mNext : nullptr; }
    float GetLatestTime() const { return mLatestTime; }
    int32_t GetLatestSession() const { return mLatestSession; }

private:
    bool InterpolateVehicle(float t, const Event& prev, const Event& next, Event& out) const;
    bool InterpolateObject(float t, Event& out) const;

    float mLatestTime = kNoPreviousTime;
    int32_t mLatestSession = 10;
    Event mNext;
    Event mPrevious;
};

} // namespace qorv
