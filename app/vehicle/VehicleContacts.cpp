// Finding a car's contacts: its test segments, the engine's per-point contacts turned into
// impulses with friction, loose objects against its bounding box, and when a computer car
// needs to look for walls at all.
#include "app/effects/TerrainMaterial.h"
#include "app/render/VehGraphics.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/LooseBody.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

// The extra element past kMaxContacts takes the contacts that no longer fit. It is not counted in
// gNumContacts, so RespondToContacts does not reach it.
CollisionContact gContacts[kMaxContacts + 1];
GAME_GLOBAL(gContacts);
int32_t gNumContacts = 0;
GAME_GLOBAL(gNumContacts);

CollisionContact& AddContact()
{
    CollisionContact& contact =
        gNumContacts < kMaxContacts ? gContacts[gNumContacts++] : gContacts[kMaxContacts];
    // The reset clears what an earlier contact left there, so fields a caller does not set, such
    // as the mesh for a loose object, hold their defaults.
    contact = CollisionContact{};
    return contact;
}

namespace
{
// A partner rigid body's normal speed, inverse effective mass and tangential velocity at a
// world point along a world normal.
void BodyResponse(const RigidBody& body, const Vector3& point, const Vector3& normal, float& vn, float& k,
                  Vector3& vt)
{
    double speed = 0.0;
    double inverse = 0.0;
    Vector3d tangential;
    body.GetPointVelocity({point.x, point.y, point.z}, {normal.x, normal.y, normal.z}, speed, inverse,
                          &tangential);
    vn = static_cast<float>(speed);
    k = static_cast<float>(inverse);
    vt = ToVector(tangential);
}

// A vector's part across the ground (the world's horizontal plane).
Vector3 Level(const Vector3& v)
{
    return {v.x, 0.0f, v.z};
}

} // namespace

float Vehicle::SetCollisionSegments(const Vector3* partnerVelocity)
{
    Vector3 start = mMarkerWorld;
    // 0.025 s is one 40 Hz update: a partner at 40 m/s shifts the start by 1 m, so the segments
    // allow for its motion as well.
    if (partnerVelocity != nullptr)
        start = start + *partnerVelocity * 0.025f;
    const Vector3 local = WorldToLocal(mOrientation, mPosition, start);
    // The fan is given in the mesh's frame, which lies mModelOffset away from the car's own; its
    // ends get the same shift.
    const Vector3 s = local - mGraphics.mModelOffset;
    if (zelkInstance* instance = mGraphics.mBody.ins)
    {
        if (instance->GetCollisionPointCount() < kNumSourcePoints)
            instance->CreateCollisionPoints(nullptr, kNumSourcePoints);
        Vector3 ends[kNumSourcePoints];
        for (int32_t i = 0; i < kNumSourcePoints; ++i)
            ends[i] = mSourcePoint[i] - mGraphics.mModelOffset;
        instance->SetCollisionFan(s, ends, kNumSourcePoints);
    }
    // The reach is measured from the car's position, on which UpdateCollisions centres its query,
    // and so leaves out the model offset.
    return std::max(local.Length(), mCollisionRadius);
}

