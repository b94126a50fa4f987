#include "app/shell/CornerMarkers.h"
#include "framework/GameGlobal.h"

namespace qorv
{

CornerMarkers gCornerMarkers;
GAME_GLOBAL(gCornerMarkers);

void CornerMarkers::Init()
{
}

void CornerMarkers::Restart()
{
}

void CornerMarkers::Free()
{
}

} // namespace qorv
