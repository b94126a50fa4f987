// The steward: race control over sessions, phases, flags, starts and results. Its life-cycle
// steps find the track scene's lights, triggers and pit dressing and reset the session's
// values; once a frame it runs the start procedure, the flags, the cautions and the timing.
#pragma once

#include "app/animation/FlagMarshal.h"
#include "app/camera/CinematicManager.h"
#include "app/race/Helicopter.h"
#include "app/race/LightPair.h"
#include "app/race/TrackOrder.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/Vector3.h"
#include "platform/LocalClock.h"

#include <bitset>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zelkInstance;
class zelkScene;
struct zelkCollisionContact;

namespace qorv
{

class Event;
class Slot;
struct ScoringNodes;

// Seconds wrapped into the day, 0 <= s < 86400.
float WrapIntoDay(double seconds);

// The hour chosen on the weather page ("Race Start Hour"), in seconds of the day, for a session
// whose mode follows the player's options (test day, quick race, race weekend, time trial,
// driver duel); -1 where the session's rules fix its start: a championship's events and an
// endurance event keep the game database's schedule, a network session its description's, a
// replay its own, a lesson of the driving school its own, and the profile may ask for the PC's
// clock instead ("Use System Time").
float ChosenStartTimeOfDay();

// States of the pit-entry light; the pit lane cannot be entered at red.
enum PitEnterLight : int32_t
{
    PITENTER_OFF = 0,
    PITENTER_GREEN = 1,
    PITENTER_RED = 2,
};

// A car crossing one of the scene's trigger polygons between two 40 Hz ticks: the car's slot
// ID, the polygon's tag, and the share 0..1 of the tick's step driven before the crossing;
// with the instance whose collision point met the polygon and that point's index when a
// contact reported it (the response clears that contact).
struct TriggerCrossing
{
    int32_t slotID = -1;
    int32_t tag = 0;
    float share = 1.0f;
    zelkInstance* vehicle = nullptr;
    int32_t point = -1;
};

// Tags of the trigger polygons: the timing lines carry their checkpoint 0..2.
enum TriggerTag : int32_t
{
    XID_FINISH = 0,
    XID_SECTOR1 = 1,
    XID_SECTOR2 = 2,
    XID_PITIN = -11,
    XID_PITOUT = -25,
    // The corner polygons carry 100 + their marker 0..17.
    XID_CORNER = 100,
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

// The race flag over the whole field.
enum RaceFlag : int32_t
{
    RF_GREEN = 0,
    RF_FULL_COURSE_YELLOW = 1, // the field closes up behind the leader
    RF_SAFETY_CAR_OUT = 2,
    // Laps behind the safety car: 3 while more than two remain to be counted, 4 for the
    // counted ones; 5 is taken like 4 and never posted.
    RF_SAFETY_CAR_LAP = 3,
    RF_SAFETY_CAR_LAP_COUNTED = 4,
    RF_SAFETY_CAR_LAP_LATE = 5,
    RF_SAFETY_CAR_IN = 6, // in at the end of this lap
    RF_RESTART = 7,       // green is about to be shown after a caution
    RF_RED = 8,
    RF_MAXIMUM = 9,
};

class Steward
{
public:
    Steward();
    void Setup();
    void Init();
    void Restart();
    void Post();
    // Once a frame: the end of a finished single-player race, then, unless paused or
    // playing back, the procedure step on every machine and the session logic on race
    // control.
    void Update();
    // A single-player race whose finish page waits for the end, on race control, outside
    // the menus and with no end asked for yet.
    bool IsSessionOver() const;
    // A race whose chequered flag is out or whose time has run: the pit lane lets no car out
    // of its box any more, and a car still running makes no stop.
    bool IsRaceTimeUp() const;

