#include "app/vehicle/TireManager.h"

namespace qorv
{

TireManager gTireManager;

void TireManager::LoadBrands()
{
}

void TireManager::FreeBrands()
{
}

} // namespace qorv
