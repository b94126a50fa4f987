#include "app/shell/CornerMarkers.h"

namespace qorv
{

CornerMarkers gCornerMarkers;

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
