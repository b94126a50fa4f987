// The steward: race control over sessions, phases, flags, starts and results. The session
// values and the queries the flow needs are here; the rest of its own work comes with its
// subsystem, and until then each life-cycle step only writes its trace line.
#pragma once

#include "app/race/TrackOrder.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/Vector3.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

class zelkInstance;
class zelkScene;

namespace qorv
{

class Slot;

// A car crossing one of the scene's trigger polygons between two 40 Hz ticks: the car's slot
// ID, the polygon's tag, and the share 0..1 of the tick's step driven before the crossing.
struct TriggerCrossing
{
    int32_t slotID = -1;
    int32_t tag = 0;
    float share = 1.0f;
};

// Tags of the trigger polygons: the timing lines carry their checkpoint 0..2.
enum TriggerTag : int32_t
{
    XID_FINISH = 0,
    XID_SECTOR1 = 1,
    XID_SECTOR2 = 2,
    XID_PITIN = -11,
    XID_PITOUT = -25,
};

// States of the pit-exit light; the pit lane is closed at red.
enum PitExitLight : int32_t
{
    PITEXIT_OFF = 0,
    PITEXIT_GREEN = 1,
    PITEXIT_RED = 2,
    PITEXIT_BLUE = 3,
    PITEXIT_GREEN_AND_BLUE = 4,
};

class Steward
{
public:
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Update();

    // The weekend's first session by the game mode, at the session's load.
    void ChooseFirstSession();
    // The session's set-up at each restart: its phase, window, lap limit and pit exit, from
    // the session's defaults, the profile and the game database's session values ("Duration"
    // and "Laps" after the session's key name, from "DefaultScoring", the scene's season-race
    // entry and its "SceneOrder" node, later ones overriding); a race's length and its first
    // stage.
    void SetUpSession();
    // A race's lap limit, speed compensation and length factor from the profile (a network
    // session's from its description) and the game database's laps (-1 when it gives none).
    void SetUpRaceLength(int32_t databaseLaps);
    // The start of a race: the session's first stage set at the restart, then on each tick
    // the walk-through's end, the start scheduled by race control's machine (the lights
    // 3 s later, the start 5 to 7 s after the first light) and the green flag at the start.
    // A standing start without reconnaissance laps; the reconnaissance laps, the formation
    // lap and the start lights' display come with race control. The pit exit opens once a
    // car of the running race has reached the first sector.
    void SetUpRaceStart();
    void UpdateRaceStart();
    // The other sessions' stages on each tick: practice, qualifying and warm-up go green at
    // the window's start and end at its end, a red flag stopping their clock; repair and the
    // overall result stay finished.
    void UpdateSessionStage();
    // Applies a start schedule: the lights' and the start's times, the countdown, and every
    // car's lap timing from the start.
    void ApplyStartSchedule(float lightsTime, float startTime);

    // Appends the slot's section to the session's results file.
    void WriteRaceResults(int32_t slotIndex, bool secondRace, bool raceSession);
    // Releases the list of pre-start scene objects when there is one.
    void ReleaseObjectList();
    // The slot's spot on the starting grid: the AI database's spot of its start place; the
    // safety car's slot has the spot after the race slots'.
    void GetGridPosition(const Slot& slot, Vector3& pos, Vector3& ori) const;
    // The slot's pit box and garage spot, assigning the garage first when the slot has none.
    void GetPitPosition(Slot& slot, Vector3& pos, Vector3& ori) const;
    void GetGaragePosition(Slot& slot, Vector3& pos, Vector3& ori) const;
    // The event's pit order from the game database's "PITORDER" and "NUMBERSHARINGPIT",
    // reversed by the season race's "ReversePitOrder"; read on first use.
    void LoadPitOrder();
    // The team name of pit j ("" when empty), null past the last; the number of cars that
    // share pit j, "Vehicles Per Pit" for a pit the order does not list.
    const char* GetPitTeamName(int32_t j);
    int32_t GetPitShareCount(int32_t j);
    // The slot's start spot for the session and phase; true when the car starts in the
    // pits. Until race control chooses between grid, pits and garage, every car starts on
    // its grid spot.
    bool GetStartPosition(const Slot& slot, Vector3& pos, Vector3& ori) const;
    // Shows the garage scene objects of the garages that a mapped car uses; comes with race
    // control.
    void RefreshGarageObjects() {}
    // Show and hide the steward's scene object of a garage; come with race control.
    void OpenGarage(int32_t) {}
    void CloseGarage(int32_t) {}
    // The ID of the slot at a 0-based race place; -1 when no taking-part car holds it.
    int32_t SlotAtPlace(int32_t place) const;
    // Seconds of a race unless its settings give another length.
    static constexpr float kDefaultRaceDuration = 7200.0f;
    // Seconds of the day now, 0 .. 86400: the session's start time of day moved on by the
    // session clock, scaled outside network sessions.
    float GetTimeOfDay() const;
    // From the green flag on (phases 5..8).
    bool IsRaceStarted() const;
    float SessionTimescale() const { return mSessionTimescale; }
    // The flag of the track sector at a lap distance: 0 until race control has marshal posts.
    int32_t GetSectorFlag(float) const { return 0; }
    // A car of the track order leaves it and joins again behind the last car (join value
    // FLT_MAX). A network client asks the server for its own player's car.
    void PullVehicle(Slot& slot);
    // Takes the car out of the track order; true when it was in. A network client also asks
    // the server for its own player's car.
    bool RemoveFromTrackOrder(Slot& slot);

