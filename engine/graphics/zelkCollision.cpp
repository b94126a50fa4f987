// The collision points of an instance and the instance-against-instance test: each point's
// segment against the triangles of the other's collision-target meshes, one-sided (from a
// triangle's front to its back), after three rejection stages (mesh spheres, triangle
// spheres, plane side).
#include "engine/graphics/zelkInstance.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkCollisionGrid.h"
#include "engine/graphics/zelkMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

Vector3 CollisionVector(const float v[3])
{
    return {v[0], v[1], v[2]};
}

void StoreCollisionVector(float out[3], const Vector3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The placement that ToWorld applies: a moveable instance's local matrix, then its parents'.
zelkMatrix CollisionWorldMatrix(const zelkInstance& instance)
{
    zelkMatrix own = instance.IsMoveable() ? instance.GetLocal().mMatrix : zelkMatrix::Identity();
    if (instance.GetParent() == nullptr)
        return own;
    zelkMatrix world;
    zelkMath::Multiply(own, CollisionWorldMatrix(*instance.GetParent()), world);
    return world;
}

// A mesh's centre and radius: as fitted when it was loaded, else its vertices' bounds (a mesh
// built in code is not fitted).
void CollisionMeshSphere(const zelkMesh& mesh, Vector3& centre, float& radius)
{
    if (mesh.mRadius > 0.0f)
    {
        centre = mesh.mLocalCentre;
        radius = mesh.mRadius;
        return;
    }
    centre = mesh.GetBoundCentre();
    radius = mesh.GetBoundRadius();
}

// The centre the points' radius is measured from: the first mesh's, or the origin.
Vector3 CollisionLocalCentre(const zelkInstance& instance)
{
    Vector3 centre;
    float radius = 0.0f;
    if (const zelkMesh* mesh = instance.GetMesh(0))
        CollisionMeshSphere(*mesh, centre, radius);
    return centre;
}

// The point projected along the axis onto the plane of the two others: x onto (y, z), y onto
// (z, x), z onto (x, y).
void CollisionProject(const Vector3& p, int32_t axis, float& u, float& v)
{
    switch (axis / 2)
    {
    case 0:
        u = p.y;
        v = p.z;
        break;
    case 1:
        u = p.z;
        v = p.x;
        break;
    default:
        u = p.x;
        v = p.y;
        break;
    }
}

// Whether p, on the triangle's plane, lies inside it or on an edge: along a positive axis
// every edge's cross product is at least 0, along a negative one at most 0.
bool CollisionInside(const Vector3 corner[3], const Vector3& p, int32_t axis)
{
    float pu = 0.0f;
    float pv = 0.0f;
    CollisionProject(p, axis, pu, pv);
    const bool positive = axis % 2 == 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        float au = 0.0f;
        float av = 0.0f;
        float bu = 0.0f;
        float bv = 0.0f;
        CollisionProject(corner[i], axis, au, av);
        CollisionProject(corner[(i + 1) % 3], axis, bu, bv);
        const float cross = (bu - au) * (pv - av) - (bv - av) * (pu - au);
        if (positive ? cross < 0.0f : cross > 0.0f)
            return false;
    }
    return true;
}

// The candidate triangles of a test, kept from one test to the next so that the tests a car
// runs every tick fill one list instead of allocating their own. A test takes the list for its
// run and hands it back as it ends; a test started meanwhile (from a contact's callback) finds
// none and makes its own.
class CandidateList
{
public:
    CandidateList() : mList(std::move(sKept)) {}
    ~CandidateList() { sKept = std::move(mList); }
    CandidateList(const CandidateList&) = delete;
    CandidateList& operator=(const CandidateList&) = delete;

    std::vector<int32_t>& List() { return mList; }

private:
    static thread_local std::vector<int32_t> sKept;
    std::vector<int32_t> mList;
};

thread_local std::vector<int32_t> CandidateList::sKept;

} // namespace

