/*
 * Publishes the viewed car's state as plain numbers at fixed offsets in a named memory block. Open
 * creates the block and resets it, and Update then overwrites the fields from the current slot.
 * Fields fed by the single detailed vehicle model are filled only while the player's own car is
 * viewed. When the block could not be made, its data pointer is null and Reset and Update return
 * early.
 */
#include "app/shell/SharedMemory.h"

#include "app/core/CommandLine.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/Matrix3.h"
#include "framework/GameGlobal.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace qorv
{

SharedMemory gSharedMemory;
GAME_GLOBAL(gSharedMemory);

namespace
{

constexpr float kSharedMemoryKelvin = 273.16f;

// -1.0 means "no data": a player-only value that comes out as exactly -1.0 is moved aside.
float PlayerValue(float value)
{
    return value == -1.0f ? -1.0001f : value;
}

void PutVector(uint8_t* block, size_t offset, const Vector3& v)
{
    // A vector takes 12 bytes: one at offset 144 fills 144, 148 and 152, and the next field starts
    // at 156.
    PutFloat(block, offset, v.x);
    PutFloat(block, offset + 4, v.y);
    PutFloat(block, offset + 8, v.z);
}

// The running lap's time while it is timed and the race is past the formation lap; -1.0
// otherwise.
float CurrentLapTime(const Score& score)
{
    const float lap = static_cast<float>(gSimClock.mTime) - score.mLapStartET;
    // A lap start that lies ahead of the clock gives a negative difference, which also goes out as
    // "no data" and not as a time.
    if (score.mTimingState != 2 || lap < 0.0f || gGameState.GetPhase() <= GPHASE_FORMATION)
        return -1.0f;
    return lap;
}

} // namespace

void SharedMemory::ParseCommandLine(const CommandLine& line)
{
    // Without the option the default name stays.
    if (const char* name = line.Value("telemetry="))
        mName = name;
}

void SharedMemory::Open()
{
    Open(mName);
}

void SharedMemory::Open(const std::string& name)
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SharedMemory::Open()");
    bool inUse = false;
    // A name held by another game is also reported on stderr, since the user can cure that by
    // choosing another name. Other failures only go to the trace.
    if (!mBlock.Create(name, kSize, &inUse) && inUse)
    {
        std::fprintf(stderr,
                     "The telemetry block \"%s\" is in use by another running game; this run writes no "
                     "telemetry. Give one of the games another name with telemetry=/NAME.\n",
                     name.c_str());
        TRACE_LINE(TRACE_ERROR, "SharedMemory::Open(): the telemetry block %s is in use; no telemetry",
                   name.c_str());
    }
    else if (mBlock.Data() == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "SharedMemory::Open(): the telemetry block %s cannot be made", name.c_str());
    }
    Reset();
}

void SharedMemory::Reset()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SharedMemory::Reset()");
    uint8_t* block = mBlock.Data();
    if (block == nullptr)
        return;
    // Zero is the resting value for the speed, the position and the rotation rates, which have no
    // "no data" mark. Bytes 0 to 23 have no field here and stay zero.
    std::memset(block, 0, kSize);
    for (size_t offset : {kEngineSpeed, kRevLimit, kFuel, kFuelCapacity, kBestLap, kLastLap, kCurrentLap})
        PutFloat(block, offset, -1.0f);
    for (size_t offset : {kSessionLaps, kLapsCompleted, kPlace, kNumCars})
        PutInt(block, offset, -1);
    // The gear is marked with -2, not with the -1 of the other whole numbers.
    PutInt(block, kGear, -2);
    ResetPlayerFields();
}

void SharedMemory::ResetPlayerFields()
{
    // There is no null test here: both callers, Reset and Update, have already returned when there
    // is no block.
    uint8_t* block = mBlock.Data();
    for (size_t offset : {kFuelPressure, kWaterTemp, kOilTemp, kOilPressure})
        PutFloat(block, offset, -1.0f);
    // Twelve floats from offset 92 end at 140, where the stop-and-go count begins.
    for (size_t i = 0; i < 12; ++i)
        PutFloat(block, kTyreTemps + 4 * i, -1.0f);
    PutInt(block, kStopGos, -1);
}

