/*
 * Builds rotation vectors and orthonormal bases from directions, and reports vectors that cannot
 * be normalised.
 */
#include "engine/physics/Vector3d.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

void Vector3d::ReportNotNormalizable(double len2)
{
    DIALOG_ASSERT(len2 > 0.0F);
}

void Vector3d::RotationBetween(const Vector3d& a, const Vector3d& b, Vector3d& out)
{
    out = a.Cross(b);
    if (out.IsZero())
        return;
    // Rounding can put a.b of equal directions slightly above 1.
    const double angle = std::acos(std::min(a.Dot(b), 1.0));
    out *= angle / out.Length();
}

void MakeBasis(const Vector3d& direction, Vector3d& axis, Vector3d& u, Vector3d& v)
{
    axis = direction;
    axis.Normalize();
    // Once |axis.x| reaches 0.7, |axis.y| is at most sqrt(1 - 0.49), about 0.71, so the cross
    // product stays well away from zero.
    const Vector3d helper = std::fabs(axis.x) < 0.7 ? Vector3d{1.0, 0.0, 0.0} : Vector3d{0.0, 1.0, 0.0};
    u = axis.Cross(helper);
    u.Normalize();
    v = axis.Cross(u);
    v.Normalize();
}