void zelkInstance::CreateCollisionPoints(const float (*segments)[6], int32_t n)
{
    std::unique_ptr<zelkCollisionObject>& collision = Extra().collision;
    collision = std::make_unique<zelkCollisionObject>();
    collision->points.resize(static_cast<size_t>(std::max(n, 0)));
    const Vector3 centre = CollisionLocalCentre(*this);
    for (int32_t i = 0; i < n; ++i)
    {
        zelkCollisionPoint& point = collision->points[static_cast<size_t>(i)];
        if (segments != nullptr)
        {
            std::copy(segments[i], segments[i] + 3, point.start);
            std::copy(segments[i] + 3, segments[i] + 6, point.end);
        }
        collision->radius = std::max({collision->radius, (CollisionVector(point.start) - centre).Length(),
                                      (CollisionVector(point.end) - centre).Length()});
    }
}

int32_t zelkInstance::GetCollisionPointCount() const
{
    const zelkCollisionObject* object = Collision();
    return object != nullptr ? static_cast<int32_t>(object->points.size()) : 0;
}

zelkCollisionPoint* zelkInstance::CheckedCollisionPoint(int32_t n) const
{
    if (Collision() == nullptr)
    {
        ZelkSetLastError(this, -1, "No collision object in instance %s", GetName());
        return nullptr;
    }
    if (n < 0 || n >= GetCollisionPointCount())
    {
        ZelkSetLastError(this, -1, "Invalid collision point index in instance %s", GetName());
        return nullptr;
    }
    return &Collision()->points[static_cast<size_t>(n)];
}

int32_t zelkInstance::SetCollisionPoint(const float segment[6], int32_t n)
{
    zelkCollisionPoint* checked = CheckedCollisionPoint(n);
    if (checked == nullptr)
        return -1;
    zelkCollisionPoint& point = *checked;
    std::copy(segment, segment + 3, point.start);
    std::copy(segment + 3, segment + 6, point.end);
    point.flags |= ZELK_POINT_SET;
    // The radius covers the moved segment too, or the broad test would miss what it reaches.
    const Vector3 centre = CollisionLocalCentre(*this);
    float& radius = Collision()->radius;
    radius = std::max({radius, (CollisionVector(point.start) - centre).Length(),
                       (CollisionVector(point.end) - centre).Length()});
    return 0;
}

int32_t zelkInstance::SetCollisionFan(const Vector3& start, const Vector3* ends, int32_t n)
{
    if (Collision() == nullptr)
    {
        ZelkSetLastError(this, -1, "No collision object in instance %s", GetName());
        return -1;
    }
    if (n < 0 || n > GetCollisionPointCount())
    {
        ZelkSetLastError(this, -1, "Invalid collision point index in instance %s", GetName());
        return -1;
    }
    if (n == 0)
        return 0;
    zelkCollisionObject& object = *Collision();
    const Vector3 centre = CollisionLocalCentre(*this);
    // The root of the largest square is the largest length, to the bit: the radius grows as
    // point by point.
    float farthest = (start - centre).LengthSquared();
    for (int32_t i = 0; i < n; ++i)
    {
        zelkCollisionPoint& point = object.points[static_cast<size_t>(i)];
        const float segment[6] = {start.x, start.y, start.z, ends[i].x, ends[i].y, ends[i].z};
        std::copy(segment, segment + 3, point.start);
        std::copy(segment + 3, segment + 6, point.end);
        point.flags |= ZELK_POINT_SET;
        farthest = std::max(farthest, (CollisionVector(point.end) - centre).LengthSquared());
    }
    object.radius = std::max(object.radius, std::sqrt(farthest));
    return 0;
}

int32_t zelkInstance::GetCollisionContact(int32_t n, zelkCollisionContact& out) const
{
    const zelkCollisionPoint* point = CheckedCollisionPoint(n);
    if (point == nullptr || (point->flags & ZELK_POINT_CONTACT) == 0)
        return 0;
    out = point->contact;
    return 1;
}

int32_t zelkInstance::SetCollisionContact(int32_t n, const zelkCollisionContact& contact)
{
    zelkCollisionPoint* point = CheckedCollisionPoint(n);
    if (point == nullptr)
        return -1;
    point->flags = ZELK_POINT_CONTACT;
    point->contact = contact;
    return 0;
}

