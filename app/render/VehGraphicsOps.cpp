// What the vehicle model, the slots and the cameras hand a car's graphics and read back: the
// body and wheel poses, the driver's inputs, the eye, camera target and mirror viewpoints.
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/render/Render.h"
#include "app/render/VehGraphics.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Degrees to radians as the rear-view options have always been turned (not pi/180).
constexpr float kRearviewDegrees = 0.01745433f;
// The mirror's corner search steps through a thirty-second of the view per step; the angles
// between two corners reach the field of view within a few dozen steps, never more than this.
constexpr int32_t kMaxMirrorSteps = 4096;
// The rear-view angles are kept inside (0, pi).
constexpr float kLargestRearview = 3.1415f;
// Above zero, so the mirror search gets a positive step even when an option is 0 or negative.
constexpr float kSmallestRearview = 1e-4f;

// The angle between the unit vectors from eye to a and to b.
float AngleSeen(const Vector3& eye, const Vector3& a, const Vector3& b)
{
    Vector3 u = a - eye;
    Vector3 v = b - eye;
    const float lu = u.Length();
    const float lv = v.Length();
    // An eye lying on one of the points has no direction to it. The 0 returned also ends the
    // search in FindMirrorCorners, which needs a growing angle.
    if (lu <= 0.0f || lv <= 0.0f)
        return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(std::clamp(Vector3::Dot(u, v) / (lu * lv), -1.0f, 1.0f));
}

// An option of 200 degrees would be 3.49 radians and is held at 3.1415.
float RearviewAngle(float degrees)
{
    return std::clamp(degrees * kRearviewDegrees, kSmallestRearview, kLargestRearview);
}

// The two corners of the mirror along axis whose angle seen from eye is fieldOfView; the
// fallback pair when the angle stops growing (or the search runs out of steps).
void FindMirrorCorners(const Vector3& eye, const Vector3& centre, const Vector3& axis, float fieldOfView,
                       float step, const Vector3& fallback, Vector3& plus, Vector3& minus)
{
    // Widens the pair evenly from the centre, one step at a time, until the eye sees it under the
    // wanted angle.
    float previousS = 0.0f;
    float previousAngle = 0.0f;
    for (int32_t n = 0; n < kMaxMirrorSteps && step > 0.0f; ++n)
    {
        const float s = previousS + step;
        const float angle = AngleSeen(eye, centre + axis * s, centre - axis * s);
        // Besides ending a hopeless search, this makes the divisor of the interpolation below
        // greater than zero.
        if (angle <= previousAngle)
            break;
        if (angle >= fieldOfView)
        {
            // Interpolates between the last two steps: with angle 0.4 at 0.10 and 0.6 at 0.15, a
            // wanted 0.5 gives 0.125.
            const float at = previousS + (fieldOfView - previousAngle) / (angle - previousAngle) * (s - previousS);
            plus = centre + axis * at;
            minus = centre - axis * at;
            return;
        }
        previousS = s;
        previousAngle = angle;
    }
    plus = centre + fallback;
    minus = centre - fallback;
}

} // namespace

// Sends pos and ori to the scene, whereas the camera and mirror methods work with mBody.rot.
// Whoever moves the body has to keep rot and ori in agreement.
void VehGraphics::PlaceBody()
{
    if (mBody.ins != nullptr)
        mBody.ins->SetPositionAndOrientation(mBody.pos.x, mBody.pos.y, mBody.pos.z, mBody.ori.x, mBody.ori.y,
                                             mBody.ori.z);
}

void VehGraphics::SetSteering(float value)
{
    value = std::clamp(value, -1.0f, 1.0f);
    // A computer driver's steering is averaged over its recent values, so the displayed wheel does
    // not jump; all others show the clamped input directly.
    if (mSlot != nullptr && mSlot->mVehicle.GetControl() == CONTROL_AI)
    {
        mSteeringHistory.Add(value, false);
        mSteering = mSteeringHistory.GetAverage();
    }
    else
        mSteering = value;
    if (mDriver != nullptr)
        mDriver->SetSteering(mSteering);
}

