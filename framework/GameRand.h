// The game's C-style random number generator. The game's random values assume the
// classic range 0 .. 32767 (for example value / 32767 as a fraction of one), which the
// C library here does not keep, so every user of "rand" calls this one instead.
// Like the C runtime's, the state belongs to the calling thread and starts as if seeded with 1.
#pragma once

#include <cstdint>

namespace qorv
{

constexpr int kGameRandMax = 32767;

// The next value in 0 .. kGameRandMax.
int GameRand();

// Restarts the calling thread's sequence.
void GameSrand(uint32_t seed);

class GameRandSequence;
// A copy of the calling thread's sequence as it stands: it draws what GameRand would draw next.
GameRandSequence GameRandNow();

// A sequence of its own with GameRand's formula, for a user whose draws must move no one
// else's; it starts as if seeded with 1.
class GameRandSequence
{
public:
    // The next value in 0 .. kGameRandMax.
    int Next();
    void Seed(uint32_t seed) { mState = seed; }

private:
    uint32_t mState = 1;
};

} // namespace qorv
