/*
 * Aims a camera at a moving target and, when set up so, moves it along a path and narrows its
 * field of view with distance. Update first moves mPosition through FollowPath, then derives the
 * zoom and the wanted pitch and heading from the new position, and last eases mOrientation toward
 * them. Reset arms mFirstUpdate, which makes zoom and direction start at their goals instead of
 * easing in from old values. Positions are held negated, so adding a world point gives the offset
 * to it.
 */
#include "app/camera/TrackingCam.h"

#include "app/camera/CameraAngles.h"
#include "app/camera/CameraFileReport.h"
#include "app/camera/CameraKeys.h"
#include "app/render/Presentation.h"
#include "engine/util/Rotation.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace qorv
{

namespace
{

const CameraKey kTrackingCamKeys[] = {
    {"TrackingRate", 1, false, offsetof(TrackingCamKeys, trackingRate)},
    {"MovementRate", 1, false, offsetof(TrackingCamKeys, movementRate)},
    {"ShakeRate", 1, false, offsetof(TrackingCamKeys, shakeRate)},
    {"ShakeMagnitude", 1, false, offsetof(TrackingCamKeys, shakeMagnitude)},
};

constexpr float kTrackingPi = 3.1415927f;
// Full field of view up to this distance, m; a tenth of it from ten times as far.
constexpr float kTrackingZoomDistance = 35.0f;

} // namespace

// Called from StaticCam::Read, so a block without activation keys gets centre 0 and 100 m rather
// than the record's earlier values, even when the block then fails.
void TrackingCam::StartStaticKeys(StaticCamKeys& keys) const
{
    StaticCam::StartStaticKeys(keys);
    for (float& value : keys.activationLocation)
        value = 0.0f;
    keys.activationRadius = 100.0f;
}

int32_t TrackingCam::Read(SmartFile& file, const char* name)
{
    return StaticCam::Read(file, name);
}

void TrackingCam::ReadOwnKeys(FileLine& line)
{
    StaticCam::ReadOwnKeys(line);
    ReadCameraKeys(line, &mTracking, kTrackingCamKeys, std::size(kTrackingCamKeys));
}

void TrackingCam::ReadSubBlock(SmartFile& file)
{
    if (mPath.Read(file) != 0)
        SayCameraFileError(file, "the movement path of the tracking camera \"" + GetName() +
                                     "\" has fewer than " + std::to_string(MovementPath::kMinPoints) +
                                     " control points that can be read; the path is left out");
}

int32_t TrackingCam::Write(SmartFile& file, int32_t indent) const
{
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    // The defined field of view is written, not mFov, which Update scales by the zoom.
    WriteStaticHead(file, pad.c_str(), "TrackingCam", mLook.fov);
    WriteActivation(file, pad.c_str());
    WriteCameraKeys(file, pad.c_str(), &mTracking, kTrackingCamKeys, std::size(kTrackingCamKeys));
    mPath.Write(file, indent + 2);
    file.FPrintf("%s}\n", pad.c_str());
    return 0;
}

bool TrackingCam::Reset()
{
    mVelocity = {};
    mPath.ResetTravel();
    mPathDirection = 1.0f;
    mOrientation = ToVector(mKeys.orientation);
    mFirstUpdate = true;
    return gPresentationTable.NextUniform() < 0.8f;
}

void TrackingCam::CopyFrom(const TrackingCam& other)
{
    StaticCam::CopyFrom(other);
    mTracking = other.mTracking;
    mPath.CopyFrom(other.mPath);
}

void TrackingCam::FollowPath(const Vector3& targetPosition, const Vector3* targetVelocity, float frameTime)
{
    const Vector3 old = mPosition;
    float speed = mTracking.movementRate;
    if ((mLook.flags1 & kPathFromNearEndFlag) != 0)
    {
        // While the path is not yet evaluated, the call only picks the nearer end and places the
        // camera there. The far end is evaluated last, so the path already stands on it when that
        // end wins; the start needs a second Evaluate. A tie goes to the start.
        if (!mPath.IsEvaluated())
        {
            mPath.Evaluate(0.0f);
            const Vector3 start = mPath.GetCurrent();
            mPath.Evaluate(mPath.GetLength());
            const Vector3 end = mPath.GetCurrent();
            const float startSq = (start * -1.0f - targetPosition).LengthSquared();
            const float endSq = (end * -1.0f - targetPosition).LengthSquared();
            if (endSq >= startSq)
            {
                mPathDirection = 1.0f;
                mPath.Evaluate(0.0f);
            }
            else
                mPathDirection = -1.0f;
            mPosition = mPath.GetCurrent();
            mVelocity = {};
            return;
        }
        // The rate is a factor here: 0.5 with a target at 40 m/s moves the camera at 20 m/s, and
        // without a velocity it stands still.
        speed = mTracking.movementRate * (targetVelocity != nullptr ? targetVelocity->Length() : 0.0f);
    }
    mPath.Evaluate(mPath.GetDistance() + mPathDirection * speed * frameTime);
    mPosition = mPath.GetCurrent();
    // The negative factor turns the change of negated positions into a world velocity; a pause has
    // no frame time to divide by.
    if (frameTime > 0.0f)
        mVelocity = (mPosition - old) * (-1.0f / frameTime);
    else
        mVelocity = {};
}

int32_t TrackingCam::Update(const Vector3& targetPosition, const Vector3&, const Vector3* targetVelocity, float,
                            float gameFrameTime)
{
    const float dt = gameFrameTime;
    Vector3 previous = mOrientation;
    if (mPath.GetCount() > 0)
        FollowPath(targetPosition, targetVelocity, dt);
    Vector3 d = mPosition + targetPosition;
    const float distance = d.Length();
    if ((mLook.flags1 & kZoomFlag) != 0)
    {
        // At 70 m the wanted zoom is 35 / 70 = 0.5, and from 350 m on it stays at 0.1.
        float wanted = distance > 0.0f ? kTrackingZoomDistance / distance : 1.0f;
        wanted = std::clamp(wanted, 0.1f, 1.0f);
        if (mFirstUpdate)
            mZoom = wanted;
        // The zoom moves by 0.25 a second, half that once within 0.02 of the goal; min and max
        // below stop it from overshooting.
        float step = 0.25f * dt;
        if (std::fabs(wanted - mZoom) < 0.02f)
            step *= 0.5f;
        if (mZoom < wanted)
            mZoom = std::min(mZoom + step, wanted);
        else
            mZoom = std::max(mZoom - step, wanted);
        mFov[0] = mLook.fov[0] * mZoom;
        mFov[1] = mLook.fov[1] * mZoom;
    }
    if (d.LengthSquared() > 0.0f)
        d = d * (1.0f / distance);
    Vector3 goal{std::asin(std::clamp(d.y, -1.0f, 1.0f)), 0.0f, 0.0f};
    if (d.x != 0.0f || d.z != 0.0f)
        goal.y = kTrackingPi - std::atan2(-d.x, -d.z);
    if (mFirstUpdate)
    {
        mFirstUpdate = false;
        previous = goal;
    }
    if (mTracking.trackingRate > 0.0f)
        CalculateLag(&goal, &previous, &mOrientation, dt, mTracking.trackingRate);
    else
        mOrientation = goal;
    return 0;
}

void CalculateLag(Vector3* goal, Vector3* current, Vector3* result, float frameTime, float rate)
{
    DIALOG_ASSERT(goal != nullptr && current != nullptr && result != nullptr && "Improper use of CalculateLag");
    if (goal == nullptr || current == nullptr || result == nullptr)
        return;
    ConstrainAngleBetweenPiAndNegPi(&goal->x);
    ConstrainAngleBetweenPiAndNegPi(&goal->y);
    ConstrainAngleBetweenPiAndNegPi(&current->x);
    ConstrainAngleBetweenPiAndNegPi(&current->y);
    float errorX = std::fabs(goal->x - current->x);
    float errorY = std::fabs(goal->y - current->y);
    // Angles of 3.0 and -3.0 differ by 6.0 though the turn between them is about 0.28, so the raw
    // differences cannot be used as they are.
    ConstrainAngleToMinAngularDist(&errorX);
    ConstrainAngleToMinAngularDist(&errorY);
    const float error = errorX + errorY;
    const float step = error * frameTime * rate;
    // The fraction step / error comes to frameTime * rate: 0.02 s at rate 2 turns 4% of the way,
    // while a product of 1 or more lands on the goal. Zero error also ends here, before the
    // division.
    if (error <= step || error <= 0.0f)
    {
        *result = *goal;
        return;
    }
    const float t = std::min(step / error, 1.0f);
    Quat blended;
    QuaternionSlerp(blended, EulerToQuaternion(*current), EulerToQuaternion(*goal), t);
    *result = QuaternionToEuler(blended);
}

} // namespace qorv
