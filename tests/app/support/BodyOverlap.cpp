/*
 * Applies the separating-axis test to two rectangles on the ground. ShownBox flattens each car's
 * body box at its pose for the given time, and BodyOverlap projects both onto the four box axes
 * and keeps the smallest overlap. For cars that are apart, the result is minus the widest gap
 * along those axes, which between corners can be less than the true distance.
 */
#include "app/support/BodyOverlap.h"

#include "app/render/VehGraphics.h"
#include "app/vehicle/Vehicle.h"

#include <algorithm>
#include <cmath>

namespace test
{

using namespace qorv;

namespace
{

// A body box flattened onto the ground: its centre, its x and z axes and its half sizes along
// them.
struct FlatBox
{
    float cx, cz, ax, az, bx, bz, ha, hb;
};

FlatBox ShownBox(const Vehicle& v, float time)
{
    Vector3 position;
    Matrix3 m;
    Vector3 angles;
    v.GetDisplayPose(time, position, m, angles);
    const Vector3 low = v.mGraphics.mBodyBoundsMin + v.mGraphics.mModelOffset;
    const Vector3 high = v.mGraphics.mBodyBoundsMax + v.mGraphics.mModelOffset;
    const float mx = 0.5f * (low.x + high.x);
    const float mz = 0.5f * (low.z + high.z);
    // The car's x and z axes in the world, flattened.
    float ax = m(0, 0), az = m(2, 0), bx = m(0, 2), bz = m(2, 2);
    const float la = std::sqrt(ax * ax + az * az);
    const float lb = std::sqrt(bx * bx + bz * bz);
    // Pitch and roll can shorten a flattened axis, so it is scaled back to length 1; one of length
    // 0 falls back to the world axis.
    ax = la > 0.0f ? ax / la : 1.0f;
    az = la > 0.0f ? az / la : 0.0f;
    bx = lb > 0.0f ? bx / lb : 0.0f;
    bz = lb > 0.0f ? bz / lb : 1.0f;
    const float cx = position.x + ax * mx + bx * mz;
    const float cz = position.z + az * mx + bz * mz;
    return FlatBox{cx, cz, ax, az, bx, bz, 0.5f * (high.x - low.x), 0.5f * (high.z - low.z)};
}

} // namespace

float BodyOverlap(const Vehicle& a, const Vehicle& b, float time)
{
    const FlatBox p = ShownBox(a, time);
    const FlatBox q = ShownBox(b, time);
    const float dx = q.cx - p.cx;
    const float dz = q.cz - p.cz;
    float least = 1e9f;
    const float axes[4][2] = {{p.ax, p.az}, {p.bx, p.bz}, {q.ax, q.az}, {q.bx, q.bz}};
    for (const auto& axis : axes)
    {
        // Half the length of the box's shadow on the axis. Side by side, with half widths 0.88 and
        // centres 1.86 apart, x gives 0.88 + 0.88 - 1.86 = -0.1.
        const float rp = p.ha * std::fabs(p.ax * axis[0] + p.az * axis[1]) +
                         p.hb * std::fabs(p.bx * axis[0] + p.bz * axis[1]);
        const float rq = q.ha * std::fabs(q.ax * axis[0] + q.az * axis[1]) +
                         q.hb * std::fabs(q.bx * axis[0] + q.bz * axis[1]);
        least = std::min(least, rp + rq - std::fabs(dx * axis[0] + dz * axis[1]));
    }
    return least;
}

} // namespace test
