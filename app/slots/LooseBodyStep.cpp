// One sub-step of a loose object: forces from gravity, drag and the feelers' contacts, then
// half of the explicit midpoint rule.
#include "app/slots/LooseBody.h"

#include "app/track/HTree.h"
#include "app/track/HTreePoly.h"
#include "app/track/HTreeQuery.h"
#include "app/track/SearchGrid.h"
#include "engine/graphics/zelkInstance.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

Vector3d ToDouble(const float v[3])
{
    return {v[0], v[1], v[2]};
}

// Quadratic drag per axis against the direction of v, added to sum.
void AddDrag(const Vector3d& v, double coefficient, Vector3d& sum)
{
    // Each axis is squared on its own, so the drag depends on how v lies to the world axes.
    // lengthSq is therefore a sum of fourth powers and reaches 2^28 at a v of 128 along one axis.
    // Past that, s keeps its direction at a length of 16384: a v.x of 200 gives 16384 instead of
    // 40000.
    Vector3d s{v.x * v.x, v.y * v.y, v.z * v.z};
    const double lengthSq = s.LengthSquared();
    if (lengthSq > 268435456.0) // 2^28: keep the drag of a runaway body finite
        s *= 16384.0 / std::sqrt(lengthSq);
    sum.x += v.x > 0.0 ? -coefficient * s.x : coefficient * s.x;
    sum.y += v.y > 0.0 ? -coefficient * s.y : coefficient * s.y;
    sum.z += v.z > 0.0 ? -coefficient * s.z : coefficient * s.z;
}

} // namespace

// Overwrites force and torque, so it has to run before ApplyFeelerContacts in each pass; after it,
// it would wipe out the contact forces.
void LooseBody::GatherForces()
{
    mBody.mForce = {0.0, -9.81 * mBody.mMass, 0.0};
    mBody.mTorque = {};
    AddDrag(mBody.mVel, mLinearDrag, mBody.mForce);
    AddDrag(mBody.mAngVel, mAngularDrag, mBody.mTorque);
}

// Collects the push of each touching feeler first, because their common scale is known only after
// the last one. Feeler 0 is left out, as SubStep handles the centre's path itself.
void LooseBody::ApplyFeelerContacts()
{
    struct Push
    {
        double size;
        Vector3d direction;
        Vector3d lever;
    };
    Push pushes[kMaxFeelers];
    int32_t count = 0;
    double largest = 0.0;
    double sum = 0.0;
    for (int32_t i = 1; i < mNumFeelers; ++i)
    {
        zelkCollisionContact contact;
        if (mInstance->GetCollisionContact(i, contact) == 0)
            continue;
        const Vector3d c = ToDouble(contact.position);
        const Vector3d n = ToDouble(contact.normal);
        const Vector3d p = mBody.mOri.Transform({mFeeler[i].x, mFeeler[i].y, mFeeler[i].z}) + mBody.mPos;
        // Positive when the tip p lies behind the surface. With the tip 0.01 m deep, un at -0.1,
        // spring 256 and damper 64, fn becomes 2.56 + 6.4 = 8.96 N.
        const double depth = (c - p).Dot(n);
        const Vector3d r = (p + c) * 0.5 - mBody.mPos;
        const Vector3d u = mBody.mVel + mBody.mAngVel.Cross(r);
        const double un = u.Dot(n);
        double fn = 0.0;
        if (depth >= 0.0)
        {
            fn = depth * mSpring - un * mDamper;
            // A tip that leaves faster than the spring pushes makes fn negative; halving weakens
            // this pull back to the surface.
            if (fn < 0.0)
                fn *= 0.5;
        }
        fn = std::clamp(fn, -65536.0, 65536.0);
        Vector3d t = u - n * un;
        // Up to 1 m/s the slip keeps its length, so friction fades out towards rest instead of
        // flipping at full strength; above it only the direction counts.
        if (t.LengthSquared() > 1.0)
            t *= 1.0 / t.Length();
        const Vector3d force = n * fn - t * (mFriction * fn);
        const double size = force.Length();
        Push& push = pushes[count++];
        push.size = size;
        push.direction = size > 0.0 ? force * (1.0 / size) : Vector3d{};
        push.lever = r;
        largest = std::max(largest, size);
        sum += size;
        mInstance->ClearCollisionContact(i);
    }
    // Several contacts together carry the force of the strongest one.
    const double share = count > 1 ? (sum > 0.0 ? largest / sum : 0.0) : 1.0;
    // Pushes of 30 and 10 N get a share of 30 / 40 = 0.75 and act as 22.5 and 7.5 N.
    for (int32_t k = 0; k < count; ++k)
        mBody.AddForceAtPoint(pushes[k].lever, pushes[k].direction * (pushes[k].size * share));
}

