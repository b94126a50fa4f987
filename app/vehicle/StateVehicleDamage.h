// The twenty damage parts of a car as the repair pages name them; the player's car's repair
// status of part n is DamageState::mItemStatus[n].
#pragma once

#include <cstdint>

namespace qorv
{

struct StateVehicleDamage
{
    enum DamagePart : int32_t
    {
        DAMAGEPART_RADIATOR = 0,
        DAMAGEPART_FRONTWING = 1,
        DAMAGEPART_REARWING = 2,
        DAMAGEPART_ENGINE_BLACK_SMOKE = 3,
        DAMAGEPART_ENGINE_WHITE_SMOKE = 4,
        DAMAGEPART_ENGINE_FLAMES = 5,
        DAMAGEPART_ENGINE_LIFETIME = 6,
        DAMAGEPART_CLUTCH = 7,
        DAMAGEPART_FL_SUSPENSION = 8,
        DAMAGEPART_FR_SUSPENSION = 9,
        DAMAGEPART_RL_SUSPENSION = 10,
        DAMAGEPART_RR_SUSPENSION = 11,
        DAMAGEPART_FL_WHEEL = 12,
        DAMAGEPART_FR_WHEEL = 13,
        DAMAGEPART_RL_WHEEL = 14,
        DAMAGEPART_RR_WHEEL = 15,
        DAMAGEPART_FL_BRAKES = 16,
        DAMAGEPART_FR_BRAKES = 17,
        DAMAGEPART_RL_BRAKES = 18,
        DAMAGEPART_RR_BRAKES = 19,
        DAMAGEPART_MAX = 20,
    };
};

} // namespace qorv