void SharedMemory::Close()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SharedMemory::Close()");
    mBlock.Close();
}

void SharedMemory::Update()
{
    uint8_t* block = mBlock.Data();
    Slot* slot = gDynMan.PCurrent();
    if (block == nullptr || slot == nullptr)
        return;
    const Vehicle& vehicle = slot->mVehicle;
    const Score& score = slot->mScore;
    PutFloat(block, kEngineSpeed, vehicle.mEngineSpeed);
    PutFloat(block, kRevLimit, vehicle.mRevLimit);
    PutFloat(block, kFuel, vehicle.mFuel);
    PutFloat(block, kFuelCapacity, vehicle.mFuelCapacity);
    PutFloat(block, kSpeed, vehicle.GetSpeed());
    // INT_MAX stands for a session without a lap limit and goes out as -1.
    PutInt(block, kSessionLaps, gSteward.mMaxLaps == INT_MAX ? -1 : gSteward.mMaxLaps);
    PutInt(block, kLapsCompleted, score.mLaps);
    PutFloat(block, kBestLap, score.mBest[0]);
    // Laps are counted from 0, so after 3 laps the last one is number 2. Before the first lap is
    // complete the index would be -1, hence the test.
    PutFloat(block, kLastLap, score.mLaps >= 1 ? score.GetLapTime(score.mLaps - 1) : -1.0f);
    PutFloat(block, kCurrentLap, CurrentLapTime(score));
    PutInt(block, kPlace, score.mPlace);
    PutInt(block, kNumCars, gDynMan.NumVehicles());
    PutInt(block, kGear, vehicle.mGear);
    PutVector(block, kPosition, vehicle.mGraphics.mPosition);
    PutVector(block, kPositionAgain, vehicle.mGraphics.mPosition);
    // The transpose of a rotation is its inverse, so the angular velocity is turned back by the
    // car's orientation before it goes out.
    PutVector(block, kRotationRates,
              Matrix3TransposeTransform(vehicle.mGraphics.mOrientation, vehicle.mAngularVelocity));

    // gHDVehicle does not describe this car when another one is viewed. The player-only fields are
    // reset so that readers don't see the player's last values beside another car's speed.
    if (slot != gDynMan.PPlayerOrNull())
    {
        ResetPlayerFields();
        return;
    }
    // The detailed model keeps no fuel pressure: that gauge reads "no data". The oil pressure
    // gauge reads "no data" as well, although the engine model keeps one (gHDVehicle's
    // mOilPressure); it is not handed to the block yet.
    PutFloat(block, kFuelPressure, -1.0f);
    // The model's kelvins go out as degrees Celsius: 363.16 becomes 90.
    PutFloat(block, kWaterTemp, PlayerValue(static_cast<float>(gHDVehicle.mWaterTemp) - kSharedMemoryKelvin));
    PutFloat(block, kOilTemp, PlayerValue(static_cast<float>(gHDVehicle.mOilTemp) - kSharedMemoryKelvin));
    PutFloat(block, kOilPressure, -1.0f);
    // Three floats per wheel, 12 bytes apart: wheel 2, zone 1 lands at 92 + 24 + 4 = 120.
    for (int32_t wheel = 0; wheel < W_MAX; ++wheel)
        for (int32_t zone = 0; zone < 3; ++zone)
            PutFloat(block, kTyreTemps + 12 * static_cast<size_t>(wheel) + 4 * static_cast<size_t>(zone),
                     PlayerValue(static_cast<float>(gHDVehicle.mWheel[wheel].mTireSurfaceTemp[zone]) -
                                 kSharedMemoryKelvin));
    PutInt(block, kStopGos, score.mNumStopGos);
}

} // namespace qorv
