#include "app/render/Deformable.h"

#include "app/render/VehGraphics.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// A triangle corner this close to a vertex (squared, m^2) is the vertex.
constexpr float kCornerMatchSq = 2.5e-05f;
constexpr float kCornerSlack = 0.005f;
// An impact reaches this much farther than its speed.
constexpr float kImpactReach = 0.12f;
constexpr float kReachSlack = 0.001f;
// A repair leaves dents of at most this depth.
constexpr float kRepairDepth = 0.075f;
constexpr uint32_t kDentGrey = 0xA0A0A0u;
constexpr float kNoKey = 1.7014117e38f;
// A section's vertices are banded by rest z this deep, in at most this many bands.
constexpr float kBandDepth = 0.04f;
constexpr float kMaxBands = 4096.0f;

Vector3 LivePosition(const uint8_t* v)
{
    float p[3];
    std::memcpy(p, v, sizeof p);
    return {p[0], p[1], p[2]};
}

void PutLiveVector(uint8_t* v, size_t offset, const Vector3& value)
{
    const float p[3] = {value.x, value.y, value.z};
    std::memcpy(v + offset, p, sizeof p);
}

// A corner's position copied with the 4 bytes after it (the vertex's normal follows) in one
// 16-byte move, so that reading it back as a vector waits for no part-written store.
struct alignas(16) CornerCopy
{
    Vector3 position;
    float next = 0.0f;
};
static_assert(sizeof(CornerCopy) == 16);

// The face's unit normal from its corners' current positions.
Vector3 FaceNormal(const DeformFace& face)
{
    CornerCopy corner[3];
    for (int32_t k = 0; k < 3; ++k)
        if (face.corner[k] != nullptr)
            std::memcpy(static_cast<void*>(&corner[k]), face.corner[k], sizeof(CornerCopy));
    Vector3 normal;
    TriangleNormal(corner[0].position, corner[1].position, corner[2].position, normal);
    return normal;
}

// Pulls v back along its displacement from rest to at most limitSq away.
Vector3 WithinLimit(const Vector3& v, const Vector3& rest, float limitSq)
{
    const Vector3 d = v - rest;
    const float d2 = d.LengthSquared();
    if (d2 <= limitSq)
        return v;
    return rest + d * (std::sqrt(limitSq) / std::sqrt(d2));
}

// The band of rest z, clamped to the table's bands (a z that is not a number: the first).
size_t BandOf(const DeformMesh& table, float z)
{
    const float band = std::floor((z - table.bandZ0) / table.bandWidth);
    const size_t last = table.bandStart.size() - 2;
    if (!(band > 0.0f))
        return 0;
    return band >= static_cast<float>(last) ? last : static_cast<size_t>(band);
}

// Orders the vertices by band, then by x (one that is not a number last), and marks where
// each band starts.
void SortIntoBands(DeformMesh& table)
{
    float low = 0.0f;
    float high = 0.0f;
    bool any = false;
    for (const DeformVertex& vertex : table.vertices)
        if (std::isfinite(vertex.rest.z))
        {
            low = any ? std::min(low, vertex.rest.z) : vertex.rest.z;
            high = any ? std::max(high, vertex.rest.z) : vertex.rest.z;
            any = true;
        }
    // A span too wide for a float keeps every vertex in one band.
    const float span = std::isfinite(high - low) ? high - low : 0.0f;
    table.bandZ0 = low;
    table.bandWidth = std::max(kBandDepth, span / (kMaxBands - 1.0f));
    table.bandStart.assign(static_cast<size_t>(std::floor(span / table.bandWidth)) + 2, 0);
    const auto xKey = [](const DeformVertex& v) { return std::isnan(v.rest.x) ? kNoKey : v.rest.x; };
    std::stable_sort(table.vertices.begin(), table.vertices.end(),
                     [&](const DeformVertex& a, const DeformVertex& b)
                     {
                         const size_t bandA = BandOf(table, a.rest.z);
                         const size_t bandB = BandOf(table, b.rest.z);
                         return bandA < bandB || (bandA == bandB && xKey(a) < xKey(b));
                     });
    table.restAt.resize(table.vertices.size());
    for (size_t j = 0; j < table.vertices.size(); ++j)
    {
        table.restAt[j] = table.vertices[j].rest;
        ++table.bandStart[BandOf(table, table.vertices[j].rest.z) + 1];
    }
    for (size_t b = 1; b < table.bandStart.size(); ++b)
        table.bandStart[b] += table.bandStart[b - 1];
}