    // The weekend's first session by the game mode, at the session's load.
    void ChooseFirstSession();
    // The session's set-up at each restart: its phase, window, lap limit and pit exit, from
    // the session's defaults, the profile and the game database's session values ("Duration"
    // and "Laps" after the session's key name, from "DefaultScoring", the scene's season-race
    // entry and its "SceneOrder" node, later ones overriding); a race's length and its first
    // stage.
    void SetUpSession();
    // The session's speeds, day, start time of day, race length and start mode from their
    // defaults, the session description or the profile, and the three nodes' keys; the
    // start time of day last from the network race, the replay, the PC's clock or, in the
    // modes that follow the player's options, the profile's "Race Start Hour".
    void ReadScoring(const ScoringNodes& scoring, const std::string& key, int32_t session);
    // The time-of-day scale: an endurance race's, the game database's "Time Scale Factor",
    // else the profile's.
    float ChooseTimeScale() const;
    // The weekday's name, cut to kDayNameLength characters.
    void SetDayName(const char* name);
    // A race's lap limit, speed compensation and length factor from the profile (a network
    // session's from its description) and the game database's laps (-1 when it gives none).
    void SetUpRaceLength(int32_t databaseLaps);
    // A race's first stage at the restart: reconnaissance laps (phase 0 until 30 s, the
    // window closing with the pit), the walk-through (phase 2, 0 to 300 s), a formation lap
    // (phase 0 until 5 s, 120 s in a network session) or the standing start's countdown
    // waiting for its schedule (phase 4, FLT_MAX).
    void SetUpRaceStart();
    // The procedure step, every machine, each tick not paused nor playing back: the timers of
    // the current phase switch the phase locally, drive the start and pit lights and show
    // the procedure's texts.
    void UpdateProcedure();
    // Race control's session logic: when the field is ready, when the lights start, when a
    // caution begins and ends, each decision posted to every machine; the running order and
    // the marshal posts.
    void UpdateSession();
    // Race control schedules the start: event 18 with the lights 3 s from now (2.5 s in a
    // network session) and the start 5 to 7 s after the first light. A network session
    // waits up to 120 s for its players; the number still missing is answered (0 once
    // posted).
    int32_t PostStartSchedule();
    // Applies a start schedule: the lights' and the start's times, the countdown, and every
    // car's lap timing from the start.
    void ApplyStartSchedule(float lightsTime, float startTime);
    // Race control's phase change (event 19) and its application on every machine: the
    // window runs from now to end.
    void PostPhaseEvent(int32_t phase, float end);
    void ApplyPhaseEvent(int32_t phase, float end);
    // A countdown text: prefix + "mm:ss" of t + 1 s, replacing the one shown a second later.
    void ShowTimer(const char* prefix, float t);
    // The formation lap's leader has seen sectors 0 and 1 and driven 0.9 of the lap.
    bool FormationLeaderDone();
    // Green may be shown after a caution or for a rolling start: the safety car is in, the
    // leader is past 0.75 of the lap and near enough to the grid, and the track order has
    // stood for 5 s. A refusal at the lap's end adds a safety-car lap.
    bool CanWaveGreen();
    // A rolling start's field is formed: the cars of the track order lie along the road in their
    // grid order, none more than kFormedGap behind the car one place ahead of it.
    bool IsFieldFormed() const;
    // Race control's full-course yellow call from the danger score, and the caution cycle.
    void CheckCaution();
    void UpdateCaution(bool trigger, int32_t causeIndex);
    // The safety car has done its laps with extraLaps more, past the pit-lane fork.
    bool SafetyCarLapDone(int32_t extraLaps) const;
    // The standing start: every car but retirees and the player's under the menus starts
    // afresh, the safety car back on its spot.
    void PrepareStandingStart();
    // The rolling start: the field on its raw grid spots rolling at 0.75 x the formation
    // speed; nothing without a grid spot 0.
    void RollingRaceStart();
    // The pending hand-over of the player's car between the player and the AI: a second one
    // while one is pending raises the assertion box.
    void SetToggleAIControlET(float time);
    bool IsToggleAIControlETSet() const;