// Turns the hits recorded on the body's points into entries of gContacts and applies nothing
// itself. RespondToContacts relies on the impulse being a length, zero or more, with its direction
// kept apart in impulseDir.
void Vehicle::GatherContacts()
{
    zelkInstance* instance = mGraphics.mBody.ins;
    // Most ticks find no contact at all: the points are then not walked one by one.
    if (instance == nullptr || !instance->HasCollisionContact())
        return;
    // Only the points the body has: asking past them would report a bad index every frame.
    const int32_t points = std::min(instance->GetCollisionPointCount(), kNumSourcePoints);
    for (int32_t i = 0; i < points; ++i)
    {
        zelkCollisionContact hit;
        if (instance->GetCollisionContact(i, hit) == 0)
            continue;
        // The rear-wing points count only while the wing is on the car.
        if ((i == 10 || i == 11) && mWingSourcePoints != 0 &&
            !mGraphics.IsWingAttached(1))
        {
            // The hit is cleared although it is ignored, so that it is not found again in the next
            // update.
            instance->ClearCollisionContact(i);
            continue;
        }
        CollisionContact& contact = AddContact();
        contact.sourcePoint = i;
        contact.instance = hit.other;
        contact.mesh = hit.mesh;
        contact.triangle = hit.triangle;
        contact.hitPoint = ToVector(hit.position);
        contact.normal = ToVector(hit.normal);
        // w is where the source point is now. The depth is positive once that point has passed the
        // surface: with normal (1, 0, 0), the hit at x 10 and the point at x 9.9, it is 0.1.
        const Vector3 w = Matrix3Transform(mOrientation, mSourcePoint[i]) + mPosition;
        const Vector3 d = contact.hitPoint - w;
        contact.point = (contact.hitPoint + w) * 0.5f;
        contact.depth = Vector3::Dot(d, contact.normal);
        float mu = 0.25f;

        Vehicle* other = nullptr;
        for (int32_t k = 0; k < gDynMan.NumVehicles() && other == nullptr; ++k)
        {
            Slot* slot = gDynMan.PSlot(k);
            if (slot != nullptr && slot->mVehicle.mGraphics.mBody.ins == hit.other && &slot->mVehicle != this)
                other = &slot->mVehicle;
        }
        CollisionObject* sign = nullptr;
        if (other != nullptr)
        {
            // Source point i below W_MAX goes with wheel i. Where two wheels overlap, the contact
            // moves midway between their centres and gets more friction; with several overlaps the
            // last one sets the point.
            if (i < W_MAX)
            {
                const Vector3 wi = Matrix3Transform(mOrientation, mWheel[i].mLocalPos) + mPosition;
                for (int32_t j = 0; j < W_MAX; ++j)
                {
                    const Vector3 wj =
                        Matrix3Transform(other->mOrientation, other->mWheel[j].mLocalPos) + other->mPosition;
                    if ((wi - wj).Length() < other->mWheel[j].mRadius + mWheel[i].mRadius)
                    {
                        mu = 0.35f;
                        contact.point = (wi + wj) * 0.5f;
                    }
                }
            }
            const Vector3 c = mPosition - other->mPosition;
            const float length = c.Length();
            if (length > 0.0f)
            {
                // The line between the cars' positions weighs six times as much as the surface
                // normal: a normal of (1, 0, 0) and cars apart along z give (1, 0, 6), or about
                // (0.16, 0, 0.99) once normalised.
                Vector3 n = contact.normal + c * (6.0f / length);
                // Two cars push each other apart across the ground, never up or down: a
                // normal tilted by the body panel it met, or by one car riding higher on a
                // kerb, lifted the other car off its wheels.
                const Vector3 across = Level(n);
                if (across.LengthSquared() > 0.0f)
                    n = across;
                n.Normalize();
                contact.normal = n;
                // The first depth was measured along the old normal, so it is taken again along
                // the new one.
                contact.depth = Vector3::Dot(d, contact.normal);
            }
            contact.kind = COT_VEHICLE;
            contact.object = gCollisionMan.GetVehicleObject(other->mSlotIndex);
        }
        else if ((sign = gCollisionMan.FindSign(hit.other)) != nullptr)
        {
            contact.kind = COT_SIGN;
            contact.object = sign;
        }
        else
        {
            contact.kind = kContactStatic;
            contact.object = hit.material != nullptr ? hit.material->GetUserValue(0) : nullptr;
        }

        float vn = 0.0f;
        float k = 0.0f;
        Vector3 vt;
        GetPointResponse(contact.point, contact.normal, vn, k, &vt);
        if (other != nullptr)
        {
            float ovn = 0.0f;
            float ok = 0.0f;
            Vector3 ovt;
            other->GetPointResponse(contact.point, contact.normal, ovn, ok, &ovt);
            vn -= ovn;
            // The rub between the two bodies lies in the ground plane too: at a wheel, the
            // spinning rims' vertical speeds (many metres a second apart at racing speed) made the
            // friction throw one car up and roll it over.
            vt = Level(vt - ovt);
            // A car answers a push from another by turning about its own up axis alone, on the
            // simple model and the player's detailed one alike.
            k = GetYawingInverseEffectiveMass(contact.point, contact.normal);
            ok = other->GetYawingInverseEffectiveMass(contact.point, contact.normal);
            // k is the inverse effective mass that the impulse is worked out from. A car that
            // cannot be pushed adds nothing to it, as if it were infinitely heavy.
            if (IsImmovableInContacts())
                k = ok;
            else if (!other->IsImmovableInContacts())
                k += ok;
        }
        else if (sign != nullptr)
        {
            float ovn = 0.0f;
            float ok = 0.0f;
            Vector3 ovt;
            BodyResponse(sign->Body()->mBody, contact.point, contact.normal, ovn, ok, ovt);
            vn -= ovn;
            k += ok;
            vt = vt - ovt;
        }
        // A negative vn means the bodies are closing. When they are parting, vn and q are zero and
        // the contact carries no impulse, but its depth still moves them apart.
        float q = 0.0f;
        if (vn >= 0.0f)
            vn = 0.0f;
        else
            q = -1.0f / vn;
        DIALOG_ASSERT(k > 0.0F && "inert > 0.0F");
        const float jn = k > 0.0f ? -vn / k : 0.0f;
        const float slide = vt.Length();
        // Friction follows the ratio of sliding to closing speed, up to 1. With vn -4 and slide 2,
        // q is 0.25 and t is 0.5, so friction is half of mu times jn; at slide 10, t is 1 and
        // friction is the full mu times jn.
        const float t = std::min(std::min(slide, 8.0f) * q, 1.0f);
        if (slide > t)
            vt = vt * (t / slide);

        const TerrainMaterial* material =
            contact.kind == kContactStatic ? static_cast<const TerrainMaterial*>(contact.object) : nullptr;
        if (other != nullptr || (material != nullptr && material->mScraping))
        {
            // A slide of 32 with jn 512 gives 0.25 + 0.25 - 0.1 = 0.4, at a pitch of 1.0. Only the
            // loudest scrape among the contacts is kept.
            float s = slide / 128.0f + jn / 2048.0f - 0.1f;
            if (s > 0.0f)
            {
                s = std::min(s, 1.0f);
                if (s > mSound.mScrapeVolume)
                {
                    mSound.mScrapeVolume = s;
                    mSound.mScrapePitch = slide / 256.0f + 0.875f;
                    mSound.mScrapePosition = WorldToLocal(mOrientation, mPosition, contact.point);
                }
            }
        }
        const Vector3 p = contact.normal * jn - vt * (jn * mu);
        contact.impulse = p.Length();
        contact.impulseDir = contact.impulse > 0.0f ? p * (1.0f / contact.impulse) : Vector3{};
        instance->ClearCollisionContact(i);
    }
}

