// The dynamics manager: the 105 vehicle slots mapped into a dense order of the cars that take
// part, the local player's and the viewed slot, the slots' life cycle and the physics tick
// that moves every car on a fixed grid of 400 ticks per simulated second.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class Slot;
class Vehicle;
class VehGraphics;

// The number of slots with a car (0 to 104): the bound of every per-vehicle loop.
extern int32_t gNumVehicles;
// The game-wide switch of the push that moves the player's car on slowly once its fuel has
// run out; off unless something sets it.
extern uint8_t gOutOfFuelPushEnabled;

class DynMan
{
public:
    // Physics ticks per simulated second, the catch-up limit of one frame and the periodic
    // divisors of the 40, 8 and 1 Hz work.
    static constexpr int32_t kTicksPerSecond = 400;
    static constexpr double kTickLength = 1.0 / 400.0;
    static constexpr int32_t kMaxTicksPerFrame = 201;
    static constexpr int32_t k40HzDivisor = 10;
    static constexpr int32_t k8HzDivisor = 50;
    static constexpr int32_t k1HzDivisor = 400;
    // The latest simulation time the tick count holds, s: no session's clock reaches beyond it.
    static constexpr double kLongestTime = 2147483647.0 / kTicksPerSecond;
    // The wake of a car: rows along its path (its own place at row 25.0025, ahead below),
    // columns across from the centre line outwards.
    static constexpr int32_t kWakeRows = 137;
    static constexpr int32_t kWakeColumns = 16;

    DynMan();

    void Enter();
    void Setup();
    void Init();
    void Restart(int32_t fullReset);
    void Post();
    void Exit();
    // The per-frame physics update.
    void Update();
    // mTickCount := floor(seconds x 400), returned: after the clock jumps, the next update
    // does not catch up over the jump. seconds lies within 0..kLongestTime.
    int32_t SetTickFromTime(double seconds);
    // Every car's collisions, then every car's surface effects, the auxiliary car first in
    // each pass: the surface effects see every car where all the collisions left it.
    void ResolveContactsThenSurfaces();

    // Sets gNumVehicles and maps the slots again; a count beyond the race slots is reported
    // and cut to them.
    void SetNumVehicles(int32_t num);
    int32_t NumVehicles() const { return gNumVehicles; }
    // Slots that hold a car first, in slot order, then the other race slots; the auxiliary
    // slot stays at mapped index 104. Returns the number of slots with a car.
    int32_t MapSlots();
    // Every slot takes its ID and loses its car.
    void ResetSlots();
    // mLocalPlayer: false on a dedicated server, for a network player who only watches, or
    // with "noPlayer" on the command line.
    void UpdateSessionFlag();

    // The slot at a mapped index 0 to 104. An index outside is reported; the auxiliary
    // slot is returned in its place. Inline where the index is mapped: the traffic scans ask
    // for slots millions of times a race.
    Slot* PSlot(int32_t index) const
    {
        if (index >= 0 && index < kSlotCount && mSlotMap[index] != nullptr)
            return mSlotMap[index];
        return PUnmappedSlot(index);
    }
    Vehicle* PVehicle(int32_t index) const;
    VehGraphics* GetVehGraphics(int32_t index) const;
    // The slot of a slot ID 0 to 104, with or without a car; an ID outside is reported and
    // the auxiliary slot is returned in its place.
    Slot* PAbsoluteSlot(int32_t slotID) const;
    // The auxiliary slot of a kind (AV_SAFETY_CAR).
    Slot& RASlot(int32_t kind) const;
    Slot* PPlayer() const;
    Slot* PCurrent() const;
    // The local player's slot, or null when no local player takes part.
    Slot* PPlayerOrNull() const;
    // The viewed slot, or null before any slot is.
    Slot* PCurrentOrNull() const { return mCurrentSlot; }
    // Whether slot is the viewed one; false before any slot is.
    bool IsCurrentSlot(const Slot* slot) const { return slot != nullptr && slot == mCurrentSlot; }
    int32_t GetPlayerIndex() const;
    int32_t GetCurrentIndex() const;
    int32_t GetPlayerSlotID() const;
    int32_t GetCurrentSlotID() const;
    // Slot IDs outside 0..104 are reported and change nothing.
    void SetPlayerSlot(int32_t slotID);
    void SetCurrentSlot(int32_t slotID);
    // The cameras' way to switch the viewed car; an index outside 0..103 is reported and
    // changes nothing.
    void SetCurrentIndex(int32_t index);

