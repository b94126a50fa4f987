#include "app/shell/PitExitArrows.h"
#include "framework/GameGlobal.h"

namespace qorv
{

PitExitArrows gPitExitArrows;
GAME_GLOBAL(gPitExitArrows);

void PitExitArrows::Init()
{
}

void PitExitArrows::Restart()
{
    mIndex = kUnset;
    mSlot = nullptr;
}

void PitExitArrows::Free()
{
}

void PitExitArrows::Show(int32_t index, Slot* slot)
{
    mIndex = index;
    mSlot = slot;
}

} // namespace qorv