bool zelkInstance::HasCollisionContact() const
{
    const zelkCollisionObject* object = Collision();
    return object != nullptr && std::any_of(object->points.begin(), object->points.end(),
                                            [](const zelkCollisionPoint& point)
                                            { return (point.flags & ZELK_POINT_CONTACT) != 0; });
}

void zelkInstance::ClearCollisionContact(int32_t n)
{
    if (Collision() == nullptr)
        return;
    const auto clear = [](zelkCollisionPoint& point)
    {
        point.flags &= ~uint32_t{ZELK_POINT_CONTACT};
        point.contact.mesh = nullptr;
    };
    if (n == kAllPoints)
    {
        for (zelkCollisionPoint& point : Collision()->points)
            clear(point);
    }
    else if (n >= 0 && n < GetCollisionPointCount())
        clear(Collision()->points[static_cast<size_t>(n)]);
}

uint32_t zelkInstance::GetCollisionPointFlags(int32_t n) const
{
    if (n < 0 || n >= GetCollisionPointCount())
        return 0;
    return Collision()->points[static_cast<size_t>(n)].flags;
}

void zelkInstance::SetCollisionPointSkip(int32_t n, uint32_t skipFlags)
{
    if (n < 0 || n >= GetCollisionPointCount())
        return;
    constexpr uint32_t kSkip = ZELK_POINT_DISABLED | ZELK_POINT_SKIPPED;
    uint32_t& flags = Collision()->points[static_cast<size_t>(n)].flags;
    flags = (flags & ~kSkip) | (skipFlags & kSkip);
}

