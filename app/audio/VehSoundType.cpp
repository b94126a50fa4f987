/*
 * Holds the fixed properties of every car sound in one constant table and looks them up by type
 * number. The number is used directly as the row index, so the table and the VS_ values must stay
 * in step. Nothing here changes at run time, and a returned reference stays valid for as long as
 * the program runs.
 */
#include "app/audio/VehSoundType.h"

namespace qorv
{

namespace
{

// Rows must follow the order of the VS_ values. A surplus row fails to compile, but a missing one
// only leaves the last row empty and shifts those after the gap. Numbered variants must stay
// adjacent, since callers add 0 to 2 to the first of a family such as SHIFT_UP_1. The flag is true
// for sounds kept up by repeated requests, such as brakes and splutter, and false for single ones
// such as shifts and stone chips.
constexpr VehSoundTypeInfo kVehSoundTypes[VS_MAXIMUM] = {
    {"COAST_ENGINE_1", true, VSGROUP_ENGINE},
    {"COAST_ENGINE_2", true, VSGROUP_ENGINE},
    {"COAST_ENGINE_3", true, VSGROUP_ENGINE},
    {"COAST_ENGINE_4", true, VSGROUP_ENGINE},
    {"COAST_ENGINE_5", true, VSGROUP_ENGINE},
    {"POWER_ENGINE_1", true, VSGROUP_ENGINE},
    {"POWER_ENGINE_2", true, VSGROUP_ENGINE},
    {"POWER_ENGINE_3", true, VSGROUP_ENGINE},
    {"POWER_ENGINE_4", true, VSGROUP_ENGINE},
    {"POWER_ENGINE_5", true, VSGROUP_ENGINE},
    {"FREE_ENGINE_1", true, VSGROUP_ENGINE},
    {"FREE_ENGINE_2", true, VSGROUP_ENGINE},
    {"FREE_ENGINE_3", true, VSGROUP_ENGINE},
    {"FREE_ENGINE_4", true, VSGROUP_ENGINE},
    {"FREE_ENGINE_5", true, VSGROUP_ENGINE},
    {"COAST_TRANNY_1", true, VSGROUP_SHIFT},
    {"COAST_TRANNY_2", true, VSGROUP_SHIFT},
    {"POWER_TRANNY_1", true, VSGROUP_SHIFT},
    {"POWER_TRANNY_2", true, VSGROUP_SHIFT},
    {"WIND_NOISE", true, VSGROUP_OTHER},
    {"BRAKES_LOW", true, VSGROUP_OTHER},
    {"BRAKES_HIGH", true, VSGROUP_OTHER},
    {"RAIN_NOISE", true, VSGROUP_OTHER},
    {"ROADNOISE_DRY", true, VSGROUP_OTHER},
    {"ROADNOISE_WET", true, VSGROUP_OTHER},
    {"ROADNOISE_GRASS", true, VSGROUP_OTHER},
    {"ROADNOISE_DIRT", true, VSGROUP_OTHER},
    {"ROADNOISE_GRAVEL", true, VSGROUP_OTHER},
    {"ROADNOISE_RUMBLESTRIP", true, VSGROUP_OTHER},
    {"SHIFT_UP_1", false, VSGROUP_SHIFT},
    {"SHIFT_UP_2", false, VSGROUP_SHIFT},
    {"SHIFT_UP_3", false, VSGROUP_SHIFT},
    {"SHIFT_DOWN_1", false, VSGROUP_SHIFT},
    {"SHIFT_DOWN_2", false, VSGROUP_SHIFT},
    {"SHIFT_DOWN_3", false, VSGROUP_SHIFT},
    {"BACKFIRE_1", false, VSGROUP_SHIFT},
    {"BACKFIRE_2", false, VSGROUP_SHIFT},
    {"BACKFIRE_3", false, VSGROUP_SHIFT},
    {"SPLUTTER", true, VSGROUP_SHIFT},
    {"TIRE_SCRUB", true, VSGROUP_OTHER},
    {"SKID_DRY", true, VSGROUP_OTHER},
    {"SKID_WET", true, VSGROUP_OTHER},
    {"SKID_GRASS", true, VSGROUP_OTHER},
    {"SKID_DIRT", true, VSGROUP_OTHER},
    {"SKID_GRAVEL", true, VSGROUP_OTHER},
    {"SCRAPING", true, VSGROUP_OTHER},
    {"HIT_WALL_1", false, VSGROUP_OTHER},
    {"HIT_WALL_2", false, VSGROUP_OTHER},
    {"HIT_WALL_3", false, VSGROUP_OTHER},
    {"HIT_WALL_4", false, VSGROUP_OTHER},
    {"HIT_WALL_5", false, VSGROUP_OTHER},
    {"HIT_OTHERCAR_1", false, VSGROUP_OTHER},
    {"HIT_OTHERCAR_2", false, VSGROUP_OTHER},
    {"HIT_OTHERCAR_3", false, VSGROUP_OTHER},
    {"HIT_OTHERCAR_4", false, VSGROUP_OTHER},
    {"HIT_OTHERCAR_5", false, VSGROUP_OTHER},
    {"HIT_CONE", false, VSGROUP_OTHER},
    {"ENGINE_STARTER", true, VSGROUP_SHIFT},
    {"ENGINE_STARTING", false, VSGROUP_SHIFT},
    {"SPEED_LIMITER_TOGGLE", false, VSGROUP_SHIFT},
    {"LAUNCH_CONTROL_TOGGLE", false, VSGROUP_SHIFT},
    {"ON_FIRE", true, VSGROUP_OTHER},
    {"HORN", true, VSGROUP_ENGINE},
    {"TRACTION_CONTROL", true, VSGROUP_SHIFT},
    {"DUSTCLOUD", true, VSGROUP_OTHER},
    {"SPRAYCLOUD", true, VSGROUP_OTHER},
    {"STONECHIP_BODY", false, VSGROUP_OTHER},
    {"STONECHIP_WINDOW", false, VSGROUP_OTHER},
    {"STONECHIP_WINDOWCRACK", false, VSGROUP_OTHER},
    {"REVLIMIT_MAX_1", false, VSGROUP_OTHER},
    {"REVLIMIT_MAX_2", false, VSGROUP_OTHER},
    {"REVLIMIT_MAX_3", false, VSGROUP_OTHER},
    {"SPEEDLIMIT_MAX", false, VSGROUP_OTHER},
};

} // namespace

// An invalid type gets the row of COAST_ENGINE_1 instead of reading outside the table. The result
// gives no sign of this, so a caller that must tell the difference has to test with IsVehSoundType
// first.
const VehSoundTypeInfo& GetVehSoundTypeInfo(int32_t type)
{
    return kVehSoundTypes[IsVehSoundType(type) ? type : 0];
}

} // namespace qorv
