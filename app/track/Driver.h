// The AI driver part of a slot: the owning slot and its ID, the driver's character read from
// the driver records (pace, consistency, starts, rain, traction control) and the pace that
// drifts with it during a session, and everything the computer driver of the car knows and
// remembers while it drives: its place on the waypoint graph, its traffic memory, its pit plan
// and its start state. The 40 Hz tick drives the car through the vehicle's steering, brake
// and throttle inputs and its gear requests.
#pragma once

#include "app/vehicle/CornerSpeedMemo.h"
#include "engine/util/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qorv
{

class Slot;
class Vehicle;
struct Waypoint;

// b - a brought into (-pi, pi].
float AngleDifference(float a, float b);

// The steer angle (rad) at which an axle's wheels would roll the way the axle travels, from
// their point velocities in the car's frame (the car faces -z). 0 when the axle does not travel
// forwards.
float AxleCourse(const Vehicle& vehicle, int32_t left, int32_t right);

class Driver
{
public:
    static constexpr int32_t kRaceEvents = 5;
    static constexpr int32_t kPlannedStops = 36;
    static constexpr int32_t kLastStop = kPlannedStops - 1;
    static constexpr int32_t kLookAhead = 20;
    static constexpr int32_t kNeighbours = 5;
    static constexpr int32_t kEventCapacity = 10;
    // The highest drive state: 0 driving .. 7 stopping.
    static constexpr int32_t kLastDriveState = 7;
    // "No limit" of a speed or a distance.
    static constexpr float kNoLimit = 999999.0f;
    // The squared distance the traffic scan gives the car ahead in the pit lane, its only
    // neighbour there.
    static constexpr float kPitLaneAhead2 = 1.0f;

    Driver();

    void SetOwner(Slot* slot) { mSlot = slot; }
    void SetSlotId(int32_t id) { mSlotId = id; }
    // Branch 0 (main path) or 1 (pit lane, marked in the pit-lane table); other values change
    // nothing.
    void SetBranch(int32_t branch);
    // 18 stands for the steward's pit speed limit.
    void SetSpeedLimit(int32_t value);

    // The AI tick at 40 Hz: follows the path and, for a computer-driven car, hands steering,
    // brakes and throttle to the vehicle and asks it for gears. The player's car only tracks
    // the path.
    void Update();
    // The per-session reset; full when the slot is set up anew, which loads the driver's
    // attributes, the scripted race events, the team-mate, the pit box and the pit plan again.
    // Ends with the car's performance level for the session.
    void ResetForSession(bool full);
    // The session-start preparation when the car is put on its start spot: the branch is the
    // pit lane when onPitLane, else the main path.
    void PrepareStart(bool onPitLane);
    // Traffic and path reset whenever race control re-places the car or its control changes.
    void ResetState();
    // Forgets the path: the current waypoint is found again from the car's place.
    void ForgetPath();
    // Drops every reference to that slot.
    void ForgetSlot(const Slot* slot) { ForgetCar(slot); }
    void ForgetCar(const Slot* slot);
    // The out-of-race flag.
    bool CheckOutOfRace() const { return mOutOfRace != 0; }
    void ClearOutOfRace() { mOutOfRace = 0; }

    // The driver's part of the slot's saved state: DriverSnapshot::kSize bytes.
    void SaveSnapshot(uint8_t* record) const;
    // Whether a saved record holds sound values for this track (see RestoreSnapshot): null,
    // or the first fault.
    const char* CheckSnapshot(const uint8_t* record) const;
    // Takes the saved state back when the record holds sound values: counts and indices in
    // range, the script name terminated, a known drive state and branch, finite numbers;
    // otherwise reports it and keeps the present state. True when taken.
    bool RestoreSnapshot(const uint8_t* record);

    // Attributes: reads the current driver's record from the game database into the
    // attributes and turns them into working factors: defaults for a driver without a
    // record, a random consistency term, the AI strength and the weather.
    void LoadAttributes();
    // Sets the car's performance level for the session from the AI strength, the track's
    // adjust values and ratios and the time of day.
    void ApplyPerformanceFactor();
    // The 4-second pace drift of a race: the leader eases off, the others push up to the top of
    // their band, and now and then a car drops pace down to its minimum racing skill.
    void UpdatePace();
    // Outside races the pace rises a little with every lap completed.
    void RampPracticePace(int32_t lapsCompleted);
    // The rain factor from the wetness of the racing line.
    void UpdateRainFactor();
    // The warm-up of a fresh driver: below full pace early in a run; sets mColdBrainFactor
    // (1 outside the warm-up) and, inside it, mPace.
    void ApplyColdBrain(float now);

    // Path following. False when no waypoint near the car can be found.
    bool UpdatePath();
    // The waypoint nearest to the car, searched from the current one on the car's branch.
    Waypoint* FindCurrentWaypoint() const;
    // The waypoint of branch nearest to the car, searched from its current one, as the drivers
    // about it and its own speed plan ask for it. Within a tick's drivers' updates the waypoints stand still: the same
    // place (bits, not values), current waypoint and branch give the waypoint they gave.
    Waypoint* NearestWaypointOnBranch(int32_t branch) const;
    // The cosine and sine of the car's yaw, as std::cos and std::sin give them: the tick's
    // heading, the line decision and the hold behind a standing car all turn by the same yaw,
    // which is taken once for as long as its bits stay the same.
    void YawCosSin(float yaw, float& cosine, float& sine) const;
    // The angle between two steps of the path ahead (d32 the further, d21 the nearer), rad.
    float StartRunBend(const Vector3& d32, const Vector3& d21) const;
    // Whether the car moves (v) more than 0.5 rad away from where it faces (yaw).
    bool SlidesAway(float yaw, const Vector3& v) const;
    // The signed distance along the lap to the other car, the shorter way round.
    float GetLapDistanceGap(const Driver& other) const;
    // The pit-lane distance from the current waypoint to w; 0 for null, -1 without a current
    // waypoint.
    float GetWaypointGap(const Waypoint* w) const;
    void ClearLookAhead();
    Waypoint* CurrentWaypoint() const { return mLookAhead[0]; }
    // The next waypoint along the path, taking mWantedBranch at a fork.
    Waypoint* Successor(const Waypoint* w) const;
    // Puts the car into its stopped state: the pit box in races, else the garage.
    void StopCar();

    // Speed and pedals.
    // held: the car is unchanged since the last call, which checked its inputs.
    float GetCornerSpeed(const Waypoint& w, bool held = false) const;
    void CapSpeed(float v);
    void PlanSpeed();
    void ComputePedals();

    // Steering and gears.
    void Steer();
    void ChooseGear();

    // Traffic.
    void ScanTraffic();
    void DecideLine();
    // In the pit lane, brakes the car to the speed that stops it behind every car in its path
    // ahead, after the pedals; true while it brakes or stands for one.
    bool HoldBehindInPitLane();
    // On the track, after the pedals: brakes the car to the speed that stops it behind a car
    // standing or crawling in its path close ahead, which it would otherwise push along at the
    // traffic rules' least speed, and slows it in time for a car standing further ahead; true
    // while it brakes or stands for one. A car that can pass the standing one (its lateral
    // target takes it clear by the time it gets there) is not held.
    bool HoldBehindOnTrack();
    // The speed from which the car still slows in time for a car standing on the track further
    // ahead along the lap than the close look, in its way across the track; kNoLimit for none.
    // lateral: the car's offset from the driving line at its current waypoint; drift: how fast
    // it moves across that line, m/s; needed: the room it needs behind a standing car at its
    // speed.
    float AllowedBeforeStandingCar(float lateral, float drift, float needed) const;
    // The speed from which the car still comes down to the speed of other, a slower car moving
    // gap ahead of it along the lap, m, the spacing behind it, where their courses across the
    // road do not keep them clear; kNoLimit otherwise. lateral and drift: the car's offset from
    // the driving line at its current waypoint and how fast it moves across it, m and m/s.
    float AllowedBehindSlowerCar(Slot& other, float gap, float lateral, float drift) const;
    // Whether the car comes out of the pit lane onto the track: down the lane with the track
    // ahead over its look-ahead, or just out of it, keeping to the side it joined on.
    bool IsJoiningTrack() const;
    // Called on the car ahead by a follower distance behind it: whether this car lets it
    // pass, starting its slow-down when it does.
    bool ConsiderYield(Slot* follower, float distance);
    bool HasQualifyingPriority() const;

    // Driver events and the start.
    void OnRaceEvent(int32_t kind, Waypoint* waypoint);
    void ProcessEvents();
    // The out-of-race flag; when clear the car may drive.
    bool ReleaseIfRunning();
    void NewReactionTime();
    void WaitForStart();
    void RaceStartTick();
    // Whether the car keeps its place in the caution line behind the safety car.
    bool InCautionLine() const;
    // Whether the caution is out and the car has still to take its place in the line at the
    // finish line: it lifts to the caution speed and passes no car on its way there.
    bool ClosingUpUnderCaution() const;
    // The most a car under caution may drive with a car gap metres ahead of it moving at
    // speedAhead: the caution speed, less as it closes up so that it arrives at that car's
    // speed near metres behind it without braking hard.
    float CautionClosingSpeed(float gap, float speedAhead, float nearGap) const;

    // Pit strategy.
    void PlanPitStops();
    void RequestPit();
    void ClearPitRequest();
    // Follows a stop the car has been called in for: the pit lane at the next fork.
    void CheckPitStrategy();
    void EndOfLapReview();
    void QuarterReview();
    bool PrepareService();
    // The car's run is over: it stands on its garage spot, and in a race it is out of the race
    // (a car that has taken the flag keeps its place) and its driver has let go of it.
    void EndRunInGarage();
    void OnStopDone();
    bool ChangeTyresIfNeeded();
    bool EndsRun() const;
    int32_t GetLastStopLap() const;
    // The completed laps at which the current run's stop is due: outside races the car
    // goes back to its garage then.
    int32_t GetRunLaps() const;
    bool FuelLastsToEnd() const;
    float GetFuelLaps() const;
    void CheckFuel();
    int32_t ChooseCompoundKind() const;
    int32_t ChooseCompoundIndex() const;
    // Fits the compound the weather calls for on all four wheels.
    void FitChosenCompound();
    // The kind of the compound the car has on.
    int32_t PresentCompoundKind() const;

    // Scripted failures and retirement.
    void LoadRaceEvents();
    int32_t GetRaceEventKind(int32_t lap) const;
    bool CheckStartRetirement();
    void TakeOutOfRace();
    void ArmScriptedFailures();
    // True once a failure or an empty tank has stopped the car out on the circuit in a race
    // and its driver has let go of it: it stands where it stopped until it is removed.
    bool HasLeftBrokenCar() const;

    // A neighbouring car of the traffic scan.
    struct Neighbour
    {
        Slot* mCar = nullptr;
        float mLateral = 0.0f;
        float mAhead = 0.0f;
        float mLateralSpeed = 0.0f;
        float mClosingSpeed = 0.0f;
        float mAlongSpeed = 0.0f;
        float mDistance2 = kNoLimit;
        Waypoint* mWaypoint = nullptr;
        int32_t mMemory = -1;
        // Where the last line decision took the car in its order (0 first), -1 when it was
        // no candidate.
        int32_t mRank = -1;
    };
    // What this car decided about another one.
    struct Memory
    {
        int32_t mLookIndex = -1;
        int32_t mInUse = 0;
        int32_t mSlotId = -1;
        int32_t mState = 0;
        float mHoldUntil = -9999.0f;
        float mPressure = 0.0f;
    };
    // A scripted race event: the lap it comes on (-1 none) and its kind.
    struct RaceEvent
    {
        int32_t mLap = -1;
        int32_t mKind = 0;
    };
    // One planned pit stop: its lap, the fuel to carry after it and its flags (8: the stop
    // ends the run).
    struct PlannedStop
    {
        int32_t mLap = 0;
        float mFuel = 0.0f;
        int32_t mFlags = 0;
    };
    struct DriverEvent
    {
        int32_t mKind = 0;
        Waypoint* mWaypoint = nullptr;
    };
    // The nearest car standing on the track within reach ahead, from the traffic scan.
    const Neighbour* StandingCarAhead() const;

    Slot* mSlot = nullptr;
    int32_t mSlotId = -1;
    // The team's pit-box path.
    int32_t mPitBranch = -1;
    float mNextReview = 0.0f;
    uint8_t mRecheckReach = 0;
    RaceEvent mRaceEvents[kRaceEvents];
    // The last scripted failure delay armed, s.
    float mFailureDelay = 0.0f;
    // When the car is to stop; 0 after construction, never after a session reset.
    float mStopDeadline = 0.0f;
    Neighbour mNeighbours[kNeighbours];
    Memory mMemory[kNeighbours];
    // Element 0 is the current waypoint, the next one the car has not passed.
    Waypoint* mLookAhead[kLookAhead] = {};
    float mPlannedSpeed[kLookAhead] = {};
    float mDistToWaypoint = 0.0f;
    Waypoint* mFirstSlowWaypoint = nullptr;
    float mSpeedTarget = 0.0f;
    float mSpeedMargin = 0.0f;
    Waypoint* mPitWaypoint = nullptr;
    float mNextQuarterReview = 0.0f;
    float mLateralTarget = 0.0f;
    float mLateralBase = 0.0f;
    float mLateralSmoothed = 0.0f;
    float mCommitUntil = 0.0f;
    float mLateralCommitted = 0.0f;
    float mCommitDirection = 0.0f;
    float mNearLimitNegative = 0.0f;
    float mNearLimitPositive = 0.0f;
    float mFarLimitNegative = 0.0f;
    float mFarLimitPositive = 0.0f;
    uint8_t mOutOfRace = 0;
    int32_t mStartCap = 0;
    // The start stage: 2 from the green flag of a race until the road first bends, 1 until
    // it is straight again, then 0.
    int32_t mStartRun = 0;
    float mReachPositive = 0.0f;
    float mReachNegative = 0.0f;
    float mReachStraight = 0.0f;
    float mWeave = 0.0f;
    // The pit lateral override; 0 when off.
    float mBoxLateral = 0.0f;
    float mLateral = 0.0f;
    // Steering input -1 .. 1.
    float mSteering = 0.0f;
    float mThrottle = 0.0f;
    float mThrottleGoal = 0.0f;
    float mBrakes = 1.0f;
    int32_t mPitApproach = 0;
    float mSpeed = 0.0f;
    float mSpeedRatio = 1.0f;
    float mReactionTime = 0.0f;
    int32_t mSeenPhase = 0;
    float mLapDistance = 0.0f;
    uint8_t mInLane = 1;
    float mReconLeaveTime = -1.0f;
    float mFormationTimer = 0.0f;
    // The start's lateral override of this tick and of the previous one; the largest float
    // when off.
    float mLateralOverride = 0.0f;
    float mPrevOverride = 0.0f;
    float mFormationLateral = 0.0f;
    float mFormationSpacing = 0.0f;
    float mFormationChange = 0.0f;
    float mPaceMultiplier = 1.0f;
    int32_t mSpeedClass = 0;
    int32_t mStuckCount = 0;
    Vector3 mCheckPosition;
    float mCheckTime = 0.0f;
    float mTickTime = 0.0f;
    float mGarageExitDistance = 0.0f;
    float mSpeedCap = 0.0f;
    uint8_t mPathChanged = 1;
    float mHeadingX = 0.0f;
    float mHeadingZ = 0.0f;
    float mAnchorX = 0.0f;
    float mAnchorZ = 0.0f;
    float mTravelled = 0.0f;
    // The driver-event list: emptied again after every event.
    std::array<DriverEvent, kEventCapacity> mEvents{};
    int32_t mEventCapacity = 0;
    int32_t mEventLast = -1;
    int32_t mPassingSide = 0;
    int32_t mYieldTimer = 0;
    float mYieldDistance = 0.0f;
    // The squared distance of the fifth nearest car at the last traffic scan.
    float mNearestReach = kNoLimit;

    // The driver's attributes; the working values after LoadAttributes.
    float mMinRacingSkill = 0.9f;
    float mSteeringLock = 0.0f;
    // Throttle rate factor of a race start, 1 .. 1.4.
    float mStartSkill = 1.0f;
    float mStartStalls = 0.0f;
    float mQualifyingAbility = 8.0f;
    // The throttle-rate factor after loading.
    float mRaceAbility = 4.0f;
    float mRainAbility = 4.0f;
    // Share of full braking the speed planning assumes.
    float mPassing = 88.0f;
    float mCrash = 2.4f;
    float mComposure = 0.01f;
    // Half-width of the band the pace drifts in around the base pace.
    float mPaceSpread = 0.0f;
    float mCompletedLapsPercent = 95.0f;
    // At most 19 characters.
    char mScript[20] = "default.scp";
    // Pace factor of the driver, about 0.9 .. 1; higher is faster.
    float mBasePace = 1.0f;
    float mTrackAggression = 0.7f;
    // Where the car aims right after the start: 0 a metre to the negative side, 1 straight,
    // 2 a metre to the positive side.
    int32_t mStartLane = 1;
    // m/s added to, and factor of, every corner speed.
    float mCorneringAdd = 1.5f;
    float mCorneringMult = 0.965f;
    float mRaceColdBrainMin = 0.95f;
    float mRaceColdBrainTime = 120.0f;
    float mQualColdBrainMin = 0.9f;
    float mQualColdBrainTime = 240.0f;
    float mConsistency = 2.0f;
    float mTCGripThreshold = 0.7f;
    float mTCThrottleFract = 1.2f;
    float mTCResponse = 0.0f;
    // 0, or the pace lost each 4 seconds in a pace drop.
    float mPaceDrop = 0.0f;
    // 0 driving, 1 slowing to find the path again, 2 resuming, 3 leaving the garage, 4 stopped
    // in the pit box, 5 stopped in the garage, 6 reversing, 7 stopping.
    int32_t mDriveState = 0;
    static constexpr int32_t kStoppedInBox = 4;
    float mPitDistance = 0.0f;
    float mCornerSideA = 1.0f;
    float mCornerSideB = 1.0f;
    // When a stopped car next tries to leave.
    float mReleaseTime = 0.0f;
    // The warm-up: its start (s), length and lowest factor, whether it has the race shape,
    // and the present factor.
    float mColdBrainStart = 0.0f;
    float mColdBrainTime = 0.0f;
    float mColdBrainMin = 1.0f;
    uint8_t mColdBrainRace = 0;
    float mColdBrainFactor = 1.0f;
    float mSpeedLimit = kNoLimit;
    // The present pace factor.
    float mPace = 1.0f;
    // 1 while the car races, 0 under caution.
    int32_t mRacing = 1;
    uint8_t mFollowWeave = 0;
    // 0 main path, 1 pit lane.
    int32_t mWantedBranch = 0;
    int32_t mBranch = 0;
    // The side of the track (1 the waypoints' positive side, -1 the negative) the pit lane
    // joined it on, to which a car just out of the lane keeps for the metres left here: the
    // cars coming by at racing speed pass it on the other side while it gets up to speed.
    int32_t mJoinSide = 0;
    float mJoinLeft = 0.0f;
    // The side of the track the car keeps to by the pit lane as its last line decision found it
    // (heading into the lane or just out of it), 0 for neither: the cars coming by pass it on the
    // other side.
    int32_t mLaneSide = 0;
    // Set this tick while the car brakes or stands for a car standing in its path ahead: it
    // waits in a queue, which the vehicle's removal of a car standing too long leaves alone
    // until the car at its head is moved off.
    uint8_t mWaitsInQueue = 0;
    // The last tick the car moved at the crawl speed or faster; how long it has stood since.
    float mMovingAt = 0.0f;
    int32_t mStuckLimit = 50;
    int32_t mTrafficCount = 0;
    float mBlipStart = 0.0f;
    float mBlipEnd = 0.0f;
    int32_t mBlipDirection = 0;
    uint8_t mSqueezed = 0;
    int32_t mBlockedNegative = 0;
    int32_t mBlockedPositive = 0;
    uint8_t mPressureReset = 0;
    // The highest throttle outside a race start.
    float mThrottleCap = 1.0f;
    // 0.5 .. 1.
    float mRainFactor = 1.0f;
    float mWeavePeriod = 0.0f;
    float mWeaveAmplitude = 0.0f;
    uint8_t mExtraStop = 0;
    int32_t mPlannedStops = 0;
    int32_t mInitialCompound = 0;
    PlannedStop mPlan[kPlannedStops];
    int32_t mStopIndex = 0;
    // The lap the tyres on the car were fitted at (0: the session's start).
    int32_t mTyresFittedLap = 0;
    float mFuelPerLap = 0.0f;
    float mStartFuel = 0.0f;
    // 0 while the car waits on the grid or in the garage.
    uint8_t mDrivingReleased = 0;
    Slot* mTeammate = nullptr;
    Slot* mYieldTarget = nullptr;
    int32_t mCompoundTable[8] = {};
    float mPitBoxDistance = 0.0f;
    // The garage state of a remote car; cleared once it stands in its garage.
    int32_t mGarageState = 0;

    // How many cars are in a pace drop now.
    static int32_t sPaceDropCount;
    // Set while a race start is being given; cleared by the first car that must brake.
    static uint8_t sStartInProgress;

private:
    // Steps of the tick.
    void RunStoppedStep();
    void CheckStuck();
    void ComputeReach();
    void HandOver();
    void ResetTraffic();
    // The side of the track a car keeps to this tick by the pit lane: the side the lane leaves
    // it on while the car heads into it over the look-ahead, the side it joined it on while the
    // car just out of it gets up to speed; 0 for neither. room: the track's usable room on that
    // side, m.
    int32_t PitLaneSide(float& room);
    // Along the path points of the look-ahead, m, to its first waypoint on another branch than
    // the car's (the pit lane's fork, or the track where the lane ends); kNoLimit for none.
    float ForkDistance() const;
    // A car coming out of the pit lane that this car, racing on the track, comes up to by the
    // lane's exit: the side of the track it joins on, its lateral from the driving line at c
    // (where it is once out, where the lane brings it before), how far ahead along the lap it is,
    // its speed, and whether this car would meet it on the track (a car still well down the lane
    // is passed before it gets there); the nearest ahead when there are several.
    struct JoiningCar
    {
        int32_t mSide = 0;
        float mLateral = 0.0f;
        float mGap = 0.0f;
        float mSpeed = 0.0f;
        bool mOnTrack = false;
    };
    bool FindJoiningCar(const Waypoint& c, JoiningCar& found);
    // Brakes to allowed (m/s), and to a stand while close: the holds' pedals; true when they
    // act.
    bool BrakeToHold(float allowed, bool close);
    // Finds the path from the car's place and starts the lateral targets from where it is.
    void RestartLateral();
    // The engine blips' times and direction back to none.
    void RestartBlips();
    // The team's pit-box branch and waypoint.
    void FindPitWaypoint();
    // Steps the pit menu's tyre choices towards the choice of that compound kind.
    void SetTyreChoice(int32_t kind);
    void ServeBrokenCar();

    class CornerSpeeds;
    // The corner speeds asked lately, made on the first ask.
    CornerSpeedMemo& CornerSpeedMemoOf() const;
    mutable std::unique_ptr<CornerSpeedMemo> mCornerSpeeds;
    // The last NearestWaypointOnBranch of a tick: the opening of the tick's traffic list, the
    // place, current waypoint and branch it was asked with, and its answer.
    struct NearestAsked
    {
        uint32_t opening = 0;
        float from[3] = {};
        const Waypoint* current = nullptr;
        int32_t branch = 0;
        Waypoint* nearest = nullptr;
    };
    mutable NearestAsked mNearestAsked;
    // The last YawCosSin: the yaw's bits and its cosine and sine.
    struct YawTurn
    {
        bool known = false;
        uint32_t bits = 0;
        float cosine = 1.0f;
        float sine = 0.0f;
    };
    mutable YawTurn mYawTurn;
    // The last StartRunBend: its two path steps' x and z (bits) and their bend.
    struct StartBend
    {
        bool known = false;
        float steps[4] = {};
        float bend = 0.0f;
    };
    mutable StartBend mStartBend;
};

} // namespace qorv
