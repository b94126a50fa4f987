// The player's result of one driving-school challenge (lesson).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

// Result codes of a challenge: attempted, passed, gold.
enum ChallengeResult : int32_t
{
    CHALLENGE_ATTEMPTED = 2,
    CHALLENGE_PASS = 3,
    CHALLENGE_GOLD = 4,
};

struct ChallengeEntry
{
    // 63 characters and the terminator.
    static constexpr size_t kNameSize = 64;

    // The lesson file's name.
    char Name[kNameSize] = {};
    int32_t Result = 0;
    // Seconds; the lowest time recorded.
    float BestTime = 0.0f;
};

} // namespace qorv
