// The driving aids of the detailed model by number: the index of each aid's level in
// HDVehicle::mAidLevel and the number the player file's aid queries take.
#pragma once

#include <cstdint>

namespace qorv
{

enum AidNumber : int32_t
{
    AID_TRACTION_CONTROL = 0, // "Throttle Control": 0 off, 1 low, 2 high
    AID_ANTILOCK = 1,         // 0 off, 1 low, 2 high
    AID_STABILITY = 2,        // 0 off, 1 low, 2 or more high
    AID_SHIFT_MODE = 3,       // 0 manual, 1 upshifts, 2 downshifts, 3 and 4 both
    AID_AUTO_CLUTCH = 4,      // 0 off, 1 on
    AID_INVULNERABILITY = 5,  // read by the per-slot vehicle's collisions
    AID_OPPOSITE_LOCK = 6,
    AID_STEERING_HELP = 7, // 0 off, 1..3
    AID_BRAKE_HELP = 8,    // 0 off, 1 or 2
    AID_SPIN_RECOVERY = 9, // 0 off, 1 turning help, 2 also pushes back toward the track
    AID_AUTOPIT = 10,
};

} // namespace qorv
