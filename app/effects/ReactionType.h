// The kinds of special-effects reactions, by the keyword of an effects file's REACTION value.
#pragma once

#include <cstdint>

namespace qorv
{

enum ReactionType : int32_t
{
    RT_DUST = 0,
    RT_WHITESMOKE = 1,
    RT_TIRESMOKE = 2,
    RT_BLACKSMOKE = 3,
    RT_FLAMES = 4,
    RT_EXHAUST = 5,
    RT_SPRAY = 6,
    RT_SKID = 7,
    RT_SOFTSKID = 8,
    RT_WETSKID = 9,
    RT_GROOVE = 10,
    RT_WETGROOVE = 11,
    RT_DSRACELINE = 12,
    RT_PARTICLE = 13,
    RT_SPARK = 14,
    RT_RAIN = 15,
    RT_WALLSKID = 16,
    RT_SHARDSMOKE = 17,
    RT_SHARDS1 = 18,
    RT_SHARDS2 = 19,
    RT_SPRAY2 = 20,
    RT_MAXIMUM = 21,
};

} // namespace qorv
