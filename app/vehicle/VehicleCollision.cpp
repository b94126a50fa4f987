// A car's collision update: contacts gathered, shared out, answered with impulses, sounds,
// sparks and wall-skid marks, and the partners moved apart.
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/TerrainMaterial.h"
#include "app/player/PlayerFile.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The sound step of a hit volume: rint(3 v) held to 0..3, one more on a positive draw.
int32_t HitStep(float volume)
{
    // Halves round to the even number under the default rounding mode, so a volume of 0.5 gives
    // 1.5 and then 2. A light hit's negative volume is held to 0.
    int32_t k = static_cast<int32_t>(std::nearbyint(3.0f * volume));
    k = std::clamp(k, 0, 3);
    // The draw comes after the clamp, so the result can reach 4: five steps, as many as
    // VS_HIT_OTHERCAR_1 to _5.
    if (gRandomTable.NextSigned() > 0.0f)
        ++k;
    return k;
}

// Scales every value by largest / sum so that several contacts together carry the strongest
// one's share.
template <typename Field> void ShareOut(Field field)
{
    float largest = 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < gNumContacts; ++i)
    {
        largest = std::max(largest, field(gContacts[i]));
        sum += field(gContacts[i]);
    }
    // Impulses of 300 and 100 have the largest 300 and the sum 400; scaled by 0.75 they become 225
    // and 75, which add up to 300. A sum of zero leaves the values as they are.
    const float scale = sum > 0.0f ? largest / sum : 1.0f;
    for (int32_t i = 0; i < gNumContacts; ++i)
        field(gContacts[i]) *= scale;
}

// Where a wall-skid mark of the template's size goes on the hit triangle around P.
Vector3 FitSkidToTriangle(const CollisionContact& contact, Vector3 p)
{
    const Vector3 n = contact.normal;
    // The cross product with the up axis would all but vanish on a nearly level face, so the x
    // axis stands in there. On a wall t1 runs level along it and t2 points up it.
    const Vector3 a = std::fabs(n.y) <= 0.99f ? Vector3{0.0f, 1.0f, 0.0f} : Vector3{1.0f, 0.0f, 0.0f};
    Vector3 t1 = Vector3::Cross(a, n);
    t1.Normalize();
    Vector3 t2 = Vector3::Cross(n, t1);
    t2.Normalize();
    zelkVertexPosition corner[3];
    DIALOG_ASSERT((contact.mesh != 0) && "(coll.targetTri->mTS != 0) && (coll.targetTri->mTS->mWorld != 0)");
    if (contact.mesh == nullptr ||
        !contact.mesh->GetTriangleVertices(contact.triangle, corner[0], corner[1], corner[2]))
        return p;
    const float sx = gSpecialFX.mWallSkidSize[0];
    const float sy = gSpecialFX.mWallSkidSize[1];
    float hi1 = -3.4e38f;
    float lo1 = 3.4e38f;
    float hi2 = -3.4e38f;
    for (const zelkVertexPosition& v : corner)
    {
        // A moveable instance's mesh lies in its own frame.
        Vector3 w{v.x, v.y, v.z};
        if (contact.instance != nullptr)
            w = contact.instance->ToWorld(w);
        hi1 = std::max(hi1, Vector3::Dot(w, t1));
        lo1 = std::min(lo1, Vector3::Dot(w, t1));
        hi2 = std::max(hi2, Vector3::Dot(w, t2));
    }
    // Only the upper edge is held inside the triangle's extent: with sy 0.4 and 0.1 left above p,
    // the excess is 0.1 and p moves down by that much.
    const float excess = 0.5f * sy - (hi2 - Vector3::Dot(p, t2));
    if (excess > 0.0f)
        p = p - t2 * excess;
    const float along = Vector3::Dot(p, t1);
    // ha and hb are signed distances from p to the two ends of the triangle's extent along t1.
    // With sx 1, ha 3 and hb -0.2 the mark overhangs the low end by 0.3 and is shifted by that.
    // Where the extent is narrower than sx, an overhanging mark is centred on it instead.
    const float ha = hi1 - along;
    const float hb = lo1 - along;
    const float w = ha - hb;
    if (hb + 0.5f * sx > 0.0f)
        p = p + t1 * (w >= sx ? hb + 0.5f * sx : (ha + hb) / 2.0f);
    else if (0.5f * sx - ha > 0.0f)
        p = w >= sx ? p - t1 * (0.5f * sx - ha) : p + t1 * ((ha + hb) / 2.0f);
    return p;
}

} // namespace

