/*
 * Measures an instance through its top-ranked meshes: a rank is worked out per mesh, the highest
 * one is found, and a shared vertex walk feeds the bounds, support point, reach and vertex list.
 * The walk ranks the meshes afresh on each call, so results follow changes to flags or
 * level-of-detail distances. Moving the origin and scaling the distances instead touch meshes of
 * every rank. The ray-triangle test stands apart and needs no instance.
 */
#include "app/render/InstanceBounds.h"

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>

namespace qorv
{

namespace
{

int32_t MeshDetailRank(const zelkMesh& mesh)
{
    // A mesh that starts at a distance ranks below all others: one that is both collision target
    // and shadow object still gets 4 - 1 - 2 = 1.
    if (mesh.mLodIn != 0.0f)
        return 0;
    int32_t rank = 4;
    if ((mesh.GetFlags() & ZELK_MESH_COLLTARGET) != 0)
        rank -= 1;
    if ((mesh.GetFlags() & ZELK_MESH_SHADOW_ONLY) != 0)
        rank -= 2;
    return rank;
}

// Calls visit with every vertex of the instance's top-ranked meshes.
template <typename Visit> void ForEachTopVertex(const zelkInstance& instance, Visit visit)
{
    // With no meshes top is -1, which no mesh can have, so visit is never called.
    const int32_t top = InstanceTopDetailRank(instance);
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance.GetMesh(m);
        if (mesh == nullptr || MeshDetailRank(*mesh) != top)
            continue;
        mesh->ForEachVertexPosition([&visit](const Vector3& p) { visit(p.x, p.y, p.z); });
    }
}

Vector3 RayCross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Each product is widened to double before it is formed, so the sums lose less to cancellation
// than float would.
double RayDot(const Vector3& a, const Vector3& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

} // namespace

int32_t InstanceTopDetailRank(const zelkInstance& instance)
{
    // Starts below the lowest real rank, 0, so a single distant mesh still counts as the top.
    int32_t top = -1;
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
        if (const zelkMesh* mesh = instance.GetMesh(m))
            top = std::max(top, MeshDetailRank(*mesh));
    return top;
}

std::vector<Vector3> InstanceTopVertices(const zelkInstance& instance)
{
    std::vector<Vector3> vertices;
    ForEachTopVertex(instance, [&vertices](float x, float y, float z) { vertices.push_back({x, y, z}); });
    return vertices;
}

bool ComputeInstanceBounds(const zelkInstance& instance, float smallest[3], float largest[3])
{
    // The inverted start lets the first vertex set both ends; it also overwrites whatever the
    // caller had in the arrays.
    for (int32_t i = 0; i < 3; ++i)
    {
        smallest[i] = FLT_MAX;
        largest[i] = -FLT_MAX;
    }
    bool any = false;
    ForEachTopVertex(instance,
                     [&](float x, float y, float z)
                     {
                         const float c[3] = {x, y, z};
                         for (int32_t i = 0; i < 3; ++i)
                         {
                             smallest[i] = std::min(smallest[i], c[i]);
                             largest[i] = std::max(largest[i], c[i]);
                         }
                         any = true;
                     });
    return any;
}

void MoveInstanceOrigin(zelkInstance& instance, const Vector3& point)
{
    const Vector3 at = instance.GetPosition() + point;
    instance.SetPosition(at.x, at.y, at.z);
    // Meshes of every rank move, since all share the one origin; shifting the top ones alone would
    // displace the others when they are drawn.
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        zelkMesh* mesh = instance.GetMesh(m);
        DIALOG_ASSERT(mesh != 0);
        if (mesh == nullptr)
            continue;
        mesh->ShiftVertices(point.x, point.y, point.z);
        mesh->SetFlags(mesh->GetFlags() & ~uint32_t{ZELK_MESH_COLOURS_CLEAN});
        mesh->ComputeOrientedBox(true);
        mesh->BuildTriangleInfo();
    }
    instance.MarkParentsDirty();
}

