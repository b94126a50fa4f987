// The body side of the constraints: each joint, hinge and bar has one half on its positive
// body (sign 1) and one on its negative body (sign 0), held in that body's arrays. A half
// keeps the constraint's geometry in the body frame, its current world form, and the first
// row of the constraint in the system's equations.
#pragma once

#include "engine/physics/Vector3d.h"

#include <cstdint>

struct Hinge;

struct HalfJoint
{
    Vector3d mOffset;      // body frame, from the centre of mass
    Vector3d mWorldOffset; // mOri x mOffset
    int32_t mRow = 0;
    uint8_t mSign = 0;
};

struct HalfHinge
{
    // Body frame; the axis is a unit vector, u and v complete the basis.
    Vector3d mAxis;
    Vector3d mU;
    Vector3d mV;
    Vector3d mWorldU;
    Vector3d mWorldV;
    Hinge* mHinge = nullptr;
    int32_t mRow = 0;
    uint8_t mSign = 0;
};

struct HalfBar
{
    Vector3d mOffset; // body frame, from the centre of mass
    Vector3d mWorldOffset;
    int32_t mRow = 0;
    uint8_t mSign = 0;
    double mRestLength = 0.0;
    Vector3d mWorldDir; // unit, from the negative end to the positive end
};
