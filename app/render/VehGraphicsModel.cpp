/*
 * Finds the vertex of a model instance that reaches farthest in a given direction, and stores the
 * set-up's body points behind an index check.
 */
#include "app/render/VehGraphicsModel.h"

#include "framework/DialogAssert.h"

namespace qorv
{

Vector3 VehModelInstance::SupportPoint(const Vector3& d) const
{
    Vector3 best;
    float bestDot = 0.0f;
    for (const Vector3& v : mVertices)
    {
        const float dot = Vector3::Dot(v, d);
        // Of several equally far vertices the first one wins.
        if (dot > bestDot)
        {
            bestDot = dot;
            best = v;
        }
    }
    return best;
}

void VehGraphicsModel::SetBodyPoint(int32_t i, const Vector3& point)
{
    DIALOG_ASSERT((i >= 0) && (i < ((((((0) + (W_MAX)) + (4)) + (4)) + (1)) + (12))));
    if (i >= 0 && i < kNumBodyPoints)
        mBodyPoint[i] = point;
}

} // namespace qorv