void VehGraphics::SetGear(int32_t gear)
{
    // An unchanged gear returns early, so calling this on every update starts no further shift.
    // The counter advances even without a driver.
    if (gear == mGear)
        return;
    ++mShiftAnimations;
    mGear = gear;
    if (mDriver != nullptr)
        mDriver->Shift();
}

// Sets the whole pose from which SetWheelPose later works. The steer angle is kept as steerBase,
// to which later changes are added, and mModelOffset is taken off because the stored positions are
// relative to the shifted model.
void VehGraphics::InitWheelPose(int32_t i, const Vector3& position, float spin, float angleY, float angleZ)
{
    if (i < 0 || i >= W_MAX)
        return;
    WheelGraphics& wheel = mWheel[i];
    wheel.tire.pos = wheel.spindle.pos = position - mModelOffset;
    wheel.steerBase = angleY;
    wheel.spin = spin;
    wheel.spindle.ori.y = angleY;
    wheel.spindle.ori.z = angleZ;
    wheel.spindle.rot = EulerToMatrix(wheel.spindle.ori);
    wheel.tire.rot = wheel.spindle.rot;
    RotateMatrixAboutX(wheel.tire.rot, spin);
}

void VehGraphics::SetWheelPose(int32_t i, float height, float spin, float steerChange)
{
    if (i < 0 || i >= W_MAX)
        return;
    mWheelOffset[i] = height;
    mWheelAngle[i] = spin;
    mWheelSteer[i] = steerChange;
    WheelGraphics& wheel = mWheel[i];
    // Just the height moves; x and z stay as InitWheelPose or SetWheelPoseFromMatrices left them.
    wheel.tire.pos.y = wheel.spindle.pos.y = height - mModelOffset.y;
    wheel.spin = spin;
    // The turned tyre and spindle are only shown: on the null device (no window) they wait for
    // the first frame drawn, whose pose sets them whole.
    if (!Render::DrawsPictures())
        return;
    // The change is counted from steerBase and not from the last pose: a base of 0.02 and a change
    // of 0.10 give 0.12 however often this is called. The matrix is rebuilt when that angle
    // differs from the stored one.
    const float steer = wheel.steerBase + steerChange;
    if (steer != wheel.spindle.ori.y)
    {
        wheel.spindle.ori.y = steer;
        wheel.spindle.rot = EulerToMatrix(wheel.spindle.ori);
    }
    // Starts again from the spindle's matrix each time, so spin is an absolute angle and rounding
    // errors do not pile up.
    wheel.tire.rot = wheel.spindle.rot;
    RotateMatrixAboutX(wheel.tire.rot, spin);
}

void VehGraphics::SetWheelPoseFromMatrices(int32_t i, const Vector3& position, const Matrix3& tyre,
                                           const Matrix3& spindle)
{
    if (i < 0 || i >= W_MAX)
        return;
    mWheelPosition[i] = position;
    mWheelSpin[i] = tyre;
    mWheelSteerMatrix[i] = spindle;
    WheelGraphics& wheel = mWheel[i];
    wheel.tire.pos = wheel.spindle.pos = position - mModelOffset;
    wheel.tire.rot = tyre;
    wheel.spindle.rot = spindle;
    // The angles are recovered from the matrix because SetWheelPose compares its steer angle with
    // ori.y and would otherwise keep a matrix that does not match.
    wheel.spindle.ori = MatrixToEuler(spindle);
}

void VehGraphics::SetWipers(bool on)
{
    // Remembered even without a windscreen, so the state stays readable where no graphics are
    // loaded.
    mWipersRunning = on;
    if (mWindscreen == nullptr)
        return;
    if (on)
        mWindscreen->StartWipers();
    else
        mWindscreen->StopWipers();
}