// Visits the index of every vertex resting with x within reachX of x and z from zLow to
// zHigh, band by band.
template <class Visit>
void ForEachInWindow(const DeformMesh& table, float x, float reachX, float zLow, float zHigh, Visit&& visit)
{
    if (table.bandStart.size() < 2)
        return;
    const Vector3* rest = table.restAt.data();
    const auto byX = [](const Vector3& v, float value) { return v.x < value; };
    const float xEnd = x + reachX;
    for (size_t b = BandOf(table, zLow), last = BandOf(table, zHigh); b <= last; ++b)
    {
        const Vector3* end = rest + table.bandStart[b + 1];
        for (const Vector3* v = std::lower_bound(rest + table.bandStart[b], end, x - reachX, byX);
             v != end && v->x <= xEnd; ++v)
            if (v->z >= zLow && v->z <= zHigh)
                visit(static_cast<size_t>(v - rest));
    }
}

// The face joins the vertex's list unless one of the same normal is listed or it is full;
// the faces' normals are their rest ones while the tables are built.
void AddAdjacent(DeformVertex& vertex, const std::vector<DeformFace>& faces, int32_t face)
{
    int32_t n = 0;
    for (; n < DeformVertex::kMaxAdjacent && vertex.adjacent[n] >= 0; ++n)
        if (!faces[static_cast<size_t>(vertex.adjacent[n])].normal.NotEqual(faces[static_cast<size_t>(face)].normal))
            return;
    if (n < DeformVertex::kMaxAdjacent)
        vertex.adjacent[n] = face;
}

void FindAdjacent(DeformMesh& table)
{
    const zelkMesh& mesh = *table.mesh;
    std::vector<DeformVertex>& vertices = table.vertices;
    table.faces.clear();
    for (int32_t t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        const zelkMeshTriangle& triangle = *mesh.GetTriangle(t);
        const Vector3 corner[3] = {TriangleVertex(mesh, triangle, 0), TriangleVertex(mesh, triangle, 1),
                                   TriangleVertex(mesh, triangle, 2)};
        const float zLow = std::min({corner[0].z, corner[1].z, corner[2].z}) - kCornerSlack;
        const float zHigh = std::max({corner[0].z, corner[1].z, corner[2].z}) + kCornerSlack;
        Vector3 normal;
        TriangleNormal(corner[0], corner[1], corner[2], normal);
        // The triangle becomes a face of the table when its first vertex takes it.
        int32_t face = -1;
        ForEachInWindow(table, triangle.centroid.x, triangle.radius + kCornerSlack, zLow, zHigh, [&](size_t j) {
            DeformVertex& vertex = vertices[j];
            const bool corner0 = (corner[0] - vertex.rest).LengthSquared() < kCornerMatchSq;
            const bool anyCorner = corner0 || (corner[1] - vertex.rest).LengthSquared() < kCornerMatchSq ||
                                   (corner[2] - vertex.rest).LengthSquared() < kCornerMatchSq;
            if (!anyCorner || !(Vector3::Dot(normal, vertex.rest) > 0.0f))
                return;
            if (face < 0)
            {
                DeformFace& added = table.faces.emplace_back();
                for (int32_t k = 0; k < 3; ++k)
                    added.corner[k] = TriangleVertexBytes(mesh, triangle, k);
                added.normal = normal;
                face = static_cast<int32_t>(table.faces.size() - 1);
            }
            AddAdjacent(vertex, table.faces, face);
        });
    }
}

// Numbers the faces in the order the vertices first list them, so that a walk over the
// vertices in their order meets their faces nearly in memory order too.
void OrderFaces(DeformMesh& table)
{
    std::vector<int32_t> renumber(table.faces.size(), -1);
    std::vector<DeformFace> ordered;
    ordered.reserve(table.faces.size());
    for (DeformVertex& vertex : table.vertices)
        for (int32_t& face : vertex.adjacent)
        {
            if (face < 0)
                break;
            int32_t& to = renumber[static_cast<size_t>(face)];
            if (to < 0)
            {
                to = static_cast<int32_t>(ordered.size());
                ordered.push_back(table.faces[static_cast<size_t>(face)]);
            }
            face = to;
        }
    table.faces = std::move(ordered);
}

