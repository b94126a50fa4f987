// The pit crew of one car: up to 20 animated actors described by crew scripts, placed at the
// car's pit box, that play coordinated animations in step with the pit model: they wait for
// the car, direct it in, work a timetable made from the stop plan, send it away and clear up.
// The crew records its actors' poses as replay events and plays them back.
#pragma once

#include "app/race/PitCrewActor.h"
#include "app/race/PitCrewScript.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class zelkInstance;

namespace qorv
{

class Event;
class Slot;
struct CrewState;
struct PitStopPlan;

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
    static constexpr int32_t kMaxActors = 20;

    PitCrew() { Reset(); }
    ~PitCrew() { Reset(); }
    PitCrew(const PitCrew&) = delete;
    PitCrew& operator=(const PitCrew&) = delete;

    // Undoes a load: no cycle, no actors, no box.
    void Reset();
    // Loads the crew of slot from its script list below a new crew instance; vehicle holds
    // the car's fillers and wheel meshes. 0, or -1 when the list cannot be read (the crew
    // then stays empty).
    int32_t Load(Slot* slot, const char* listFile, const CrewScriptVehicle& vehicle, const char* instanceName,
                 bool reducedDetail);
    // Starts a stop cycle unless one runs; a partner crew is stopped by force either way.
    void Begin(bool beginFlag, bool leadOnly);
    // Ends a cycle; by force also marks the crew as stopped by force.
    void Stop(bool force);
    // The stop is over: clear-up pending.
    void SetFinished();
    // False only while the crew is in a cycle and its lead has not yet sent the car away.
    bool IsIdle() const;
    // The PARAM of the lead's current animation; 0 when none.
    int32_t IsLeadSet() const;
    // Once a frame with the session time: the crew event, the stop state machine, the
    // timetable and, in live play, every active actor with its pose event.
    void Update(float time);

    // The timetable from a stop plan or for a penalty stop of duration seconds.
    void Schedule(const PitStopPlan& plan);
    void SchedulePenalty(float duration);
    // The timetable starts at the given session time.
    void StartTimetable(float time);
    // Moves every scheduled trigger but the fuel fill and vent later, and lengthens the fuel
    // delays instead.
    void Delay(float seconds);

    // Back to waiting for the car: a stop cycle under way ends and its clear-up is dropped.
    void ShowIdle();
    // Puts the crew at the car's pit box and looks for a partner crew in the same garage.
    void PlaceAtPitBox();
    void SetPitBox(const Vector3& position, const Vector3& angles);
    void GetPitBox(Vector3& position, Vector3& angles) const;
    Vector3 ToCrewLocal(const Vector3& world) const;
    Vector3 ToWorld(const Vector3& local) const;
    void RefreshTargets();
    // The car's reference position to the lead's, squared; 99999 without a lead.
    float DistanceSqToLead() const;

    void ApplyDriverBodyTexture();
    void SetTyreCompoundFrames(bool front, int32_t compound);
    bool ShowWheelDiscs(bool all);
    void TriggerAll(int32_t id);
    // The car stopped more than 0.5 m past its box (true), or that overshoot is over (false).
    void Overshoot(bool started);
    // No car in the lane reaches the car's exit line within 5 s.
    bool IsPitExitClear() const;
    bool IsEngineRunning() const;

    // Recorded crew and actor events, applied in playback.
    void ApplyCrewEvent(const Event& event);
    void ApplyActorEvent(const CrewPose& pose);
    // The crew's snapshot at the clock now (the timetable start kept relative to it), and
    // back at a later clock: the stop goes on shifted by the time between.
    void SaveState(CrewState& out, float now) const;
    void RestoreState(const CrewState& in, float now);

    bool InCycle() const { return (mFlags & kInCycle) != 0; }
    // The car as the actors see it, refreshed from the slot when it has one.
    void RefreshCar();

    Slot* mSlot = nullptr;
    int32_t mPartner = kNoPartner;
    // 0 waiting for the car .. 5 car sent away, 6 clearing up.
    int32_t mStopState = 0;
    uint32_t mFlags = 0;
    // 0 none, 1 front, 2 rear, 3 both axles.
    int32_t mWheelMode = 0;
    float mTimetableStart = 0.0f;
    float mLastTime = -1.0f;
    float mTriggerTimes[CPA_MAXIMUM] = {};
    float mDelays[7] = {};
    Vector3 mPitBoxPosition;
    Vector3 mPitBoxAngles;
    // Crew-local to world: p_world = mOrientation p + mPitBoxPosition.
    Matrix3 mOrientation;
    int32_t mNumActors = 0;
    PitCrewActor mActor[kMaxActors];
    PitCrewActor* mLead = nullptr;
    zelkInstance* mInstance = nullptr;
    CrewCar mCar;
    // The car graphics' pit-stop display flag as the crew last saw it.
    uint8_t mPitStopDisplay = 0;
    // What the lead was last told of an overshoot.
    bool mOvershoot = false;

private:
    void StepStopState();
    bool AnyActorHolds(int32_t param) const;
};

} // namespace qorv
