// One car of a session: who drives it (two drivers, the one at the wheel and their driving
// times), which car it is (vehicle file, names, team, pit group, number, class), its garage,
// its flags, and its AI driver, vehicle and score. 105 slots live in gSlots for the whole run:
// slot IDs 0..103 are race slots, 104 the auxiliary slot of the safety car. A slot is built
// in place the first time it is asked for (see SlotTable).
#pragma once

#include "app/race/Score.h"
#include "app/shell/DamageState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/SlotLimits.h"
#include "app/track/Driver.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/OnDemandArray.h"

#include <cfloat>
#include <cstdint>

namespace qorv
{

enum SlotFlags : uint32_t
{
    SLOTFLAG_COLLISIONS = 1,  // the car takes part in collisions
    SLOTFLAG_ACTIVE = 2,      // the car is active and shown in the session
    SLOTFLAG_ACTIVE_PAIR = 4, // set and cleared with SLOTFLAG_ACTIVE, never tested alone
    SLOTFLAG_MOVING = 8,      // the car's model is stepped
};

// One of the two drivers who may share a car.
struct DriverInfo
{
    char mName[64] = {};
    char mNationality[24] = {};
    // The short name for the HUD, at most 13 characters.
    char mAbbreviation[16] = {};
    // Seconds this driver has been at the wheel.
    float mDrivingTime = 0.0f;
};

struct SlotState;

// The spray trail behind a car's wheels: the distance carried over to the next emission and
// where the trail reached.
struct SpraySlotState
{
    float carried = 0.0f;
    Vector3 lastPoint;
};

class Slot
{
public:
    Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // Empties the drivers, names, files and garage and sets the flags to collisions, active
    // and moving; the slot ID, the driver count, the class and the condition stay.
    void Clear();
    void SetSlotID(int32_t id);
    int32_t ID() const { return mSlotID; }
    Vehicle& RVehicle() { return mVehicle; }
    const Vehicle& RVehicle() const { return mVehicle; }
    Score* PScore() { return &mScore; }
    int32_t GetNumDrivers() const { return mNumDrivers; }
    // Driver 0 or 1; another index is reported and gives driver 0.
    DriverInfo& GetDriverInfo(int32_t index);
    // The vehicle file name without its folders.
    const char* GetUnpathedVehicleFile() const;

    // Copies vehicle-list entry managerIndex into the slot; returns the car's class code.
    int32_t SetVehicleData(int32_t managerIndex);
    // Selects the vehicle-list entry of the file and copies it into the slot.
    int32_t SetVehicleFile(const char* fileName);
    void SetDriverName(int32_t driverIndex, const char* name, bool lookUpNationality);
    // The HUD's short name: the game database's "Abbreviation" of the driver, else the first
    // letter and the last name, else the name's first 13 characters. Nothing for a null name.
    static void BuildAbbreviation(const char* name, char* out, size_t outSize);

    // Loads the car's graphics, pit equipment and sounds for a session.
    void Init(int32_t graphicsFlagA, int32_t graphicsFlagB);
    // Prepares the slot for a session start or restart.
    void Restart(bool fullReset);
    // Puts the car on its start spot (always when forced, else unless it stands there);
    // with fullReset the score prepares its start and stores its start place first.
    void ResetToStartPosition(bool force, bool fullReset);
    // Takes the car out of the session and releases its per-session resources.
    void Unload();
    void SetActive(bool active);
    void SetMoving(bool moving);
    void RefreshNetFlag(bool collisions);
    bool IsPlayer() const;
    // Whether slot ID is the local player's; asks nothing of the slot, so it needs no slot built.
    static bool IsPlayerSlot(int32_t slotID);
    // The session's set-up outside a championship: each race slot up to lastID starts from
    // place ID + 1. A built slot takes it now; one not built yet takes it when first built, so
    // that it comes out as it would have had the set-up built it.
    static void GiveStartPlacesByID(int32_t lastID);
    // Takes any car out of slot ID (its control to none); a slot not built yet holds none and
    // stays unbuilt.
    static void TakeCarOut(int32_t id);
    // Driver 0 or 1 takes the wheel; another index is reported and changes nothing.
    void SetCurrentDriver(int32_t index);
    // Hands the player's own car between the player and the AI.
    void ToggleDriverControl();

    // Chooses the team garage and the spot inside it: the garage of the pit group when the
    // track's pit order names it, else any garage with a free spot. True only when the pit
    // group's name found the garage; garage and spot -1 when every spot is taken.
    bool AssignGarageLocation();
    // No other mapped car has this slot's garage and spot.
    bool IsGarageSpotFree() const;
    // Garage and spot back to unset. Spots may have come free: a car that found none may try
    // again.
    void UnsetGarage();
    // False while nothing has changed since this slot's last assignment found every spot
    // taken, so that asking again would find none again.
    bool MayFindGarage() const;