void Touch(DeformMesh& table, size_t index)
{
    table.touched[index >> 6] |= uint64_t{1} << (index & 63);
}

// Visits the index of every touched vertex in the vertices' order; a visit that returns false
// takes the vertex out of the touched set.
template <class Visit>
void ForEachTouched(DeformMesh& table, Visit&& visit)
{
    for (size_t w = 0; w < table.touched.size(); ++w)
    {
        uint64_t bits = table.touched[w];
        uint64_t kept = bits;
        while (bits != 0)
        {
            const int32_t bit = std::countr_zero(bits);
            bits &= bits - 1;
            if (!visit(w * 64 + static_cast<size_t>(bit)))
                kept &= ~(uint64_t{1} << bit);
        }
        table.touched[w] = kept;
    }
}

// A moved vertex turns grey with its alpha and takes the normal of its faces; one back at rest
// takes its rest normal and colour again.
void ShowDent(DeformMesh& table, DeformVertex& vertex, bool moved)
{
    vertex.shownMoved = moved ? 1 : 0;
    uint32_t colour = vertex.restColour;
    Vector3 normal = vertex.restNormal;
    if (moved)
    {
        colour = (vertex.restColour & 0xFF000000u) | kDentGrey;
        Vector3 sum;
        for (const int32_t index : vertex.adjacent)
        {
            if (index < 0)
                break;
            DeformFace& face = table.faces[static_cast<size_t>(index)];
            if (face.stamp != table.stamp)
            {
                face.normal = FaceNormal(face);
                face.stamp = table.stamp;
            }
            sum = sum + face.normal;
        }
        if (!sum.IsZero())
            normal = sum * (1.0F / std::sqrt(sum.LengthSquared()));
        else
        {
            float shown[3];
            std::memcpy(shown, vertex.live + 12, sizeof shown);
            normal = {shown[0], shown[1], shown[2]};
        }
    }
    PutLiveVector(vertex.live, 12, normal);
    std::memcpy(vertex.live + ZELK_VERTEX_DIFFUSE, &colour, 4);
}

} // namespace

