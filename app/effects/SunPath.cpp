/*
 * Builds a circle in space from three vectors and reads the sun's direction off it. Compute must
 * run before At, which only combines the stored centre and the two scaled axes.
 */
#include "app/effects/SunPath.h"

#include <cmath>

namespace qorv
{

namespace
{

constexpr float kSunPathDegrees = 0.017453292f;
// The sun's distance in metres; the circle is drawn at it so that only directions matter.
constexpr float kSunDistance = 149669003264.0f;

} // namespace

void SunPath::Compute(float latitude, float northDir, float date)
{
    mLatitude = latitude;
    mNorthDir = northDir;
    mDate = date;
    // The tilt of about 23.5 degrees peaks at date 0.47. At latitude 30 that puts the noon sun 90
    // - 30 + 23.5 = 83.5 degrees high.
    const float declination = 0.41015238f * std::cos(6.2831855f * (date - 0.47f));
    const float phi = latitude * kSunPathDegrees;
    const float north = northDir * kSunPathDegrees;
    const Vector3 pole{-std::sin(north) * std::cos(phi), std::sin(phi), -std::cos(north) * std::cos(phi)};
    mCentre = pole * (kSunDistance * std::sin(declination));
    mE = Vector3{pole.z, 0.0f, -pole.x};
    // A vertical pole leaves no horizontal perpendicular, so a fixed axis stands in.
    if (mE.IsZero())
        mE = Vector3{1.0f, 0.0f, 0.0f};
    else
        mE.Normalize();
    mF = Vector3::Cross(mE, pole);
    const float radius = kSunDistance * std::cos(declination);
    mE = mE * radius;
    mF = mF * radius;
}

Vector3 SunPath::At(float hourAngle) const
{
    return mCentre + mE * std::sin(hourAngle) + mF * std::cos(hourAngle);
}

} // namespace qorv
