#include "app/slots/CollisionObject.h"

namespace qorv
{

void CollisionObject::TestVehicle(Vehicle&)
{
}

} // namespace qorv