bool DeformAction::IsSound() const
{
    const float values[] = {time,       point.x,    point.y,    point.z,  velocity.x,
                            velocity.y, velocity.z, magnitude};
    if (kind != kImpact && kind != kRepair && kind != kReset)
        return false;
    return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

bool DeformAction::SameAs(const DeformAction& other) const
{
    return kind == other.kind && time == other.time && !point.NotEqual(other.point) &&
           !velocity.NotEqual(other.velocity) && magnitude == other.magnitude;
}

void Deformable::Setup(const DamageRules& rules, const VehPart& part)
{
    Release();
    mPart = &part;
    DIALOG_ASSERT(part.ins != 0);
    if (part.ins == nullptr)
        return;
    mInstance = part.ins;
    mOffset = part.detachable != 0 ? part.pos : Vector3{};
    mRules = rules;
    mTablesPending = true;
}

void Deformable::NeedTables()
{
    if (!mTablesPending)
        return;
    mTablesPending = false;
    // Until its first action nothing has moved the section's vertices: the meshes still hold
    // the rest pose the tables are made from.
    zelkInstance* ins = mInstance;
    const Vector3& offset = mOffset;
    const DamageRules& rules = mRules;
    mMeshes.resize(static_cast<size_t>(std::max(ins->GetMeshCount(), 0)));
    for (size_t m = 0; m < mMeshes.size(); ++m)
    {
        zelkMesh* libMesh = ins->GetMesh(static_cast<int32_t>(m));
        DIALOG_ASSERT(libMesh != 0);
        DeformMesh& table = mMeshes[m];
        table.mesh = libMesh;
        if (libMesh == nullptr)
            continue;
        table.vertices.resize(static_cast<size_t>(libMesh->GetVertexCount()));
        for (size_t j = 0; j < table.vertices.size(); ++j)
        {
            DeformVertex& vertex = table.vertices[j];
            vertex.live = libMesh->GetVertexBytes(static_cast<int32_t>(j));
            DIALOG_ASSERT(vertex.live != 0);
            vertex.rest = LivePosition(vertex.live);
            float normal[3];
            std::memcpy(normal, vertex.live + 12, sizeof normal);
            vertex.restNormal = {normal[0], normal[1], normal[2]};
            std::memcpy(&vertex.restColour, vertex.live + ZELK_VERTEX_DIFFUSE, 4);
            vertex.limitSq = rules.defaultLimitSq;
            for (const RestrictionSphere& sphere : rules.restrictions)
                if ((sphere.centre - offset - vertex.rest).LengthSquared() < sphere.radiusSq &&
                    sphere.limitSq < vertex.limitSq)
                    vertex.limitSq = sphere.limitSq;
        }
        SortIntoBands(table);
        FindAdjacent(table);
        OrderFaces(table);
        table.touched.assign((table.vertices.size() + 63) / 64, 0);
    }
    mHasRestBounds = false;
    bool finite = true;
    for (const DeformMesh& table : mMeshes)
        for (const Vector3& rest : table.restAt)
        {
            finite = finite && std::isfinite(rest.x) && std::isfinite(rest.y) && std::isfinite(rest.z);
            if (!mHasRestBounds)
                mRestLow = mRestHigh = rest;
            mHasRestBounds = true;
            mRestLow =
                Vector3{std::min(mRestLow.x, rest.x), std::min(mRestLow.y, rest.y), std::min(mRestLow.z, rest.z)};
            mRestHigh =
                Vector3{std::max(mRestHigh.x, rest.x), std::max(mRestHigh.y, rest.y), std::max(mRestHigh.z, rest.z)};
        }
    mHasRestBounds = mHasRestBounds && finite;
    SummariseShifts();
    // Each zone lists the vertices that a dent within their limit can bring into it.
    for (const ForceFieldSphere& field : rules.forceFields)
    {
        ForceFieldSphere& zone = mZones.emplace_back();
        zone.centre = field.centre - offset;
        zone.radiusSq = field.radiusSq;
        const float radius = std::sqrt(field.radiusSq);
        for (DeformMesh& table : mMeshes)
            for (DeformVertex& vertex : table.vertices)
            {
                const float reach = std::sqrt(vertex.limitSq) + radius;
                if ((vertex.rest - zone.centre).LengthSquared() < reach * reach)
                    zone.vertices.push_back(&vertex);
            }
    }
}

void Deformable::Release()
{
    mHasRestBounds = false;
    mShiftBound = 0.0f;
    mShiftsKept = true;
    mMeshes.clear();
    mZones.clear();
    mPart = nullptr;
    mInstance = nullptr;
    mRules = {};
    mTablesPending = false;
    mNumActions = 0;
    mTime = 0.0f;
}

void Deformable::ToRest()
{
    for (DeformMesh& table : mMeshes)
    {
        ForEachTouched(table, [&](size_t index) {
            DeformVertex& vertex = table.vertices[index];
            if (vertex.displaced != 0)
            {
                PutLiveVector(vertex.live, 0, vertex.rest);
                vertex.displaced = 0;
            }
            return true;
        });
        table.maxShift = 0.0f;
    }
    SummariseShifts();
}

void Deformable::SummariseShifts()
{
    // Within these limits a square neither underflows nor overflows, and the rounded root of
    // a float's rounded square is the float.
    constexpr float kSmallestKept = 0x1p-60f;
    constexpr float kLargestKept = 0x1p60f;
    mShiftBound = 0.0f;
    mShiftsKept = true;
    for (const DeformMesh& table : mMeshes)
    {
        const float shift = table.maxShift;
        mShiftsKept = mShiftsKept && (shift == 0.0f || (shift >= kSmallestKept && shift <= kLargestKept));
        mShiftBound = std::max(mShiftBound, shift);
    }
}

bool Deformable::ReachesNoVertex(const Vector3& point, float range) const
{
    if (!mHasRestBounds || !mShiftsKept)
        return false;
    // In doubles, with a margin far beyond the float rounding of the tables' window and of
    // their distance test; a point or range that is not finite compares false throughout.
    const double reach = (static_cast<double>(range) + mShiftBound + kReachSlack) * 1.0001 + 1e-3;
    const auto apart = [reach](float p, float low, float high)
    { return static_cast<double>(low) - p > reach || static_cast<double>(p) - high > reach; };
    return apart(point.x, mRestLow.x, mRestHigh.x) || apart(point.y, mRestLow.y, mRestHigh.y) ||
           apart(point.z, mRestLow.z, mRestHigh.z);
}

void Deformable::ApplyImpact(const DeformAction& action)
{
    // A damage record's impact of no size (or not a number) moves nothing.
    const float range = action.magnitude + kImpactReach;
    if (!(range > 0.0f))
        return;
    const float rangeSq = range * range;
    // Most impacts of a race land where the section has no vertex: its tables are not read.
    if (!ReachesNoVertex(action.point, range))
    {
        for (DeformMesh& table : mMeshes)
        {
            // A vertex is never farther than maxShift from rest, so only those resting within
            // range + maxShift of the point can be reached (with a millimetre for rounding).
            const float reach = range + table.maxShift + kReachSlack;
            float shiftSq = table.maxShift * table.maxShift;
            const Vector3& point = action.point;
            ForEachInWindow(table, point.x, reach, point.z - reach, point.z + reach, [&](size_t j) {
                if (std::fabs(table.restAt[j].y - point.y) > reach)
                    return;
                DeformVertex& vertex = table.vertices[j];
                // A vertex not displaced since it was last put back is at rest: its live position
                // need not be read.
                const Vector3 v = vertex.displaced != 0 ? LivePosition(vertex.live) : vertex.rest;
                const float d2 = (v - action.point).LengthSquared();
                if (d2 >= rangeSq)
                    return;
                const Vector3 moved = v + action.velocity * (1.0f - std::sqrt(d2) / range);
                const Vector3 kept = WithinLimit(moved, vertex.rest, vertex.limitSq);
                PutLiveVector(vertex.live, 0, kept);
                vertex.displaced = 1;
                Touch(table, j);
                shiftSq = std::max(shiftSq, (kept - vertex.rest).LengthSquared());
            });
            table.maxShift = std::sqrt(shiftSq);
        }
        SummariseShifts();
    }
    for (const ForceFieldSphere& zone : mZones)
        for (const DeformVertex* vertex : zone.vertices)
        {
            if (vertex->displaced == 0)
                continue;
            const Vector3 v = LivePosition(vertex->live);
            const float inside = (v - zone.centre).LengthSquared();
            if (!vertex->rest.NotEqual(v) || !(inside > 0.0f && inside < zone.radiusSq))
                continue;
            const Vector3 d = v - vertex->rest;
            const Vector3 q = vertex->rest - zone.centre;
            const float a = d.LengthSquared();
            const float b = Vector3::Dot(q, d);
            const float r2 = std::min(zone.radiusSq, q.LengthSquared());
            const float discriminant = b * b - a * (q.LengthSquared() - r2);
            if (a == 0.0f || discriminant < 0.0f)
                continue;
            const float root = std::sqrt(discriminant);
            const float s1 = (-b + root) / a;
            const float s2 = (-b - root) / a;
            const float s = std::fabs(s1) <= std::fabs(s2) ? s1 : s2;
            PutLiveVector(vertex->live, 0, vertex->rest + d * s);
        }
}

void Deformable::ApplyRepair()
{
    for (DeformMesh& table : mMeshes)
    {
        ForEachTouched(table, [&](size_t index) {
            DeformVertex& vertex = table.vertices[index];
            if (vertex.displaced != 0)
                PutLiveVector(vertex.live, 0,
                              WithinLimit(LivePosition(vertex.live), vertex.rest, kRepairDepth * kRepairDepth));
            return true;
        });
        table.maxShift = std::min(table.maxShift, kRepairDepth);
    }
    SummariseShifts();
}

void Deformable::Finish()
{
    for (DeformMesh& table : mMeshes)
    {
        if (table.mesh == nullptr)
            continue;
        table.mesh->SetFlags(table.mesh->GetFlags() & ~uint32_t{ZELK_MESH_COLOURS_CLEAN});
        if (++table.stamp == 0)
        {
            for (DeformFace& face : table.faces)
                face.stamp = 0;
            table.stamp = 1;
        }
        ForEachTouched(table, [&](size_t index) {
            DeformVertex& vertex = table.vertices[index];
            const bool moved = vertex.displaced != 0 && LivePosition(vertex.live).NotEqual(vertex.rest);
            if (moved || vertex.shownMoved != 0)
                ShowDent(table, vertex, moved);
            // A vertex back at rest that shows no dent leaves the set until an impact moves
            // it again.
            return vertex.displaced != 0 || vertex.shownMoved != 0;
        });
    }
}

void Deformable::Rebuild(float t, int32_t first)
{
    if (mNumActions > 0)
        NeedTables();
    bool changed = false;
    if (mTime <= t)
    {
        if (first == -1)
        {
            first = 0;
            while (first < mNumActions && mActions[first].time <= mTime)
                ++first;
        }
    }
    else
    {
        bool between = false;
        for (int32_t i = 0; i < mNumActions; ++i)
            between = between || (mActions[i].time > t && mActions[i].time <= mTime);
        if (!between)
        {
            // Nothing to undo: only the clock goes back. An action just inserted at or
            // before t is still applied.
            mTime = t;
            if (first == -1)
                return;
        }
        else
        {
            ToRest();
            first = 0;
            changed = true;
        }
    }
    mTime = t;
    for (int32_t i = std::max(first, 0); i < mNumActions && mActions[i].time <= t; ++i)
    {
        const DeformAction& action = mActions[i];
        if (action.kind == DeformAction::kImpact)
            ApplyImpact(action);
        else if (action.kind == DeformAction::kRepair)
            ApplyRepair();
        else if (action.kind == DeformAction::kReset)
            ToRest();
        changed = true;
    }
    if (changed)
        Finish();
}

DeformAction* Deformable::Actions()
{
    if (mActions == nullptr)
        mActions = std::make_unique<DeformAction[]>(MAX_ACTIONS);
    return mActions.get();
}

void Deformable::Restore(const DeformHistory& saved, float now)
{
    mNumActions = 0;
    const int32_t count = std::clamp(saved.count, 0, MAX_ACTIONS);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!saved.actions[i].IsSound())
            continue;
        DeformAction* actions = Actions();
        actions[mNumActions] = saved.actions[i];
        actions[mNumActions].time = now;
        ++mNumActions;
    }
    // The restored actions replace whatever the section showed.
    ToRest();
    mTime = now - 1.0f;
    Rebuild(now, -1);
    Finish();
}