    // The results files below LOGDIR's "Results\": a final file per race ("raceresults.txt",
    // the last finished race; a race on its way is written beside it into
    // "raceresults_running.txt", which takes its place when the race has finished), or per
    // session when "Extra Stats" is on or on a dedicated server (dated names), and on a
    // dedicated server a live file rewritten while the session runs.
    // With make false, the current live or final path. With make true the folder is made
    // and then a live path of the same session stays; any other gets a new name, a new
    // final one forgetting the live file. False, storing nothing, when no file is due.
    bool GetResultsPath(std::string& out, bool make, bool live);
    // Begins a new file, emptied, with its header and race sections. A session that makes
    // no new final file forgets the last one, so that nothing of it goes into an older race's
    // file.
    void WriteResultsHeader(bool live);
    // Appends the section of slot ID 0..103 to the live or final file; nothing for a slot
    // without a car, without a file, or (final file, not forced) for a car without a best
    // lap. Each slot's final section goes into a file once.
    void WriteRaceResults(int32_t slotIndex, bool live, bool force);
    // Appends "[END]" to the final file, once; a finished race's file then becomes
    // "raceresults.txt".
    void WriteResultsEnd();
    // Every race slot's final section (forced: also the cars without a best lap), then with
    // end the end marker.
    void WriteSessionResults(bool force, bool end);
    // On a dedicated server with a live interval: the live file rewritten whole when none
    // was written in this session yet or the interval has passed.
    void UpdateLiveResults();
    // Releases the list of pre-start scene objects when there is one.
    void ReleaseObjectList();
    // The slot's spot on the starting grid: the AI database's spot of its start place; the
    // safety car's slot has the spot after the race slots'. False for a race car without a
    // start place (before a weekend's grid is set), which is given the pole spot.
    bool GetGridPosition(const Slot& slot, Vector3& pos, Vector3& ori) const;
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
    // The slot's start spot for the session and phase: true when it is the car's grid spot,
    // false for its pit box or garage spot. May retire a car that does not start.
    bool GetStartPosition(Slot& slot, Vector3& pos, Vector3& ori) const;
    // Race control sends the car of the slot to the back of the grid, the cars behind it
    // moving up one place; 1 when it did, 0 (nothing changed) off race control or for a slot
    // ID outside the field's range.
    int32_t MoveToBackOfQualifying(int32_t slotID);
    // With a scene: each pit box's material "PBOX%02d" takes its team's logo from the season's
    // "TEAMMAPS.QVF" archive when it opens. Then finds the scene's garage doors, tents and
    // crews ("PDOOR%02d", "PTENT%02d", "PCREW%02d"); missing ones stay null.
    void LoadPitDressing(zelkScene* scene);
    // The logos' year text: the game name's four-digit run that starts latest (from its
    // fourth-last character down to its second), else its first four characters (fewer when
    // it is shorter).
    static std::string PitLogoYear(const char* gameName);
    // The textures tried in turn for the logo of a team on a pit box's material: the team's
    // year logo, its logo, the material's own texture. The team is named by its name's first
    // four characters.
    static std::vector<std::string> PitLogoTextures(const char* teamName, const std::string& year,
                                                    const char* material);
    // Dresses every garage by whether a car uses it: an occupied one shows its tent behind
    // an open door, a free one its closed door; every crew is hidden.
    void UpdatePitDressing();
    // Gives every car in use its garage again (the pit order or the field may have changed);
    // a car standing in its old garage moves into its new one.
    void ReassignGarages();
    // Shows or hides the crew of pit j; a pit outside 0..51 or without a crew is ignored.
    void ShowPitCrew(int32_t j);
    void HidePitCrew(int32_t j);
    // The slot ID at a 0-based place of the running order. An empty place answers mapped
    // slot 0's ID; a place whose car left its slot the car one place behind, else mapped
    // slot 0's. A place outside 0..103 is reported and answers mapped slot 0's ID.
    int32_t SlotAtPlace(int32_t place) const;
    // The running order on race control: refreshed four times a second (every frame under a
    // full-course yellow) by laps, sector and distance in a race, the time trial and the
    // driver duel, by best lap elsewhere; each car's track distance and the pit exit's
    // traffic with it. It goes to every machine as the standings event when it changed
    // since the last one, and at least every 16 quarter-second refreshes.
    void UpdatePlaces();
    // The race order: disqualified cars last; then more laps first; at equal laps a running
    // car before a finished one, finished cars by race time; then the further sector and
    // track distance. Ties by place, then slot ID.
    static bool RaceOrderBefore(const Slot& a, const Slot& b);
    // The lap distance of the pit exit: the waypoint nearest to the pit-exit light's lit
    // instance; 0 without one.
    void FindPitExitDistance();
    // Seconds of a race unless its settings give another length.
    static constexpr float kDefaultRaceDuration = 7200.0f;
    // Seconds of the day now, 0 .. 86400: the session's start time of day moved on by the
    // session clock, scaled outside network sessions.
    float GetTimeOfDay() const;
    // From the green flag on (phases 5..8).
    bool IsRaceStarted() const;
    float SessionTimescale() const { return mTimeScale; }
    // The flag of the post at or behind a lap distance (before the first post, the lap's last
    // post), and of the post ahead (past the last post, the first); 0 without posts.
    int32_t GetSectorFlag(float lapDistance) const;
    int32_t GetFlagAhead(float lapDistance) const;
    // The index of the post at or behind, and of the post ahead of, a lap distance, wrapping
    // round the lap; -1 without posts.
    int32_t FindMarshalBehind(float lapDistance) const;
    int32_t FindMarshalAhead(float lapDistance) const;
    // Race control's pass over the posts (nothing on a track without posts): each post's flag
    // from the cars, the danger score of the slow cars, and the broadcast of the flags when
    // one changed or 5 s after the last; the player's spotter hears the flag of his sector.
    void UpdateMarshalPosts();
    // The marshal posts run in the sessions before the races (not on a private test day) and
    // in a race from green to the chequered flag.
    bool RunsMarshalPosts() const;
    // Applies race control's broadcast of the post flags (events 10 and 11); a new broadcast
    // first clears every post. Entries naming a post that does not exist or a flag outside
    // the race flags' range are skipped with a trace line.
    void ApplyStationsEvent(const Event& event);
    // The marshal posts in lap-distance order: a post registers as it is loaded (after the
    // last post not beyond it) and leaves as it goes; the steward does not own them.
    void AddFlagMarshal(FlagMarshal* post);
    void RemoveFlagMarshal(FlagMarshal* post);
    int32_t NumFlagStations() const { return static_cast<int32_t>(mFlagMarshals.size()); }
    // The index-th post; an index outside the list is reported and answers null.
    FlagMarshal* GetFlagMarshal(int32_t index) const;
    // The most severe flag among a sector's posts: red at once, then chequered, then yellow;
    // blue never counts. 0 for a sector without posts.
    int32_t GetWorstSectorFlag(int32_t sector) const;
    // A car of the track order leaves it and joins again behind the last car (join value
    // FLT_MAX). A network client asks the server for its own player's car.
    void PullVehicle(Slot& slot);
    // Race control's upkeep of the track order, every frame of the formation lap and, in a
    // network session, of a caution: 4 s into the formation lap the cars in the pit lane
    // leave it; once a second it is packed and broadcast.
    void UpdateTrackOrder();
    // Takes the car out of the track order; true when it was in. A network client also asks
    // the server for its own player's car.
    bool RemoveFromTrackOrder(Slot& slot);
    // Race control's care of the formation lap's cars that will not move: a car of the track
    // order that has stood kFormationStandLimit once its turn to leave the grid came (a broken
    // car, a player who does not drive off) starts from the back: it leaves the track order, the
    // formation going on without it, its grid place becomes the last (the cars behind it move up
    // a place) and, standing on its grid spot, it is put on the last one. It joins the end of the
    // line again once it drives on.
    void SendStandingCarsBack(float now, float dt);

