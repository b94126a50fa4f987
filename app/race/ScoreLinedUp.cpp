// The score's grid check: whether a car stands on its grid spot, and at the start whether it
// jumped it.
#include "app/race/Score.h"

#include "app/core/Dictionary.h"
#include "app/hud/MessageCenter.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "engine/util/Rotation.h"

namespace qorv
{

namespace
{

// Lined up: squared distance (m²) from the spot, metres past it along its axis, and the
// alignment of the car's axis with the spot's; the start's check is looser.
constexpr float kLinedUpDistSq = 3.0625f;
constexpr float kLinedUpAlong = 1.25f;
constexpr float kLinedUpAlign = 0.85f;
constexpr float kStartDistSq = 5.0625f;
constexpr float kStartAlong = 1.5f;
constexpr float kStartAlign = 0.75f;
// m/s a car may move and still be lined up; the start's limit is its square.
constexpr float kLinedUpMaxSpeed = 1.0f;
constexpr float kStartMaxSpeedSq = 1.0f;
// A car this far from its spot (squared, m²) is told it is not lined up; a false start
// farther away than this (squared) costs the race.
constexpr float kLinedUpMessageDistSq = 400.0f;
constexpr float kFalseStartDisqualifyDistSq = 225.0f;
constexpr int32_t kLinedUpMessagePriority = 2;
constexpr float kLinedUpMessageSeconds = 5.0f;
constexpr int32_t kFalseStartPenaltySeconds = 10;
// Off the grid a car stays on its start spot only standing still (m/s) right on it (m²).
constexpr float kStartSpotStillSpeed = 0.1f;
constexpr float kStartSpotStillDistSq = 0.01f;

// The body's forward axis: its nose is the -z axis.
Vector3 ForwardAxis(const Matrix3& m)
{
    return {-m(0, 2), -m(1, 2), -m(2, 2)};
}

} // namespace

bool Score::CheckLinedUp(bool atStart, bool showMessage)
{
    if (mSlot == nullptr)
        return false;
    Vehicle& vehicle = mSlot->mVehicle;
    const float speed = vehicle.GetSpeed();
    if (!atStart && speed > kLinedUpMaxSpeed)
        return false;

    // A car without a grid place is on no grid spot.
    Vector3 spot;
    Vector3 spotAngles;
    if (!gSteward.GetGridPosition(*mSlot, spot, spotAngles))
        return false;
    Vector3 position;
    Vector3 angles;
    vehicle.GetReferencePose(position, angles);
    const Vector3 d = position - spot;
    const Vector3 spotForward = ForwardAxis(EulerToMatrix(spotAngles));
    const float distSq = d.LengthSquared();
    const float along = Vector3::Dot(d, spotForward);
    const float align = Vector3::Dot(ForwardAxis(vehicle.mOrientation), spotForward);

    if (!atStart || mFinishStatus != FINISH_RUNNING)
    {
        if (!(distSq <= kLinedUpDistSq && along <= kLinedUpAlong && align >= kLinedUpAlign))
        {
            if (showMessage && distSq < kLinedUpMessageDistSq)
                gMessageCenter.PostMessage(gDictionary.Translate("Not Lined Up Properly"),
                                           kLinedUpMessagePriority, MSG_DEFAULT_COLOUR,
                                           kLinedUpMessageSeconds);
            return false;
        }
    }
    else if (!(speed * speed <= kStartMaxSpeedSq && distSq <= kStartDistSq && along <= kStartAlong &&
               align >= kStartAlign))
    {
        if (GetFlagRules() != 0 && vehicle.GetControl() != CONTROL_AI)
        {
            if (distSq > kFalseStartDisqualifyDistSq)
                Disqualify("False Start");
            else
                PostStopGoPenalty("False Start", kFalseStartPenaltySeconds);
        }
        return false;
    }
    if (showMessage)
        gMessageCenter.RemoveMessage(gDictionary.Translate("Not Lined Up Properly"), false);
    return true;
}

bool Score::IsStationaryAtStart(const Vector3& spot, bool gridSpot)
{
    if (mSlot == nullptr)
        return false;
    if (gridSpot)
        return CheckLinedUp(false, false);
    Vector3 position;
    Vector3 angles;
    mSlot->mVehicle.GetReferencePose(position, angles);
    return mSlot->mVehicle.GetSpeed() < kStartSpotStillSpeed &&
           (position - spot).LengthSquared() < kStartSpotStillDistSq;
}

} // namespace qorv
