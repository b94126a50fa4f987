#include "framework/GameRand.h"

#include "framework/GameGlobal.h"

#include <cstdlib>

namespace qorv
{
namespace
{

thread_local uint32_t sState = 1;

// Both generators, this one and the C library's, start as if seeded with 1.
const GameGlobal sSeeds("random generators",
                        []
                        {
                            sState = 1;
                            std::srand(1);
                        });

// The portable generator given as an example in the C standard.
int GameRandStep(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

} // namespace

int GameRand()
{
    return GameRandStep(sState);
}

int GameRandSequence::Next()
{
    return GameRandStep(mState);
}

void GameSrand(uint32_t seed)
{
    sState = seed;
}

GameRandSequence GameRandNow()
{
    GameRandSequence sequence;
    sequence.Seed(sState);
    return sequence;
}

} // namespace qorv
