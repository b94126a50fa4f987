// The scene render: one view over 20,000 instances of 50,000 sections (half the instances
// moveable, half static; two or three sections each over eight materials of three render
// classes) on the null device, culled, bucketed, sorted and batched, against one pass over
// the sections' world centres (the render's target: under 3 ms per view).
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kRenderBenchInstances = 20000;
constexpr int kRenderBenchColumns = 200;
constexpr float kRenderBenchSpacing = 5.0f;
constexpr int kRenderBenchMaterials = 8;

// The engine on the null device with a scene of the benchmark's instances and one view
// standing at the middle of the grid's near edge, looking along it.
struct RenderBenchScene
{
    RenderBenchScene()
    {
        zelkEngineParams params;
        params.Init();
        params.flags = ZELK_STARTUP_NULL_DEVICE;
        ZelkCreateEngine(&engine, &params);
        ZelkCreateScene(&scene);
        zelkShader* shader = gZELK->mGDev->FindShader("L0NOLIGHTING", 0);
        const int32_t classes[kRenderBenchMaterials] = {2, 2, 2, 2, 0, 0, 4, 4};
        for (int i = 0; i < kRenderBenchInstances; ++i)
        {
            const bool moveable = i % 2 == 0;
            const float x = static_cast<float>(i % kRenderBenchColumns) * kRenderBenchSpacing -
                            kRenderBenchColumns * kRenderBenchSpacing * 0.5f;
            const float z = static_cast<float>(i / kRenderBenchColumns) * kRenderBenchSpacing + 2.0f;
            zelkInstance* instance = nullptr;
            scene->CreateInstance(&instance, (std::string("THING") + std::to_string(i)).c_str(),
                                  moveable ? static_cast<uint32_t>(ZELK_INSTANCE_MOVEABLE) : 0u);
            auto mesh = std::make_unique<zelkMesh>();
            const int sections = i % 5 < 2 ? 3 : 2; // 2 of 5 instances have three: 50,000 in all
            for (int s = 0; s < sections; ++s)
            {
                const int m = (i + s) % kRenderBenchMaterials;
                zelkMeshSection* section =
                    mesh->AddSection(gMaterialLibrary.GetMaterial(("BENCH" + std::to_string(m)).c_str()));
                const float ox = moveable ? 0.0f : x;
                const float oz = moveable ? 0.0f : z;
                mesh->AddVertex(ox - 1.0f, static_cast<float>(s), oz - 1.0f);
                mesh->AddVertex(ox + 1.0f, static_cast<float>(s) + 1.0f, oz + 1.0f);
                section->renderClass = classes[m];
                section->shader = shader;
                section->primitiveCount = 2;
            }
            zelkMesh* added = instance->AddMesh(std::move(mesh));
            added->ComputeOrientedBox(true);
            if (moveable)
                instance->SetPosition(x, 0.0f, z);
        }
        gZELK->mGDev->mBackBufferWidth = 1280;
        gZELK->mGDev->mBackBufferHeight = 720;
        scene->CreateView(&view, "CAMERA", 0);
        view->SetActive(1);
        view->SetViewport(0, 0, 1280, 720, 0);
        view->SetClipPlanes(0.5f, 2000.0f);
        view->SetPositionAndOrientation(0.0f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    ~RenderBenchScene()
    {
        ZelkDestroyScene(scene);
        gMaterialLibrary.Clear(true);
        ZelkDestroyEngine(&engine);
    }

    zelkEngine* engine = nullptr;
    zelkScene* scene = nullptr;
    zelkView* view = nullptr;
};

void BM_SceneRender20000Instances50000Sections(benchmark::State& state)
{
    RenderBenchScene bench;
    bench.scene->Render(0); // world transforms and boxes settle on the first frame
    for (auto _ : state)
        bench.scene->Render(0);
    state.counters["sections_queued"] = static_cast<double>(bench.scene->GetStatistic(ZELK_STAT_BATCHES));
    state.counters["meshes_considered"] = static_cast<double>(bench.scene->GetStatistic(ZELK_STAT_MESHES));
}
BENCHMARK(BM_SceneRender20000Instances50000Sections)->Unit(benchmark::kMillisecond);

// One pass over the same sections: each local centre through its instance's world matrix and
// its squared distance from the view.
void BM_SceneRenderCentresReference(benchmark::State& state)
{
    RenderBenchScene bench;
    bench.scene->Render(0);
    std::vector<const zelkInstance*> instances;
    for (int32_t i = 0; i < bench.scene->GetInstanceCount(); ++i)
        instances.push_back(bench.scene->GetInstance(i));
    Vector3 eye;
    bench.view->GetPosition(&eye.x, &eye.y, &eye.z);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const zelkInstance* instance : instances)
        {
            const zelkMesh& mesh = *instance->GetMesh(0);
            for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
            {
                Vector3 centre;
                zelkMath::TransformPoint(mesh.GetSection(s)->localCentre, centre,
                                         instance->GetWorld().matrix);
                sum += zelkMath::DistanceSquared(centre, eye);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SceneRenderCentresReference)->Unit(benchmark::kMillisecond);

} // namespace
