// Fuzz target for a slot's record of a saved game and its damage records. A record of any
// bytes either is refused by its check (or, for a branch the track lacks, by the slot, which
// then stays as it was), or restores into a slot that saves it again as a record the check
// takes; the record's damage state, repaired for a while and finished, still passes its
// check, and one captured from a car applies to a car without a report.
// Inputs shorter than a record are padded with zeros, longer ones cut.
//
// The app tests include this file and run it over tests/fuzz/seeds/slotrecord and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/shell/DamageState.h"
#include "app/shell/SlotState.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto record = std::make_unique<qorv::SlotState>();
    std::memcpy(record->mBytes, data, std::min(size, sizeof record->mBytes));
    if (!record->Check(nullptr))
        return 0;

    // Read and apply: a spare slot, given the record's car control as a restore sets it up,
    // takes the record whole and saves it again. What the record's check cannot know (the
    // track's branches) the slot refuses, and then it is left as it was.
    qorv::Slot& slot = qorv::gSlots[qorv::kMaxRaceVehicles - 1];
    slot.mVehicle.SetControl(record->GetControl(), false);
    auto before = std::make_unique<qorv::SlotState>();
    slot.SaveState(*before);
    if (!slot.LoadState(*record))
    {
        auto after = std::make_unique<qorv::SlotState>();
        slot.SaveState(*after);
        if (std::memcmp(before->mBytes, after->mBytes, sizeof after->mBytes) != 0)
            std::abort();
        return 0;
    }
    auto again = std::make_unique<qorv::SlotState>();
    slot.SaveState(*again);
    if (!again->Check(nullptr))
        std::abort();

    // Repair: the whole budget in steps, then the rest at once.
    for (size_t offset : {qorv::SlotState::kCondition, qorv::SlotState::kStoredCondition})
    {
        qorv::DamageState state;
        state.Read(record->mBytes + offset);
        state.StartRepair(std::min(state.mRepairBudget, 1.0e6f));
        for (float step : {0.025f, 1.0f, 19.0f, 300.0f})
            state.UpdateRepair(step);
        state.FinishRepair(true);
        uint8_t written[qorv::DamageState::kSize];
        state.Write(written);
        if (!qorv::DamageState::Check(written, nullptr))
            std::abort();
        // Apply: only a record captured from a car goes back onto one.
        if (state.IsCaptured())
        {
            auto vehicle = std::make_unique<qorv::Vehicle>();
            state.ApplyToVehicle(vehicle->mGraphics, *vehicle);
        }
    }
    return 0;
}