bool VehGraphics::AddWindscreenCrack()
{
    return mWindscreen != nullptr && mWindscreen->AddCrack();
}

void VehGraphics::GetWindscreenBounds(Vector3& minimum, Vector3& maximum) const
{
    // Without a windscreen both outputs stay untouched, so the caller has to give them a sensible
    // value first.
    if (mWindscreen == nullptr)
        return;
    const float* bounds = mWindscreen->mBounds;
    minimum = {bounds[0], bounds[1], bounds[2]};
    maximum = {bounds[3], bounds[4], bounds[5]};
}

void VehGraphics::SetWindscreenSpray(float amount)
{
    if (mWindscreen != nullptr)
        mWindscreen->SetSprayAmount(amount);
}

void VehGraphics::SetHeadRoll(float angle)
{
    mHeadRoll = angle;
    // An animated driver rolls his head under its own instance.
    if (mDriver != nullptr && mDriver->mHeadRoll != nullptr)
    {
        mDriver->SetHeadRoll(angle);
        return;
    }
    if (mDriverHead == nullptr)
        return;
    const Vector3 at = mDriverHead->GetPosition();
    // The shift is measured from mHeadRestX and not from the current x, so repeated calls do not
    // make the head drift: an angle of 0.1 moves it 0.02 from rest.
    mDriverHead->SetPositionAndOrientation(mHeadRestX - 0.2f * angle, at.y, at.z, 0.0f, 0.0f, angle);
}

void VehGraphics::GetCameraTarget(Vector3* position, Vector3* angles) const
{
    *position = Matrix3Transform(mBody.rot, mCameraTarget) + mBody.pos;
    *angles = mBody.ori;
}

void VehGraphics::GetEyeView(Vector3* position, Vector3* angles, const Vector3& extra) const
{
    // All offsets, the seat adjustments included, are added in the body's frame before the body's
    // rotation and position are applied.
    Vector3 eye = mEyeOffset + mEyepoint + extra;
    eye.y += gPlrFile.GRAPHIC_seat_adjustment_up.Get();
    eye.z += gPlrFile.GRAPHIC_seat_adjustment_aft.Get();
    *position = Matrix3Transform(mBody.rot, eye) + mBody.pos;
    Matrix3 turned = mBody.rot;
    // The head's rotation is worked into a copy, so mBody.rot keeps the body's own orientation.
    AxisAngleToMatrix(turned, mHeadRotation);
    *angles = MatrixToEuler(turned);
}

void VehGraphics::GetEyePose(Vector3* position, Vector3* orientation) const
{
    GetEyeView(position, orientation, {});
}

void VehGraphics::GetCockpitEyePose(Vector3* position, Vector3* orientation, const Vector3& head) const
{
    GetEyeView(position, orientation, head);
}

