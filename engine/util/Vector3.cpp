#include "engine/util/Vector3.h"

#include "framework/DialogAssert.h"

#include <cmath>

float Vector3::Length() const
{
    return std::sqrt(LengthSquared());
}

void Vector3::Normalize()
{
    const float len2 = LengthSquared();
    DIALOG_ASSERT(len2 > 0.0F);
    const float scale = 1.0F / std::sqrt(len2);
    x *= scale;
    y *= scale;
    z *= scale;
}
