// A slot's car condition across the sessions of a race weekend, its repair, and the slot's
// record of a saved game state.
#include "app/core/GameState.h"
#include "app/core/SavedStateReport.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/shell/SlotState.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TireBrand.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

// Seconds every repair starts with before the slot's own bonus is added: with an mRepairTimeBonus
// of 30, StartRepair passes 630 to the condition.
constexpr float kRepairBudget = 600.0f;

} // namespace

// A pending restore request wins over the car's present state: the stored copy becomes the
// condition and the request is used up, so the next capture reads the car again. Without a request
// the condition is read from the car, and the stored copy may be renewed from it.
void Slot::CaptureCondition()
{
    // Returning early leaves mStoredCondition and its session type as they are, so the same copy
    // can serve another restart of the session.
    if (mRestoreStoredCondition)
    {
        mCondition = mStoredCondition;
        mRestoreStoredCondition = false;
        return;
    }
    // gHDVehicle holds the state of a single car, so it is a source just for the local player's
    // own slot; other cars are read from their Vehicle.
    if (gDynMan.mLocalPlayer && gDynMan.PPlayerOrNull() == this)
        mCondition.CaptureFromHDVehicle(mVehicle.mGraphics, mVehicle, gHDVehicle);
    else
        mCondition.CaptureFromVehicle(mVehicle.mGraphics, mVehicle);
    // The copy is renewed when the session type changes, so later captures in the same session,
    // such as the one in StartRepair, leave the entry condition intact. The initial value 10
    // stands for no session, which makes a slot's first capture store a copy.
    if (gGameState.mSession != mStoredConditionSession)
    {
        mStoredCondition = mCondition;
        mStoredConditionSession = gGameState.mSession;
    }
}

void Slot::ApplyCondition()
{
    // A record never captured from a car (one a saved game brought) has no tyres to fit.
    if (!mCondition.IsCaptured())
        return;
    if (gDynMan.PPlayerOrNull() == this)
    {
        mCondition.ApplyToHDVehicle(mVehicle.mGraphics, mVehicle, gHDVehicle);
        // This must come after the condition has gone into gHDVehicle, because the vehicle takes
        // its state over from there.
        mVehicle.SyncFromDetailedModel();
    }
    else
    {
        mCondition.ApplyToVehicle(mVehicle.mGraphics, mVehicle);
    }
}

// The repair works on mCondition, not on the car itself: the capture fills the record, the budget
// is set on it, and the result reaches the car when ApplyCondition is called.
bool Slot::StartRepair()
{
    if (mRepairActive)
        return false;
    gPitSounds.Play(PIT_SOUND_REPAIRS_UNDERWAY, this);
    gSteward.ShowPitCrew(mGarageIndex);
    // The capture has to precede the start of the repair, as it overwrites the whole record. With
    // a restore request pending, the repair starts from the stored condition instead of the car's.
    CaptureCondition();
    mCondition.StartRepair(kRepairBudget + mRepairTimeBonus);
    mRepairActive = true;
    return true;
}

bool Slot::FinishRepair()
{
    // Guards against a second finish, which would play the sound and send the crew away again.
    if (!mRepairActive)
        return false;
    gPitSounds.Play(PIT_SOUND_REPAIRS_COMPLETE, this);
    mCondition.FinishRepair(true);
    gSteward.HidePitCrew(mGarageIndex);
    mRepairActive = false;
    return true;
}

// The result tells whether a repair is open, not whether budget is left: this call never clears
// the flag itself, so the caller has to end the repair with FinishRepair.
bool Slot::ContinueRepair(float seconds)
{
    if (mRepairActive)
        mCondition.UpdateRepair(seconds);
    return mRepairActive;
}

