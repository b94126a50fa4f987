/*
 * Places named upright quads and marshal posts round a track from the waypoints in gAIDatabase,
 * which has to be loaded first. A spot is mostly given as a distance along a branch: NearestAlong
 * turns it into a waypoint, FacingAcross chooses the direction to span, and AddTriggerQuad builds
 * the mesh and hands it to the scene. Where a branch has no waypoints the lookup gives null and
 * the quad is left out. The marshal posts go to gSteward by address instead.
 */
#include "app/support/TimingLines.h"

#include "app/race/Steward.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace test
{

namespace
{

using qorv::gAIDatabase;
using qorv::Waypoint;

// The waypoint of the branch whose distance (lap or pit-lane) is nearest to d.
const Waypoint* NearestAlong(int32_t branch, float d)
{
    const Waypoint* best = nullptr;
    float bestGap = FLT_MAX;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint* w = gAIDatabase.GetWaypoint(i);
        if (w == nullptr || w->mBranchID != branch)
            continue;
        // The gap doesn't wrap round the lap: for d = 0 on a 3000 m lap, a waypoint at 2998 m
        // loses to one at 5 m. A tie keeps the lower index.
        const float gap = std::fabs((branch == qorv::BID_MAIN ? w->mLapDist : w->mPitLaneDist) - d);
        if (gap < bestGap)
        {
            bestGap = gap;
            best = w;
        }
    }
    return best;
}

float FarthestPitLaneDist()
{
    float far = 0.0f;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint* w = gAIDatabase.GetWaypoint(i);
        if (w != nullptr && w->mBranchID == qorv::BID_PIT)
            far = std::max(far, w->mPitLaneDist);
    }
    return far;
}

// The nearest waypoint of a branch to a point.
const Waypoint* NearestTo(int32_t branch, const Vector3& p)
{
    const Waypoint* best = nullptr;
    float bestDist = FLT_MAX;
    for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
    {
        const Waypoint* w = gAIDatabase.GetWaypoint(i);
        if (w == nullptr || w->mBranchID != branch)
            continue;
        const float d = (w->mPos - p).Length();
        if (d < bestDist)
        {
            bestDist = d;
            best = w;
        }
    }
    return best;
}

// The waypoint's across direction, turned so that a quad along it faces the cars coming
// towards the waypoint's next centre.
Vector3 FacingAcross(const Waypoint& w)
{
    const Vector3 forward = Vector3::Cross({0.0f, 1.0f, 0.0f}, w.mPerp);
    // With mPerp (1, 0, 0) forward is (0, 0, -1); if the next centre lies towards +z, the result
    // is (-1, 0, 0). Offsets along the quad are measured in this turned direction, not along
    // mPerp.
    return Vector3::Dot(forward, w.mToNextCentre) >= 0.0f ? w.mPerp : w.mPerp * -1.0f;
}

// Across the pit lane only: up to a little under half the way to the main path.
void AddPitLine(zelkScene& scene, const char* name, const Waypoint* w)
{
    if (w == nullptr)
        return;
    const Waypoint* main = NearestTo(qorv::BID_MAIN, w->mPos);
    const float room = main != nullptr ? (main->mPos - w->mPos).Length() : 20.0f;
    // A main path 12 m away gives 5.4 m to each side, so the quad stops short of it. The 8 m cap
    // takes over from about 17.8 m, and so applies to the 20 m assumed without a main path.
    const float half = std::min(8.0f, 0.45f * room);
    AddTriggerQuad(scene, name, w->mPos, FacingAcross(*w), -half, half);
}

} // namespace

zelkInstance* AddTriggerQuad(zelkScene& scene, const char* name, const Vector3& centre, const Vector3& across,
                             float from, float to)
{
    auto mesh = std::make_unique<zelkMesh>();
    const Vector3 a = centre + across * from;
    const Vector3 b = centre + across * to;
    mesh->AddVertex(a.x, a.y - 2.0f, a.z);
    mesh->AddVertex(b.x, b.y - 2.0f, b.z);
    mesh->AddVertex(b.x, b.y + 4.0f, b.z);
    mesh->AddVertex(a.x, a.y + 4.0f, a.z);
    // Both triangles wind the same way, so the whole quad faces one side. Swapping from and to, or
    // negating across, turns it round.
    mesh->AddTriangle(0, 1, 2, nullptr);
    mesh->AddTriangle(0, 2, 3, nullptr);
    auto instance = std::make_unique<zelkInstance>(name);
    instance->AddMesh(std::move(mesh));
    return scene.AddInstance(std::move(instance));
}