void Vehicle::CollideWithObjectBox(CollisionObject& object, const zelkInstance* instance,
                                   const LooseBody& body)
{
    const Vector3 c = WorldToLocal(mOrientation, mPosition, ToVector(object.mCentre));
    const Vector3 low = mGraphics.mBodyBoundsMin + mGraphics.mModelOffset;
    const Vector3 high = mGraphics.mBodyBoundsMax + mGraphics.mModelOffset;
    const float r = object.mRadius;
    // A cheap test comes first: the object's sphere against the body box widened by its radius.
    // Only objects that pass have their vertices walked.
    if (c.x < low.x - r || c.x > high.x + r || c.y < low.y - r || c.y > high.y + r || c.z < low.z - r ||
        c.z > high.z + r)
        return;
    const zelkMesh* mesh = instance != nullptr ? instance->GetMesh(0) : nullptr;
    if (mesh == nullptr)
        return;

    // The object's vertex inside the box nearest to the body origin.
    const Matrix3d& m = body.mBody.mOri;
    bool found = false;
    float best = 0.0f;
    Vector3 l;
    for (int32_t v = 0; v < mesh->GetVertexCount(); ++v)
    {
        const zelkVertexPosition& p = mesh->GetVertex(v);
        const Vector3d world = m.Transform({p.x, p.y, p.z}) + body.mBody.mPos;
        const Vector3 local = WorldToLocal(mOrientation, mPosition, ToVector(world));
        if (!(local.x > low.x && local.x < high.x && local.y > low.y && local.y < high.y && local.z > low.z &&
              local.z < high.z))
            continue;
        const float b = local.LengthSquared();
        if (!found || b < best)
        {
            found = true;
            best = b;
            l = local;
        }
    }
    if (!found)
        return;

    CollisionContact& contact = AddContact();
    // -1 marks a contact without a source point; RespondToContacts then sets no sparks for it.
    contact.sourcePoint = -1;
    contact.kind = object.mType;
    contact.object = &object;
    // n points from the vertex to the body origin and is as long as the vertex lies inside
    // mBodyRadius; outside that radius it is zero.
    const float g = std::max(mBodyRadius - std::sqrt(best), 0.0f);
    const float length = l.Length();
    const Vector3 n = length > 0.0f ? l * (-g / length) : l * -1.0f;
    // Push across the nearer side face.
    const float dx = l.x < 0.0f ? l.x - low.x : high.x - l.x;
    // Only the four side faces compete, so height plays no part. Like n, e points from the vertex
    // into the car, the way the car is to be pushed.
    const float dz = l.z < 0.0f ? l.z - low.z : high.z - l.z;
    Vector3 e;
    if (dx < dz)
        e = {l.x >= 0.0f ? -dx : dx, 0.0f, 0.0f};
    else
        e = {0.0f, 0.0f, l.z >= 0.0f ? -dz : dz};
    // With side faces at x -1 and 1, mBodyRadius 1.2, the vertex at (0.8, 0, 0) and the z faces
    // farther off, e is (-0.2, 0, 0) and n is (-0.4, 0, 0). A tenth of their sum gives a depth of
    // 0.06, so one update takes back only part of the overlap.
    const Vector3 p = (e + n) * 0.1f;
    contact.depth = p.Length();
    contact.normal = contact.depth > 0.0f ? Matrix3Transform(mOrientation, p) * (1.0f / contact.depth)
                                          : Vector3{0.0f, 1.0f, 0.0f};
    contact.hitPoint = Matrix3Transform(mOrientation, l - p) + mPosition;
    contact.point = contact.hitPoint;

    float vn = 0.0f;
    float k = 0.0f;
    Vector3 vt;
    GetPointResponse(contact.point, contact.normal, vn, k, &vt);
    float ovn = 0.0f;
    float ok = 0.0f;
    Vector3 ovt;
    BodyResponse(body.mBody, contact.point, contact.normal, ovn, ok, ovt);
    vn = std::min(vn - ovn, 0.0f);
    k += ok;
    vt = vt - ovt;
    DIALOG_ASSERT(k > 0.0F && "inert > 0.0F");
    const float jn = k > 0.0f ? -vn / k : 0.0f;
    // The sliding velocity is cut to length 1 at most, which limits friction to 0.2 of the normal
    // impulse; slower sliding gives proportionally less.
    if (vt.LengthSquared() > 1.0f)
        vt.Normalize();
    const Vector3 impulse = contact.normal * jn - vt * (0.2f * jn);
    contact.impulse = impulse.Length();
    contact.impulseDir = contact.impulse > 0.0f ? impulse * (1.0f / contact.impulse) : Vector3{};
}

