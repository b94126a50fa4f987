// The AI driver part of a slot: the owning slot and its ID, the driver's character read from
// the driver records (pace, consistency, starts, rain, traction control) and the pace that
// drifts with it during a session, and the driving state the race phases, the safety car and
// the vehicle set. Following the racing line, the traffic decisions and the pit strategy come
// with the AI drivers.
#pragma once

#include <cstdint>

namespace qorv
{

class Slot;

class Driver
{
public:
    void SetOwner(Slot* slot) { mSlot = slot; }
    void SetSlotId(int32_t id) { mSlotId = id; }

    // The AI tick at 40 Hz; driving the car comes with the AI drivers.
    void Update() {}
    // The per-session reset; full when the slot is set up anew, which loads the driver's
    // attributes again. Ends with the car's performance level for the session. The traffic
    // memory, the driver events and the pit plan come with the AI drivers.
    void ResetForSession(bool full);
    // The session-start preparation when the car is put on its start spot: the branch is the
    // pit lane when onPitLane, else the main path, and the steering starts afresh.
    void PrepareStart(bool onPitLane);
    // Path reset whenever race control re-places the car or its control changes: the
    // steering starts afresh.
    void ResetState();
    // Drops every reference to that slot; the neighbour memory that holds them comes with the
    // AI drivers.
    void ForgetSlot(const Slot*) {}
    // The out-of-race flag; the counters it resets come with the AI drivers.
    bool CheckOutOfRace() const { return mOutOfRace; }
    // Cancels a pending pit request.
    void ClearPitRequest() { mWantedBranch = 0; }
    // Branch 0 (main path) or 1 (pit lane); other values change nothing. The pit-lane
    // occupancy comes with race control.
    void SetBranch(int32_t branch);
    // Forgets the planned path: the AI plans it anew from the car's place.
    void ForgetPath() { mReplanPath = true; }

    // The driver's part of the slot's saved state: DriverSnapshot::kSize bytes.
    void SaveSnapshot(uint8_t* record) const;
    // Takes the saved state back when the record holds sound values: counts and indices in
    // range, the script name terminated, a known drive state and branch, finite numbers;
    // otherwise reports it and keeps the present state. True when taken.
    bool RestoreSnapshot(const uint8_t* record);

    // Reads the current driver's record from the game database into the attributes and turns
    // them into working factors: defaults for a driver without a record, a random
    // consistency term, the AI strength and the weather.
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

    // Takes the car out of the race. Resetting its pit model, stopping the vehicle and
    // removing it from the track order come with race control and the vehicle model.
    void TakeOutOfRace() { mOutOfRace = true; }
    void ClearOutOfRace() { mOutOfRace = false; }

    Slot* mSlot = nullptr;
    int32_t mSlotId = -1;
    // The start stage: 2 from the green flag of a race until the road first bends, 1 until
    // it is straight again, then 0.
    int32_t mStartRun = 0;
    // Steering input -1 .. 1.
    float mSteering = 0.0f;
    // 0 main path, 1 pit lane.
    int32_t mBranch = 0;
    int32_t mWantedBranch = 0;
    // Set when the path must be planned again from where the car is.
    bool mReplanPath = false;
    // The garage state of the car; a remote car standing in its garage outside the races
    // clears it.
    int32_t mGarageState = 0;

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
    // The warm-up: its start (s), length and lowest factor, whether it has the race shape,
    // and the present factor.
    float mColdBrainStart = 0.0f;
    float mColdBrainTime = 0.0f;
    float mColdBrainMin = 1.0f;
    uint8_t mColdBrainRace = 0;
    float mColdBrainFactor = 1.0f;
    float mSpeedLimit = 999999.0f;
    // The present pace factor.
    float mPace = 1.0f;
    // The highest throttle outside a race start.
    float mThrottleCap = 1.0f;
    // 0.5 .. 1.
    float mRainFactor = 1.0f;
    // Factor of every corner speed through the pace; 1 outside races.
    float mPaceMultiplier = 1.0f;

    // How many cars are in a pace drop now.
    static int32_t sPaceDropCount;

    // A scripted race event: the lap it comes on (-1 none) and its kind.
    struct RaceEvent
    {
        int32_t mLap = -1;
        int32_t mKind = 0;
    };
    // One planned pit stop: its lap, the fuel to take and its flags.
    struct PlannedStop
    {
        int32_t mLap = 0;
        float mFuel = 0.0f;
        int32_t mFlags = 0;
    };
    static constexpr int32_t kRaceEvents = 5;
    static constexpr int32_t kPlannedStops = 36;
    // The highest drive state: 0 driving .. 7 stopping.
    static constexpr int32_t kLastDriveState = 7;

    // The state the saved game keeps of the AI's plans and habits.
    RaceEvent mRaceEvents[kRaceEvents];
    // The last scripted failure delay armed, s.
    float mFailureDelay = 0.0f;
    // When the car is to stop; 0 after construction, never after a session reset.
    float mStopDeadline = 0.0f;
    // 0 driving, 1 slowing to find the path again, 2 resuming, 3 leaving the garage, 4 stopped
    // in the pit box, 5 stopped in the garage, 6 reversing, 7 stopping.
    int32_t mDriveState = 0;
    float mPitDistance = 0.0f;
    float mCornerSideA = 1.0f;
    float mCornerSideB = 1.0f;
    // When a stopped car next tries to leave.
    float mReleaseTime = 0.0f;
    int32_t mRacing = 1;
    uint8_t mFollowWeave = 0;
    int32_t mStuckLimit = 50;
    int32_t mTrafficCount = 0;
    float mBlipStart = 0.0f;
    float mBlipEnd = 0.0f;
    int32_t mBlipDirection = 0;
    uint8_t mSqueezed = 0;
    int32_t mBlockedNegative = 0;
    int32_t mBlockedPositive = 0;
    uint8_t mPressureReset = 0;
    float mWeavePeriod = 0.0f;
    float mWeaveAmplitude = 0.0f;
    uint8_t mExtraStop = 0;
    int32_t mPlannedStops = 0;
    int32_t mInitialCompound = 0;
    PlannedStop mPlan[kPlannedStops];
    int32_t mStopIndex = 0;
    float mFuelPerLap = 0.0f;
    float mStartFuel = 0.0f;
    // 0 while the car waits on the grid or in the garage.
    uint8_t mDrivingReleased = 0;
    int32_t mPitApproach = 0;

private:
    bool mOutOfRace = false;
};

} // namespace qorv
