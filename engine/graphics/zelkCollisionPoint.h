// A collision point of a scene instance: a test segment in the instance's frame and the
// contact an instance-against-instance test left on it.
#pragma once

#include <cstdint>

class zelkInstance;
class zelkMaterial;
class zelkMesh;

struct zelkCollisionContact
{
    const zelkInstance* instance = nullptr; // the instance that was hit
    const zelkMaterial* material = nullptr; // the hit triangle's material, or null
    const zelkMesh* mesh = nullptr;         // the hit triangle's mesh
    int32_t triangle = -1;                  // its index in the mesh
    float normal[3] = {};                   // unit surface normal of the triangle, world
    float position[3] = {};                 // where the segment met the triangle, world
    float distance = 0.0f;                  // share 0..1 of the segment before the hit
};

struct zelkCollisionPoint
{
    float segment[6] = {}; // start and end, instance frame
    bool test = false;     // marked for testing
    bool hasContact = false;
    zelkCollisionContact contact;
};
