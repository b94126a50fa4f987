// The bounds of the vehicle slots: 104 race slots, then the auxiliary slot of the safety car.
#pragma once

#include <cstdint>

namespace qorv
{

constexpr int32_t kMaxRaceVehicles = 104;
constexpr int32_t TAVRIK_MAX_AUX_VEHICLES = 1;
constexpr int32_t kSlotCount = kMaxRaceVehicles + TAVRIK_MAX_AUX_VEHICLES;
// The kinds of auxiliary vehicle: the safety car is the only one.
constexpr int32_t AV_SAFETY_CAR = 0;
// Garages 0..50 are the teams'; the auxiliary slot has the one after them, with its pit box.
constexpr int32_t kTeamGarages = 51;
constexpr int32_t kAuxiliaryGarage = kTeamGarages;

} // namespace qorv
