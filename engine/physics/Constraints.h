// The system side of the constraints: ball joints (3 rows: two anchor points coincide),
// hinges (2 rows: two axes stay parallel) and bars (1 row: the distance between two end
// points stays at the rest length). Each joins a positive body to a negative body through
// one half on each. A joint and a hinge with the same name, bodies, anchor and axis make a
// revolute joint. Points and axes are in world coordinates of the model's rest pose.
#pragma once

#include "engine/physics/ConstraintHalves.h"
#include "engine/physics/Vector3d.h"

#include <cstdint>
#include <string>

class RigidBody;

// Bits of a constraint's mFlags. Other bits are free.
enum ConstraintFlag : int32_t
{
    CONSTRAINT_DISABLED = 1, // zero force; not followed by MultibodySystem::PlaceRigidly
};

struct Joint
{
    // Each half's world offset from its body's orientation.
    void Update();
    bool IsDisabled() const { return (mFlags & CONSTRAINT_DISABLED) != 0; }

    std::string mName; // empty when unnamed
    RigidBody* mPosBody = nullptr;
    HalfJoint* mPosHalf = nullptr;
    RigidBody* mNegBody = nullptr;
    HalfJoint* mNegHalf = nullptr;
    Vector3d mAnchor;
    // While a model loads, the first row until the halves take it.
    int32_t mFlags = 0;
};

struct Hinge
{
    // The negative half follows the positive half's basis, so both use nearly the same world
    // directions for their rows.
    void Update();
    bool IsDisabled() const { return (mFlags & CONSTRAINT_DISABLED) != 0; }

    std::string mName;
    RigidBody* mPosBody = nullptr;
    HalfHinge* mPosHalf = nullptr;
    RigidBody* mNegBody = nullptr;
    HalfHinge* mNegHalf = nullptr;
    Vector3d mAxis;
    int32_t mFlags = 0;
};

struct Bar
{
    // World offsets and the direction from the negative end to the positive end; the two
    // ends must not coincide.
    void Update();
    // Both halves' rest length becomes the current distance between the ends.
    void ResetRestLength();
    bool IsDisabled() const { return (mFlags & CONSTRAINT_DISABLED) != 0; }

    std::string mName;
    RigidBody* mPosBody = nullptr;
    HalfBar* mPosHalf = nullptr;
    RigidBody* mNegBody = nullptr;
    HalfBar* mNegHalf = nullptr;
    Vector3d mPosEnd;
    Vector3d mNegEnd;
    int32_t mFlags = 0;
};
