// The track surface: building the height tree of a 100,000-triangle synthetic track, reading
// its cache back, surface queries with and without the caller's cached triangle, and the
// search grid's object query among 500 static and 200 loose objects.
#include "app/effects/SpecialFX.h"
#include "app/track/HTree.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// A ribbon 2.5 km long and 20 m wide in 1 m x 2 m cells folded into a loop of 400 m radius,
// rolling gently: 100,000 triangles.
std::unique_ptr<zelkScene> SyntheticTrack()
{
    // The global terrain list is replaced by a single entry whose pattern is the name of the
    // material fetched below for the triangles.
    std::vector<qorv::TerrainMaterial> terrains(1);
    terrains[0].mPatterns = "ASPHALT";
    terrains[0].mDryGrip = 1.0f;
    terrains[0].mLegal = 1;
    qorv::gSpecialFX.SetTerrains(std::move(terrains));
    auto scene = std::make_unique<zelkScene>();
    auto instance = std::make_unique<zelkInstance>("TRACK");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_HATTARGET);
    const zelkMaterial* asphalt = gMaterialLibrary.GetMaterial("ASPHALT");
    constexpr int kAlong = 5000;
    constexpr int kAcross = 10;
    constexpr double kRadius = 400.0;
    // Column j runs from 0 to 10, so r goes from 390 to 410 m, and the surface climbs 2 cm per 2 m
    // column outwards on top of seven waves of 2 m amplitude per lap. Row kAlong has the angle of
    // a full turn and so meets row 0 again, up to rounding. The lambda holds mesh by reference: it
    // must not be called once mesh has been moved into the instance.
    auto vertex = [&](int i, int j)
    {
        const double angle = 2.0 * 3.14159265358979 * i / kAlong;
        const double r = kRadius + 2.0 * j - kAcross;
        const double y = 2.0 * std::sin(angle * 7.0) + 0.02 * j;
        return mesh->AddVertex(static_cast<float>(r * std::cos(angle)), static_cast<float>(y),
                               static_cast<float>(r * std::sin(angle)));
    };
    for (int i = 0; i < kAlong; ++i)
        for (int j = 0; j < kAcross; ++j)
        {
            // Each cell adds its own four corners, so neighbours share positions but no AddVertex
            // call. The two triangles split the cell along b-c with the same winding; 5,000 x 10
            // cells x 2 gives the 100,000.
            const int a = vertex(i, j), b = vertex(i, j + 1), c = vertex(i + 1, j), d = vertex(i + 1, j + 1);
            mesh->AddTriangle(a, b, c, asphalt);
            mesh->AddTriangle(b, d, c, asphalt);
        }
    instance->AddMesh(std::move(mesh));
    scene->AddInstance(std::move(instance));
    return scene;
}

const zelkScene& Track()
{
    static std::unique_ptr<zelkScene> scene = SyntheticTrack();
    return *scene;
}

void BM_BuildSyntheticTrack(benchmark::State& state)
{
    // Fetched before the loop so that making the scene is not timed.
    const zelkScene& scene = Track();
    qorv::HTree tree;
    for (auto _ : state)
        tree.BuildFromScene(scene, 2);
    state.counters["triangles"] = tree.GetNumPolys();
}
BENCHMARK(BM_BuildSyntheticTrack)->Unit(benchmark::kMillisecond)->Iterations(1);

// Built on first use, which the benchmarks make before their timed loops. The tree is never
// deleted, so references into it, such as the triangle BM_HeightReference keeps, hold until the
// process ends.
qorv::HTree& BuiltTree()
{
    static qorv::HTree* tree = []
    {
        auto* built = new qorv::HTree();
        built->BuildFromScene(Track(), 2);
        return built;
    }();
    return *tree;
}

