// The instance-against-instance test: the collision points (segments) of one instance against
// the triangles of the other's collidable meshes.
#include "engine/graphics/zelkInstance.h"

#include <cmath>

namespace
{

Vector3 ToVector(const zelkVertexPosition& v)
{
    return {v.x, v.y, v.z};
}

// Where the segment from s to e meets the triangle: the share t (0..1) of the segment, or
// false. Both faces count.
bool SegmentHitsTriangle(const Vector3& s, const Vector3& e, const Vector3& a, const Vector3& b,
                         const Vector3& c, float& t)
{
    const Vector3 d = e - s;
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 p = Vector3::Cross(d, ac);
    const float det = Vector3::Dot(ab, p);
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const Vector3 q = s - a;
    const float u = Vector3::Dot(q, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3 r = Vector3::Cross(q, ab);
    const float v = Vector3::Dot(d, r) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = Vector3::Dot(ac, r) * inv;
    return t >= 0.0f && t <= 1.0f;
}

} // namespace

int32_t zelkInstance::TestCollision(const zelkInstance* instance, const zelkInstance* other, int32_t)
{
    if (instance == nullptr || other == nullptr || instance == other)
        return 0;
    int32_t found = 0;
    for (zelkCollisionPoint& point : instance->mPoints)
    {
        if (!point.test)
            continue;
        const Vector3 s = instance->ToWorld({point.segment[0], point.segment[1], point.segment[2]});
        const Vector3 e = instance->ToWorld({point.segment[3], point.segment[4], point.segment[5]});
        bool hit = false;
        for (int32_t m = 0; m < other->GetMeshCount(); ++m)
        {
            const zelkMesh& mesh = *other->GetMesh(m);
            if (!mesh.HasFlag(ZELK_MESH_COLLTARGET))
                continue;
            for (int32_t k = 0; k < mesh.GetTriangleCount(); ++k)
            {
                zelkVertexPosition va, vb, vc;
                mesh.GetTriangleVertices(k, va, vb, vc);
                const Vector3 a = other->ToWorld(ToVector(va));
                const Vector3 b = other->ToWorld(ToVector(vb));
                const Vector3 c = other->ToWorld(ToVector(vc));
                float t = 0.0f;
                if (!SegmentHitsTriangle(s, e, a, b, c, t))
                    continue;
                if (point.hasContact && t >= point.contact.distance)
                    continue;
                Vector3 n = Vector3::Cross(b - a, c - a);
                n.Normalize();
                // The normal faces the segment's start: away from the other's surface, towards
                // the tested instance.
                if (Vector3::Dot(n, s - a) < 0.0f)
                    n = n * -1.0f;
                const Vector3 at = s + (e - s) * t;
                zelkCollisionContact& contact = point.contact;
                contact.instance = other;
                contact.material = mesh.GetTriangleMaterial(k);
                contact.mesh = &mesh;
                contact.triangle = k;
                contact.normal[0] = n.x;
                contact.normal[1] = n.y;
                contact.normal[2] = n.z;
                contact.position[0] = at.x;
                contact.position[1] = at.y;
                contact.position[2] = at.z;
                contact.distance = t;
                point.hasContact = true;
                hit = true;
            }
        }
        found += hit ? 1 : 0;
    }
    return found;
}
