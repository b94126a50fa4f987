// How one contact acts on a car: its impulse and its depth.
#include "app/dynamics/HDVehicle.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Matrix3.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

// The remote car's location event its extrapolation heads for, when it holds a car location.
Event* NextExtrapolationEvent(int32_t slot)
{
    Event* next = gNetComm.GetNextExtrapolationEvent(slot);
    if (next == nullptr)
        return nullptr;
    const bool location = next->GetClass() == ECLASS_LOC && next->GetType() == ETYPE_ZIPLOC;
    DIALOG_ASSERT(location && "(event->GetClass() == ECLASS_LOC) && (event->GetType() == ETYPE_ZIPLOC)");
    return location ? next : nullptr;
}

} // namespace

void Vehicle::ApplyCollisionImpulse(const CollisionContact& contact, bool withDamage)
{
    const Vector3 j = contact.impulseDir * contact.impulse;
    const Vector3 r = WorldToLocal(mOrientation, mPosition, contact.point);
    const Vector3 jl = Matrix3TransposeTransform(mOrientation, j);
    mLocalVelocity = mLocalVelocity + jl * mInvMass;
    mVelocity = Matrix3Transform(mOrientation, mLocalVelocity);
    Vector3 turn = Vector3::Cross(r, jl);
    // A push from another car turns this one about its up axis alone: pushed at its roof or
    // wing, 0.5 m above its centre of mass, a car was rolled over by a touch.
    if (contact.kind == COT_VEHICLE)
        turn = {0.0f, turn.y, 0.0f};
    mAngularVelocity =
        mAngularVelocity + Vector3{turn.x * mInvInertia[0], turn.y * mInvInertia[1], turn.z * mInvInertia[2]};

    // The driving school judges the pupil's contact with the instructor's car and the track.
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL && mSlot != nullptr &&
        mSlot == gDynMan.PPlayerOrNull())
    {
        const float size = contact.impulse < 0.0f ? -contact.impulse : contact.impulse;
        if (contact.kind == COT_VEHICLE)
            gDrivingSchool.NoteGhostImpulse(size);
        else
            gDrivingSchool.NoteTrackImpulse(size);
    }
    if (mControl == CONTROL_PLAYER)
    {
        // The impulse spread over one 40 Hz update; another car's push turns the detailed car
        // about its up axis alone, as it turns a car on the simple model.
        const double point[3] = {contact.point.x, contact.point.y, contact.point.z};
        const double force[3] = {40.0 * j.x, 40.0 * j.y, 40.0 * j.z};
        if (contact.kind == COT_VEHICLE)
            gHDVehicle.AddCarPushForce(point, force);
        else
            gHDVehicle.AddCollisionForce(point, force);
    }
    if (withDamage && (mControl == CONTROL_PLAYER || mControl == CONTROL_AI))
        ApplyImpactDamage(r, jl, contact);
    if (mControl == CONTROL_REMOTE)
    {
        // The car's extrapolation goes on from the changed velocity; without a pending event
        // the impulse is lost.
        if (Event* next = NextExtrapolationEvent(mSlotIndex))
        {
            ZipLoc location(*next);
            location.SetVelocityAndRotation(location.GetVelocity() + j * mInvMass, location.GetRotation());
        }
    }
}

void Vehicle::ApplyCollisionOffset(const CollisionContact& contact)
{
    const Vector3 o = contact.normal * contact.depth;
    mPosition = mPosition + o;
    UpdateGraphicsTransform();
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && mControl != CONTROL_REMOTE &&
        !(gNetComm.IsServer() && gNetComm.IsDedicated()))
    {
        const double offset[3] = {o.x, o.y, o.z};
        gHDVehicle.Translate(offset);
    }
    if (mControl != CONTROL_REMOTE)
        return;
    if (Event* next = NextExtrapolationEvent(mSlotIndex))
    {
        ZipLoc location(*next);
        if (next->IsExpandedZipLoc())
            location.SetExpandedPose(location.GetExpandedPosition() + o, location.GetExpandedAngles());
        else
        {
            Vector3 position;
            Vector3 angles;
            location.GetCompressedPose(position, angles);
            location.SetCompressedPose(position + o, angles);
        }
    }
}

} // namespace qorv
