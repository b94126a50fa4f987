// What one custom championship asks of the driving school before it opens.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

struct UnlockEntry
{
    // The custom championships folder followed by the database file's name, as "ChampGDB"
    // names the championship.
    String Name;
    // Gold challenges needed, and gold-plus-pass challenges needed; 0 when the database
    // does not say.
    int32_t UnlockGold = 0;
    int32_t UnlockPass = 0;
};

} // namespace qorv
