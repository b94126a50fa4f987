/*
 * Converts a car's expanded location event to a 14-byte form and back. The sending side runs Build
 * and then Write; the receiving side runs Read and then either UpdateZipLoc on an event it holds
 * or MakeZipLoc for a new one, which itself ends in UpdateZipLoc. Only a heading is carried for
 * the orientation, so pitch and roll are rebuilt from the track surface under the position.
 */
#include "app/slots/SimpleLoc.h"

#include "app/slots/LocationCodec.h"
#include "app/slots/ZipLoc.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Rotation.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace qorv
{

namespace
{

constexpr float kSimpleLocTwoPi = 2.0f * std::numbers::pi_v<float>;
// The value each throttle step is read back as. Build's limits lie midway between neighbours, such
// as 0.65 between 0.58 and 0.72; everything up to 0.65 comes back as 0.58.
constexpr float kThrottles[4] = {0.58f, 0.72f, 0.86f, 1.0f};

// How far above a remote car's position its surface may lie.
constexpr double kSurfaceSearchAbove = 2.0;

// The track's unit surface normal under position; level without a surface there.
Vector3 SurfaceNormalAt(const Vector3& position)
{
    HTreeQuery query;
    query.Set(position.x, position.y, position.z, kSurfaceSearchAbove, nullptr);
    float normal[3];
    if (gHTree.FindPolyAndNormal(query, normal) == nullptr)
        return {0.0f, 1.0f, 0.0f};
    return {normal[0], normal[1], normal[2]};
}

} // namespace

void SimpleLoc::Build(Event& zipLoc)
{
    ZipLoc loc(zipLoc);
    mPosition = loc.GetExpandedPosition();
    const Vector3 angles = loc.GetExpandedAngles();
    const float yaw =
        std::atan2(std::sin(angles.y) * std::cos(angles.x), std::cos(angles.x) * std::cos(angles.y));
    // The mask wraps negative yaws: -pi/2 rounds to -16 and becomes 48.
    mHeading = static_cast<uint32_t>(std::lrint(yaw * 64.0f / kSimpleLocTwoPi)) & 63u;
    mVelocity = loc.GetVelocity();
    const float throttle = loc.GetThrottle();
    mThrottle = throttle > 0.93f ? 3u : throttle > 0.79f ? 2u : throttle > 0.65f ? 1u : 0u;
    mEngine = static_cast<uint32_t>(std::lrint(loc.GetEngineSpeed() * 0.02f)) & 63u;
}

void SimpleLoc::Write(uint8_t* payload) const
{
    WritePosition(payload, mPosition);
    const auto x = static_cast<uint32_t>(PackSigned(mVelocity.x, 8.0f, 255.875f, 2047)) & 0xFFFu;
    const auto y = static_cast<uint32_t>(PackSigned(mVelocity.y, 8.0f, 63.875f, 511)) & 0x3FFu;
    const auto z = static_cast<uint32_t>(PackSigned(mVelocity.z, 8.0f, 255.875f, 2047)) & 0xFFFu;
    // z needs 12 bits but only 10 are left here; the shift drops its top two, which go into the
    // low bits of s. A z of -1 m/s is -8, or 0xFF8: 0x3F8 goes here and 3 into s. Read has to
    // mirror this split.
    PutU32(payload, 8, x | (y << 12) | (z << 22));
    const uint32_t s =
        (z >> 10) | ((mHeading & 63u) << 2) | ((mThrottle & 3u) << 8) | ((mEngine & 63u) << 10);
    payload[12] = static_cast<uint8_t>(s);
    payload[13] = static_cast<uint8_t>(s >> 8);
}

void SimpleLoc::Read(const uint8_t* payload)
{
    mPosition = ReadPosition(payload);
    const uint32_t v = GetU32(payload, 8);
    const uint32_t s = payload[12] | (static_cast<uint32_t>(payload[13]) << 8);
    mVelocity.x = static_cast<float>(SignExtend(v & 0xFFFu, 12)) / 8.0f;
    mVelocity.y = static_cast<float>(SignExtend((v >> 12) & 0x3FFu, 10)) / 8.0f;
    mVelocity.z = static_cast<float>(SignExtend((v >> 22) | ((s & 3u) << 10), 12)) / 8.0f;
    mHeading = (s >> 2) & 63u;
    mThrottle = (s >> 8) & 3u;
    mEngine = (s >> 10) & 63u;
}

void SimpleLoc::UpdateZipLoc(Event& zipLoc, float time) const
{
    ZipLoc loc(zipLoc);
    // Rotation and planar acceleration are not carried, so they are zeroed instead of being left
    // over from the event's earlier location.
    loc.SetVelocityAndRotation(mVelocity, {});
    loc.SetPlanarAcceleration({});
    loc.SetExpandedPose(mPosition, loc.GetExpandedAngles());

    const float a = static_cast<float>(mHeading) * 0.09817477f;
    const Vector3 n = SurfaceNormalAt(mPosition);
    // Builds axes that follow the slope: on level ground heading 16 is a quarter turn, giving a
    // forward of +x.
    Vector3 right = Vector3::Cross(n, {std::sin(a), 0.0f, std::cos(a)});
    right.Normalize();
    const Vector3 forward = Vector3::Cross(right, n);
    Matrix3 heading;
    const Vector3 columns[3] = {right, n, forward};
    for (int32_t c = 0; c < 3; ++c)
    {
        heading(0, c) = columns[c].x;
        heading(1, c) = columns[c].y;
        heading(2, c) = columns[c].z;
    }
    const Matrix3 current = EulerToMatrix(loc.GetExpandedAngles());
    // Compares the right axes only. The limit is the cosine of 2.8125 degrees, half a heading
    // step, so the rounding of the heading alone does not turn the car.
    const float alignment = current(0, 0) * right.x + current(1, 0) * right.y + current(2, 0) * right.z;
    // Within about 2.8 degrees the held pitch and roll stay.
    if (alignment < 0.9987955f)
        loc.SetExpandedAngles(MatrixToEuler(heading));

    loc.SetThrottleCode(static_cast<int32_t>(std::lrint(kThrottles[mThrottle & 3u] * 31.0f)));
    loc.SetEngineSpeed(static_cast<float>(mEngine) * 50.0f);
    zipLoc.mTime = time;
}

void SimpleLoc::MakeZipLoc(Event& zipLoc, int32_t owner, float time) const
{
    zipLoc.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, owner, time, ESEND_NORMAL);
    // UpdateZipLoc reads the event's angles before setting them, so the payload needs defined
    // contents first.
    std::memset(zipLoc.mPayload, 0, Event::kExpandedZipLocSize);
    UpdateZipLoc(zipLoc, time);
}

} // namespace qorv
