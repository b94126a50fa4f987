#include "framework/GameRand.h"

namespace qorv
{
namespace
{

thread_local uint32_t sState = 1;

} // namespace

// The portable generator given as an example in the C standard.
int GameRand()
{
    sState = sState * 1103515245u + 12345u;
    return static_cast<int>((sState / 65536u) % 32768u);
}

void GameSrand(uint32_t seed)
{
    sState = seed;
}

} // namespace qorv
