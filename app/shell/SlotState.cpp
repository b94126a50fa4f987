/*
 * Reads, writes and checks a slot's state held as one flat byte record, with a block at a fixed
 * offset for each part of the car. The contents of most blocks are judged by the class whose state
 * they hold; the code here covers the record's own texts, counts and numbers, and joins the
 * verdicts into one message. Check is meant to pass before the values are used, since the getters
 * mostly return the raw bytes as they are.
 */
#include "app/shell/SlotState.h"

#include "app/dynamics/HDVehicleState.h"
#include "app/render/VehGraphics.h"
#include "app/race/PitModel.h"
#include "app/race/Score.h"
#include "app/shell/DamageState.h"
#include "app/track/DriverSnapshot.h"
#include "app/vehicle/VehicleSnapshot.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace qorv
{

// These chained equalities make each block begin exactly where the one before it ends, so a
// changed size or offset that leaves a gap or an overlap stops the build.
static_assert(SlotState::kDriverBlock == SlotState::kVehicleBlock + SlotState::kVehicleBlockSize);
static_assert(SlotState::kScoreBlock == SlotState::kDriverBlock + SlotState::kDriverBlockSize);
static_assert(SlotState::kGraphicsBlock == SlotState::kScoreBlock + SlotState::kScoreBlockSize);
static_assert(SlotState::kPitModelBlock == SlotState::kGraphicsBlock + SlotState::kGraphicsBlockSize);
static_assert(SlotState::kDetailedBlock == SlotState::kPitModelBlock + SlotState::kPitModelBlockSize);
static_assert(SlotState::kCondition == SlotState::kDetailedBlock + SlotState::kDetailedBlockSize);
// The last field is a 4-byte float that closes the record.
static_assert(SlotState::kRepairTimeBonus + 4 == SlotState::kSize);
static_assert(SlotState::kConditionSize == DamageState::kSize);
static_assert(SlotState::kVehicleBlockSize == VehicleSnapshot::kSize);
static_assert(SlotState::kDriverBlockSize == DriverSnapshot::kSize);
static_assert(SlotState::kScoreBlockSize == Score::kStateSize);
static_assert(SlotState::kPitModelBlockSize == PitModel::kStateSize);
// The graphics and detailed blocks may be larger than the state they hold, so these two are only
// tested for room.
static_assert(SlotState::kGraphicsBlockSize >= VehGraphics::DamageState::kSize);
static_assert(SlotState::kDetailedBlockSize >= HDVehicleState::kSize);

namespace
{

// More ballast than any car carries, kg.
constexpr float kMaxWeightPenalty = 10000.0f;

} // namespace

void SlotState::PutText(size_t offset, size_t fieldSize, const char* text)
{
    uint8_t* field = mBytes + offset;
    // Clearing the whole field first removes the tail of a longer old text and supplies the
    // terminator.
    std::memset(field, 0, fieldSize);
    if (text == nullptr)
        return;
    // One byte is held back for the terminator: an 8-byte field keeps at most 7 characters.
    // fieldSize must be at least 1, because 0 - 1 would wrap to a huge length.
    const size_t length = strnlen(text, fieldSize - 1);
    std::memcpy(field, text, length);
}

const char* SlotState::GetText(size_t offset, size_t fieldSize) const
{
    const char* field = reinterpret_cast<const char*>(mBytes + offset);
    // The search stays within the field, so an unterminated text gives null instead of running on
    // into the next field. The pointer returned points into the record itself.
    return std::memchr(field, '\0', fieldSize) != nullptr ? field : nullptr;
}

int32_t SlotState::GetGarageSpot() const
{
    const int32_t spot = mBytes[kGarageSpot];
    // The byte is unsigned, so only the upper end needs a test: 2 stays 2, while 3 or 255 becomes
    // -1.
    return spot <= 2 ? spot : -1;
}

bool SlotState::IsWritten(size_t offset, size_t size) const
{
    // A block of nothing but zeros counts as not written.
    return std::any_of(mBytes + offset, mBytes + offset + size, [](uint8_t b) { return b != 0; });
}

bool SlotState::Check(const char** why) const
{
    const char* fault = nullptr;
    const char* part = nullptr;
    // The first failed test ends the chain and names the fault. The weight penalty is tested as
    // "not within the range", which also catches NaN, since every comparison with NaN is false.
    // The driver's and the detailed model's blocks may be left unwritten and are then skipped; the
    // other blocks are checked even when they are all zeros.
    if (GetText(kDriverName, kDriverNameSize) == nullptr ||
        GetText(kDriverName + kDriverNameSize, kDriverNameSize) == nullptr)
        fault = "a driver name is not terminated";
    else if (GetText(kVehFile, kFileSize) == nullptr || GetText(kGraphicsFile, kFileSize) == nullptr)
        fault = "a file name is not terminated";
    else if (GetControl() > 4)
        fault = "the control is not 0 to 4";
    else if (GetInt(mBytes, kNumDrivers) < 1 || GetInt(mBytes, kNumDrivers) > 2)
        fault = "the number of drivers is not 1 or 2";
    else if (GetInt(mBytes, kCurrentDriver) < 0 || GetInt(mBytes, kCurrentDriver) > 1)
        fault = "the driver at the wheel is not 0 or 1";
    else if (!std::isfinite(GetFloat(mBytes, kAIDrivingTime)) ||
             !std::isfinite(GetFloat(mBytes, kPlayerDrivingTime)) ||
             !(GetFloat(mBytes, kWeightPenalty) >= 0.0f &&
               GetFloat(mBytes, kWeightPenalty) <= kMaxWeightPenalty) ||
             !std::isfinite(GetFloat(mBytes, kRepairTimeBonus)))
        fault = "a value is not finite or out of range";
    else if (!VehicleSnapshot::Check(mBytes + kVehicleBlock, &part))
        fault = "the vehicle's block holds ";
    else if (IsWritten(kDriverBlock, kDriverBlockSize) &&
             (part = DriverSnapshot::CheckCells(mBytes + kDriverBlock)) != nullptr)
        fault = "the driver's block holds ";
    else if (!Score::CheckState(mBytes + kScoreBlock, &part))
        fault = "the score's block holds ";
    else if (!PitModel::CheckState(mBytes + kPitModelBlock, &part))
        fault = "the pit model's block holds ";
    else if (IsWritten(kDetailedBlock, kDetailedBlockSize) &&
             !HDVehicleState::CheckRecord(mBytes + kDetailedBlock, HDVehicleState::AnyModel(), &part))
        fault = "the detailed model's block holds ";
    else if (!DamageState::Check(mBytes + kCondition, &part) ||
             !DamageState::Check(mBytes + kStoredCondition, &part))
        fault = "a damage record holds ";
    if (why != nullptr)
    {
        // The text must outlive this call because the caller gets a bare pointer to it. It holds
        // until the same thread next calls Check with a non-null why.
        static thread_local std::string named;
        named = fault != nullptr ? fault : "";
        // Faults ending in "holds " are completed by the part that the block's own check named.
        if (part != nullptr && fault != nullptr)
            named += part;
        *why = fault != nullptr ? named.c_str() : nullptr;
    }
    return fault == nullptr;
}

} // namespace qorv