void Deformable::Store(DeformHistory& out) const
{
    out.count = mNumActions;
    for (int32_t i = 0; i < MAX_ACTIONS; ++i)
        out.actions[i] = mActions != nullptr ? mActions[i] : DeformAction{};
}

void Deformable::AddAction(const DeformAction& action)
{
    for (int32_t i = 0; i < mNumActions; ++i)
        if (mActions[i].SameAs(action))
        {
            Rebuild(action.time, -1);
            return;
        }
    if (mNumActions >= MAX_ACTIONS)
    {
        // The weakest impact goes, unless a repair or reset that changes nothing is there.
        int32_t lowestIndex = -1;
        float lowest = 0.0f;
        for (int32_t i = 0; i < mNumActions; ++i)
        {
            const DeformAction& a = mActions[i];
            const bool afterRepairOrReset =
                i > 0 && (mActions[i - 1].kind == DeformAction::kRepair || mActions[i - 1].kind == DeformAction::kReset);
            float key = kNoKey;
            if (a.kind == DeformAction::kImpact)
                key = a.magnitude;
            else if (a.kind == DeformAction::kRepair)
                key = afterRepairOrReset ? -1.0f : kNoKey;
            else if (a.kind == DeformAction::kReset)
                key = i == 0 || mActions[i - 1].kind == DeformAction::kReset ? -1.0f : kNoKey;
            if (lowestIndex < 0 || key < lowest)
            {
                lowestIndex = i;
                lowest = key;
            }
        }
        DIALOG_ASSERT(lowestIndex >= 0);
        if (lowestIndex >= 0)
        {
            for (int32_t i = lowestIndex; i + 1 < mNumActions; ++i)
                mActions[i] = mActions[i + 1];
            --mNumActions;
        }
    }
    DIALOG_ASSERT(mNumActions < MAX_ACTIONS);
    if (mNumActions >= MAX_ACTIONS)
        return;
    DeformAction* actions = Actions();
    int32_t at = 0;
    while (at < mNumActions && actions[at].time <= action.time)
        ++at;
    for (int32_t i = mNumActions; i > at; --i)
        actions[i] = actions[i - 1];
    actions[at] = action;
    ++mNumActions;
    Rebuild(action.time, at);
}

void Deformable::AddImpact(float time, const Vector3& point, const Vector3& velocity)
{
    DeformAction action;
    action.kind = DeformAction::kImpact;
    action.time = time;
    action.point = mPart != nullptr && mPart->detachable != 0 ? point - mPart->pos : point;
    action.velocity = velocity;
    action.magnitude = velocity.Length();
    if (action.magnitude > 0.0f)
        AddAction(action);
}

} // namespace qorv
