#include "app/render/ReflectionStrips.h"

#include "app/core/Trace.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkMesh.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace qorv
{

namespace
{

// A vertex not reached yet carries no number in its u.
constexpr float kUnreached = std::numeric_limits<float>::quiet_NaN();
constexpr float kStripScale = 0.1f;
// Cross-sections closer than this along the road are taken as one.
constexpr float kSegmentTolerance = 1.0e-6f;

// The pair after the first texture set; in 88-byte vertices the later one.
constexpr int32_t kStripPair64 = ZELK_VERTEX_UV0_64 + 8;
constexpr int32_t kStripPair88 = ZELK_VERTEX_UV0_88 + 8;

// The signed distance of (x, z) ahead of w's cross-section line (through the centre along the
// lateral vector), in the x-z plane: the line's normal is the lateral vector turned a quarter,
// pointing towards the next waypoint.
float AheadOf(const Waypoint& w, float x, float z, const Vector3& towardsNext)
{
    float nx = -w.mPerp.z;
    float nz = w.mPerp.x;
    if (nx * towardsNext.x + nz * towardsNext.z < 0.0f)
    {
        nx = -nx;
        nz = -nz;
    }
    const float length = std::sqrt(nx * nx + nz * nz);
    if (!(length > kSegmentTolerance))
        return 0.0f;
    return ((x - w.mPos.x) * nx + (z - w.mPos.z) * nz) / length;
}

// How far (x, z) lies from w's dry line along its lateral vector, over the road on that side.
float AcrossAt(const Waypoint& w, float x, float z)
{
    const float lateral = (x - w.mPos.x) * w.mPerp.x + (z - w.mPos.z) * w.mPerp.z;
    const float offset = lateral - w.mPathLatDry;
    const float room = offset < 0.0f ? w.mWidth[0] + w.mPathLatDry : w.mWidth[1] - w.mPathLatDry;
    return room > kSegmentTolerance ? offset / room : 0.0f;
}

void Store(uint8_t* vertex, int32_t offset, StripPair pair)
{
    std::memcpy(vertex + offset, &pair.u, sizeof(float));
    std::memcpy(vertex + offset + 4, &pair.v, sizeof(float));
}

float StoredU(const uint8_t* vertex, int32_t offset)
{
    float u = 0.0f;
    std::memcpy(&u, vertex + offset, sizeof(float));
    return u;
}

// The section's triangles as vertex indices: a list, or a strip with every other one turned.
std::vector<int32_t> TriangleCorners(const zelkMeshSection& section)
{
    std::vector<int32_t> order;
    const bool indexed = (section.flags & ZELK_SECTION_HAS_INDICES) != 0;
    const int32_t count =
        indexed ? std::min<int32_t>(section.indexCount, static_cast<int32_t>(section.indices.size()))
                : section.vertexCount;
    order.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        order.push_back(indexed ? section.indices[static_cast<size_t>(i)] : i);
    if (section.primitiveType != ZELK_PRIMITIVE_STRIP)
    {
        order.resize(order.size() / 3 * 3);
        return order;
    }
    std::vector<int32_t> list;
    for (size_t i = 2; i < order.size(); ++i)
        list.insert(list.end(), {order[i - 2], order[i - 1], order[i]});
    return list;
}

} // namespace

StripPair StripPairAt(const Waypoint& w, float x, float z)
{
    const Waypoint* next = w.next;
    const Vector3 towards = next != nullptr ? next->mPos - w.mPos : Vector3{-w.mPerp.z, 0.0f, w.mPerp.x};
    const float ahead = AheadOf(w, x, z, towards);
    float t = 0.0f;
    float span = std::sqrt(towards.x * towards.x + towards.z * towards.z);
    if (next != nullptr)
    {
        // Where the point lies between the two cross-section lines.
        const float beyond = AheadOf(*next, x, z, towards);
        const float gap = ahead - beyond;
        t = std::fabs(gap) > kSegmentTolerance ? ahead / gap : 0.0f;
    }
    else
        span = 1.0f;
    StripPair pair;
    pair.u = (w.mLapDist + (next != nullptr ? t * span : ahead)) * kStripScale;
    const float across = AcrossAt(w, x, z);
    pair.v = next != nullptr ? across + (AcrossAt(*next, x, z) - across) * t : across;
    return pair;
}

int32_t WriteStripCoordinates(zelkMeshSection& section)
{
    const int32_t stride = section.Stride();
    const int32_t offset = stride == ZELK_VERTEX_SIZE_88 ? kStripPair88 : kStripPair64;
    const int32_t vertexCount = std::min<int32_t>(
        section.vertexCount, static_cast<int32_t>(section.vertices.size() / static_cast<size_t>(stride)));
    std::vector<int32_t> corners = TriangleCorners(section);
    std::erase_if(corners, [&](int32_t v) { return v < 0 || v >= vertexCount; });
    corners.resize(corners.size() / 3 * 3);
    uint8_t* vertices = section.vertices.Edit();
    auto vertex = [&](int32_t v) { return vertices + static_cast<size_t>(v) * static_cast<size_t>(stride); };
    for (int32_t v : corners)
        Store(vertex(v), offset, {kUnreached, kUnreached});
    for (size_t i = 0; i < corners.size(); i += 3)
    {
        const Vector3 first = section.Position(corners[i]);
        const Waypoint* w = gAIDatabase.FindNearestWaypointInList(first, BID_MAIN);
        for (size_t k = i; k < i + 3; ++k)
        {
            const Vector3 p = section.Position(corners[k]);
            const StripPair pair =
                w != nullptr ? StripPairAt(*w, p.x, p.z) : StripPair{p.x * kStripScale, p.z * kStripScale};
            Store(vertex(corners[k]), offset, pair);
        }
    }
    int32_t unreached = 0;
    for (int32_t v : corners)
        unreached += std::isnan(StoredU(vertex(v), offset)) ? 1 : 0;
    static bool sReported = false;
    if (unreached > 0 && !sReported)
    {
        sReported = true;
        TRACE_LINE(TRACE_ERROR, "%d reflective road vertices have no strip coordinates", unreached);
    }
    return unreached;
}

} // namespace qorv