void Vehicle::UpdateCollisions()
{
    mSound.ClearScrape();
    // Other cars gather nothing themselves, but can still be pushed as the partner of a car that
    // does.
    if (mControl != CONTROL_PLAYER && mControl != CONTROL_AI)
        return;
    // The points must be emptied before the undertray requests below are set, or a pending one
    // would be wiped at once.
    if (mGraphics.mEffectsChanged)
    {
        mGraphics.mEffectsChanged = false;
        for (EffectPoint& point : mGraphics.mEffect)
            point.count = 0;
    }
    for (int32_t i = 0; i < 12; ++i)
    {
        UndertrayRequest& request = mUndertray[i];
        if (request.count == 0)
            continue;
        mGraphics.SetEffectPoint(VehGraphics::kFirstUndertrayEffect + i, request.count, request.spread,
                                 request.vector);
        request.count = 0;
    }
    // The contact list is global, not per car, so one car's gathering and response must finish
    // before another's begins.
    gNumContacts = 0;
    // mMarkerWorld still holds the marker's place from an earlier update, so the radius allows for
    // the distance the car has moved since.
    const float radius =
        std::max(WorldToLocal(mOrientation, mPosition, mMarkerWorld).Length() + 3.2f, mCollisionRadius);
    const float at[3] = {mPosition.x, mPosition.y, mPosition.z};
    if (mSlot != nullptr && (mSlot->mSlotFlags & SLOTFLAG_COLLISIONS) != 0)
        gSearchGrid.QueryObjects(*this, at, radius);
    if (NeedsObjectQuery() && mGraphics.mBody.ins != nullptr)
    {
        const float reach = SetCollisionSegments(nullptr);
        gSearchGrid.QueryStatic(mGraphics.mBody.ins, at, reach);
    }
    // The marker moves on only now: SetCollisionSegments starts its segments at the old place, so
    // they also cover the way travelled since then.
    mMarkerWorld = Matrix3Transform(mOrientation, mMarkerLocal) + mPosition;
    GatherContacts();
    if (gNumContacts == 0)
        return;
    RespondToContacts();
}

