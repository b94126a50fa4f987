#include "app/slots/CollisionObject.h"

#include "app/player/PlayerFile.h"
#include "app/render/InstanceBounds.h"
#include "app/slots/LooseBody.h"
#include "app/slots/Slot.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorv
{

LooseBody* CollisionObject::Body() const
{
    return IsLooseType(mType) ? static_cast<LooseBody*>(mObject) : nullptr;
}

Vehicle* CollisionObject::Car() const
{
    return mType == COT_VEHICLE ? static_cast<Vehicle*>(mObject) : nullptr;
}

zelkInstance* CollisionObject::Instance() const
{
    if (IsLooseType(mType))
    {
        const LooseBody* body = Body();
        return body != nullptr ? body->mInstance : nullptr;
    }
    if (mType == COT_SCORING || mType == COT_TRACK)
        return static_cast<zelkInstance*>(mObject);
    return nullptr;
}

namespace
{

// The largest distance of any vertex of the instance's meshes from its origin.
float VertexReach(const zelkInstance& instance)
{
    float reachSq = 0.0f;
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh& mesh = *instance.GetMesh(m);
        for (int32_t v = 0; v < mesh.GetVertexCount(); ++v)
        {
            const zelkVertexPosition& p = mesh.GetVertex(v);
            reachSq = std::max(reachSq, p.x * p.x + p.y * p.y + p.z * p.z);
        }
    }
    return std::sqrt(reachSq);
}

} // namespace

void CollisionObject::UpdateBounds()
{
    if (mType == COT_VEHICLE)
    {
        const Vehicle& car = *Car();
        mCentre[0] = car.mPosition.x;
        mCentre[1] = car.mPosition.y;
        mCentre[2] = car.mPosition.z;
        mRadius = car.mBodyRadius;
        return;
    }
    const zelkInstance* instance = Instance();
    if (instance == nullptr)
        return;
    if (instance->IsMoveable())
    {
        const Vector3 p = instance->GetPosition();
        mCentre[0] = p.x;
        mCentre[1] = p.y;
        mCentre[2] = p.z;
        mRadius = VertexReach(*instance);
        return;
    }
    float low[3];
    float high[3];
    if (!ComputeInstanceBounds(*instance, low, high))
        return;
    float reachSq = 0.0f;
    for (int32_t k = 0; k < 3; ++k)
    {
        mCentre[k] = (low[k] + high[k]) / 2.0f;
        reachSq += (high[k] - mCentre[k]) * (high[k] - mCentre[k]);
    }
    mRadius = std::sqrt(reachSq);
}

void CollisionObject::AttachInstance(zelkInstance* instance, bool activating)
{
    DIALOG_ASSERT((instance != 0) && (mType != COT_VEHICLE));
    if (instance == nullptr || mType == COT_VEHICLE)
        return;
    if (!IsLooseType(mType) && mType != COT_SCORING)
    {
        DIALOG_ASSERT(!"Bad type");
        return;
    }
    instance->SetMeshFlag(0, 0);
    if (mType == COT_CONE || mType == COT_POST || mType == COT_SIGN)
        CentreMovableInstance(*instance, mType);
    if (LooseBody* body = Body())
    {
        body->Attach(instance);
        body->Reset();
    }
    UpdateBounds();
    if (!activating)
        gSearchGrid.AddRestingObject(this);
}

bool CollisionObject::Step(float tickTime)
{
    bool active = false;
    switch (mType)
    {
    case COT_CONE:
    case COT_POST:
    case COT_SIGN:
    case COT_WHEEL:
    case COT_SHARD:
        active = Body()->Step(tickTime, false, mCentre);
        break;
    case COT_WING:
    case COT_PART:
        active = Body()->Step(tickTime, gPlrFile.GAMEOPT_simple_debris_collisions.Get() != 0, mCentre);
        break;
    case COT_VEHICLE:
    {
        Vehicle& car = *Car();
        if (car.mSlot != nullptr && (car.mSlot->mSlotFlags & SLOTFLAG_MOVING) != 0)
            car.Update(tickTime);
        car.UpdateGraphicsTransform();
        mCentre[0] = car.mPosition.x;
        mCentre[1] = car.mPosition.y;
        mCentre[2] = car.mPosition.z;
        active = true;
        break;
    }
    case COT_SCORING:
        DIALOG_ASSERT(!"Should not be running dynamics on scoring polys");
        break;
    default:
        DIALOG_ASSERT(!"Invalid collision object type");
        break;
    }
    // A loose object that stops gives its last location.
    if (!active && IsLooseType(mType))
        PostLocation();
    gSearchGrid.AddActiveObject(this);
    return active;
}

