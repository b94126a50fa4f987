// The kinds of special-effects reactions, by the keyword of an effects file's REACTION value.
#pragma once

#include <cstdint>
#include <cstring>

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

// How each type's particle system is made: in which of the three creation passes (marks
// first, then flames, particles, sparks and rain, then the rest), whether the "Special FX"
// level scales its particle count, and whether it draws on the second transparent list.
struct ReactionTypeInfo
{
    const char* keyword;
    int32_t pass;
    bool scaled;
    bool secondList;
};

inline constexpr ReactionTypeInfo kReactionTypes[RT_MAXIMUM] = {
    {"DUST", 3, true, false},       {"WHITESMOKE", 3, true, false}, {"TIRESMOKE", 3, true, false},
    {"BLACKSMOKE", 3, true, false}, {"FLAMES", 2, true, false},     {"EXHAUST", 3, true, false},
    {"SPRAY", 3, true, false},      {"SKID", 1, true, false},       {"SOFTSKID", 1, true, false},
    {"WETSKID", 1, true, false},    {"GROOVE", 1, false, false},    {"WETGROOVE", 1, false, false},
    {"DSRACELINE", 1, false, true}, {"PARTICLE", 2, true, false},   {"SPARK", 2, true, false},
    {"RAIN", 2, true, false},       {"WALLSKID", 1, false, false},  {"SHARDSMOKE", 3, true, false},
    {"SHARDS1", 3, true, false},    {"SHARDS2", 3, true, false},    {"SPRAY2", 3, true, false},
};

// Dust, the smokes, flames and exhaust: particles that rise and grow along their path.
inline bool IsSmokeFamily(int32_t type)
{
    return type >= RT_DUST && type <= RT_EXHAUST;
}

// The type of an upper-case keyword (exact comparison); -1 for none.
inline int32_t FindReactionType(const char* keyword)
{
    for (int32_t type = 0; type < RT_MAXIMUM; ++type)
        if (std::strcmp(keyword, kReactionTypes[type].keyword) == 0)
            return type;
    return -1;
}

} // namespace qorv