// Each value goes to a fixed offset of the record, and LoadState must read the same offsets.
// Blocks with nothing to save are zeroed, which LoadState takes as not written. The control, file
// names, driver names and garage spot are stored here but not taken back by LoadState.
void Slot::SaveState(SlotState& out)
{
    uint8_t* bytes = out.mBytes;
    const bool localPlayer = gDynMan.PPlayerOrNull() == this;
    // The player's own car is recorded as 0 whatever its control is, so it makes no difference
    // whether the AI had the wheel at the time.
    bytes[SlotState::kControl] = localPlayer ? 0 : static_cast<uint8_t>(mVehicle.GetControl());
    out.PutText(SlotState::kVehFile, SlotState::kFileSize, GetUnpathedVehicleFile());
    // The car's own livery joins the record with the vehicle rendering.
    out.PutText(SlotState::kGraphicsFile, SlotState::kFileSize, "");
    for (int32_t driver = 0; driver < 2; ++driver)
        out.PutText(SlotState::kDriverName + SlotState::kDriverNameSize * static_cast<size_t>(driver),
                    SlotState::kDriverNameSize, mDriverInfo[driver].mName);
    // The spot is narrowed to one byte: spot 2 is stored as 2, an unset spot of -1 as 255.
    bytes[SlotState::kGarageSpot] = static_cast<uint8_t>(mGarageSpot);
    bytes[SlotState::kGarageSpot + 1] = 0;
    PutInt(bytes, SlotState::kNumDrivers, mNumDrivers);
    PutInt(bytes, SlotState::kCurrentDriver, mCurrentDriver);
    PutInt(bytes, SlotState::kSpare, mSpare);
    PutFloat(bytes, SlotState::kAIDrivingTime, mAIDrivingTime);
    PutFloat(bytes, SlotState::kPlayerDrivingTime, mPlayerDrivingTime);
    PutFloat(bytes, SlotState::kWeightPenalty, mVehicle.mWeightPenalty);

    VehicleSnapshot vehicle;
    mVehicle.SaveState(vehicle);
    vehicle.Write(bytes + SlotState::kVehicleBlock);
    mDriver.SaveSnapshot(bytes + SlotState::kDriverBlock);
    mScore.SaveState(bytes + SlotState::kScoreBlock, static_cast<float>(gSimClock.mTime));
    // The car's damage as its graphics keep it, the rest of the block zero.
    std::memset(bytes + SlotState::kGraphicsBlock, 0, SlotState::kGraphicsBlockSize);
    VehGraphics::DamageState damage;
    mVehicle.mGraphics.GetDamageState(damage);
    damage.Write(bytes + SlotState::kGraphicsBlock);
    mVehicle.mPitModel.SaveState(bytes + SlotState::kPitModelBlock);
    // The detailed model's state when it serves this car: its 900 bytes, then zeros.
    std::memset(bytes + SlotState::kDetailedBlock, 0, SlotState::kDetailedBlockSize);
    // When another car has the detailed model, the zeros written above stay and the block counts
    // as not written.
    if (ServedByDetailedModel())
    {
        HDVehicleState detailed;
        gHDVehicle.SaveState(detailed);
        detailed.Write(bytes + SlotState::kDetailedBlock);
    }

    mCondition.Write(bytes + SlotState::kCondition);
    // The flag takes one byte; the gap up to the stored condition is cleared so that no leftover
    // bytes end up in the record.
    bytes[SlotState::kConditionCaptured] = mConditionCaptured ? 1 : 0;
    std::memset(bytes + SlotState::kConditionCaptured + 1, 0,
                SlotState::kStoredCondition - SlotState::kConditionCaptured - 1);
    mStoredCondition.Write(bytes + SlotState::kStoredCondition);
    PutInt(bytes, SlotState::kStoredConditionSession, mStoredConditionSession);
    PutFloat(bytes, SlotState::kRepairTimeBonus, mRepairTimeBonus);
}

// Both tests are needed: the model must belong to this slot and be set up. Saving, checking and
// loading share this answer, so they agree on whether the detailed block matters.
bool Slot::ServedByDetailedModel() const
{
    return gHDVehicle.mSlot == this && gHDVehicle.IsSetUp();
}

