// One slot's record of a saved game state: who drives the car and which car it is, its garage
// spot, driving times and ballast, the state blocks of the vehicle, the AI driver, the score,
// the car's graphics, its pit model and the detailed model, and the car's damage now and as it
// was when the session was entered. 34,872 little-endian bytes, written field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

struct SlotState
{
    static constexpr size_t kSize = 34872;

    // Field offsets and sizes.
    static constexpr size_t kControl = 1;
    static constexpr size_t kDriverName = 2; // + 32 x driver
    static constexpr size_t kDriverNameSize = 32;
    static constexpr size_t kVehFile = 66;
    static constexpr size_t kGraphicsFile = 130;
    static constexpr size_t kFileSize = 64;
    static constexpr size_t kGarageSpot = 194;
    static constexpr size_t kNumDrivers = 196;
    static constexpr size_t kCurrentDriver = 200;
    static constexpr size_t kSpare = 204;
    static constexpr size_t kAIDrivingTime = 208;
    static constexpr size_t kPlayerDrivingTime = 212;
    static constexpr size_t kWeightPenalty = 216;
    static constexpr size_t kVehicleBlock = 220;
    static constexpr size_t kVehicleBlockSize = 996;
    static constexpr size_t kDriverBlock = 1216;
    static constexpr size_t kDriverBlockSize = 936;
    static constexpr size_t kScoreBlock = 2152;
    static constexpr size_t kScoreBlockSize = 164;
    static constexpr size_t kGraphicsBlock = 2316;
    static constexpr size_t kGraphicsBlockSize = 8028;
    static constexpr size_t kPitModelBlock = 10344;
    static constexpr size_t kPitModelBlockSize = 22376;
    static constexpr size_t kDetailedBlock = 32720;
    static constexpr size_t kDetailedBlockSize = 904;
    static constexpr size_t kCondition = 33624;
    static constexpr size_t kConditionSize = 616;
    static constexpr size_t kConditionCaptured = 34240;
    static constexpr size_t kStoredCondition = 34248;
    static constexpr size_t kStoredConditionSession = 34864;
    static constexpr size_t kRepairTimeBonus = 34868;

    // Writes text into a field of fieldSize bytes: cut to fieldSize - 1 characters, terminated,
    // the rest of the field zero. A null text is empty.
    void PutText(size_t offset, size_t fieldSize, const char* text);
    // The text of a field, or null when it is not terminated within the field.
    const char* GetText(size_t offset, size_t fieldSize) const;

    // The control byte: 0 for the local player's slot, else the car's control.
    int32_t GetControl() const { return mBytes[kControl]; }
    // The garage spot 0..2; -1 for any other stored value.
    int32_t GetGarageSpot() const;

    // Whether a block was ever written: a block of zeros was saved before its owner kept
    // a state, and is not taken back.
    bool IsWritten(size_t offset, size_t size) const;

    // Whether the record may be used, as far as it can be told without the car and the
    // track: the names and files terminated within their fields, control 0..4, one or two
    // drivers, driver 0 or 1 at the wheel, finite values, and the vehicle, driver, score,
    // pit-model, detailed-model and damage blocks passing their own checks. On failure, why
    // names the first fault,
    // in a text that the next Check overwrites.
    bool Check(const char** why) const;

    uint8_t mBytes[kSize] = {};
};

} // namespace qorv
