// The player's result of one custom championship.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

// Result codes of a championship: won, placed (better than the database's "MinPlacement"),
// not placed.
enum ChampionshipResult : int32_t
{
    CHAMPIONSHIP_WON = 1,
    CHAMPIONSHIP_PLACED = 2,
    CHAMPIONSHIP_NOT_PLACED = -1,
};

struct ChampionshipEntry
{
    // 63 characters and the terminator.
    static constexpr size_t kNameSize = 64;

    // The championship's game database as the option "ChampGDB" names it.
    char Name[kNameSize] = {};
    int32_t Result = 0;
    // 0-based final position; the best recorded.
    int32_t BestPos = 0;
    // The most points recorded.
    float BestPoints = 0.0f;
};

} // namespace qorv
