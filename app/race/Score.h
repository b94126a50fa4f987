// The per-car scoring record of a session: laps and lap times, sector splits and bests,
// race place and class place, places at the race quarters, race points, finish status and
// retirement reason, and the stop/go penalties held. One is embedded in every slot.
#pragma once

#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorv
{

class Event;
class Slot;
struct TriggerCrossing;

enum FinishStatus : int32_t
{
    FINISH_RUNNING = 0,
    FINISH_FINISHED = 1,
    FINISH_DNF = 2,
    FINISH_DQ = 3,
};

// Timing lines: the finish line and the two sector lines.
constexpr int32_t NUM_SECTORS = 3;
constexpr int32_t kMaxStopGos = 4;
// The per-lap arrays hold at most this many laps; later laps share the last element.
constexpr int32_t kMaxLapCapacity = 333;
// A car's own phase under caution: it follows the car or the safety car ahead, and its
// failures do not strike.
constexpr int32_t kScorePhaseCaution = 10;

// When a pass in the formation or caution line is penalised at once.
enum PenaltyKind : int32_t
{
    PEN_IMM_NONE = 0,
    PEN_IMM_GREEN = 1,
    PEN_IMM_FINISH = 2,
    PEN_IMM_PITENTER = 3,
};

// The current settings' "Flag Rules": 0 no penalties, 1 stop/go penalties and
// disqualifications, 2 the caution checks as well.
int32_t GetFlagRules();

// The text of a retirement reason code, before translation.
const char* GetDnfReasonName(int32_t reason);

class Score
{
public:
    // Size of the saved-state record (SaveState / LoadState).
    static constexpr size_t kStateSize = 164;

    Score();
    Score(const Score&) = delete;
    Score& operator=(const Score&) = delete;

    // Slot initialisation.
    void ClearStatus();
    // A new session: fresh lap arrays of the steward's lap limit (capped), timing armed
    // outside races, waiting behind the line in races.
    void ResetForSession();
    // End of a session or an unloaded slot: frees the lap data and resets the lap fields;
    // places, quarters, points, finish status and session bests stay.
    void ReleaseLapData();
    // New session bests: every best and the valid best become unset.
    void ResetSectorTimes();
    void StartTiming(float startTime);
    void StopTimingInPits();

    float GetLapTime(int32_t lap) const;
    float GetLapStartTime(int32_t lap) const;
    float GetSectorTime(int32_t id) const;
    void SetSectorTime(int32_t id, float value);
    float GetSectorValue(int32_t id) const;
    void SetSectorValue(int32_t id, float value);
    float GetCurrentSectorValue(int32_t id) const;
    int32_t GetQuarterPlace(int32_t quarter) const;
    int32_t GetQuarterClassPlace(int32_t quarter) const;

    // Start place of the next session (1 to 104); another value changes nothing.
    void SetQualifyingPlace(int32_t qual);
    // Start place := current place, start time := best lap.
    void StoreStartPlace();
    // Current place := start place, with the class place and race points following.
    void ResetPlaceToStart();
    // The place, the class place among the taking-part cars, and with withPoints in a race
    // session the points of that place from the game database's "SeasonScoringInfo".
    void SetPlace(int32_t place, bool withPoints);
    // Points of race 0 or 1 of the event; -1 when unset.
    float GetRacePoints(int32_t raceNum) const;
    // The car reached race quarter q (1 to 4): its class place then, or -1.
    int32_t RecordQuarter(int32_t quarter);

    // Station keeping in the formation and caution lines, judged for the local player's car
    // (penalizeImmediately: PEN_IMM_NONE for the ordinary check, or the moment that makes a pass a penalty
    // at once). The car keeps its place in line until judged otherwise; a car that is exempt
    // (not racing, or in the pit lane after the start) leaves the caution line.
    void CheckFollowing(float dt, int32_t penalizeImmediately);
    // The ordinary station-keeping check of a car not driven by the AI that follows in the
    // caution line, under the caution flags (not the full-course yellow, nor the late
    // safety-car lap value).
    void CheckFollowingUnderCaution(float dt);
    // The ordinary station-keeping check where the rules enforce it: a car not driven by
    // the AI, with "Flag Rules" not 0.
    void CheckFollowingWhenEnforced(float dt);
    // The track order gave the car a new place in line: the player reads whom to follow
    // (a car, or with a negative target the deployed safety car) while the leader has more
    // than a lap to go; an unchanged target shows nothing.
    void ShowFollowTarget(int32_t target);
    // Whether the car stands on its grid spot: lined up closely (false, with showMessage
    // and the spot near, the player reads "Not Lined Up Properly"); with atStart, for a
    // running car, the start's looser check, whose failure costs a car not driven by the
    // AI a stop/go, or beyond 15 m its race.
    bool CheckLinedUp(bool atStart, bool showMessage);
    // Whether a car put back on its start spot may stay where it stands: on its grid spot
    // when lined up, elsewhere when still and within 0.1 m of the spot.
    bool IsStationaryAtStart(const Vector3& spot, bool gridSpot);
    // The 40 Hz driving rules of the player's own car: speeding in the pit lane, driving the
    // wrong way, then the blue flags.
    void CheckDrivingRules(float dt);
    // The 40 Hz blue-flag check (every car on a dedicated server): a faster car held up
    // under green is warned about at 0, 25 and 50 s and costs a stop/go after 75 s.
    void CheckBlueFlags(float dt);
    // The score of an off-track episode: places gained, on the main path the precise track
    // distance gained (planned seconds) and its pace over the episode's seconds, the lowest
    // heading alignment seen and how straight along the track the car leaves (each 1 at
    // best). Above 1 it is a cut.
    static float ScoreTrackCut(int32_t placesGained, bool mainPath, float dist, float cutET, float minAlign,
                               float alongTrack);
    // The track-cut part of the driving rules, where they are live (races under the rules
    // but not behind the caution, the time trial, driver duel and driving school).
    void CheckTrackCut(float dt);
    // The car is put back on its start spot: a running lap outside the races is abandoned
    // and the rules' episode state starts afresh. Before the races the car is first swept
    // through the pit lane to its garage, the lines on the way counting its laps and sectors
    // but timing nothing.
    void OnResetToStart();

    // A crossing of a timing line by this car. It counts only in the lines' order (the
    // finish line, sector line 1, sector line 2) while the car races or runs the formation
    // lap, and not after driving more than 100 m the wrong way; its time lies within the tick
    // by where the car crossed. A counted crossing is posted for the replay and the other
    // machines and applied here (ProcessCrossing).
    void OnCheckpointCrossed(const TriggerCrossing& crossing);
    // Whether the car's crossings of the timing lines count now: it is neither finished nor
    // disqualified, and the game is in the formation, green, safety-car or chequered phase.
    bool IsTimingActive() const;
    // A counted crossing at time t of checkpoint 0..2, with value the lap or split time (-1
    // untimed) and laps the laps completed before it: splits and bests, the lap count with
    // its times and places, and the end of the car's session.
    void ProcessCrossing(float value, float t, int32_t checkpoint, int32_t laps);
    // Another machine's crossing of this car (event 8) at the event's time; one whose
    // checkpoint is not 0..2 or whose laps are negative is dropped with a trace line (false).
    bool ApplyReceivedCrossing(const Event& event);
    // The end of the car's session at a lap completed at time t: in a race at the race's
    // laps, or for the leader once the race's time is up (which shows the chequered flag),
    // and for every car under the chequered flag; elsewhere at the lap limit or the
    // session's end.
    void ApplySessionRule(float t);

    // Finished, unless disqualified.
    void SetFinished();
    // A retirement (true) or its undoing (false) in a race session.
    void PostDnfEvent(bool retire);
    // Applies a retirement (ETYPE_DNF) or its undoing (ETYPE_UNDO_DNF). A car retires only
    // while running and keeps the first reason; an undo changes only a retired car.
    void HandleDnfEvent(const Event& event);
    // Whether the penalties of a level (1 stop/go and disqualification, 2 the caution
    // checks) apply now: a car not finished or disqualified, "Flag Rules" at least the
    // level, the game running, and the formation, green, safety-car or chequered phase.
    bool RulesApply(int32_t level) const;
    // Awards a stop/go of seconds (below 128) for reason to a running car: the local player
    // reads it (not for ignored blue flags) and the event goes out.
    void PostStopGoPenalty(const char* reason, int32_t seconds);
    // Applies an award (event 22): a fifth penalty lengthens the fourth; one of 128 s or more,
    // which no award makes, is dropped with a trace line. The pit menu offers the stop/go.
    void HandleStopGoEvent(int32_t seconds);
    // The car stopped in its box to serve: the served event goes out and the first
    // penalty's seconds are the hold; 0, and nothing posted, without a penalty.
    int32_t ServeStopGo();
    // Applies a served penalty (event 23); nothing without one.
    void RemoveFirstPenalty();
    // A race's finish-line crossing ages every penalty: the last crossing to serve it passes
    // unserved (the car not in the pit lane), or one more, disqualifies a car driven here;
    // at the car's finish each unserved penalty adds 15 s to its race time.
    void AgeStopGosAtLine();
    // A 10-second stop/go for reason, at most one every 100 s.
    void PostPassingPenalty(const char* reason);
    // Shows the running local player "Warning:" with both texts.
    void PostWarning(const char* text1, const char* text2);
    // Tells the player that the car was moved to the end of the line for driving too slowly.
    void AnnounceMovedToEndOfLine();
    // A disqualification for reason (shown to the local player): the car leaves the track
    // order and the event goes out; nothing for a car disqualified already.
    void Disqualify(const char* reason);
    // Applies a disqualification; on the race-control machine the car leaves the track order.
    void HandleDisqualifyEvent(bool raceControl);
    // The race time left when the car dropped out of the first race, in proportion to the
    // laps it did not drive, for the repair session that follows; 0 in every other session.
    void StoreRetirementTimeLeft();
    // A car joins (true) or leaves (false) the caution: under caution it follows the car or
    // the safety car ahead; it leaves for the game's phase.
    void SetCaution(bool on);

    // The 164-byte little-endian state record, one field list walked by the writer, the
    // checker and the reader; now is the simulation clock the running lap is measured
    // against. LoadState reads a record that passed CheckState.
    void SaveState(uint8_t* record, float now) const;
    void LoadState(const uint8_t* record, float now);
    // Whether a stored record may be used: numbers finite, places -1 or up to the last slot,
    // a start place of a grid spot, sector, quarter, timing state and finish status within
    // their ranges. On failure, why names the first fault.
    static bool CheckState(const uint8_t* record, const char** why);

    Slot* mSlot = nullptr;
    int32_t mSlotID = -1;
    // The car's own race phase: GPHASE_FORMATION, GPHASE_GREEN or kScorePhaseCaution. Set 0
    // when the player leaves the driving view.
    int32_t mPhase = 0;
    int32_t mLaps = 0;
    int32_t mSector = 2;
    float mTrackDist = 0.0f;
    float mLapDistTravelled = 0.0f;
    float mCurLap[NUM_SECTORS] = {-1.0f, -1.0f, -1.0f};
    int32_t mStartPlace = -1;
    float mStartTime = -1.0f;
    int32_t mPlace = -1;
    int32_t mClassPlace = -1;
    int32_t mLastQuarter = 0;
    int32_t mQuarterPlace[5] = {-1, -1, -1, -1, -1};
    int32_t mQuarterClassPlace[5] = {-1, -1, -1, -1, -1};
    int32_t mCarriedLaps = 0;
    float mRacePoints[2] = {0.0f, 0.0f};
    int32_t mFinishStatus = FINISH_RUNNING;
    int32_t mDnfReason = 0;
    int32_t mNumStopGos = 0;
    struct StopGo
    {
        int32_t lapsLeft = 0;
        int32_t seconds = 0;
    };
    StopGo mStopGo[kMaxStopGos];
    // A drive-through penalty waits to be served (a box on the race panel); no rule of the
    // race gives one yet.
    uint8_t mDriveThroughPending = 0;
    int32_t mTimingState = 0;
    float mLapStartET = 0.0f;
    float mBest[NUM_SECTORS] = {-1.0f, -1.0f, -1.0f};
    float mBestLapSplits[NUM_SECTORS] = {-1.0f, -1.0f, -1.0f};
    float mBestLapStartET = -1.0f;
    float mRaceTime = 0.0f;
    // The best lap the local player drove himself (not while the AI had his car): the one
    // that counts for a time trial or driver duel; 0 or less when none.
    float mValidBest = -1.0f;
    uint8_t mValidLap = 0;
    int32_t mLapCapacity = 0;
    std::vector<float> mStartETPerLap;
    std::vector<float> mLapTime;
    std::vector<uint8_t> mLapPlace;
    Slot* mAhead = nullptr;
    Slot* mBehind = nullptr;
    float mFines = 0.0f;
    int32_t mPitStops = 0;
    // The driving rules keep their state here; these two travel in the state record: the
    // summed speed above the pit-lane limit times the time (m) and the metres driven against
    // the track's direction since the car last moved forward.
    float mPitSpeeding = 0.0f;
    float mWrongWayDist = 0.0f;
    // The car was in the pit lane at the previous check.
    uint8_t mInPitLane = 0;
    // An off-track episode is being measured: the laps, place, path branch and precise track
    // distance when it began, the seconds off the track and the lowest heading alignment
    // since; and the cuts counted in the session.
    uint8_t mCutActive = 0;
    int32_t mCutLaps = 0;
    int32_t mCutPlace = -1;
    int32_t mCutBranch = -1;
    float mCutDist = 0.0f;
    float mCutET = 0.0f;
    float mCutMinAlign = 1.0f;
    int32_t mCutCount = 0;
    // Finish-line crossings since the car last joined the caution.
    int32_t mSafetyCarLapDelta = 0;
    // The car keeps its place in the track order's line, so the car behind follows it.
    uint8_t mInLine = 1;
    // A faster car is closing in at this check; the closest such car's slot index (-1 none)
    // and the seconds this car has held that same car up.
    uint8_t mBlueFlag = 0;
    // When the last passing penalty was awarded; the lowest float before any.
    float mLastPassPenalty = -3.40282347e38f;
    int32_t mBlueCar = -1;
    float mBlueTime = 0.0f;
    // Seconds driven too fast or too slow at the front of the line, and seconds fallen back
    // behind the car to follow (-5 after a penalty).
    float mEarlyTimer = 0.0f;
    float mSlowTimer = 0.0f;
    // The gap (m) to the car to follow when the slow timer started, and at the last check.
    float mSlowStartGap = 0.0f;
    float mLastGap = 0.0f;
    // The slot ID of the car to follow, negative for the safety car or none (the largest
    // int32 before the first check), and when it last changed.
    int32_t mFollowTarget = INT32_MAX;
    float mFollowSince = -3.40282347e38f;
    // The follow target last announced: -2 none, -99 after a caution began.
    int32_t mShownTarget = -2;
    // An illegal pass was already sanctioned in this caution or formation period.
    uint8_t mPassReported = 0;

private:
    // The steps of CheckFollowing: a car ahead of its place in line (warned, or penalised
    // for the pass at the moment given), a car falling back behind its target (too slow, it
    // goes to the end of the line), and the car at the front against the pace.
    void FollowAheadOfPlace(const Slot& target, bool followsSafetyCar, int32_t lapDelta, float myDist,
                            float targetDist, uint8_t wasInLine, int32_t penalizeImmediately);
    void FollowBehindTarget(const Slot& target, bool followsSafetyCar, float myDist, float targetDist,
                            float dt, float slowBefore, uint8_t wasInLine);
    void KeepFrontOfLine(float dt, bool lenient);
    // The station-keeping state of a new caution: in line, timers and gaps 0, the target
    // unknown, no pass sanctioned.
    void ResetFollowing();
};

// Overall-result order: a before b when a's summed race points (each rounded to an integer)
// are greater.
struct OverallPoints
{
    int32_t slot = -1;
    int32_t race1 = 0;
    int32_t race2 = 0;
};
bool CompareOverallPoints(const OverallPoints& a, const OverallPoints& b);

} // namespace qorv