    // Fills event as this car's expanded location event at time (-FLT_MAX: now).
    void MakeLocationEvent(Event& event, float time);
    // Posts this car's location event when one is due: every frame, or by the multiplayer
    // layer's send interval in a network session. Only cars simulated here post.
    void PostLocationEvent();
    // Applies a received or replayed location event at time to the car and its graphics.
    void ApplyLocationEvent(const Event& event, float time);

    // The car's condition carried between the sessions of a race weekend: captured from the
    // car (or, after a restore request, taken from the copy kept when the session was
    // entered) and put back onto the reloaded car.
    void CaptureCondition();
    void ApplyCondition();
    // Begins the repair of the repair session with 600 s + mRepairTimeBonus; false when a
    // repair is active already.
    bool StartRepair();
    // Ends an active repair, spending what is left of its budget; false when none was active.
    bool FinishRepair();
    // Repairs for seconds while a repair is active; returns mRepairActive.
    bool ContinueRepair(float seconds);
    // The next capture takes the condition the car had when the session was first entered:
    // the flow calls it when the player restarts a session.
    void RequestConditionRestore() { mRestoreStoredCondition = true; }

    // The slot's record of a saved game state. Names too long for their fields are cut.
    void SaveState(SlotState& out);
    // Restores the slot from a record: the vehicle, score, pit model and driver; then,
    // unless the driver's start-retirement check takes the car out of the race, the detailed
    // model and the damage records. A record that fails its checks is reported and refused
    // (false) without changing the slot.
    bool LoadState(const SlotState& in);
    // Whether a record may be restored into this slot: its own check, then what only the
    // car and the track can tell (the tyre brand, the track's branches, the detailed
    // model's gearbox and tank). Null, or the first fault.
    const char* CheckStateForCar(const SlotState& in) const;
    // The detailed model is set up for this car.
    bool ServedByDetailedModel() const;

    Driver mDriver;
    Vehicle mVehicle;
    Score mScore;
    DriverInfo mDriverInfo[2];
    int32_t mNumDrivers = 1;
    int32_t mCurrentDriver = 0;
    float mAIDrivingTime = 0.0f;
    float mPlayerDrivingTime = 0.0f;
    // Cars with equal codes share a class for the place within the class.
    int32_t mVehicleClass = 0;
    char mVehicleName[64] = {};
    char mTeamName[64] = {};
    char mPitGroup[64] = {};
    char mCategoryText[64] = {};
    char mClassText[8] = {};
    char mNumberText[8] = {};
    int32_t mNumber = -1;
    char mVehicleFile[128] = {};
    char mSetupFile[256] = {};
    int32_t mSlotID = -1;
    int32_t mVehicleIndex = -1;
    char mLobbyName[64] = {};
    // Team garage 0..50, 51 for the auxiliary slot; -1 unset.
    int32_t mGarageIndex = -1;
    // Spot 0..2 inside the garage; -1 unset.
    int32_t mGarageSpot = -1;
    // The count of unset garages when this slot's last assignment found no spot.
    uint32_t mNoGarageSince = ~0u;
    float mLastLocRefreshTime = -FLT_MAX;
    float mLastLocTime = 0.0f;
    float mNetTimeStamp = 0.0f;
    float mLocSendTimer = 0.0f;
    uint32_t mSlotFlags = 0;
    int32_t mAuxiliary = 0;
    bool mNetReady = false;
    // Who drives the car in a network session: 1 this machine's participant; the other kinds
    // are the multiplayer layer's (2 asks it to hand the car over at a driver change).
    int32_t mNetPlayerKind = 0;
    // Set by the driving school on the car it drives as the instructor.
    uint8_t mInstructor = 0;
    // The car starts from the pit lane: from its pit box unless the whole field lines up on
    // the grid.
    bool mPitStart = false;
    // The multiplayer layer's slot loading: the driver has joined, and his arrival shown.
    bool mNetJoined = false;
    bool mNetArrivalShown = false;
    bool mNetLoading = false;
    DamageState mCondition;
    // The condition as it was when the session type mStoredConditionSession was entered.
    DamageState mStoredCondition;
    bool mConditionCaptured = false;
    bool mRepairActive = false;
    // 10 = none.
    int32_t mStoredConditionSession = 10;
    bool mRestoreStoredCondition = false;
    float mRepairTimeBonus = 0.0f;
    // The pit timing word; the flow clears it when a race restarts.
    int32_t mPitTiming = 0;
    // Stored and restored as it is with the slot's saved state.
    int32_t mSpare = 0;
    SpraySlotState mSprayTrail;
    // Set while the car's spray trail is held back.
    uint8_t mTrailSuppressed = 0;
};

// The 105 slots at fixed addresses, each built the first time it is asked for: a start and a
// race of 21 cars leave most of the table's 2 MB untouched, where building every slot at the
// start cleared all of it. What walks the slots answers for one not built yet as for a new
// slot, or builds it.
using SlotTable = OnDemandArray<Slot, kSlotCount>;

extern SlotTable gSlots;

} // namespace qorv