void ExtendBoundsWithInstance(const zelkInstance& instance, float smallest[3], float largest[3])
{
    // Local arrays are needed because ComputeInstanceBounds resets its outputs, which would wipe
    // the bounds gathered so far.
    float low[3];
    float high[3];
    if (!ComputeInstanceBounds(instance, low, high))
        return;
    const Vector3 p = instance.GetPosition();
    const float at[3] = {p.x, p.y, p.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        smallest[i] = std::min(smallest[i], low[i] + at[i]);
        largest[i] = std::max(largest[i], high[i] + at[i]);
    }
}

void InstanceSupportPoint(const zelkInstance& instance, const Vector3& direction, Vector3& out)
{
    double best = 0.0;
    ForEachTopVertex(instance,
                     [&](float x, float y, float z)
                     {
                         const double dot = static_cast<double>(x) * direction.x +
                                            static_cast<double>(y) * direction.y +
                                            static_cast<double>(z) * direction.z;
                         // The strict comparison keeps the first of several equally far vertices.
                         if (dot > best)
                         {
                             best = dot;
                             out = {x, y, z};
                         }
                     });
}

double InstanceMaxRadiusSq(const zelkInstance& instance)
{
    // Lies below any square, so an instance without vertices differs from one whose only vertex is
    // at the origin, which gives 0.
    double largest = -DBL_MAX;
    ForEachTopVertex(instance,
                     [&](float x, float y, float z)
                     {
                         const double r = static_cast<double>(x) * x + static_cast<double>(y) * y +
                                          static_cast<double>(z) * z;
                         largest = std::max(largest, r);
                     });
    return largest;
}

void ScaleInstanceLOD(zelkInstance& instance, float factor, bool recursive)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        if (zelkMesh* mesh = instance.GetMesh(m))
        {
            // A near distance of 0 stays 0 under any finite factor, so such a mesh keeps its rank;
            // a factor of 0 would lift distant meshes out of rank 0.
            mesh->mLodIn *= factor;
            mesh->mLodOut *= factor;
        }
    }
    if (!recursive)
        return;
    for (int32_t c = 0; c < instance.GetChildCount(); ++c)
        if (zelkInstance* child = instance.GetChild(c))
            ScaleInstanceLOD(*child, factor, true);
}

// Solves for the hit as v0 + u * e2 + v * e1, with t in lengths of direction; t, u and v are
// written only on a hit. For v0 (0,0,0), v1 (1,0,0), v2 (0,1,0), origin (0.25,0.5,-2) and
// direction (0,0,1), det is 1, t 2, u 0.5 and v 0.25.
bool RayTriangleIntersect(const Vector3& origin, const Vector3& direction, const Vector3& v0, const Vector3& v1,
                          const Vector3& v2, double& t, double& u, double& v, bool cull)
{
    constexpr double kRayEpsilon = 1e-6;
    const Vector3 e1 = v1 - v0;
    const Vector3 e2 = v2 - v0;
    const Vector3 p = RayCross(direction, e1);
    // Equals direction dotted with e1 x e2, so it is positive when the ray runs along that normal
    // and near 0 when edge-on.
    const double det = RayDot(e2, p);
    const Vector3 s = origin - v0;
    const Vector3 q = RayCross(s, e2);
    if (cull)
    {
        if (det < kRayEpsilon)
            return false;
        // With det known to be positive, u and v are tested still multiplied by it, and the
        // division waits for a hit.
        const double up = RayDot(s, p);
        if (up < 0.0 || up > det)
            return false;
        const double vp = RayDot(direction, q);
        if (vp < 0.0 || up + vp > det)
            return false;
        t = RayDot(e1, q) / det;
        u = up / det;
        v = vp / det;
        return true;
    }
    if (det > -kRayEpsilon && det < kRayEpsilon)
        return false;
    // Here det may be negative, so dividing first cancels its sign and one 0 to 1 range serves
    // both faces.
    const double uu = RayDot(s, p) / det;
    if (uu < 0.0 || uu > 1.0)
        return false;
    const double vv = RayDot(direction, q) / det;
    if (vv < 0.0 || uu + vv > 1.0)
        return false;
    t = RayDot(e1, q) / det;
    u = uu;
    v = vv;
    return true;
}

} // namespace qorv
