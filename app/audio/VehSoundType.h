// The sound types of a car's sound set, by number. The sound files, the terrain materials and
// the collision code name sounds by these numbers; each type also has its file key, whether it
// loops and the distance group whose roll-off it takes.
#pragma once

#include <cstdint>

namespace qorv
{

enum VehSoundType : int32_t
{
    VS_NONE = -1,
    VS_COAST_ENGINE_1 = 0,
    VS_COAST_ENGINE_2,
    VS_COAST_ENGINE_3,
    VS_COAST_ENGINE_4,
    VS_COAST_ENGINE_5,
    VS_POWER_ENGINE_1,
    VS_POWER_ENGINE_2,
    VS_POWER_ENGINE_3,
    VS_POWER_ENGINE_4,
    VS_POWER_ENGINE_5,
    VS_FREE_ENGINE_1,
    VS_FREE_ENGINE_2,
    VS_FREE_ENGINE_3,
    VS_FREE_ENGINE_4,
    VS_FREE_ENGINE_5,
    VS_COAST_TRANNY_1,
    VS_COAST_TRANNY_2,
    VS_POWER_TRANNY_1,
    VS_POWER_TRANNY_2,
    VS_WIND_NOISE,
    VS_BRAKES_LOW,
    VS_BRAKES_HIGH,
    VS_RAIN_NOISE,
    VS_ROADNOISE_DRY,
    VS_ROADNOISE_WET,
    VS_ROADNOISE_GRASS,
    VS_ROADNOISE_DIRT,
    VS_ROADNOISE_GRAVEL,
    VS_ROADNOISE_RUMBLESTRIP,
    VS_SHIFT_UP_1,
    VS_SHIFT_UP_2,
    VS_SHIFT_UP_3,
    VS_SHIFT_DOWN_1,
    VS_SHIFT_DOWN_2,
    VS_SHIFT_DOWN_3,
    VS_BACKFIRE_1,
    VS_BACKFIRE_2,
    VS_BACKFIRE_3,
    VS_SPLUTTER,
    VS_TIRE_SCRUB,
    VS_SKID_DRY,
    VS_SKID_WET,
    VS_SKID_GRASS,
    VS_SKID_DIRT,
    VS_SKID_GRAVEL,
    VS_SCRAPING,
    VS_HIT_WALL_1,
    VS_HIT_WALL_2,
    VS_HIT_WALL_3,
    VS_HIT_WALL_4,
    VS_HIT_WALL_5,
    VS_HIT_OTHERCAR_1,
    VS_HIT_OTHERCAR_2,
    VS_HIT_OTHERCAR_3,
    VS_HIT_OTHERCAR_4,
    VS_HIT_OTHERCAR_5,
    VS_HIT_CONE,
    VS_ENGINE_STARTER,
    VS_ENGINE_STARTING,
    VS_SPEED_LIMITER_TOGGLE,
    VS_LAUNCH_CONTROL_TOGGLE,
    VS_ON_FIRE,
    VS_HORN,
    VS_TRACTION_CONTROL,
    VS_DUSTCLOUD,
    VS_SPRAYCLOUD,
    VS_STONECHIP_BODY,
    VS_STONECHIP_WINDOW,
    VS_STONECHIP_WINDOWCRACK,
    VS_REVLIMIT_MAX_1,
    VS_REVLIMIT_MAX_2,
    VS_REVLIMIT_MAX_3,
    VS_SPEEDLIMIT_MAX,
    VS_MAXIMUM,
};

// The distance groups: each has its own range, shape and ambient distance.
enum VehSoundGroup : int32_t
{
    VSGROUP_ENGINE = 0,
    VSGROUP_SHIFT = 1,
    VSGROUP_OTHER = 2,
    VSGROUP_MAXIMUM = 3,
};

struct VehSoundTypeInfo
{
    // The key after "VS_INSIDE_" or "VS_OUTSIDE_" in a sound file.
    const char* mKey;
    // A looping sound plays while it is requested each frame; any other plays once to its end.
    bool mLooped;
    int32_t mGroup;
};

// The facts of type 0..72; the type must be valid.
const VehSoundTypeInfo& GetVehSoundTypeInfo(int32_t type);

inline bool IsVehSoundType(int32_t type)
{
    return type > VS_NONE && type < VS_MAXIMUM;
}

static_assert(VS_ROADNOISE_DRY == 23 && VS_SKID_DRY == 40 && VS_HIT_WALL_1 == 46 && VS_HIT_OTHERCAR_1 == 51 &&
              VS_ENGINE_STARTER == 57 && VS_ON_FIRE == 61 && VS_SPEEDLIMIT_MAX == 72 && VS_MAXIMUM == 73);

} // namespace qorv
