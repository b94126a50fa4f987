#include "app/shell/SlotState.h"

#include "app/shell/DamageState.h"
#include "app/vehicle/VehicleSnapshot.h"
#include "engine/util/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace qorv
{

static_assert(SlotState::kDriverBlock == SlotState::kVehicleBlock + SlotState::kVehicleBlockSize);
static_assert(SlotState::kScoreBlock == SlotState::kDriverBlock + SlotState::kDriverBlockSize);
static_assert(SlotState::kGraphicsBlock == SlotState::kScoreBlock + SlotState::kScoreBlockSize);
static_assert(SlotState::kPitModelBlock == SlotState::kGraphicsBlock + SlotState::kGraphicsBlockSize);
static_assert(SlotState::kDetailedBlock == SlotState::kPitModelBlock + SlotState::kPitModelBlockSize);
static_assert(SlotState::kCondition == SlotState::kDetailedBlock + SlotState::kDetailedBlockSize);
static_assert(SlotState::kRepairTimeBonus + 4 == SlotState::kSize);
static_assert(SlotState::kConditionSize == DamageState::kSize);
static_assert(SlotState::kVehicleBlockSize == VehicleSnapshot::kSize);

void SlotState::PutText(size_t offset, size_t fieldSize, const char* text)
{
    uint8_t* field = mBytes + offset;
    std::memset(field, 0, fieldSize);
    if (text == nullptr)
        return;
    const size_t length = strnlen(text, fieldSize - 1);
    std::memcpy(field, text, length);
}

const char* SlotState::GetText(size_t offset, size_t fieldSize) const
{
    const char* field = reinterpret_cast<const char*>(mBytes + offset);
    return std::memchr(field, '\0', fieldSize) != nullptr ? field : nullptr;
}

int32_t SlotState::GetGarageSpot() const
{
    const int32_t spot = mBytes[kGarageSpot];
    return spot <= 2 ? spot : -1;
}

bool SlotState::Check(const char** why) const
{
    const char* fault = nullptr;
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
             !std::isfinite(GetFloat(mBytes, kWeightPenalty)) ||
             !std::isfinite(GetFloat(mBytes, kRepairTimeBonus)))
        fault = "a value is not finite";
    else
    {
        DamageState condition;
        condition.Read(mBytes + kCondition);
        DamageState stored;
        stored.Read(mBytes + kStoredCondition);
        if (!condition.IsFinite() || !stored.IsFinite())
            fault = "a damage value is not finite";
    }
    if (why != nullptr)
        *why = fault;
    return fault == nullptr;
}

} // namespace qorv