    // Finds the scene's start, pit-entry and pit-exit lights, each missing one traced.
    void FindLights(zelkScene* scene);
    // The start lights show the state; in the time trial, driver duel and driving school they
    // are out (kStartLightsOut) whatever the state, during replay playback dark (0).
    void SetStartLights(int32_t state);
    void SetPitExitLight(int32_t state);
    int32_t GetPitEnterLight() const { return mPitEnterLightPair.Get(); }
    int32_t GetPitExitLight() const { return mPitExitLightPair.Get(); }
    // Race control's two pit-exit objects of the track scene: 0 the pit-exit light, 1 the
    // pit-out polygon "XPITOUT". Where object i stands in the world (the centre of its first
    // mesh); false when the scene has no such object.
    static constexpr int32_t kNumPitExitObjects = 2;
    bool GetPitExitObjectPosition(int32_t i, Vector3& out) const;

    // The timing lines of the track scene that race control times every lap on, from the
    // finish line (the tags XID_FINISH, XID_SECTOR1, XID_SECTOR2): the polygon's name and what
    // it is ("finish line"). A scene without all three cannot be raced on.
    static constexpr int32_t kNumTimingLines = 3;
    struct TimingLine
    {
        const char* name;
        const char* described;
    };
    static TimingLine GetTimingLine(int32_t line);

