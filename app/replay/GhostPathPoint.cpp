/*
 * Thins a driven path: a new sample is worth a point only when pedals, heading, distance or slope
 * differ enough from this point.
 */
#include "app/replay/GhostPathPoint.h"

#include <cmath>

namespace qorv
{
namespace
{

constexpr float kPedalStep = 0.1f;
constexpr double kHeadingStep = 0.05235987755982988; // 3 degrees
constexpr float kFarSquared = 2500.0f;               // 50 m
constexpr float kNearSquared = 1.0f;                 // 1 m
constexpr float kGradientStep = 0.0017453292780017621f;

} // namespace

bool GhostPathPoint::IsNeeded(const Vector3& position, float heading, float brake, float throttle,
                              const GhostPathPoint* previous, bool offLegalSurface) const
{
    if (std::fabs(mThrottle - throttle) >= kPedalStep || std::fabs(mBrake - brake) >= kPedalStep ||
        std::fabs(static_cast<double>(mHeading - heading)) >= kHeadingStep)
        return true;
    const float dx = position.x - mX;
    const float dy = position.y - mY;
    const float dz = position.z - mZ;
    const float distanceSquared = dx * dx + dy * dy + dz * dz;
    if (distanceSquared >= kFarSquared)
        return true;
    // The slope test needs an earlier point and at least 1 m of travel; the 50 m limit above holds
    // even without them.
    if (previous == nullptr || distanceSquared < kNearSquared || offLegalSurface)
        return false;
    const float h1 = std::hypot(mX - previous->mX, mZ - previous->mZ);
    if (h1 == 0.0f)
        return false;
    // Both slopes are measured from previous: 0.10 m up over 10 m is 0.01, 0.24 m over 20 m is
    // 0.012, and the difference of 0.002 exceeds the step.
    const float h2 = std::hypot(position.x - previous->mX, position.z - previous->mZ);
    return h2 != 0.0f && std::fabs((mY - previous->mY) / h1 - (position.y - previous->mY) / h2) >= kGradientStep;
}

} // namespace qorv