void AddSampleTimingLines(zelkScene& scene)
{
    const float length = gAIDatabase.mLapLength;
    if (const Waypoint* finish = NearestAlong(qorv::BID_MAIN, 0.0f))
    {
        // Wide enough for the pit lane beside the straight, so a car in it counts its lap.
        float from = -15.0f;
        float to = 15.0f;
        const Vector3 across = FacingAcross(*finish);
        if (const Waypoint* pit = NearestTo(qorv::BID_PIT, finish->mPos);
            pit != nullptr && (pit->mPos - finish->mPos).Length() < 60.0f)
        {
            // Signed offset of the pit lane, so the quad grows towards the side the lane is on: at
            // 20 m it spans -15 to 28, at -20 m it spans -28 to 15.
            const float side = Vector3::Dot(pit->mPos - finish->mPos, across);
            from = std::min(from, side - 8.0f);
            to = std::max(to, side + 8.0f);
        }
        AddTriggerQuad(scene, "XFINISH", finish->mPos, across, from, to);
    }
    for (int32_t k = 1; k <= 2; ++k)
    {
        if (const Waypoint* w = NearestAlong(qorv::BID_MAIN, length * static_cast<float>(k) / 3.0f))
            AddTriggerQuad(scene, k == 1 ? "XSECTOR1" : "XSECTOR2", w->mPos, FacingAcross(*w), -15.0f, 15.0f);
    }
    AddPitLine(scene, "XPITIN", NearestAlong(qorv::BID_PIT, 40.0f));
    AddPitLine(scene, "XPITOUT", NearestAlong(qorv::BID_PIT, FarthestPitLaneDist() - 40.0f));
}

void AddSampleCornerPolygons(zelkScene& scene)
{
    const float length = gAIDatabase.mLapLength;
    if (const Waypoint* w = NearestAlong(qorv::BID_MAIN, 0.25f * length))
        AddTriggerQuad(scene, "XCORNERL1", w->mPos, FacingAcross(*w), -15.0f, 15.0f);
    if (const Waypoint* w = NearestAlong(qorv::BID_MAIN, 0.6f * length))
        AddTriggerQuad(scene, "XCORNERR1", w->mPos, FacingAcross(*w), -15.0f, 15.0f);
}

void AddSampleLights(zelkScene& scene)
{
    // A quad a metre wide laid out in world coordinates above the waypoint.
    const auto addLight = [&scene](const char* name, const Waypoint* w, float up)
    {
        // The fixed across makes the lights face +z whichever way the track runs. With up = 6 the
        // quad covers 4 m to 10 m above the waypoint.
        if (w != nullptr)
            AddTriggerQuad(scene, name, w->mPos + Vector3{0.0f, up, 0.0f}, {1.0f, 0.0f, 0.0f}, -0.5f, 0.5f);
    };
    const Waypoint* start = NearestAlong(qorv::BID_MAIN, 10.0f);
    addLight("STLITE", start, 6.0f);
    addLight("STGLOW", start, 6.0f);
    const Waypoint* entry = NearestAlong(qorv::BID_PIT, 0.0f);
    addLight("PTLIT02", entry, 3.0f);
    addLight("PTGLOW02", entry, 3.0f);
    const Waypoint* exit = NearestAlong(qorv::BID_PIT, FarthestPitLaneDist());
    addLight("PTLIT01", exit, 3.0f);
    addLight("PTGLOW01", exit, 3.0f);
}

SampleMarshalPosts::SampleMarshalPosts()
{
    const float length = gAIDatabase.mLapLength;
    for (int32_t i = 0; i < kCount; ++i)
    {
        // On a 1200 m lap the posts stand at 15, 115 and so on to 1115 m.
        mPosts[i].mLapDistance = 15.0f + length * static_cast<float>(i) / kCount;
        qorv::gSteward.AddFlagMarshal(&mPosts[i]);
    }
}

SampleMarshalPosts::~SampleMarshalPosts()
{
    // The posts are members and die with this object, so the steward has to let go of their
    // addresses here.
    for (qorv::FlagMarshal& post : mPosts)
        qorv::gSteward.RemoveFlagMarshal(&post);
}

} // namespace test