    // Finds the scene's trigger polygons "XPITIN", "XPITOUT", "XFINISH", "XSECTOR1" and
    // "XSECTOR2", with a trace line for each one missing, then the corner polygons, and tags
    // each with its code; a null scene has none.
    void FindTriggerPolygons(zelkScene* scene);
    // Registers with the engine, once in its life, the actor "VEHICLE" and the responses
    // "TIMING", "PITSTOP" and, with "Corner Markers" on, "CORNER", bound to the handlers below.
    void RegisterContactResponses();
    // The crossing a contact of a car's collision point reports: the car's slot ID (its
    // instance's tag A), the polygon's tag, the share of the segment before the line
    // (1 - distance / length) and the car's instance and point.
    static TriggerCrossing CrossingFromContact(const zelkCollisionContact& contact);
    // The 40 Hz crossing test of the trigger polygons for cars without an instance (one with
    // an instance is timed by its contacts alone): each car's move since the last test,
    // from its position then to its position now, is tested against every polygon, and each
    // crossing goes to its response. A move longer than any car drives in a tick is the car
    // being put somewhere else and crosses nothing.
    void TestTriggerPolygons();
    // One place of a car's sweep to its garage outside the tick, tested against the finish
    // and sector lines alone, each crossing going to the timing response: a car with an
    // instance by its collision segments as set for this place (its old contacts cleared
    // first), the way the collision pass tests it; one without by its move from `from` to
    // where it stands, the way TestTriggerPolygons tests it, which makes that its last
    // tested place.
    void TestSweptCar(Slot& slot, const Vector3& from);
    // The responses to a crossing. Each clears the crossing's contact, so that it is reported
    // once; a slot ID outside 0..104 does nothing else but a trace line.
    // A timing line: a car's score takes the crossing and its driver the event of the line (1
    // finish, 2 and 3 the sector lines); the AI-driven safety car's crossing is posted when
    // it is a new line for it.
    int32_t OnTimingResponse(const TriggerCrossing& crossing);
    // The pit-lane entry or exit line: a car's driver's event (4 entry, 5 exit) and its pit
    // model's entry or exit; at the entry the player without his pit limiter hears the
    // reminder, and an entry sound goes out at most every 3 s over all cars; at the exit the
    // cameras hear of the player's car. The safety car's crossings are ignored.
    int32_t OnPitStopResponse(const TriggerCrossing& crossing);
    // A corner: the player's car shows the corner's marker outside races and in a race's
    // green phase.
    int32_t OnCornerResponse(const TriggerCrossing& crossing);

private:
    // A race's results file, ended, replaces the last finished race's once a car has taken
    // the flag.
    void KeepFinishedRace();
    // A car's move from `from` to `to` against the trigger polygons from index first on, and
    // with corners against the corner polygons; each crossing goes to its response.
    void TestTriggerMove(int32_t slotID, const Vector3& from, const Vector3& to, int32_t first, bool corners);
    // The parts of the procedure step.
    void UpdateRaceProcedure(float now, float dt);
    void UpdateFormationLap(float now, float dt, Slot* player);
    void EndWalkthrough(float now);
    // A presentation still playing or not yet given back gives back the view and the TV
    // pages; an idle one is left alone, so the pages shown meanwhile stay.
    void StopCinematics();
    void BeginStandingStart(Slot* player);
    // The network grid's wait: fullText once every player is on the grid, else the
    // countdown of those still missing.
    void ShowGridWait(float t, const char* fullText);
    void ShowTimeRemaining(float now);
    // The parts of the session logic.
    void UpdateRaceSession(float now);
    void GoOnToStart();
    // The leader of the caution cycle.
    int32_t FindCautionLeader() const;
    // The parts of the marshal-post pass.
    int32_t PostNearestLine() const;
    void FlagChequeredPost(float now);
    float FlagSlowCars(float now);
    void BroadcastStations(float now);

public:
    // The steward's part of a saved game state: kStateSize little-endian bytes.
    static constexpr size_t kStateSize = 1840;
    // Offsets of the phase window's end, the clock at saving and the time-of-day scale.
    static constexpr size_t kStatePhaseEnd = 8;
    static constexpr size_t kStateSavedTime = 12;
    static constexpr size_t kStateRaceLengthFactor = 20;
    void SaveState(uint8_t* record) const;
    // Takes a record back with the phase window moved to the clock now; false (nothing
    // changed) for a record that is not sound or whose window the clock cannot hold.
    bool RestoreState(const uint8_t* record);
    // Finite times, a lap limit of 1 or more, a race flag, pit lights, session-best holders
    // (race slot IDs or 255) and a track order that a session can have; a saved game that
    // fails is refused whole.
    static bool IsStateSound(const uint8_t* record);
    // At a car's finish-line crossing at time t in a race: the race quarter it reached and,
    // when the leader has reached it too, its places then (Score::RecordQuarter); -1
    // otherwise.
    int32_t RecordRaceQuarter(Slot& slot, float t);
    // Race control's new flag: posted to every machine with the slot ID of the car at the
    // cause's mapped index (255 for none or a negative index), and applied here at once.
    void PostFlagEvent(int32_t flag, int32_t causeIndex);
    // Applies a flag on this machine: its message and sound, the race phase and the resets
    // it asks for. A flag outside RF_ values is ignored, traced.
    void SetFlag(int32_t flag, int32_t causeSlotID);
    // Every taking-part car has a finish status.
    bool AllVehiclesFinished() const;
    // Marks the first car, in slot order, that is still running as finished.
    void SetAllFinished();
    // The car's place: in a race its running place, in other sessions by best lap.
    int32_t GetPlace(int32_t slotID) const;
    // A car set a time at checkpoint 0..2: true when it holds the session's best there now.
    // An equal time passes to the newcomer; a car without a time never takes it. Force sets
    // the holder without a look at the times and without telling the director.
    bool UpdateSessionBest(int32_t checkpoint, int32_t slotID, bool force);
    // The best-lap order outside races: disqualified cars last, then cars without a best
    // lap, then the faster best lap; ties by place, then slot.
    static bool BestLapBefore(const Slot& a, const Slot& b);
    // The start time of day of the session from the season entry and the scene's
    // "SceneOrder" node, the later winning; -1 when neither gives one; in the modes that
    // follow the player's options the profile's "Race Start Hour" instead, as the restart
    // takes it. With derive the session is first set from the game mode.
    float GetSessionStartTime(bool derive);

