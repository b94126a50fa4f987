// The pit model of one car, embedded in its vehicle: its pit state, its pit menu with the
// planned stops, and its crew.
#pragma once

#include "app/camera/CinematicManager.h"
#include "app/race/PitCrew.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qorv
{

class Event;
class Slot;
class TireBrand;
class VehicleSetup;
struct TireCompound;

// The pit-menu categories, one item each.
enum PitModCategory : int32_t
{
    PMC_DRIVER = 0,
    PMC_STOPGO = 1,
    PMC_FUEL = 2,
    PMC_FRONT_TIRES = 3,
    PMC_REAR_TIRES = 4,
    PMC_AERO = 5,
    PMC_SPLITTER = 6,
    PMC_REAR_WING = 7,
    PMC_SUSPENSION = 8,
    PMC_BRAKES = 9,
    PMC_MAXIMUM = 10,
};

// The pit states of a car.
enum PitState : int32_t
{
    PITSTATE_NONE = 0,
    PITSTATE_REQUESTED = 1,
    PITSTATE_ENTERING = 2,
    PITSTATE_SERVICE = 3,
    PITSTATE_LEAVING = 4,
    PITSTATE_MAXIMUM = 5,
};

// The kind of a tyre compound by its whole name, in any case: 2 hard or slick, 3 medium,
// 4 soft, 5 intermediate, 6 wet, 7 monsoon, 1 anything else.
int32_t TireCompoundIndex(const char* name);
// The displayed name of a pit-menu category; null, after the report, for another number.
const char* PitModCategoryName(int32_t category);

// One pit-menu item: a range like a setup's, whose setting is the choice for the next stop.
struct PitMenuItem
{
    double base = 0.0;
    double step = 0.0;
    // Choices, at least 1 once filled.
    int32_t number = 0;
    // The chosen choice, 0 .. number - 1.
    int32_t setting = 0;
    // The value the car has now: the active driver; 1 while a repair or penalty is needed.
    int32_t applied = 0;
    // Stepping past either end wraps around.
    uint8_t wraps = 0;
    // number = n choices, setting clamped into them.
    void SetChoices(int32_t n);
};

// A stop planned from the setup's fuel strategy: the lap it is due on and its fuel setting.
struct PlannedStop
{
    static constexpr int32_t kCancelled = INT32_MIN;
    int32_t mLap = 0;
    int32_t mFuelSetting = 0;
    int32_t FuelSetting() const { return mFuelSetting; }
    bool IsCancelled() const { return mLap == kCancelled; }
};

// The plan of a service handed to the crew; times in seconds after the service start.
struct PitStopPlan
{
    float mWorkStart = 0.0f;
    uint8_t mFrontTyres = 0;
    uint8_t mRearTyres = 0;
    float mLeftStart = 0.0f;
    float mRightStart = 0.0f;
    // Front left, front right, rear left, rear right.
    float mWheelExtra[4] = {};
    float mTyreTime = 0.0f;
    float mJackAllowance = 0.6f;
    float mTailAllowance = 1.0f;
    uint8_t mRefuel = 0;
    // The crew readiness and the random fuel delay.
    float mFuelStart[2] = {};
    float mFuelAllowance1 = 1.0f;
    float mFillTime = 0.0f;
    float mFuelAllowance2 = 2.0f;
    float mWorkLength = 0.0f;
};

class PitModel
{
public:
    PitModel() { Reset(); }

    void SetOwner(Slot* slot) { mSlot = slot; }
    // The crew takes the car's livery and builds its controllers, once the car's graphics
    // are loaded.
    void ApplyCrewLivery();
    // The crew refreshes its placement at the box.
    void PlaceCrews();
    // Back to an unloaded car: no stop, no service, every item wrapping and enabled; the lane
    // bytes keep their values.
    void Reset();
    // The session start: on the grid (state 0, out of the lane) or in the pits (state 4, in
    // the lane); no event.
    void StartOnTrack();
    void StartInPits();
    // The driver item follows the active driver 0 or 1.
    void SetDriverItem(int32_t driver);
    // The per-tick pit logic: the player's box marker and the pit-lane control system's release
    // of the player's car; then, on every tick while a stop is asked for or under way (once a
    // second otherwise), the request's expiry, the arrival in the box, the service, the end of
    // the crew's stop cycle and the exit from the lane.
    void Update(float now);
    // One step of the pit-stop camera script.
    void UpdateCinematic() { mCinematic->Update(); }
    // The player's car has settled in its box: the stop is filmed (cinematic on).
    void LoadPitStopCinematic();
    // Cinematic off, and the camera the player had back.
    void EndPitStopCinematic();
    // The per-frame update of the pit crew with the session time.
    void UpdateCrews(float frameTime, float now);
    // The pit model's part of a slot's saved state (22,376 little-endian bytes, one field
    // list walked by the writer, the checker and the reader; the rest of the block is zero):
    // the menu items, the lane and stop flags, the pit state and the planned service.
    // RestoreState takes a block that passed CheckState.
    static constexpr size_t kStateSize = 22376;
    void SaveState(uint8_t* record) const;
    void RestoreState(const uint8_t* record);
    static bool CheckState(const uint8_t* record, const char** why);

    // The menu, the tyre brand and the planned stops from the car's setup; brand is the
    // setup's tyre brand, null when it has none.
    void SetFromSetup(const VehicleSetup& setup, const TireBrand* brand);
    // Item needed: two choices with the repair chosen, unless it has two already (the choice
    // made meanwhile stays); not needed: one choice, nothing chosen.
    PitMenuItem* SetItemNeeded(bool needed, int32_t category);
    // The stop/go item, needed while the car holds a penalty; the normal crew takes over when
    // it is not to be served.
    void SetStopGoItem(bool needed);
    // Steps an item's setting, wrapping or stopping at the ends as the item says.
    void NextSetting(int32_t category);
    void PrevSetting(int32_t category);
    // The fuel setting nearest litres; a fuel range without a step keeps the setting.
    void SetFuelAmount(float litres);
    // The fuel setting of the planned stop nearest lap (the later one on a tie); none 255
    // laps away or more.
    void SelectPlannedFuel(int32_t lap);
    // The compound of tyre setting 1 .. compounds (setting k fits compound k - 1); null for
    // setting 0 ("keep the tyres"), beyond the brand, or without a brand.
    const TireCompound* GetTireChoice(int32_t setting) const;
    // TireCompoundIndex of that compound's name; 0 when there is none.
    int32_t GetTireChoiceType(int32_t setting) const;
    // The enables of the game database's "PitMods": each child names a category by the
    // beginning of its name (the displayed category name, in any case) and enables it when
    // its value is non-zero. Every category is enabled first.
    void LoadItemEnables();
    // The setting of a pit-menu item; 0 for a category outside after the report.
    int32_t GetItemValue(int32_t category) const;

    // The car crosses the pit-lane entry and exit lines, once per stay in the lane: state 2 at
    // the entry, out of the track order, judged by the entry light (and, for the player's car
    // under caution, by its passing); state 0 at the exit, one more pit stop, judged by the
    // exit light, and back into the track order behind a caution.
    void EnterPitLane();
    void ExitPitLane();
    // A computer car's request for a stop, from state 0 or 4; a request withdrawn in state 1.
    void RequestStop();
    void CancelRequest();
    // The player's pit-request control: a request from state 0 (not while the crew still
    // clears up, nor for a car its driver does not drive), withdrawn in state 1.
    void TogglePlayerRequest();
    // The player's car in a race, past the finish line of its lap (sector 1 or 2), asks for
    // the stop planned on the lap it is driving (laps completed + 1). A car already in the
    // pit procedure is left in it.
    void CheckPlannedStop(float now, int32_t lapsCompleted, int32_t sector);
    // A new state, posted as a pit event and applied here: the request time is stamped for a
    // request or an entry without one; entering (2) marks the stop pending, the service (3)
    // clears it. The current state again changes nothing.
    void SetState(int32_t state);
    // A pit-state event, posted here or received for a car simulated elsewhere: the state and
    // its time, the lane for a remote car, the crew's stop cycle, the player's camera and
    // limiter. A state outside 0..4 or an owner outside the race cars is dropped.
    void ApplyStateEvent(const Event& event);
    // The pit state of the first other car in use that shares this car's pit box, 0 when there
    // is none; but a mate on its way to the box or in it (served and still standing there
    // counts as being served) is reported first.
    int32_t GetPitMateState() const;
    // Another car of this car's garage stands in the box they share, whatever its pit state
    // (being served, served and waiting to be let out, or home after the flag), not parked on
    // its own garage spot: one car at a time stands in a garage's box.
    bool IsBoxHeldByMate() const;

    Slot* mSlot = nullptr;
    // 0 .. PITSTATE_MAXIMUM - 1; 2 to 4 while the car is in the pit procedure.
    int32_t mState = 0;
    // Set by the grid start.
    uint8_t mGridStart = 0;
    // Set while a pit stop is in progress: no recovery moves the car.
    uint8_t mStopInProgress = 0;
    // 1 between entry into and exit from the pit lane.
    uint8_t mInPitLane = 0;
    // Set on entering the pit procedure until the car's box lies ahead of it or the service
    // begins.
    uint8_t mStopPending = 0;
    // Whether the pit logic runs for this car now: every car but in the driving school; the
    // player's in the test day and the races once started, with its wheels on (or "No AI
    // Control"), while it has neither finished nor been disqualified.
    bool IsActive() const;
    // Whether the crew may play its whole stop: the test day and the first race once started,
    // for a car still running with its wheels on (or "No AI Control").
    bool CrewMayWork() const;
    // The crew that works this car's stops: the car's own crew or none. A new active crew
    // takes over a running stop cycle.
    PitCrew* ActiveCrew() const { return mActiveCrew; }
    void SetActiveCrew(PitCrew* crew);
    // No crew works this car any more and its own crew is gone.
    void ReleaseCrew()
    {
        mActiveCrew = nullptr;
        mNormalPitCrew.reset();
    }
    // The car's own crew, made by the pit set-up; none for cars without one.
    std::unique_ptr<PitCrew> mNormalPitCrew;
    // Set while the car stands still in its box and its service is planned.
    uint8_t mCarSettled = 0;
    // Set when the service begins in the box; cleared on entry into the pit lane.
    uint8_t mServiceShown = 0;
    // Set while the pit model drives the car itself.
    uint8_t mAutoDrive = 0;
    // Set while the player's stop is filmed.
    uint8_t mCinematicOn = 0;
    // The player of this car's pit-stop camera script, "Pitstop" of "pitstop.grd"; held
    // apart, as a script player stays where it was made while pit models are replaced.
    std::unique_ptr<CinematicManager> mCinematic = std::make_unique<CinematicManager>();

    // The pit menu by category.
    PitMenuItem mMod[PMC_MAXIMUM];
    // Per category: whether the game database allows the item.
    uint8_t mItemEnabled[PMC_MAXIMUM] = {};
    // Set by the driver to change tyres whatever their wear; cleared when a service is
    // planned.
    uint8_t mForceTireChange = 0;
    // The tyre brand of the car's setup; null without one.
    const TireBrand* mTireBrand = nullptr;
    // The compounds first fitted front and rear in the sessions from qualifying on; -1 until
    // recorded.
    int32_t mFirstFrontCompound = -1;
    int32_t mFirstRearCompound = -1;
    // The stops planned from the setup's fuel strategy.
    static constexpr int32_t kMaxPlannedStops = 8;
    PlannedStop mStop[kMaxPlannedStops];
    int32_t mNumPlannedStops = 0;
    float mLapsPerLitre = 0.0f;
    // Event time of the last applied pit state.
    float mStateTime = 0.0f;
    // Simulation time of the last request for a stop.
    float mRequestTime = 0.0f;

    // No computer car's crew works a stop: the count of working crews starts again.
    static void ResetWorkingCrews();

    // The service in the box. Flags of the planned work, by kind.
    enum ServiceFlag : int32_t
    {
        SERVICE_DRIVER = 0,
        SERVICE_STOPGO = 1,
        SERVICE_REFUEL = 2,
        SERVICE_FRONT_TIRES = 3,
        SERVICE_REAR_TIRES = 4,
        SERVICE_AERO = 5,
        SERVICE_MAXIMUM = 10,
    };
    static constexpr int32_t kNumRepairs = 5;
    // The squared reach of the box, m²: a car closer to its box point than 5 m is at the box.
    static constexpr float kBoxReachSq = 25.0f;
    // Whether the car stands right in its box: within 5 m, at most 1.5 m short of the box
    // point and 5 m past it, at most 1.5 m aside, pointing along the box and standing (or
    // rolling slowly past the point). The player's car with "Autopit" that passes its box
    // drives on unserved (state 4).
    bool CheckInBox();
    // The crew's radio calls to the player's car approaching its box (d from the box point,
    // axis the box's direction).
    void CallApproach(const Vector3& d, const Vector3& axis, float along, float speedSq);
    // The car found in its box: state 3, the arrival time, then its settling.
    void ArriveInBox(float now);
    // Starts the service once the car stands still (and a computer car's driver is ready).
    void SettleInBox(float now);
    // Plans the service from now; apply false only shows the times.
    void StartService(float now, bool apply);
    // The length of the stop, s; with apply the car's fuel, tyres, driver and repairs change.
    // Draws come from the game's random table in a fixed order.
    float PlanService(bool apply);
    // Each tick of the service: fuel, jacks, the player's engine holding the fuel back, and
    // the end of the stop.
    void UpdateService(float now);

    float mArrivalTime = 0.0f;
    float mServiceStart = 0.0f;
    float mServiceEnd = 0.0f;
    float mStopDuration = 0.0f;
    // The latest repair's end, s after the service start.
    float mRepairsEnd = 0.0f;
    float mFuelAtFillStart = 0.0f;
    float mFuelFlowStart = 0.0f;
    // Seconds the fuel waited for the player's engine.
    float mFuelPause = 0.0f;
    float mFuelTarget = 0.0f;
    int32_t mServiceFlag[SERVICE_MAXIMUM] = {};
    float mTireWorkStart = 0.0f;
    float mTireWorkEnd = 0.0f;
    float mTireWorkLength = 0.0f;
    float mTireLength = 0.0f;
    float mFrontShare = 0.0f;
    float mRearShare = 0.0f;
    float mFuelTime = 0.0f;
    float mDriverChangeTime = 0.0f;
    float mRepairEnd[kNumRepairs] = {};

private:
    // The end of the service: the car filled, let down, released and its engine started.
    void EndService(float now);
    // The player's running engine holds the fuel back, and the whole stop with it.
    void HoldFuelForEngine(float now);
    // The crew's word on long repairs to the player, and the repair tools.
    void CallRepairs(float now);
    // The jacks lift the axles whose tyres are changed, with their tools.
    void WorkJacks(float now);
    // Both tyre items have the brand's compounds + 1 choices.
    void CountTireChoices();
    // One step of a menu item's setting up (1) or down (-1), wrapping where the item does.
    void StepSetting(int32_t category, int32_t step);
    bool IsPlayersCar() const;
    bool IsLocalDetailed() const;
    // Posts the pit event of the new state and applies it here.
    void ChangeState(int32_t state);
    // The steward's red pit light disqualifies a driven car in the races when the rules say.
    void PunishRedLight(const char* reason);
    // The player's car with "Autopit" drives on past its box.
    void OvershootBox();
    // The first planned stop left is used up; pitting over a lap before it gives up the rest.
    void CancelPlannedStops();
    // Posts the repair event of repair 0..4.
    void PostRepair(int32_t repair);
    // The player's box is marked by its crew while the car is called in, on its way, in
    // service, and driving out after one.
    void ShowBoxMarker();
    // The crew's stop is over once the car is back on the lane's line.
    void FinishCrewStop();
    // A car whose nearest waypoint is back on the main path has left the lane.
    void LeaveLaneByPosition();

    PitCrew* mActiveCrew = nullptr;
};

} // namespace qorv
