#include "engine/util/Vector3.h"

#include "framework/RepeatedFailure.h"

#include <cmath>

void Vector3::ReportNotNormalizable(float len2)
{
    // Called on every step by the cameras, the sound and the physics: shown once a session.
    DIALOG_ASSERT_EACH_STEP(len2 > 0.0F);
}

int TriangleNormal(const Vector3& a, const Vector3& b, const Vector3& c, Vector3& out)
{
    out = Vector3::Cross(a - b, c - b);
    const float len2 = out.LengthSquared();
    if (!(len2 > 0.0F))
        return -1;
    out = out * (1.0F / std::sqrt(len2));
    return 0;
}
