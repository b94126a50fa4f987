// The collision points of a scene instance: test segments in the instance's frame, their
// world ends as of the last test and the contact each crossing left on its point. The contact
// record holds pointers into the running engine: it is handed to callbacks and copied out,
// never written out as bytes.
#pragma once

#include <cstdint>
#include <vector>

class zelkInstance;
class zelkMaterial;
class zelkMesh;

enum zelkCollisionPointFlag : uint32_t
{
    ZELK_POINT_CONTACT = 0x10,
    // Either skips the point in the tests; exactly ZELK_POINT_DISABLED counts as already hit.
    ZELK_POINT_DISABLED = 0x20,
    ZELK_POINT_SKIPPED = 0x40,
    ZELK_POINT_SET = 0x80, // the game placed the segment
};

struct zelkCollisionContact
{
    zelkInstance* instance = nullptr; // the instance whose point touched
    uint32_t reserved0 = 0;
    zelkInstance* other = nullptr;          // the touched instance
    const zelkMesh* mesh = nullptr;         // its mesh
    const zelkMaterial* material = nullptr; // the material of the crossed triangle, or null
    int32_t point = -1;                     // the touching point's index
    int32_t triangle = -1;                  // the crossed triangle's index in the mesh
    uint32_t reserved1 = 0;
    // The user value of the actor or response whose callback receives the record.
    uintptr_t userValue = 0;
    float normal[3] = {};   // the triangle's plane normal, world; faces the segment's start
    float position[3] = {}; // the crossing, world
    float distance = 0.0f;  // from the crossing on to the segment's world end
};

struct zelkCollisionPoint
{
    uint32_t flags = 0;
    float start[3] = {};
    float worldStart[3] = {};
    float end[3] = {};
    float worldEnd[3] = {};
    zelkCollisionContact contact;
};

struct zelkCollisionObject
{
    // Points with a contact, and disabled points, after the last test.
    int32_t hitCount = 0;
    // The farthest start or end of any point from the instance's centre (its first mesh's
    // centre, or its origin without meshes).
    float radius = 0.0f;
    std::vector<zelkCollisionPoint> points;
};
