#include "app/shell/PitExitArrows.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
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

bool PitExitArrows::IsShown() const
{
    return (mIndex == kLeft || mIndex == kRight) && mSlot != nullptr && mSlot == gDynMan.PCurrentOrNull() &&
           mSlot->RVehicle().IsInGarage();
}

void PitExitArrows::Show(int32_t index, Slot* slot)
{
    mIndex = index;
    mSlot = slot;
}

} // namespace qorv