    // The session's lap limit, a race's laps; INT_MAX when laps do not limit it.
    int32_t mMaxLaps = INT_MAX;
    // The viewed car's three notices from race control, each 0..2 (2: shown, a box on the
    // race panel); no rule of the race raises one yet.
    static constexpr int32_t kNotices = 3;
    static constexpr int32_t kNoticeShown = 2;
    int32_t mNotices[kNotices] = {};
    // Seconds of the session elapsed.
    float mSessionTime = 0.0f;
    // 1 once half of the session has passed, in a race over laps once the leader's completed
    // laps reach half its laps, rounded up: from then on the session counts for the
    // championship.
    uint8_t mHalfTime = 0;
    // Seconds of the day at the session's start.
    static constexpr float kDefaultStartTimeOfDay = 32400.0f;
    float mStartTimeOfDay = 43200.0f;
    static constexpr size_t kDayNameLength = 10;
    char mDayName[kDayNameLength + 1] = "Wednesday";
    // Time-of-day seconds per simulation second; failures come that much sooner in a race.
    float mTimeScale = 1.0f;
    // The pit lane's speed limit, m/s (80 km/h unless the track says otherwise).
    static constexpr float kDefaultPitSpeed = 22.222222f;
    float mPitSpeedLimit = kDefaultPitSpeed;
    // The window of the current session or pre-race stage on the simulation clock;
    // FLT_MAX while not known or open-ended. In the countdown the start is the start signal.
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
    // The start lights (0..5 during the start sequence, kStartLightsOut when out), the
    // pit-entry light (PitEnterLight) and the pit-exit light (PitExitLight).
    static constexpr int32_t kStartLightsOut = 6;
    LightPair mStartLights;
    LightPair mPitEnterLightPair;
    LightPair mPitExitLightPair;
    float mTrackOrderTimer = 0.0f;
    TrackOrder mTrackOrder;
    // Seconds each car of the formation lap has stood once its turn to leave the grid came.
    float mFormationStand[kMaxRaceVehicles] = {};
    // Where on the lap each of them slowed to stand, m.
    float mFormationStandAt[kMaxRaceVehicles] = {};
    // The slot holding the session's best at the finish line and the two splits; 255 none.
    uint8_t mSessionBestSlot[3] = {255, 255, 255};
    // The race quarter the leader has reached.
    int32_t mLeaderQuarter = 0;
    // Simulation time the first start light comes on; FLT_MAX while the start is not
    // scheduled.
    float mLightsTime = FLT_MAX;
    uint8_t mCountdownStarted = 0;
    // The countdown's green-flag call (sound and text) is made once while waiting for the
    // lights, not on every frame; a new wait (after the lights, or a new countdown) calls again.
    uint8_t mGreenFlagCalled = 0;
    // m/s: the pace of the formation lap and the safety car.
    float mFormationSpeed = kDefaultPitSpeed;
    // Metres, drawn at every restart: how far behind the safety car the field may close up
    // before green.
    float mGreenMargin = 0.0f;
    // When a requested formation-lap skip takes effect; FLT_MAX while none is asked for.
    float mSkipTime = FLT_MAX;
    uint8_t mSkipRequest = 0;
    // Green is held back after a caution.
    uint8_t mGreenBlocked = 0;
    // The formation leader crossed into sectors 0 and 1 on the formation lap.
    uint8_t mLeaderSeenPhase0 = 0;
    uint8_t mLeaderSeenPhase1 = 0;
    // The lights' and the start's times last posted.
    float mStartSchedule[2] = {FLT_MAX, FLT_MAX};
    // Network players ready on the grid, as the multiplayer layer counts them.
    int32_t mPlayersOnGrid = 0;
    // Slot IDs in running order; 255 empty.
    uint8_t mPlaces[kMaxRaceVehicles];
    // Seconds to the next quarter-second refresh of the running order, the refreshes since
    // it was last sent, and whether it changed since then.
    float mPlacesTimer = 0.0f;
    int32_t mPlacesTicks = 0;
    uint8_t mPlacesChanged = 0;
    // Lap distance of the pit-exit light, and whether a car on the track is about to pass it.
    float mPitExitDistance = 0.0f;
    uint8_t mPitExitTraffic = 0;