bool Vehicle::NeedsObjectQuery()
{
    if (mControl == CONTROL_PLAYER)
        return true;
    // 0.0009 is 0.03 m squared. mObjectQueryPos moves on only once that distance is reached, so
    // slow creep adds up until it brings a fresh check.
    if ((mPosition - mObjectQueryPos).LengthSquared() < 0.0009f)
        return false;
    mObjectQueryPos = mPosition;
    // This is the vertical part of the car's up axis: 0.95 is a tilt of about 18 degrees, 0.7071
    // one of 45. Between the two a missing wheel is enough to ask for the query; otherwise the
    // track edge tests below decide.
    const float up = mOrientation.m[4];
    if (up < 0.95f)
    {
        if (up < 0.70710677f)
            return true;
        for (int32_t w = 0; w < W_MAX; ++w)
            if (mGraphics.mWheel[w].tire.attached == 0)
                return true;
    }
    const Waypoint* wp = GetBestWaypoint();
    if (wp == nullptr)
        return true;
    const Vector3 lateral = wp->mPerp;
    const float lat = Vector3::Dot(mPosition - wp->mPos, lateral);
    const float reach = mCollisionRadius;
    float wl = wp->mWidth[0];
    float wr = wp->mWidth[1];
    // The narrowest width among the waypoint and its neighbours counts, so a track that narrows
    // just ahead or behind is allowed for.
    for (const Waypoint* near : {wp->prev, wp->next})
        if (near != nullptr)
        {
            wl = std::min(wl, near->mWidth[0]);
            wr = std::min(wr, near->mWidth[1]);
        }
    // The offsets of the collision points and the marker across the track.
    auto anyOffset = [&](auto&& test)
    {
        for (const Vector3& point : mSourcePoint)
            if (test(lat + Vector3::Dot(Matrix3Transform(mOrientation, point), lateral)))
                return true;
        return test(lat + Vector3::Dot(mMarkerWorld - mPosition, lateral));
    };
    // The collision radius decides cheaply whether the points need testing. With wl 6, reach 2.5
    // and lat -4 the car may extend to -6.5: past the edge at -6 but not past -7.75, so the query
    // is made only if a point or the marker lies beyond -5.9.
    if (lat - reach < -wl)
    {
        if (lat - reach < -wl - 1.75f)
            return true;
        if (anyOffset([wl](float x) { return x < -wl + 0.1f; }))
            return true;
    }
    if (lat + reach > wr)
    {
        if (lat + reach > wr + 1.75f)
            return true;
        if (anyOffset([wr](float x) { return x > wr - 0.1f; }))
            return true;
    }
    for (const Waypoint* end : {wp->next, wp->prev})
    {
        if (end == nullptr)
            continue;
        // The dot product exceeds the squared length once the car is past the neighbouring
        // waypoint; with waypoints 10 m apart that is more than 10 m along. The widths used above
        // then no longer describe where the car is.
        const Vector3 along = end->mPos - wp->mPos;
        if (Vector3::Dot(along, mPosition - wp->mPos) > along.LengthSquared())
            return true;
    }
    return false;
}

} // namespace qorv
