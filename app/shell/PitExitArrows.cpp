#include "app/shell/PitExitArrows.h"

namespace qorv
{

PitExitArrows gPitExitArrows;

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