void CollisionObject::UpdateDisplay(float now)
{
    if (IsLooseType(mType))
    {
        // A car's piece without a body has never been off its car.
        if (const LooseBody* body = Body())
            body->ShowAt(now);
    }
    else if (mType == COT_VEHICLE)
    {
        Car()->UpdateFrame(now);
        Car()->RefreshSurfaceEffects();
    }
    else
        DIALOG_ASSERT(!"Unexpected collision object");
}

void CollisionObject::Reset()
{
    LooseBody* body = Body();
    if (body == nullptr)
        return;
    const Vector3 p = body->Reset();
    mCentre[0] = p.x;
    mCentre[1] = p.y;
    mCentre[2] = p.z;
    if (mActiveIndex >= 0)
        return; // the manager deactivates it and moves it to the resting lists
    gSearchGrid.RemoveRestingObject(this);
    gSearchGrid.AddRestingObject(this);
}

float CollisionObject::GetMass() const
{
    if (const LooseBody* body = Body())
        return static_cast<float>(body->mBody.mMass);
    if (const Vehicle* car = Car())
        return car->mMass;
    return 0.0f;
}

void CentreMovableInstance(zelkInstance& instance, int32_t type)
{
    DIALOG_ASSERT((&instance != 0) && (instance.IsMoveable()));
    zelkMesh* first = instance.GetMesh(0);
    DIALOG_ASSERT(first != 0);
    if (first == nullptr)
        return;
    float low[3] = {};
    float high[3] = {};
    ComputeInstanceBounds(instance, low, high);
    const Vector3 c{(low[0] + high[0]) / 2.0f, (low[1] + high[1]) / 2.0f, (low[2] + high[2]) / 2.0f};
    Vector3 g;
    const int32_t n = first->GetVertexCount();
    for (int32_t v = 0; v < n; ++v)
        g = g + Vector3{first->GetVertex(v).x, first->GetVertex(v).y, first->GetVertex(v).z};
    if (n > 0)
        g = g * (1.0f / static_cast<float>(n));
    const float u = type == COT_SIGN ? 0.35f : 0.7f;
    const Vector3 o = g * (1.0f - u) + c * u;
    const Vector3 p = instance.GetPosition();
    instance.SetPosition(p.x + o.x, p.y + o.y, p.z + o.z);
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
        instance.GetMesh(m)->ShiftVertices(o.x, o.y, o.z);
    instance.MarkParentsDirty();
}

namespace
{

// The farthest of a mesh's vertices from points near a middle point, found without a pass over
// every vertex. The vertices are taken out of the mesh once and sorted into the eight octants
// around the middle, farthest from it first. A vertex r from the middle lies within
// sqrt(r^2 + 2 r |a| + |d|^2) of a point at offset d from the middle, where a is the part of d
// along the axes on which d points away from the vertex's octant: an octant's scan stops once
// that bound (with room for the rounding of the squared distances) falls short of the farthest
// found, and the octants d points most away from go first. A skipped vertex could not have
// been the farthest: the distance is that of a pass over every vertex.
class FarthestVertex
{
public:
    FarthestVertex(const zelkMesh& mesh, const Vector3& middle) : mMiddle(middle)
    {
        mesh.ForEachVertexPosition(
            [this, &middle](const Vector3& p)
            {
                const double offset[3] = {Offset(p.x, middle.x), Offset(p.y, middle.y), Offset(p.z, middle.z)};
                const int32_t octant =
                    (offset[0] < 0.0 ? 1 : 0) | (offset[1] < 0.0 ? 2 : 0) | (offset[2] < 0.0 ? 4 : 0);
                const double r = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
                mOctants[octant].push_back({p, r});
            });
        for (std::vector<Point>& points : mOctants)
        {
            std::sort(points.begin(), points.end(),
                      [](const Point& a, const Point& b) { return a.fromMiddle > b.fromMiddle; });
            // A vertex repeated for its normals or texture coordinates lies at the same
            // distance: the copies next to each other count once.
            points.erase(std::unique(points.begin(), points.end(),
                                     [](const Point& a, const Point& b)
                                     { return a.at.x == b.at.x && a.at.y == b.at.y && a.at.z == b.at.z; }),
                         points.end());
        }
    }

