// Axis-aligned bounds of a scene instance's meshes.
#pragma once

class zelkInstance;

namespace qorv
{

// Smallest and largest x, y, z over every vertex of the instance's meshes; false, leaving the
// outputs, when the instance has no vertex.
bool ComputeInstanceBounds(const zelkInstance& instance, float smallest[3], float largest[3]);

} // namespace qorv
