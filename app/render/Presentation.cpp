#include "app/render/Presentation.h"

#include "framework/GameGlobal.h"

namespace qorv
{

RandomTable gPresentationTable;
GAME_GLOBAL(gPresentationTable);

namespace
{

// The classic linear congruential step of the C runtime, kept to 15 bits.
struct PresentationRandState
{
    uint32_t value = 1;
};
PresentationRandState gPresentationRandState;
GAME_GLOBAL(gPresentationRandState);

} // namespace

int PresentationRand()
{
    gPresentationRandState.value = gPresentationRandState.value * 214013u + 2531011u;
    return static_cast<int>((gPresentationRandState.value >> 16) & 0x7FFF);
}

void PresentationSrand(uint32_t seed)
{
    gPresentationRandState.value = seed;
}

} // namespace qorv