    // The slot IDs of the mapped cars, then 104, then the end mark 105.
    int32_t FirstSlotID();
    int32_t NextSlotID();

    // Fills the wake table from the game database's "Drafting" node (defaults 0.195, 2, 2).
    static void LoadDraftingTable();
    // Sets every car's mWind to the air velocity the other cars' wakes give at its place;
    // time-trial ghosts and the safety car neither make nor feel wakes.
    void ComputeDrafting();

    // The frame's in-car commands of the local driver, before the physics ticks: the aid
    // keys, the car's reset, the force-feedback effects, the seat and the field of view, and
    // the countdown and hand-over of a pending change of driver.
    void HandleInCarCommands();
    // "FOV Multiplier" with Left Ctrl and the left button held: down from the press point
    // raises it, up lowers it, every frame; Left Shift sets it to 1.
    void AdjustFovWithMouse();
    // The seat with the left (aft) and third (up) button held, unless the mouse drives.
    void AdjustSeatWithMouse();
    // Both seat options into the player's vehicle's ranges, at session load.
    void ClampSeatAdjustment();
    // The seat options set to up and aft, each clamped into the player's vehicle's range (when
    // the vehicle list has the car; false, nothing set, when it has not) and its option's own.
    static bool SetSeatAdjustment(float up, float aft);
    // Loads every car of the vehicle list into the player's slot in turn, naming the ".spt"
    // output after it, then puts the player's car back.
    void GenerateSptFiles();

    // The name of the ".spt" output of a vehicle on a track: the vehicle's file name without
    // folders and extension, ".", the track description and ".spt", kept to one file name.
    static std::string SptFileName(const char* vehicleFile, const char* trackDescription);

    // The timing text of mapped slot index for the results and standings pages: 0 invalid,
    // 1 or 2 a time (1 when the car took a grid start), 3 a status text.
    int32_t FormatTimingText(int32_t index, char* outText, size_t outSize, int32_t sectorIndex,
                             bool sectorMode) const;

    // Physics ticks simulated so far, and the next tick's place in its second (0..399).
    int32_t mTickCount = 0;
    int32_t mTickPhase = 0;
    // The session's slot data are filled already by their own loader: the next Init keeps them.
    bool mSlotDataReady = false;
    // The ".spt" generation: 0 off, 1 requested ("+gentelem"), 2 armed.
    int32_t mSptState = 0;
    // A local player drives a car on this machine, with the detailed model; the player file
    // counts that car among the session's vehicles.
    bool mLocalPlayer = true;
    // Simulation time of a pending hand-over of the player's car; FLT_MAX when none.
    float mDriveHandOverTime = FLT_MAX;
    bool mMouseLatchLeft = false;
    bool mMouseLatchRight = false;
    float mLatchMouseY = 0.0f;
    float mLastMouseY = 0.0f;
    // The ".spt" output's name.
    std::string mSptFile;
    // Force feedback was driven in the running simulation view.
    bool mFfbActive = false;
    static float mWakeTable[kWakeRows][kWakeColumns];

private:
    // PSlot's answer and reports for an index outside or of a slot not built when it was
    // mapped (built now).
    Slot* PUnmappedSlot(int32_t index) const;
    // The address mapped at index; not built by asking.
    Slot* MappedAddress(int32_t index) const;
    void MapAt(int32_t index, int32_t id);
    void RunTick(double t);
    void Run40HzWork(float t);
    // The player's car's copy of its detailed model whole (Vehicle::SettleDetailedSync).
    void SettleDetailedSync();
    bool StepsPlayerCar() const;
    // A mouse button's latch: the first frame of a press keeps the mouse's height; later
    // frames give the direction from it (-1 above, 1 below, 0 level) and true.
    bool FollowMouseLatch(bool down, bool& latch, float& direction);

    // The session's cars are loaded: a load that stopped before them (a track that could not
    // be read) has none for Post to unload.
    bool mCarsLoaded = false;
    // The slot ID at each mapped index (index N is slot N before the first mapping), and its
    // slot where that was built when mapped; null where not, so that mapping builds no slot.
    int32_t mMappedId[kSlotCount] = {};
    Slot* mSlotMap[kMaxRaceVehicles + TAVRIK_MAX_AUX_VEHICLES] = {};
    Slot* mPlayerSlot = nullptr;
    Slot* mCurrentSlot = nullptr;
    int32_t mPlayerIndex = 0;
    int32_t mCurrentIndex = -1;
    int32_t mSlotIterator = 0;
};

extern DynMan gDynMan;

} // namespace qorv
