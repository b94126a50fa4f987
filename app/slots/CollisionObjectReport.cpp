// A loose object's location event: its pose and motion for the replay and the other machines,
// and the state such an event or a break-off hands it.
#include "app/slots/CollisionMan.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/DetachedPartPhysics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/LooseBody.h"
#include "app/track/SearchGrid.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

namespace qorv
{

// Leaves one ECLASS_LOC event in gMainQueue. mReportState becomes 1 before the checks, so for
// shards too; ApplyOffset drops it back to 0 once a contact shifts the body.
void CollisionObject::PostLocation()
{
    const int32_t previous = mReportState;
    mReportState = 1;
    // Shards take part in contacts but have no location event of their own.
    if (mType == COT_SHARD)
        return;
    LooseBody* body = Body();
    if (body == nullptr)
    {
        DIALOG_ASSERT(!"Unexpected collision object type");
        return;
    }
    Event* e = gMainQueue.Alloc();
    DIALOG_ASSERT((e != 0) && (body != 0));
    // The event is stamped with the body's own time mET and carries the report state from before
    // this call, which is why that was saved first.
    e->Set(ECLASS_LOC, mType + 1, LooseLocation::kSize, gDynMan.GetPlayerSlotID(), body->mET, previous);
    const RigidBody& rigid = body->mBody;
    Matrix3 orientation;
    for (int32_t k = 0; k < 9; ++k)
        orientation.m[k] = static_cast<float>(rigid.mOri.m[k]);
    LooseLocation location;
    location.mIndex = mIndex;
    location.mPosition = body->GetPosition();
    location.mOrientation = MatrixToQuaternion(orientation);
    location.mVelocity = {static_cast<float>(rigid.mVel.x), static_cast<float>(rigid.mVel.y),
                          static_cast<float>(rigid.mVel.z)};
    location.mRotation = {static_cast<float>(rigid.mAngVel.x), static_cast<float>(rigid.mAngVel.y),
                          static_cast<float>(rigid.mAngVel.z)};
    location.Write(e->mPayload);
}

// Body and centre are written before the active check, so an object already active moves too. A
// resting one then goes through the same steps as in Wake: activated, taken off the grid's resting
// objects, added to its active ones.
void CollisionObject::SetState(const LooseState& state)
{
    LooseBody* body = Body();
    if (body == nullptr)
    {
        DIALOG_ASSERT(!"Not legal to set state on this type of collision object");
        return;
    }
    body->SetState(state);
    mCentre[0] = state.position.x;
    mCentre[1] = state.position.y;
    mCentre[2] = state.position.z;
    if (mActiveIndex >= 0)
        return;
    gCollisionMan.Activate(this);
    gSearchGrid.RemoveRestingObject(this);
    gSearchGrid.AddActiveObject(this);
}

// An object without a loose body, such as a car, is passed over without the report SetState makes.
void CollisionObject::SetBodyParameters(const DetachedPartPhysics& physics)
{
    LooseBody* body = Body();
    if (body == nullptr)
        return;
    body->SetMass(physics.mass, physics.inertia);
    body->SetContact(physics.spring, physics.damper, physics.friction);
}

// Only wheels, wings and parts take an instance here; cones, posts, signs and shards are refused.
// TestVehicle hands this pointer to the car's contact test, so it must stay valid while the piece
// can be hit.
void CollisionObject::SetPieceInstance(zelkInstance* instance)
{
    if (mType != COT_WHEEL && mType != COT_WING && mType != COT_PART)
    {
        DIALOG_ASSERT(!"Bad type");
        return;
    }
    if (LooseBody* body = Body())
        body->mInstance = instance;
}

} // namespace qorv