void Vehicle::RespondToContacts()
{
    if (gNumContacts >= 2)
    {
        ShareOut([](CollisionContact& c) -> float& { return c.impulse; });
        ShareOut([](CollisionContact& c) -> float& { return c.depth; });
    }

    const float now = static_cast<float>(gSimClock.mTime);
    for (int32_t i = 0; i < gNumContacts; ++i)
    {
        CollisionContact& contact = gContacts[i];
        if (!IsKnownContactKind(contact.kind))
        {
            // Nothing is known of how to answer it: the contact is left alone.
            TRACE_LINE(TRACE_ERROR, "Collision contact of unknown kind %d skipped",
                       static_cast<int>(contact.kind));
            DIALOG_ASSERT(!"Unexpected collision object type");
            continue;
        }
        // Kinds up to COT_VEHICLE hold a CollisionObject; a static contact's object is a
        // TerrainMaterial, which must not be cast to one.
        CollisionObject* partner =
            contact.kind <= COT_VEHICLE ? static_cast<CollisionObject*>(contact.object) : nullptr;
        const bool carPartner = contact.kind == COT_VEHICLE;
        if (!(carPartner && IsImmovableInContacts()))
            ApplyCollisionImpulse(contact, true);
        const float m = std::fabs(contact.impulse);
        // The sign is turned so that the same contact pushes the partner the opposite way; m keeps
        // the size for the sound and the skid.
        contact.impulse = -contact.impulse;
        bool sparks = false;
        int32_t sound = VS_NONE;
        float volume = 0.0f;
        if (contact.kind >= COT_CONE && contact.kind <= COT_SHARD)
        {
            partner->ApplyImpulse(contact, mUpdateTime);
            sound = VS_HIT_CONE;
            volume = m;
        }
        else if (carPartner)
        {
            Vehicle& other = *partner->Car();
            if (!other.IsImmovableInContacts())
                other.ApplyCollisionImpulse(contact, true);
            // The volume runs from 0 at an impulse of 1000 to 1 at 5000; 3000 gives 0.5 and so
            // step 2 or 3. Up to 1040 it fails the 0.01 test further down and the hit is silent.
            volume = (m - 1000.0f) * 0.00025f;
            sound = VS_HIT_OTHERCAR_1 + HitStep(volume);
            DIALOG_ASSERT((sound >= VS_HIT_OTHERCAR_1) && (sound <= VS_HIT_OTHERCAR_5));
            sparks = gPlrFile.GRAPHIC_vehicle_sparks.Get() != 0;
        }
        else if (contact.kind == kContactStatic)
        {
            const TerrainMaterial* material = static_cast<const TerrainMaterial*>(contact.object);
            const int32_t base = material != nullptr ? material->mImpactSound : VS_HIT_WALL_1;
            volume = (m - 1000.0f) * 0.00025f;
            if (base != VS_NONE)
                sound = base + HitStep(volume);
            sparks = material != nullptr && contact.sourcePoint >= 0 && material->mSparks;
            // The first W_MAX source points belong to the wheels, so only a wheel touching the
            // wall leaves a mark.
            if (material != nullptr && material->mWallSkids && contact.sourcePoint >= 0 &&
                contact.sourcePoint < W_MAX && m > mDamage.wallSkidThresh)
                LayWallSkid(contact, m);
        }
        if (sparks && mVelocity.LengthSquared() > 49.0f && contact.sourcePoint >= 0)
            mGraphics.SetEffectPoint(contact.sourcePoint, 8, 8,
                                     contact.normal * 0.5f + mVelocity * 0.5f + Vector3{0.0f, 2.0f, 0.0f});
        if (sound != VS_NONE && volume > 0.01f)
        {
            volume = std::min(volume, 1.0f);
            // A sound already requested at this volume or louder is neither played nor queued
            // again.
            if (mSound.GetRequestedVolume(sound) < volume)
            {
                mSound.PlaySoundAt(sound, 2, volume, 1.0f,
                                   WorldToLocal(mOrientation, mPosition, contact.point));
                SoundEvent payload;
                payload.Pack(sound, 2, volume, 1.0f);
                Event* event = gMainQueue.Alloc();
                event->Set(ECLASS_SOUND, ETYPE_VEHSOUND, SoundEvent::kSize, mSlotIndex, now, 1);
                payload.Write(event->mPayload);
            }
        }
    }

    // Positions change only after every impulse is applied: ApplyCollisionImpulse takes its lever
    // arm from mPosition, so moving a car between contacts would shift the arm of the later ones.
    for (int32_t i = 0; i < gNumContacts; ++i)
    {
        CollisionContact& contact = gContacts[i];
        if (!IsKnownContactKind(contact.kind))
            continue;
        const bool withPartner = contact.kind <= COT_VEHICLE;
        CollisionObject* partner = withPartner ? static_cast<CollisionObject*>(contact.object) : nullptr;
        const bool carPartner = contact.kind == COT_VEHICLE;
        float share = 0.0f;
        if (withPartner)
        {
            // The lighter partner moves more; a car that cannot be pushed leaves the whole
            // depth to the other.
            if (carPartner && partner->Car()->IsImmovableInContacts())
                share = 0.0f;
            else if (carPartner && IsImmovableInContacts())
                share = contact.depth;
            else
                share = mMass * contact.depth / (partner->GetMass() + mMass);
            // share is the partner's part: with mMass 600, a partner of 900 and a depth of 0.10 it
            // is 0.04, which leaves 0.06 for this car.
            contact.depth -= share;
        }
        if (!(carPartner && IsImmovableInContacts()))
            ApplyCollisionOffset(contact);
        if (withPartner && !(carPartner && partner->Car()->IsImmovableInContacts()))
        {
            // The normal points towards this car, so a negative depth moves the partner the other
            // way.
            contact.depth = -share;
            partner->ApplyOffset(contact);
        }
    }
}

void Vehicle::LayWallSkid(const CollisionContact& contact, float impulse)
{
    Vector3 p = contact.hitPoint + contact.normal * gPlrFile.GRAPHIC_overlay_height.Get();
    // With a threshold of 2000, an impulse of 4000 gives 0.5 and 6000 or more gives 1. The floor
    // of 1 keeps a zero threshold from dividing by zero.
    const float strength =
        std::min((impulse - mDamage.wallSkidThresh) / std::max(2.0f * mDamage.wallSkidThresh, 1.0f), 1.0f);
    if (gSpecialFX.mHasWallSkidTemplate && contact.mesh != nullptr)
        p = FitSkidToTriangle(contact, p);
    Scrape scrape;
    scrape.mPosition = p;
    scrape.mDirection = contact.normal;
    scrape.mIntensity = strength;
    Event* event = gMainQueue.Alloc();
    event->Set(ECLASS_EFFECT, ETYPE_SCRAPE, Scrape::kSize, mSlotIndex, static_cast<float>(gSimClock.mTime),
               0);
    scrape.Write(event->mPayload);
}

} // namespace qorv
