// The AI track database on a track of 5,000 waypoints (a 5 km loop, 1 m apart): reading its
// AIW file against reading the same file line by line, the session preparation and the speed
// planning over the loop's ground against one pass over the waypoints, and the
// nearest-waypoint searches against a plain scan of the centres.
#include "LoopTrack.h"

#include "app/effects/SpecialFX.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/vehicle/VehicleCapability.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/SmartFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using qorv::gAIDatabase;
using qorv::Waypoint;

using bench::kRadius;
using bench::kWaypoints;
using bench::LoadLoop;
using bench::LoopFile;

void BM_ReadLinesReference(benchmark::State& state)
{
    char line[512];
    for (auto _ : state)
    {
        SmartFile file;
        file.ReadOpen(LoopFile().c_str(), SFMODE_ASCII);
        int lines = 0;
        while (file.ReadLine(line, sizeof(line)) != nullptr)
            ++lines;
        file.Close();
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadLinesReference)->Unit(benchmark::kMillisecond);

void BM_ParseAIW(benchmark::State& state)
{
    for (auto _ : state)
    {
        SmartFile file;
        file.ReadOpen(LoopFile().c_str(), SFMODE_ASCII);
        gAIDatabase.ParseAIW(&file);
        file.Close();
        benchmark::DoNotOptimize(gAIDatabase.mWaypoints.get());
    }
}
BENCHMARK(BM_ParseAIW)->Unit(benchmark::kMillisecond);

// One pass over the waypoints: each one's distance to the next.
void BM_WaypointPassReference(benchmark::State& state)
{
    LoadLoop();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            const Waypoint& w = gAIDatabase.mWaypoints[static_cast<size_t>(i)];
            sum += (w.next->mPathPoint - w.mPathPoint).Length();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WaypointPassReference)->Unit(benchmark::kMicrosecond);

void BM_Restart(benchmark::State& state)
{
    LoadLoop();
    for (auto _ : state)
    {
        gAIDatabase.Restart();
        benchmark::DoNotOptimize(gAIDatabase.mWaypoints.get());
    }
}
BENCHMARK(BM_Restart)->Unit(benchmark::kMicrosecond);

// The loop's ground: a flat ribbon 20 m wide under the waypoints, 2 m cells across and one
// cell a waypoint along (100,000 triangles), built into the height tree once.
void BuildLoopGround()
{
    static const bool built = []
    {
        std::vector<qorv::TerrainMaterial> terrains(1);
        terrains[0].mPatterns = "ASPHALT";
        terrains[0].mDryGrip = 1.0f;
        terrains[0].mLegal = 1;
        qorv::gSpecialFX.SetTerrains(std::move(terrains));
        zelkScene scene;
        auto instance = std::make_unique<zelkInstance>("TRACK");
        auto mesh = std::make_unique<zelkMesh>();
        mesh->SetFlags(ZELK_MESH_HATTARGET);
        const zelkMaterial* asphalt = gMaterialLibrary.GetMaterial("ASPHALT");
        constexpr int kAcross = 10;
        const auto vertex = [&](int i, int j)
        {
            const float angle = 6.2831855f * static_cast<float>(i) / kWaypoints;
            const float r = kRadius + 2.0f * static_cast<float>(j) - kAcross;
            return mesh->AddVertex(r * std::cos(angle), 0.0f, r * std::sin(angle));
        };
        for (int i = 0; i < kWaypoints; ++i)
            for (int j = 0; j < kAcross; ++j)
            {
                const int a = vertex(i, j), b = vertex(i, j + 1), c = vertex(i + 1, j),
                          d = vertex(i + 1, j + 1);
                mesh->AddTriangle(a, b, c, asphalt);
                mesh->AddTriangle(b, d, c, asphalt);
            }
        instance->AddMesh(std::move(mesh));
        scene.AddInstance(std::move(instance));
        qorv::gHTree.BuildFromScene(scene, 2);
        return true;
    }();
    benchmark::DoNotOptimize(built);
}

// A car that corners with 9 m/s^2 up to 80 m/s, brakes with 10 m/s^2 and accelerates with
// 3 m/s^2 less its drag.
class PlanningCar : public qorv::VehicleCapability
{
public:
    float ComputeMaxCornerSpeed(float, const Vector3&, float curvature, float) const override
    {
        const float k = std::fabs(curvature);
        return k > 0.0f ? std::min(80.0f, std::sqrt(9.0f / k)) : 80.0f;
    }
    float GetMaxDeceleration(float speed, float, const Vector3&, float) const override
    {
        return 10.0f + 0.0004f * speed * speed;
    }
    float GetMaxAcceleration(float speed, float, const Vector3&, float) const override
    {
        return 3.0f - 0.0004f * speed * speed;
    }
};

void BM_ComputeSpeedProfile(benchmark::State& state)
{
    BuildLoopGround();
    LoadLoop();
    const PlanningCar car;
    for (auto _ : state)
    {
        gAIDatabase.ComputeSpeedProfile(car);
        benchmark::DoNotOptimize(gAIDatabase.mPredictedLapTime);
    }
}
BENCHMARK(BM_ComputeSpeedProfile)->Unit(benchmark::kMillisecond);

// Points just off the racing line all round the lap.
Vector3 Probe(int i)
{
    const float angle = 6.2831855f * static_cast<float>((i * 7919) % kWaypoints) / kWaypoints + 0.0001f;
    return {(kRadius + 2.0f) * std::cos(angle), 0.5f, (kRadius + 2.0f) * std::sin(angle)};
}

void BM_ScanReference(benchmark::State& state)
{
    LoadLoop();
    int i = 0;
    for (auto _ : state)
    {
        const Vector3 p = Probe(i++);
        float best = 1e37f;
        const Waypoint* nearest = nullptr;
        for (int k = 0; k < gAIDatabase.mNumWaypoints; ++k)
        {
            const Waypoint& w = gAIDatabase.mWaypoints[static_cast<size_t>(k)];
            const float d = (w.mPos - p).LengthSquared();
            if (d < best)
            {
                best = d;
                nearest = &w;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_ScanReference)->Unit(benchmark::kMicrosecond);

void BM_FindNearestWaypoint(benchmark::State& state)
{
    LoadLoop();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gAIDatabase.FindNearestWaypoint(Probe(i++), nullptr));
}
BENCHMARK(BM_FindNearestWaypoint)->Unit(benchmark::kMicrosecond);

void BM_FindNearestWaypointInList(benchmark::State& state)
{
    LoadLoop();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gAIDatabase.FindNearestWaypointInList(Probe(i++), qorv::BID_MAIN));
}
BENCHMARK(BM_FindNearestWaypointInList)->Unit(benchmark::kMicrosecond);

// A car's per-tick search: the hint is the waypoint found for the car a metre back.
void BM_FindNearestWaypointHinted(benchmark::State& state)
{
    LoadLoop();
    int i = 0;
    for (auto _ : state)
    {
        const int at = (i++ * 7919) % kWaypoints;
        benchmark::DoNotOptimize(gAIDatabase.FindNearestWaypoint(
            Probe(i - 1), gAIDatabase.GetWaypoint((at + kWaypoints - 1) % kWaypoints)));
    }
}
BENCHMARK(BM_FindNearestWaypointHinted)->Unit(benchmark::kMicrosecond);

} // namespace
