// The engine's math operations that game code calls.
#pragma once

#include "engine/util/Vector3.h"

class zelkMath
{
public:
    // The cubic Hermite point at s (0..1) between p0 and p1 with the tangents t0 and t1.
    static void Vec3Hermite(Vector3& out, const Vector3& p0, const Vector3& t0, const Vector3& p1,
                            const Vector3& t1, float s);
};
