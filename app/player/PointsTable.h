// Game-database tables that differ per vehicle category are top-level nodes named after the
// category and a fixed word ("Touring_SeasonScoringInfo").
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

// Table names are formed in a buffer of this size: category names of up to 45 characters fit.
constexpr size_t kCategoryTableNameSize = 64;

// "<category>_<word>" into out, cut to outSize - 1 characters; a null category counts as "".
void CategoryTableName(const char* category, const char* word, char* out, size_t outSize);

// Laps a car must have completed to score in a race: a fifth of the race laps, truncated.
int32_t LapsNeededToScore();

} // namespace qorv
