/*
 * Keeps a camera at a set radius from a pivot fixed in the target, with its own orbit angles
 * chasing the target's. Each Update forms a goal from the target's angles plus the orientation
 * offset, moves mOrbitAngles toward it, then derives orientation and position from them. The
 * values in mKeys shape the chase and come from a camera file, the setters or the nudges, while
 * mOrbitAngles carries over from frame to frame. Reset only marks a snap, which the next Update
 * carries out.
 */
#include "app/camera/LocalCam.h"

#include "app/camera/CameraKeys.h"
#include "app/player/PlayerFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/Rotation.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace qorv
{

namespace
{

// Reading and writing share this table, so each count must match the length of its array in
// LocalCamKeys; a larger one would reach into the next member.
const CameraKey kLocalCamKeys[] = {
    {"RadiusLimits", 2, false, offsetof(LocalCamKeys, radiusLimits)},
    {"OrientationRate", 3, false, offsetof(LocalCamKeys, orientationRate)},
    {"PositionOffset", 3, false, offsetof(LocalCamKeys, positionOffset)},
    {"OrientationOffset", 3, false, offsetof(LocalCamKeys, orientationOffset)},
    {"Radius", 1, false, offsetof(LocalCamKeys, radius)},
};

constexpr float kLocalPi = 3.1415927f;
constexpr float kLocalTwoPi = 6.2831855f;

// One step of 2 pi toward [-pi, pi].
float WrapLocalOnce(float angle)
{
    // One turn is enough for a difference of up to 3 pi: 4.0 becomes -2.283, the short way round.
    if (angle > kLocalPi)
        return angle - kLocalTwoPi;
    if (angle < -kLocalPi)
        return angle + kLocalTwoPi;
    return angle;
}

// The chase step of one axis: the error times rate times scale, never past the error.
float LocalChaseStep(float error, float rate, float scale)
{
    // Error 0.4, rate 5 and scale 0.02 give a step of 0.04; at scale 1000 the product is 2000, so
    // the whole 0.4 is taken. A rate of zero never moves the axis, even on a snap.
    const float step = error * rate * scale;
    return std::fabs(step) > std::fabs(error) ? error : step;
}

void CopyLocalVector(float out[3], const Vector3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

int32_t LocalCam::Read(SmartFile& file, const char* name)
{
    return ReadBlock(file, name);
}

void LocalCam::ReadOwnKeys(FileLine& line)
{
    ReadCameraKeys(line, &mKeys, kLocalCamKeys, std::size(kLocalCamKeys));
    // The cockpit's eye is the car's own: its pivot never moves.
    if (mName == "COCKPIT")
        mKeys.positionOffset[0] = mKeys.positionOffset[1] = mKeys.positionOffset[2] = 0.0f;
}

int32_t LocalCam::Write(SmartFile& file, int32_t indent) const
{
    // A negative indent counts as none; cast to size_t it would ask for a huge string.
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    file.FPrintf("%sLocalCam=%s\n", pad.c_str(), mName.c_str());
    file.FPrintf("%s{\n", pad.c_str());
    WriteLook(file, pad.c_str(), mFov);
    WriteCameraKeys(file, pad.c_str(), &mKeys, kLocalCamKeys, std::size(kLocalCamKeys));
    file.FPrintf("%s}\n", pad.c_str());
    return 0;
}

// The offset moves the goal and the orbit angle moves the present view, so a nudge shows at once
// instead of being chased in. Only fast == 1 picks the large factor; the small one is 0.5 here but
// 0.2 for yaw and roll.
void LocalCam::NudgePitch(bool positive, int32_t fast, float amount)
{
    const float factor = fast == 1 ? 2.0f : 0.5f;
    mKeys.orientationOffset[0] = NudgeAngle(mKeys.orientationOffset[0], positive, factor, amount);
    mOrbitAngles.x = NudgeAngle(mOrbitAngles.x, positive, factor, amount);
}

void LocalCam::NudgeYaw(bool positive, int32_t fast, float amount)
{
    const float factor = fast == 1 ? 2.0f : 0.2f;
    mKeys.orientationOffset[1] = NudgeAngle(mKeys.orientationOffset[1], positive, factor, amount);
    mOrbitAngles.y = NudgeAngle(mOrbitAngles.y, positive, factor, amount);
}

void LocalCam::NudgeRoll(bool positive, int32_t fast, float amount)
{
    const float factor = fast == 1 ? 2.0f : 0.2f;
    mKeys.orientationOffset[2] = NudgeAngle(mKeys.orientationOffset[2], positive, factor, amount);
    mOrbitAngles.z = NudgeAngle(mOrbitAngles.z, positive, factor, amount);
}

// An amount of 0.1 moves the radius by 0.6 when fast is 1 and by 0.04 otherwise. Going through
// SetRadius keeps the result within the limits.
void LocalCam::NudgeRadius(bool positive, int32_t fast, float amount)
{
    const float step = amount * (fast == 1 ? 6.0f : 0.4f);
    SetRadius(mKeys.radius + (positive ? step : -step));
}

// The limits must be in place first: with both at their default of 0, every positive or negative
// radius becomes 0.
void LocalCam::SetRadius(float radius)
{
    if (radius < mKeys.radiusLimits[0])
        radius = mKeys.radiusLimits[0];
    else if (radius > mKeys.radiusLimits[1])
        radius = mKeys.radiusLimits[1];
    mKeys.radius = radius;
}

void LocalCam::SetOrientationRate(const Vector3* rate)
{
    DIALOG_ASSERT(rate != nullptr && "ori");
    if (rate != nullptr)
        CopyLocalVector(mKeys.orientationRate, *rate);
}

// The zero offset of "COCKPIT" is applied when keys are read; this setter stores what it is given
// for any camera.
void LocalCam::SetPositionOffset(const Vector3* offset)
{
    DIALOG_ASSERT(offset != nullptr && "pos");
    if (offset != nullptr)
        CopyLocalVector(mKeys.positionOffset, *offset);
}

void LocalCam::SetOrientationOffset(const Vector3* offset)
{
    DIALOG_ASSERT(offset != nullptr && "ori");
    if (offset != nullptr)
        CopyLocalVector(mKeys.orientationOffset, *offset);
}

void LocalCam::SetOrbitAngles(const Vector3* angles)
{
    DIALOG_ASSERT(angles != nullptr && "ori");
    if (angles != nullptr)
        mOrbitAngles = *angles;
}

bool LocalCam::Reset()
{
    mSnapPending = true;
    return false;
}

float LocalCam::GetViewLodMultiplier() const
{
    return mLook.lodMultiplier * gPlrFile.GRAPHIC_lod_multiplier_multiplier.Get();
}

void LocalCam::CopyFrom(const LocalCam& other)
{
    CopyBaseFrom(other);
    mKeys = other.mKeys;
    mOrbitAngles = other.mOrbitAngles;
}

int32_t LocalCam::Update(const Vector3& targetPosition, const Vector3& targetOrientation,
                         const Vector3* targetVelocity, float realFrameTime, float)
{
    float scale = realFrameTime;
    // A scale of 1000 lets an ordinary rate cover its whole error in one step. The flag is cleared
    // here, so the snap lasts for one Update.
    if (mSnapPending)
    {
        scale = 1000.0f;
        mSnapPending = false;
    }
    const Vector3 goal = ToVector(mKeys.orientationOffset) + targetOrientation;
    // Scales the pitch and roll steps but not yaw: at 0.5 even a snap closes only half of the
    // pitch error, and at 0 pitch holds still.
    const float world = gPlrFile.GRAPHIC_world_movement.Get();

    const float pitchError = WrapLocalOnce(goal.x - mOrbitAngles.x);
    mOrbitAngles.x = WrapLocalOnce(mOrbitAngles.x +
                                   world * LocalChaseStep(pitchError, mKeys.orientationRate[0], scale));

    // A goal of 7.0 and a heading of 0.5 differ by 6.5, which the remainder turns into 0.217, so
    // the camera makes a small turn rather than a full one.
    float yawError = goal.y - mOrbitAngles.y;
    // Any number of turns: a goal far from the current heading still takes the short way.
    if (std::isfinite(yawError))
        yawError = std::remainder(yawError, kLocalTwoPi);
    while (yawError > kLocalPi)
        yawError -= kLocalTwoPi;
    while (yawError < -kLocalPi)
        yawError += kLocalTwoPi;
    mOrbitAngles.y = WrapLocalOnce(mOrbitAngles.y + LocalChaseStep(yawError, mKeys.orientationRate[1], scale));

    // A roll rate of exactly zero means a level view; the chase would leave the last roll
    // standing.
    if (mKeys.orientationRate[2] == 0.0f)
        mOrbitAngles.z = 0.0f;
    else
    {
        const float rollError = WrapLocalOnce(goal.z - mOrbitAngles.z);
        mOrbitAngles.z = WrapLocalOnce(mOrbitAngles.z +
                                       world * LocalChaseStep(rollError, mKeys.orientationRate[2], scale));
    }

    mOrientation = {mOrbitAngles.x, kLocalPi - mOrbitAngles.y, mOrbitAngles.z};
    // At zero pitch and yaw with radius 5 the orbit is (0, 0, -5). As mPosition holds the negated
    // eye, -(pivot - orbit), the eye stands 5 m along +z from the pivot. The factor cx shortens
    // the horizontal reach as pitch grows, which keeps the eye at the radius.
    const float cx = std::cos(mOrbitAngles.x);
    const Vector3 orbit = Vector3{-cx * std::sin(mOrbitAngles.y), std::sin(mOrbitAngles.x),
                                  -cx * std::cos(mOrbitAngles.y)} *
                          mKeys.radius;
    // Turned by the target's present angles, not the chased ones, so the pivot stays rigid in the
    // car while the eye lags behind.
    const Vector3 pivot =
        targetPosition + Matrix3Transform(EulerToMatrix(targetOrientation), ToVector(mKeys.positionOffset));
    mPosition = orbit - pivot;
    // Without a velocity the last one is kept.
    if (targetVelocity != nullptr)
        mVelocity = *targetVelocity;
    return 0;
}

} // namespace qorv