void VehGraphics::GetMirrorView(Vector3* position, Vector3* angles, float* horizontal, float* vertical) const
{
    *position = Matrix3Transform(mBody.rot, mMirrorPos) + mBody.pos;
    *angles = mBody.ori;
    *horizontal = gPlrFile.GRAPHIC_rearview_width.Get() * kRearviewDegrees;
    *vertical = gPlrFile.GRAPHIC_rearview_height.Get() * kRearviewDegrees;
    const int32_t moving = gPlrFile.GRAPHIC_moving_rearview.Get();
    const bool player = mSlot != nullptr && mSlot->mVehicle.GetControl() == CONTROL_PLAYER;
    // Up to here the outputs describe a fixed mirror, which is a complete result. The moving
    // mirror needs the player's own car, view mode 1 and a normal computed by SetupMirror.
    if (!player || mViewMode != 1 || mMirrorNormal.IsZero() || moving == 0)
        return;
    const Vector3 eye = mEyeOffset + mEyepoint;
    const Vector3 d = mMirrorCentre - eye;
    // Reflects the line from eye to mirror centre; stepping back along r gives the eye's image
    // behind the mirror. With the centre at the origin and eye and normal both (0, 0, 1), r is (0,
    // 0, 1) and the image (0, 0, -1).
    const Vector3 r = d - mMirrorNormal * (2.0f * Vector3::Dot(d, mMirrorNormal));
    const Vector3 reflected = mMirrorCentre - r;
    if ((moving & 1) != 0)
        *position = Matrix3Transform(mBody.rot, reflected) + mBody.pos;
    // Bit 1 moves the viewpoint and bit 2 turns and sizes the view, so an option of 3 does both.
    if ((moving & 2) == 0 || r.IsZero())
        return;
    Vector3 forward = r;
    forward.Normalize();
    Vector3 side = Vector3::Cross({0.0f, 1.0f, 0.0f}, forward);
    // Looking straight up or down gives no sideways axis, so the fixed mirror's angles are kept.
    if (side.IsZero())
        return;
    side.Normalize();
    const Vector3 up = Vector3::Cross(forward, side);
    Matrix3 m;
    const Vector3 columns[3] = {side, up, forward};
    for (int32_t c = 0; c < 3; ++c)
    {
        // With side, up and forward as columns, m turns the z axis into the line of sight within
        // the car; the body's rotation is applied in front of it below.
        m(0, c) = columns[c].x;
        m(1, c) = columns[c].y;
        m(2, c) = columns[c].z;
    }
    *angles = MatrixToEuler(Matrix3Multiply(mBody.rot, m));
    *horizontal = AngleSeen(reflected, mMirrorCorner[0], mMirrorCorner[1]);
    *vertical = AngleSeen(reflected, mMirrorCorner[2], mMirrorCorner[3]);
}

// Places the mirror plane so that an eye at this head position has its image exactly at
// mMirrorPos, then finds the corners that span the rear-view angles. GetMirrorView can then follow
// the eye as it moves.
void VehGraphics::SetupMirror(const Vector3& head)
{
    const Vector3 eye = mEyepoint + head;
    const Vector3 v = eye - mMirrorPos;
    const float length = v.Length();
    if (!(length > 0.0f))
        return;
    const Vector3 n = v * (1.0f / length);
    // The plane has no single height z at the mirror's x and y in this case, so the previous
    // mirror is kept. A non-zero n.z also means that side below has a length to normalise.
    if (n.z == 0.0f)
        return;
    // Solves for z on the plane halfway between eye and mirror position: with the eye at the
    // origin and the mirror at (0, 0, -1) it gives -0.5.
    const float z = (Vector3::Dot(n, eye + mMirrorPos) * 0.5f - n.x * mMirrorPos.x - n.y * mMirrorPos.y) / n.z;
    mMirrorCentre = {mMirrorPos.x, mMirrorPos.y, z};
    mMirrorNormal = n;
    Vector3 side = Vector3::Cross({0.0f, 1.0f, 0.0f}, n);
    side.Normalize();
    const Vector3 up = Vector3::Cross(n, side);
    // Options outside (0, pi) would never be reached by the corners' angle.
    const float width = RearviewAngle(gPlrFile.GRAPHIC_rearview_width.Get());
    const float height = RearviewAngle(gPlrFile.GRAPHIC_rearview_height.Get());
    // Scaled by the smaller angle and the eye's distance, so narrow views are searched finely too:
    // angles of 0.5 and 0.2 at distance 0.6 give a step of about 0.0038.
    const float step = std::min(width, height) * length * 0.03183099f;
    FindMirrorCorners(eye, mMirrorCentre, side, width, step, {0.1f, 0.0f, 0.0f}, mMirrorCorner[0],
                      mMirrorCorner[1]);
    FindMirrorCorners(eye, mMirrorCentre, up, height, step, {0.0f, 0.1f, 0.0f}, mMirrorCorner[2],
                      mMirrorCorner[3]);
}

void VehGraphics::StartBackfire()
{
    // A call during a running backfire moves its start to the current time.
    mBackfireStart = EffectFrameClock();
}

} // namespace qorv