void BM_ReadCache(benchmark::State& state)
{
    // The random number in the name keeps two runs at the same time from sharing, and removing,
    // one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("chicane-bench-" + std::to_string(std::random_device()()) + ".hat"))
                                 .string();
    BuiltTree().WriteCache(path);
    qorv::HTree tree;
    for (auto _ : state)
    {
        // Clearing is timed with the read: the first of the three passes clears an empty tree, the
        // later ones what the pass before left.
        tree.Clear();
        benchmark::DoNotOptimize(tree.ReadCache(path));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadCache)->Unit(benchmark::kMillisecond)->Iterations(3);

// A car's wheel moving 2 cm per query around the loop.
void FindPoly(benchmark::State& state, bool cached)
{
    const qorv::HTree& tree = BuiltTree();
    qorv::HTreeQuery query;
    double angle = 0.0;
    for (auto _ : state)
    {
        // A cell spans 0.00126 rad, about 25 of these steps. Radius 401 is the middle of the
        // column from 400 to 402 m, where the diagonal halves the cell, so about 12 queries in a
        // row fall in one triangle.
        angle += 0.02 / 400.0;
        query.x = 401.0 * std::cos(angle);
        query.z = 401.0 * std::sin(angle);
        // The surface here is near 2 sin(7 angle) + 0.11, so the query point lies about 0.39 m
        // above it.
        query.y = 2.0 * std::sin(angle * 7.0) + 0.5;
        query.bestDist = 1e37;
        // The cached run passes hit on as the previous query left it; the uncached run drops it
        // before each search.
        if (!cached)
            query.hit = nullptr;
        benchmark::DoNotOptimize(tree.FindPoly(query));
    }
}
void BM_FindPolyCached(benchmark::State& state)
{
    FindPoly(state, true);
}
void BM_FindPolyUncached(benchmark::State& state)
{
    FindPoly(state, false);
}
BENCHMARK(BM_FindPolyCached);
BENCHMARK(BM_FindPolyUncached);

// The reference for the query figures: one height evaluation of a triangle.
void BM_HeightReference(benchmark::State& state)
{
    const qorv::HTreePoly& poly = BuiltTree().GetPoly(0);
    double x = 0.0;
    for (auto _ : state)
    {
        // x changes on each pass so that the compiler cannot work the height out once and reuse
        // it.
        x += 1e-6;
        benchmark::DoNotOptimize(poly.HeightAt(x, 0.5));
    }
}
BENCHMARK(BM_HeightReference);

void BM_QueryObjects(benchmark::State& state)
{
    auto scene = std::make_unique<zelkScene>();
    auto walls = std::make_unique<zelkInstance>("WALLS");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    // Two opposite corners and no triangle: they span the same 2,000 x 2,000 units as the
    // positions drawn below.
    mesh->AddVertex(-1000.0f, 0.0f, -1000.0f);
    mesh->AddVertex(1000.0f, 5.0f, 1000.0f);
    walls->AddMesh(std::move(mesh));
    scene->AddInstance(std::move(walls));
    qorv::SearchGrid grid;
    grid.Build(scene.get());
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
    // Sized once and never grown, since the grid is handed pointers to the elements.
    std::vector<qorv::CollisionObject> objects(700);
    std::vector<int> owners(700);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        qorv::CollisionObject& object = objects[i];
        object.mCentre[0] = position(random);
        object.mCentre[2] = position(random);
        object.mRadius = i < 500 ? 20.0f : 1.0f;
        object.mObject = &owners[i];
        if (i < 500)
            grid.AddStaticObject(&object);
        else
            grid.AddRestingObject(&object);
    }
    qorv::Vehicle car;
    // Picks objects 500 to 699 in turn. The active entries are cleared after every 200 passes, so
    // the time is an average over a list that fills up from one entry to 200.
    size_t next = 0;
    for (auto _ : state)
    {
        const float at[3] = {position(random), 0.0f, position(random)};
        // Loose objects are re-entered each step as the collision manager does for moving ones.
        grid.AddActiveObject(&objects[500 + next++ % 200]);
        grid.QueryObjects(car, at, 30.0f);
        if (next % 200 == 0)
            grid.ClearActive();
    }
    // objects and owners are declared after grid and so destroyed before it; the grid is cleared
    // while the pointers it was given are still valid.
    grid.Clear();
}
BENCHMARK(BM_QueryObjects);

} // namespace
