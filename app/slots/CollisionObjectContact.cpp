// A collision object meeting a car: the narrow-phase test by the object's kind and what a
// contact does to the object.
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/DynMan.h"
#include "app/slots/LooseBody.h"
#include "app/slots/Slot.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// The engine's test of the car's segments against one instance, whose first mesh collides
// only for the test. A car whose model is not loaded has no segments to test.
void TestSegments(Vehicle& car, zelkInstance* other, const Vector3* partnerVelocity)
{
    if (car.mGraphics.mBody.ins == nullptr)
        return;
    if (other == nullptr)
    {
        if (!gCollisionMan.mMissingPartnerReported)
        {
            gCollisionMan.mMissingPartnerReported = true;
            DIALOG_ASSERT(other != 0 && "ins != 0");
        }
        return;
    }
    other->SetMeshFlag(1, 0);
    car.SetCollisionSegments(partnerVelocity);
    car.mGraphics.mBody.ins->TestCollision(other, 1);
    other->SetMeshFlag(0, 0);
}

// The test against a scoring polygon (a timing, pit-lane or corner line) leaves the contacts the
// car's points already hold for its collision response: a point whose segment also crosses the
// line has its contact overwritten by the crossing, which the steward's handler then clears. A
// touch with another car was so lost on every update the line lay between the car's centre and
// the touching point: at a queue's pace for a second or more, the cars sinking into each other.
void TestScoringPolygon(Vehicle& car, zelkInstance* polygon)
{
    zelkInstance* instance = car.mGraphics.mBody.ins;
    if (instance == nullptr || !instance->HasCollisionContact())
    {
        TestSegments(car, polygon, nullptr);
        return;
    }
    zelkCollisionContact held[kNumSourcePoints];
    bool holds[kNumSourcePoints] = {};
    const int32_t points = std::min(instance->GetCollisionPointCount(), kNumSourcePoints);
    for (int32_t i = 0; i < points; ++i)
        holds[i] = instance->GetCollisionContact(i, held[i]) != 0;
    TestSegments(car, polygon, nullptr);
    for (int32_t i = 0; i < points; ++i)
        if (holds[i])
            instance->SetCollisionContact(i, held[i]);
}

// The safety car waiting out of the race stands where the track's grid leaves it (behind the
// last place): it meets no car until it is deployed.
bool WaitingSafetyCar(const Vehicle& car)
{
    return car.mSlot != nullptr && car.mSlot->mAuxiliary != 0 && car.mSlot->mDriver.CheckOutOfRace();
}

} // namespace

void CollisionObject::TestVehicle(Vehicle& car)
{
    switch (mType)
    {
    case COT_POST:
        if (Body() != nullptr)
            Body()->mExpiryET = static_cast<float>(gSimClock.mTime) + gPlrFile.GAMEOPT_posts_duration.Get();
        [[fallthrough]];
    case COT_CONE:
    case COT_WHEEL:
    case COT_WING:
    case COT_PART:
    case COT_SHARD:
        car.CollideWithObjectBox(*this, Body()->mInstance, *Body());
        break;
    case COT_SIGN:
    {
        const Vector3d& v = Body()->mBody.mVel;
        const Vector3 velocity{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
        TestSegments(car, Body()->mInstance, &velocity);
        break;
    }
    case COT_VEHICLE:
    {
        Vehicle& partner = *Car();
        if (partner.mSlot == nullptr || (partner.mSlot->mSlotFlags & SLOTFLAG_COLLISIONS) == 0)
            break;
        if (WaitingSafetyCar(car) || WaitingSafetyCar(partner))
            break;
        // Two computer cars are tested only at the manager's AI-to-AI rate.
        if (car.mControl == CONTROL_AI && partner.mControl == CONTROL_AI &&
            gDynMan.mTickPhase % gCollisionMan.GetAIToAIInterval() != 0)
            break;
        TestSegments(car, partner.mGraphics.mBody.ins, &partner.mVelocity);
        break;
    }
    case COT_SCORING:
        TestScoringPolygon(car, static_cast<zelkInstance*>(mObject));
        break;
    default:
        DIALOG_ASSERT(!"Invalid collision object type");
        break;
    }
}

void CollisionObject::Wake()
{
    if (mActiveIndex != -1)
        return;
    gCollisionMan.Activate(this);
    gSearchGrid.RemoveRestingObject(this);
    gSearchGrid.AddActiveObject(this);
}

void CollisionObject::ApplyImpulse(const CollisionContact& contact, float time)
{
    if (LooseBody* body = Body())
    {
        Wake();
        body->ApplyImpulse(contact.impulse, contact.impulseDir, contact.point, time);
    }
    else if (Vehicle* car = Car())
        car->ApplyCollisionImpulse(contact, true);
    else
        DIALOG_ASSERT(!"Unexpected collision object type");
}

void CollisionObject::ApplyOffset(const CollisionContact& contact)
{
    if (LooseBody* body = Body())
    {
        body->ApplyOffset(contact.depth, contact.normal, mCentre);
        if (mReportState == 1)
            mReportState = 0;
    }
    else if (Vehicle* car = Car())
    {
        car->ApplyCollisionOffset(contact);
        mCentre[0] = car->mPosition.x;
        mCentre[1] = car->mPosition.y;
        mCentre[2] = car->mPosition.z;
    }
    else
        DIALOG_ASSERT(!"Unexpected collision object type");
}

} // namespace qorv