    static constexpr int32_t kMaxPits = 52;
    // -1 until the pit order is read.
    int32_t mNumTeamsInPits = -1;
    std::string mPitTeamNames[kMaxPits];
    int32_t mPitShareCounts[kMaxPits] = {};
    zelkInstance* mPitDoors[kMaxPits] = {};
    zelkInstance* mPitTents[kMaxPits] = {};
    zelkInstance* mPitCrews[kMaxPits] = {};
    // The player of the pre-race presentation ("PreRacePresentation") and its grid walk.
    CinematicManager mCinematics;
    // The scene's camera helicopter; none when the scene has no "HELICOPTER" instance.
    std::unique_ptr<Helicopter> mHelicopter;
    // The trigger polygons by their order in FindTriggerPolygons (the pit-in polygon first,
    // the pit-out polygon next); null when missing.
    static constexpr int32_t kNumTriggers = 5;
    static constexpr int32_t kPitOutTrigger = 1;
    zelkInstance* mTriggerPolys[kNumTriggers] = {};
    // The pit horn stands at the pit-lane entry: the pit-in polygon; null without one.
    zelkInstance* GetPitHornInstance() const { return mTriggerPolys[0]; }
    static constexpr int32_t kNumCornerPolys = 18;
    zelkInstance* mCornerPolys[kNumCornerPolys] = {};
    // Each slot's position at the last crossing test; unset after a restart.
    Vector3 mTriggerFrom[kSlotCount];
    uint8_t mTriggerFromSet[kSlotCount] = {};
    std::vector<FlagMarshal*> mFlagMarshals;
    // When the post flags were last broadcast; -1e9 after a restart, so the first pass sends.
    float mStationsSentTime = -1.0e9f;
    // The danger score of the slow cars at the last marshal-post pass.
    float mDangerScore = 0.0f;
    // When the field was last let go behind the safety car (the restart flag); long ago when
    // it never was in this session.
    float mRestartTime = -1.0e9f;
    // The final results file, the live file with the session key name it was made for, and
    // the simulation second of the last live write (-1 none in this session: a write in the
    // session's first second counts).
    std::string mResultsFile;
    std::string mLiveResultsFile;
    std::string mLiveResultsSession;
    int32_t mLiveResultsTime = -1;
    // The slots whose final sections, and whether the end marker, went into mResultsFile.
    std::bitset<kMaxRaceVehicles> mResultsWritten;
    bool mResultsEnded = false;
    // The last file that could not be opened, reported once.
    std::string mResultsOpenFailed;
    // The local date and time that names and stamps the files.
    platform::LocalDateTime (*mLocalClock)() = platform::LocalNow;
};

extern Steward gSteward;

} // namespace qorv