void zelkInstance::TestCollision(zelkInstance* other, int32_t mode)
{
    if (other == nullptr || other == this || Collision() == nullptr)
        return;
    zelkCollisionObject& object = *Collision();
    const zelkMatrix world = CollisionWorldMatrix(*this);
    Vector3 centre;
    zelkMath::TransformPoint(CollisionLocalCentre(*this), centre, world);
    object.hitCount = 0;
    for (zelkCollisionPoint& point : object.points)
    {
        if (point.flags == ZELK_POINT_DISABLED)
        {
            ++object.hitCount;
            continue;
        }
        Vector3 w;
        zelkMath::TransformPoint(CollisionVector(point.start), w, world);
        StoreCollisionVector(point.worldStart, w);
        zelkMath::TransformPoint(CollisionVector(point.end), w, world);
        StoreCollisionVector(point.worldEnd, w);
    }
    if (!other->IsVisible() || object.hitCount >= static_cast<int32_t>(object.points.size()))
        return;
    // A car's segments all start at one point: a triangle whose front that point is not in
    // front of can take no segment, and is dropped before its corners are placed.
    const auto sameStart = [&object](const zelkCollisionPoint& point)
    {
        return std::equal(point.worldStart, point.worldStart + 3, object.points.front().worldStart,
                          [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); });
    };
    const bool oneStart = std::all_of(object.points.begin(), object.points.end(), sameStart);
    const Vector3 commonStart = CollisionVector(object.points.front().worldStart);
    // A static instance's meshes are in scene coordinates unless a parent places it.
    const bool placed = other->IsMoveable() || other->GetParent() != nullptr;
    const zelkMatrix otherWorld = placed ? CollisionWorldMatrix(*other) : zelkMatrix::Identity();
    const auto toWorld = [&](const zelkVertexPosition& v)
    {
        Vector3 out{v.x, v.y, v.z};
        if (placed)
            zelkMath::TransformPoint({v.x, v.y, v.z}, out, otherWorld);
        return out;
    };
    CandidateList kept;
    std::vector<int32_t>& candidates = kept.List();
    for (int32_t m = 0; m < other->GetMeshCount(); ++m)
    {
        const zelkMesh& mesh = *other->GetMesh(m);
        if (!mesh.HasFlag(ZELK_MESH_COLLTARGET))
            continue;
        Vector3 meshCentre;
        float meshRadius = 0.0f;
        CollisionMeshSphere(mesh, meshCentre, meshRadius);
        if (placed)
            zelkMath::TransformPoint(Vector3{meshCentre}, meshCentre, otherWorld);
        const float reach = object.radius + meshRadius;
        if (!(reach * reach > zelkMath::DistanceSquared(centre, meshCentre)) || (mode & 0x1) == 0)
            continue;
        // One triangle's spheres, side and segments; false when a callback replaced the points.
        const auto testTriangle = [&](int32_t k)
        {
            const zelkMeshTriangle& triangle = mesh.mTriangles[static_cast<size_t>(k)];
            Vector3 centroid = triangle.centroid;
            if (placed)
                zelkMath::TransformPoint(triangle.centroid, centroid, otherWorld);
            const float near = object.radius + triangle.radius;
            if (zelkMath::DistanceSquared(centroid, centre) > near * near)
                return true;
            zelkPlane plane;
            mesh.GetTrianglePlane(k, plane);
            Vector3 n{plane.a, plane.b, plane.c};
            // A degenerate triangle has no side to cross.
            if (!(n.LengthSquared() > 0.0f))
                return true;
            if (placed)
                zelkMath::RotateVector({plane.a, plane.b, plane.c}, n, otherWorld);
            zelkVertexPosition va;
            zelkVertexPosition vb;
            zelkVertexPosition vc;
            mesh.GetTriangleVertices(k, va, vb, vc);
            const Vector3 first = toWorld(va);
            const float d = Vector3::Dot(n, first);
            if (oneStart && !(Vector3::Dot(n, commonStart) > d))
                return true;
            const Vector3 corner[3] = {first, toWorld(vb), toWorld(vc)};
            const int32_t axis = placed ? ZelkDominantAxis(n) : triangle.axis;
            for (size_t i = 0; i < object.points.size(); ++i)
            {
                zelkCollisionPoint& point = object.points[i];
                if ((point.flags & (ZELK_POINT_DISABLED | ZELK_POINT_SKIPPED)) != 0)
                    continue;
                const Vector3 ws = CollisionVector(point.worldStart);
                const Vector3 we = CollisionVector(point.worldEnd);
                const float s = Vector3::Dot(n, ws);
                const float e = Vector3::Dot(n, we);
                if (!(s > d && e < d))
                    continue;
                const float t = std::fabs(e - s) < 1e-9f ? 0.0f : (d - s) / (e - s);
                const Vector3 at = ws + (we - ws) * t;
                if (!CollisionInside(corner, at, axis))
                    continue;
                point.flags = ZELK_POINT_CONTACT;
                zelkCollisionContact& contact = point.contact;
                contact = zelkCollisionContact{};
                contact.instance = this;
                contact.other = other;
                contact.mesh = &mesh;
                contact.material = mesh.GetTriangleMaterial(k);
                contact.point = static_cast<int32_t>(i);
                contact.triangle = k;
                StoreCollisionVector(contact.normal, n);
                StoreCollisionVector(contact.position, at);
                contact.distance = (we - at).Length();
                ++object.hitCount;
                DispatchContact(contact);
                // A callback that replaced the points ends the test.
                if (Collision() != &object)
                    return false;
            }
            return true;
        };
        // A mesh in scene coordinates is tested only on the triangles its grid finds near the
        // points' sphere; the sphere test above still decides each of them.
        if (!placed && mesh.GetTriangleCount() >= zelkCollisionGrid::kMinTriangles)
        {
            if (mesh.mCollisionGrid == nullptr || !mesh.mCollisionGrid->Matches(mesh))
                mesh.mCollisionGrid = std::make_unique<zelkCollisionGrid>(mesh);
            if (mesh.mCollisionGrid->Candidates(centre, object.radius, candidates))
            {
                for (const int32_t k : candidates)
                    if (!testTriangle(k))
                        return;
                continue;
            }
        }
        for (int32_t k = 0; k < mesh.GetTriangleCount(); ++k)
            if (!testTriangle(k))
                return;
    }
}

void zelkInstance::DispatchContact(const zelkCollisionContact& contact)
{
    // The callbacks get a copy: one may clear or replace the point that holds the record.
    zelkCollisionContact report = contact;
    ZelkDispatchContact(&report);
}
