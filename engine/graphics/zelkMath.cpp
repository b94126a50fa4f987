#include "engine/graphics/zelkMath.h"

void zelkMath::Vec3Hermite(Vector3& out, const Vector3& p0, const Vector3& t0, const Vector3& p1,
                           const Vector3& t1, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    out = p0 * h00 + t0 * h10 + p1 * h01 + t1 * h11;
}