void LooseBody::SettleOnSurface()
{
    HTreeQuery query;
    query.x = mBody.mPos.x;
    query.y = mBody.mPos.y + 2.0;
    query.z = mBody.mPos.z;
    query.maxAbove = 0.0;
    query.bestDist = 1e37;
    const HTreePoly* poly = gHTree.FindPoly(query);
    if (poly == nullptr)
        return;
    for (int32_t i = 1; i < mNumFeelers; ++i)
    {
        // Uses the height already raised by earlier feelers: tips 0.10 and 0.15 m under the
        // surface lift the body by 0.10 and then 0.05 m, each lift also taking 5 % of the
        // horizontal speed.
        const Vector3d p = mBody.mOri.Transform({mFeeler[i].x, mFeeler[i].y, mFeeler[i].z}) + mBody.mPos;
        const double h = poly->HeightAt(p.x, p.z);
        if (p.y >= h)
            continue;
        mBody.mPos.y += h - p.y;
        mBody.mVel.y = 0.0;
        mBody.mVel.x *= 0.95;
        mBody.mVel.z *= 0.95;
        mBody.mForce = {};
        mBody.mTorque = {};
        // The spin goes with its momentum; the inertia stays, so the body keeps a finite
        // inverse inertia.
        mBody.mAngVel = {};
        mBody.mAngMom = {};
    }
}

// Pass 0 takes the forces at the start pose and advances half of dt; pass 1 takes them again at
// that midpoint and completes the full dt.
void LooseBody::SubStep(double dt, bool simple)
{
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        GatherForces();
        Vector3 g;
        float sweep = mRadius;
        const Vector3 position = GetPosition();
        if (pass == 1)
        {
            // Collision points are in body axes, so the way back to the previous midpoint is
            // rotated into them. At 80 m/s and a dt of 12.5 ms it is 1 m long, and sweep grows to
            // cover it.
            const Vector3d back = mBody.mOri.TransformTransposed(
                {mLastPosition.x - position.x, mLastPosition.y - position.y, mLastPosition.z - position.z});
            g = {static_cast<float>(back.x), static_cast<float>(back.y), static_cast<float>(back.z)};
            sweep = std::max(mRadius, g.Length());
            mLastPosition = position;
        }
        // Point 0 follows the path of the centre since the previous sub-step.
        const float path[6] = {g.x, g.y, g.z, 0.0f, 0.0f, 0.0f};
        mInstance->SetCollisionPoint(path, 0);
        // Feelers and pose have to reach the instance before the query, which is made for the
        // instance.
        UpdateFeelers();
        ShowBody();
        if (!simple)
        {
            const float at[3] = {position.x, position.y, position.z};
            gSearchGrid.QueryStatic(mInstance, at, sweep);
        }
        ApplyFeelerContacts();
        if (pass == 0)
            mBody.StoreAndIntegrate(dt / 2.0);
        else
            mBody.GetStepFraction(dt);
    }
    if (simple)
        SettleOnSurface();

    zelkCollisionContact contact;
    if (mInstance->GetCollisionContact(0, contact) != 0)
    {
        // The centre passed through something: back out along its normal.
        const Vector3d n = ToDouble(contact.normal);
        // The extra 0.01 m puts the centre just in front of the surface: one 0.05 m behind it
        // moves by 0.06 m.
        const double depth = n.Dot(ToDouble(contact.position) - mBody.mPos) + 0.01;
        float out[3];
        ApplyOffset(static_cast<float>(depth), {contact.normal[0], contact.normal[1], contact.normal[2]},
                    out);
        // The next path has to start in front of the surface; from the old point behind it, it
        // would cross the surface again.
        mLastPosition = {out[0], out[1], out[2]};
        mBody.mVel -= n * mBody.mVel.Dot(n);
        mInstance->ClearCollisionContact(0);
    }
}

} // namespace qorv