    // Finds the scene's trigger polygons "XPITIN", "XPITOUT", "XFINISH", "XSECTOR1" and
    // "XSECTOR2", with a trace line for each one missing; a null scene has none.
    void FindTriggerPolygons(zelkScene* scene);
    // The 40 Hz crossing test of the trigger polygons: each car's move since the last test,
    // from its position then to its position now, is tested against every polygon, and each
    // crossing goes to its response. A move longer than any car drives in a tick is the car
    // being put somewhere else and crosses nothing.
    void TestTriggerPolygons();
    // A car crossed a timing line: its score takes the crossing and its driver the event of
    // the line (1 finish, 2 and 3 the sector lines). The safety car's crossings are its own.
    int32_t OnTimingResponse(const TriggerCrossing& crossing);
    // A car crossed the pit-lane entry or exit line: its driver's event (4 entry, 5 exit) and
    // its pit model's entry or exit; an entry sound at most every 3 s over all cars.
    int32_t OnPitStopResponse(const TriggerCrossing& crossing);

    // The steward's part of a saved game state: kStateSize little-endian bytes.
    static constexpr size_t kStateSize = 1840;
    // Offsets of the phase window's end, the clock at saving and the time-of-day scale.
    static constexpr size_t kStatePhaseEnd = 8;
    static constexpr size_t kStateSavedTime = 12;
    static constexpr size_t kStateRaceLengthFactor = 20;
    void SaveState(uint8_t* record) const;
    // Takes a record back with the phase window moved to the clock now; false (nothing
    // changed) for a record with an impossible track order or non-finite times.
    bool RestoreState(const uint8_t* record);
    static bool IsStateSound(const uint8_t* record);
    // At a car's finish-line crossing at time t in a race: the race quarter it reached and,
    // when the leader has reached it too, its places then (Score::RecordQuarter); -1
    // otherwise.
    int32_t RecordRaceQuarter(Slot& slot, float t);
    // Every taking-part car has a finish status.
    bool AllVehiclesFinished() const;

    // The session's lap limit, a race's laps; INT_MAX when laps do not limit it.
    int32_t mMaxLaps = INT_MAX;
    // Session seconds at the race start.
    float mRaceStartTime = 0.0f;
    // Seconds of the session elapsed.
    float mSessionTime = 0.0f;
    // 1 once the leader's completed laps reach half the session's laps, rounded up: from
    // then on the session counts for the championship. Race control sets it as it counts
    // the laps.
    uint8_t mHalfDistance = 0;
    // Seconds of the day at the session's start.
    float mStartTimeOfDay = 43200.0f;
    // Time-of-day seconds per session second.
    float mTimeScale = 1.0f;
    // The pit lane's speed limit, m/s (80 km/h unless the track says otherwise).
    float mPitSpeedLimit = 22.222222f;
    // The window of the current session or pre-race stage on the simulation clock;
    // FLT_MAX while not known or open-ended.
    float mPhaseStart = FLT_MAX;
    float mPhaseEnd = FLT_MAX;
    float mRaceDuration = kDefaultRaceDuration;
    // The game database's race laps + 1 over the race's laps + 1: how much longer the full
    // race is than the one being run.
    float mRaceLengthFactor = 1.0f;
    // The race's speed-compensation setting.
    int32_t mSpeedCompensation = 0;
    int32_t mRaceFlag = 0;
    int32_t mSafetyCarLaps = 5;
    int32_t mPitExitLight = 0;
    int32_t mPitEnterLight = 0;
    float mTrackOrderTimer = 0.0f;
    TrackOrder mTrackOrder;
    // The slot holding the session's best at the finish line and the two splits; 255 none.
    uint8_t mSessionBestSlot[3] = {255, 255, 255};
    // The race quarter the leader has reached.
    int32_t mLeaderQuarter = 0;
    // Simulation time of the start signal; FLT_MAX while none is given.
    float mLaunchTime = FLT_MAX;
    // Simulation time the first start light comes on; FLT_MAX while the start is not
    // scheduled.
    float mLightsTime = FLT_MAX;
    uint8_t mCountdownStarted = 0;
    // m/s: the pace of the formation lap and the safety car.
    float mFormationSpeed = 22.222222f;

    static constexpr int32_t kMaxPits = 52;
    // -1 until the pit order is read.
    int32_t mNumTeamsInPits = -1;
    std::string mPitTeamNames[kMaxPits];
    int32_t mPitShareCounts[kMaxPits] = {};
    // Simulated seconds per real second of the session.
    float mSessionTimescale = 1.0f;

    // The trigger polygons by their order in FindTriggerPolygons; null when missing.
    static constexpr int32_t kNumTriggers = 5;
    zelkInstance* mTriggerPolys[kNumTriggers] = {};
    // Each slot's position at the last crossing test; unset after a restart.
    Vector3 mTriggerFrom[kSlotCount];
    uint8_t mTriggerFromSet[kSlotCount] = {};
    // When the last pit-entry sound event was posted.
    float mPitEntrySoundTime = -1.0e9f;
};

extern Steward gSteward;

} // namespace qorv