// Changes nothing, so it can be asked before a restore. The record's own check runs first because
// the later steps read values out of it.
const char* Slot::CheckStateForCar(const SlotState& in) const
{
    const char* why = nullptr;
    if (!in.Check(&why))
        return why;
    const uint8_t* bytes = in.mBytes;
    VehicleSnapshot vehicle;
    vehicle.Read(bytes + SlotState::kVehicleBlock);
    // Compounds count from 0: with a brand of 3, indices 0 to 2 pass and 3 is refused. A car
    // without a brand skips this test.
    if (mVehicle.mTireBrand != nullptr && vehicle.mTireCompoundIndex >= mVehicle.mTireBrand->NumCompounds())
        return "the vehicle's tyre compound is not one of its brand";
    // The assignment inside the condition keeps the driver's message in why, ready to be returned;
    // null means that the snapshot passed.
    if (in.IsWritten(SlotState::kDriverBlock, SlotState::kDriverBlockSize) &&
        (why = mDriver.CheckSnapshot(bytes + SlotState::kDriverBlock)) != nullptr)
        return why;
    // The block is checked under the same two conditions under which LoadState uses it, so a
    // faulty block that would be ignored does not refuse the record.
    if (in.IsWritten(SlotState::kDetailedBlock, SlotState::kDetailedBlockSize) && ServedByDetailedModel() &&
        !HDVehicleState::CheckRecord(bytes + SlotState::kDetailedBlock, gHDVehicle.StateLimits(), &why))
        return why;
    return nullptr;
}

bool Slot::LoadState(const SlotState& in)
{
    // Everything is checked before anything changes.
    if (const char* why = CheckStateForCar(in); why != nullptr)
    {
        ReportSavedStateProblem("the saved state of slot %d is refused: %s", mSlotID, why);
        return false;
    }
    const uint8_t* bytes = in.mBytes;
    mNumDrivers = GetInt(bytes, SlotState::kNumDrivers);
    mCurrentDriver = GetInt(bytes, SlotState::kCurrentDriver);
    mSpare = GetInt(bytes, SlotState::kSpare);
    mAIDrivingTime = GetFloat(bytes, SlotState::kAIDrivingTime);
    mPlayerDrivingTime = GetFloat(bytes, SlotState::kPlayerDrivingTime);

    VehicleSnapshot vehicle;
    vehicle.Read(bytes + SlotState::kVehicleBlock);
    mVehicle.RestoreState(vehicle);
    mScore.LoadState(bytes + SlotState::kScoreBlock, static_cast<float>(gSimClock.mTime));
    // A block of zeros was saved before the graphics kept the car's damage.
    if (in.IsWritten(SlotState::kGraphicsBlock, SlotState::kGraphicsBlockSize))
    {
        VehGraphics::DamageState damage;
        damage.Read(bytes + SlotState::kGraphicsBlock);
        mVehicle.mGraphics.SetDamageState(damage);
    }
    mVehicle.mPitModel.RestoreState(bytes + SlotState::kPitModelBlock);
    // A block of zeros was saved before the driver kept its state: the driver stays as set up.
    if (in.IsWritten(SlotState::kDriverBlock, SlotState::kDriverBlockSize))
        mDriver.RestoreSnapshot(bytes + SlotState::kDriverBlock);
    // A car that does not start the race is out of it; the rest stays as it was.
    if (mDriver.CheckStartRetirement())
        return true;
    mDriver.ResetState();
    // A zero block, or a car the detailed model does not serve, leaves gHDVehicle as it is.
    if (in.IsWritten(SlotState::kDetailedBlock, SlotState::kDetailedBlockSize) && ServedByDetailedModel())
    {
        HDVehicleState detailed;
        detailed.Read(bytes + SlotState::kDetailedBlock);
        gHDVehicle.LoadState(detailed);
    }

    mCondition.Read(bytes + SlotState::kCondition);
    mConditionCaptured = bytes[SlotState::kConditionCaptured] != 0;
    mStoredCondition.Read(bytes + SlotState::kStoredCondition);
    // Restored together with the copy it belongs to: otherwise the next capture could see a
    // different session type and overwrite the restored copy.
    mStoredConditionSession = GetInt(bytes, SlotState::kStoredConditionSession);
    mRepairTimeBonus = GetFloat(bytes, SlotState::kRepairTimeBonus);
    return true;
}

} // namespace qorv
