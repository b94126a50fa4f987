/*
 * Brings an angle, or the distance between two angles, back into range by at most one turn's
 * correction, so an input more than a full turn beyond pi is still out of range afterwards.
 */
#include "app/camera/CameraAngles.h"

#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

constexpr float kAnglesPi = 3.1415927f;
constexpr float kAnglesTwoPi = 6.2831855f;

} // namespace

void ConstrainAngleBetweenPiAndNegPi(float* a)
{
    DIALOG_ASSERT(a != nullptr && "Improper use of ConstrainAngleBetweenPiAndNegPi");
    if (a == nullptr)
        return;
    if (*a > kAnglesPi)
        *a -= kAnglesTwoPi;
    else if (*a < -kAnglesPi)
        *a += kAnglesTwoPi;
}

void ConstrainAngleToMinAngularDist(float* a)
{
    DIALOG_ASSERT(a != nullptr && "Improper use of ConstrainAngleToMinAngularDist");
    if (a == nullptr)
        return;
    // Mirrors rather than wraps, so a distance stays positive: 4.0 becomes about 2.283, not
    // -2.283.
    if (*a > kAnglesPi)
        *a = kAnglesTwoPi - *a;
    else if (*a < -kAnglesPi)
        *a += kAnglesTwoPi;
}

} // namespace qorv
