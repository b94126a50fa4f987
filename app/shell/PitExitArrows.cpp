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
}

void PitExitArrows::Free()
{
}

} // namespace qorv
