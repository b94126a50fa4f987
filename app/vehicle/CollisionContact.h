// One contact of the car being updated: where and how hard it meets a partner, and the
// impulse and penetration its response shares out.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

class zelkInstance;
class zelkMesh;

namespace qorv
{

// Contact kinds beyond the collision object types (cones .. cars, 0..7).
constexpr int32_t kContactStatic = 10; // static scene geometry; object is its terrain material
constexpr int32_t kContactPlain = 11;  // no partner-specific response

// The kinds a contact is answered for: the loose objects and cars, static geometry and plain.
inline bool IsKnownContactKind(int32_t kind)
{
    return (kind >= 0 && kind <= 7) || kind == kContactStatic || kind == kContactPlain;
}

struct CollisionContact
{
    int32_t sourcePoint = -1; // collision point 0..12; -1 for a bounding-box contact
    // N s on this car; negated once this car has taken it, so the partner gets the opposite.
    float impulse = 0.0f;
    float depth = 0.0f; // penetration along the normal, m
    int32_t kind = kContactPlain;
    // The partner's CollisionObject; for kContactStatic its TerrainMaterial, or null.
    void* object = nullptr;
    // The hit triangle: its instance, mesh and index, for wall-skid marks.
    const zelkInstance* instance = nullptr;
    const zelkMesh* mesh = nullptr;
    int32_t triangle = -1;
    Vector3 hitPoint;   // world point where the test segment met the other geometry
    Vector3 point;      // world contact point
    Vector3 impulseDir; // unit direction of the impulse on this car; zero without impulse
    Vector3 normal;     // unit normal from the partner towards this car
};

// The contacts of the car being updated: 32 and a spare that takes, uncounted, any contact
// beyond them.
constexpr int32_t kMaxContacts = 32;
extern CollisionContact gContacts[kMaxContacts + 1];
extern int32_t gNumContacts;
// A cleared contact to fill: the next one, or the spare when the list is full.
CollisionContact& AddContact();

} // namespace qorv
