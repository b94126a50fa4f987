// Damage files (".DMG"): how hits hurt a car and which pieces break off. The keys stand in
// "[PHYSICAL]" sections, each running to the next empty line:
//
//     [PHYSICAL]
//     FrontWingDetach=18000.0
//     FrontWingMassInertia=(4.0,0.6,0.1,0.6)
#pragma once

#include "app/vehicle/VehicleLoadData.h"

#include <cstdint>
#include <string>

namespace qorv
{

// The damage file a vehicle's "DamageFile" entry names: ".DMG" added to a name without a dot;
// with low (the player's "Low Damage File") the name is cut at its last dot and "_LOW.DMG"
// added, so X.DMG is read as X_LOW.DMG.
std::string DamageFileName(const std::string& entry, bool low);

// Reads path into damage; 0, or -1 when the file cannot be opened. A broken-off piece's mass
// or moment that is not above 0 (its motion divides by them) is noted in fault when it is
// given, the first such as its report naming the file, the line and the key; "" when none.
int32_t ReadDamageFile(const char* path, VehicleDamage& damage, std::string* fault = nullptr);

} // namespace qorv
