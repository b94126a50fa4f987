// Geometry of a scene instance's meshes: the meshes of the instance's top level of detail, their
// bounds, support point and reach, level-of-detail scaling and the ray-triangle test.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class zelkInstance;

namespace qorv
{

// A mesh's rank: 0 when its near level-of-detail distance is not 0, else 4 less 1 for a
// collision target and 2 for a shadow object. The highest rank of the instance's meshes; -1
// without meshes.
int32_t InstanceTopDetailRank(const zelkInstance& instance);

// Smallest and largest x, y, z over the vertices of the top-ranked meshes, in the instance's
// frame; +3.4028235e38 and -3.4028235e38 when there is no vertex, and then false.
bool ComputeInstanceBounds(const zelkInstance& instance, float smallest[3], float largest[3]);

// Moves the origin of the instance's frame to point: the instance's position moves by +point and
// every vertex of its meshes by -point, their boxes and triangle records refitted, so that it
// turns about that point and stays where it was drawn.
void MoveInstanceOrigin(zelkInstance& instance, const Vector3& point);

// Widens smallest and largest by the instance's bounds moved to its position.
void ExtendBoundsWithInstance(const zelkInstance& instance, float smallest[3], float largest[3]);

// The vertices of the top-ranked meshes, in the instance's frame.
std::vector<Vector3> InstanceTopVertices(const zelkInstance& instance);

// The top-ranked vertex with the largest positive dot product with direction; out unchanged
// when none is positive.
void InstanceSupportPoint(const zelkInstance& instance, const Vector3& direction, Vector3& out);

// The largest squared distance of a top-ranked vertex from the origin; -1.7976931348623157e308
// without vertices.
double InstanceMaxRadiusSq(const zelkInstance& instance);

// Multiplies both level-of-detail distances of every mesh by factor, of the children too with
// recursive.
void ScaleInstanceLOD(zelkInstance& instance, float factor, bool recursive);

// The ray-triangle test (Moeller-Trumbore): with cull a back-facing or edge-on triangle misses.
// u weighs v2 and v weighs v1; a negative t is not rejected.
bool RayTriangleIntersect(const Vector3& origin, const Vector3& direction, const Vector3& v0, const Vector3& v1,
                          const Vector3& v2, double& t, double& u, double& v, bool cull);

} // namespace qorv