    // The farthest distance from from. hint, when not null, is a vertex to start from (the
    // farthest from the previous point asked): the nearer the points asked, the sooner the
    // octants' scans stop. It becomes the farthest vertex found. A vertex found at limit or
    // beyond ends the search: the distance returned is then at least limit, though not always
    // the farthest.
    float Reach(const Vector3& from, const Vector3*& hint, float limit) const
    {
        constexpr double kRoundingRoom = 1.0 + 1e-5;
        float farSq = hint != nullptr ? (*hint - from).LengthSquared() : 0.0f;
        if (std::sqrt(farSq) >= limit)
            return std::sqrt(farSq);
        const double d[3] = {Offset(from.x, mMiddle.x), Offset(from.y, mMiddle.y), Offset(from.z, mMiddle.z)};
        const double offsetSq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        double away[8] = {};
        int32_t order[8] = {};
        for (int32_t octant = 0; octant < 8; ++octant)
        {
            double awaySq = 0.0;
            for (int32_t axis = 0; axis < 3; ++axis)
            {
                const bool below = (octant & (1 << axis)) != 0;
                if (below ? d[axis] > 0.0 : d[axis] < 0.0)
                    awaySq += d[axis] * d[axis];
            }
            away[octant] = std::sqrt(awaySq);
            order[octant] = octant;
        }
        std::sort(order, order + 8, [&away](int32_t a, int32_t b) { return away[a] > away[b]; });
        for (const int32_t octant : order)
        {
            for (const Point& p : mOctants[octant])
            {
                const double bound = p.fromMiddle * p.fromMiddle + 2.0 * p.fromMiddle * away[octant] + offsetSq;
                if (bound * kRoundingRoom < farSq)
                    break;
                const float distanceSq = (p.at - from).LengthSquared();
                if (distanceSq > farSq)
                {
                    farSq = distanceSq;
                    hint = &p.at;
                    if (std::sqrt(farSq) >= limit)
                        return std::sqrt(farSq);
                }
            }
        }
        return std::sqrt(farSq);
    }

private:
    struct Point
    {
        Vector3 at;
        double fromMiddle;
    };

    static double Offset(float value, float middle) { return static_cast<double>(value) - middle; }

    Vector3 mMiddle;
    std::vector<Point> mOctants[8];
};

} // namespace

void ComputeStaticSphere(const zelkInstance& instance, float centre[3], float& radius)
{
    DIALOG_ASSERT(!instance.IsMoveable());
    const zelkMesh* mesh = instance.GetMesh(0);
    DIALOG_ASSERT(mesh != 0);
    float low[3] = {};
    float high[3] = {};
    if (mesh == nullptr || !ComputeInstanceBounds(instance, low, high))
        return;
    Vector3 best{(low[0] + high[0]) / 2.0f, (low[1] + high[1]) / 2.0f, (low[2] + high[2]) / 2.0f};
    const Vector3 size{high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    radius = size.Length() / 2.0f;
    // The 125 candidate centres each need their farthest vertex.
    const FarthestVertex farthest(*mesh, best);
    const Vector3* hint = nullptr;
    for (int32_t a = -2; a <= 2; ++a)
        for (int32_t b = -2; b <= 2; ++b)
            for (int32_t c = -2; c <= 2; ++c)
            {
                const Vector3 candidate =
                    best + Vector3{0.02f * a * size.x, 0.02f * b * size.y, 0.02f * c * size.z};
                // A candidate no nearer than the best so far is not taken: its search may stop there.
                const float d = farthest.Reach(candidate, hint, radius);
                if (d < radius)
                {
                    best = candidate;
                    radius = d;
                }
            }
    centre[0] = best.x;
    centre[1] = best.y;
    centre[2] = best.z;
}

} // namespace qorv
