// The animation runtime in a session's frame and at a figure's load: BM_AnimationUpdate is the
// animation manager's update of 40 flag marshals, 20 spectators and a driver whose meshes are
// all in sight (the update forced, as a view seeing them all would have it): every actor poses
// its 21 bones from its motion, deforms its skinned mesh (two bones a vertex) and rewrites the
// engine vertices, 50,000 of them; BM_SkinnedVertexReference is one matrix transform of as many
// positions into 64-byte vertices. BM_ConnectMesh/<vertices> connects a mesh of that many
// vertices to the actor's (bounds, size check, vertex maps); BM_ConnectVerticesReference only
// reads its positions out of the engine mesh.
#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/FlagMarshal.h"
#include "app/animation/NodeTransform.h"
#include "app/animation/TwoLinkIKSolver.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/Rotation.h"
#include "framework/GameGlobal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

constexpr int32_t kBones = 21;
constexpr int32_t kFigureVertices = 800;
constexpr int32_t kDriverVertices = 2000;
constexpr int32_t kMarshals = 40;
constexpr int32_t kSpectators = 20;

// A column of vertices 1.8 m tall, ring upon ring round the bones' chain.
std::vector<Vector3> FigurePoints(int32_t count)
{
    std::vector<Vector3> points;
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = 0.7f * static_cast<float>(i);
        const float height = 1.8f * static_cast<float>(i) / static_cast<float>(count);
        points.push_back({0.2f * std::cos(angle), height, 0.15f * std::sin(angle)});
    }
    return points;
}

// A chain of bones up the figure, each vertex held by the two bones nearest its height.
std::unique_ptr<AnimationActor> Figure(int32_t vertices)
{
    auto actor = std::make_unique<AnimationActor>("FIGURE");
    ActorNode* parent = actor->AddNode(kRootNodeName, nullptr, {});
    for (int32_t b = 1; b < kBones; ++b)
        parent = actor->AddNode(("Bone" + std::to_string(b)).c_str(), parent, {0.0f, 1.8f / kBones, 0.0f});
    auto weights = std::make_shared<SkinWeights>();
    for (int32_t b = 0; b < kBones; ++b)
    {
        weights->bones.push_back(b);
        weights->bindToBone.push_back(AffineInverse(actor->GetNode(b)->mBindWorld));
    }
    const std::vector<Vector3> points = FigurePoints(vertices);
    for (const Vector3& p : points)
    {
        const float at = p.y / (1.8f / kBones);
        const int32_t low = std::min(kBones - 2, static_cast<int32_t>(at));
        const float f = std::min(1.0f, at - static_cast<float>(low));
        weights->bone.insert(weights->bone.end(), {low, low + 1});
        weights->weight.insert(weights->weight.end(), {1.0f - f, f});
        weights->first.push_back(static_cast<int32_t>(weights->bone.size()));
    }
    ActorNode* root = actor->GetNode(0);
    root->SetMesh(0, std::make_unique<ActorMesh>(points));
    root->AddDeformer(0, std::make_unique<SkinningDeformer>(weights));
    return actor;
}

// Every bone swaying about z and x, a key each 0.25 s over 2 s.
SkeletalMotion Sway(const char* name)
{
    SkeletalMotion motion(name, 2.0f);
    for (int32_t b = 1; b < kBones; ++b)
    {
        MotionPart& part = motion.AddPart(("Bone" + std::to_string(b)).c_str());
        part.mPosition.AddKey(0.0f, {0.0f, 1.8f / kBones, 0.0f});
        for (int32_t k = 0; k <= 8; ++k)
        {
            const float t = 0.25f * static_cast<float>(k);
            part.mRotation.AddKey(
                t, EulerToQuaternion({0.05f * std::sin(3.0f * t + b), 0.0f, 0.04f * std::cos(2.0f * t)}));
        }
    }
    return motion;
}

std::unique_ptr<zelkInstance> FigureInstance(const char* name, int32_t vertices)
{
    auto instance = std::make_unique<zelkInstance>(name, 0x10);
    auto mesh = std::make_unique<zelkMesh>();
    for (const Vector3& p : FigurePoints(vertices))
        mesh->AddVertex(p.x, p.y, p.z);
    instance->AddMesh(std::move(mesh));
    return instance;
}

void BM_AnimationUpdate(benchmark::State& state)
{
    RebuildGameGlobals();
    AnimationLoader::RegisterSkeleton("FIGURE.FXA", [] { return Figure(kFigureVertices); });
    AnimationLoader::RegisterSkeleton("DRIVER.FXA", [] { return Figure(kDriverVertices); });
    const std::vector<std::string> marshalMotions = {"IDLE.FXM", "WAVE.FXM", "WAVE.FXM"};
    const std::vector<std::string> crowdMotions = {"IDLE.FXM", "WATCH.FXM"};
    for (const char* name : {"IDLE.FXM", "WAVE.FXM", "WATCH.FXM", "STEER.FXM"})
        AnimationLoader::RegisterMotion(name, Sway(name));
    std::vector<std::unique_ptr<zelkInstance>> instances;
    int64_t vertices = 0;
    for (int32_t i = 0; i < kMarshals + kSpectators; ++i)
    {
        const bool marshal = i < kMarshals;
        instances.push_back(FigureInstance(marshal ? "FLAGMARSHAL" : "SPECTATOR", kFigureVertices));
        AnimationObject* object =
            gAnimMan.CreateObject("FIGURE.FXA", instances.back().get(), marshal ? "FLAGMARSHAL" : "SPECTATOR",
                                  marshal ? &marshalMotions : &crowdMotions);
        if (object == nullptr)
        {
            state.SkipWithError("a figure did not load");
            return;
        }
        // Half the marshals wave.
        if (auto* post = dynamic_cast<FlagMarshal*>(object); post != nullptr && i % 2 == 0)
            post->SetFlag(POST_FLAG_YELLOW);
        vertices += kFigureVertices;
    }
    // The driver steers and reaches with his arm.
    instances.push_back(FigureInstance("EXTDRIVERBODY", kDriverVertices));
    AnimationActor* driver = gAnimMan.LoadActor("DRIVER.FXA", false);
    driver->ConnectInstance(instances.back().get());
    driver->PlayMotion(gAnimMan.LoadMotion("STEER.FXM"));
    auto arm = std::make_unique<TwoLinkIKSolver>(driver, driver->GetNode(12), driver->GetNode(14),
                                                 driver->GetNode(16));
    arm->SetGoal({0.3f, 1.2f, 0.3f});
    driver->AddController(std::move(arm));
    vertices += kDriverVertices;
    gAnimMan.Update(0.0, true);
    for (auto _ : state)
        gAnimMan.Update(1.0 / 60.0, true);
    state.SetItemsProcessed(state.iterations() * vertices);
    state.counters["vertices"] = static_cast<double>(vertices);
    gAnimMan.Clear();
    RebuildGameGlobals();
}
BENCHMARK(BM_AnimationUpdate)->Unit(benchmark::kMicrosecond);

void BM_SkinnedVertexReference(benchmark::State& state)
{
    const std::vector<Vector3> points =
        FigurePoints(kFigureVertices * (kMarshals + kSpectators) + kDriverVertices);
    std::vector<uint8_t> vertices(points.size() * ZELK_VERTEX_SIZE_64);
    zelkMatrix m =
        LocalRowMatrix({0.1f, 0.2f, 0.3f}, EulerToQuaternion({0.1f, 0.2f, 0.3f}), {1.0f, 1.0f, 1.0f}, 0);
    for (auto _ : state)
    {
        uint8_t* vertex = vertices.data();
        for (const Vector3& p : points)
        {
            const float out[3] = {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                                  p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                                  p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
            std::memcpy(vertex, out, sizeof out);
            vertex += ZELK_VERTEX_SIZE_64;
        }
        benchmark::DoNotOptimize(vertices.data());
        m.m[3][0] += 1e-6f;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_SkinnedVertexReference)->Unit(benchmark::kMicrosecond);

void BM_ConnectMesh(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    // Every engine vertex a twin of an actor vertex, a tenth of them nudged off it.
    std::unique_ptr<zelkInstance> instance = FigureInstance("FIGURE", count);
    zelkMeshSection& section = *instance->GetMesh(0)->GetSection(0);
    for (int32_t v = 0; v < count; v += 10)
    {
        float x = 0.0f;
        std::memcpy(&x, section.vertices.data() + static_cast<size_t>(v) * ZELK_VERTEX_SIZE_64, 4);
        x += 0.004f;
        std::memcpy(section.vertices.Edit() + static_cast<size_t>(v) * ZELK_VERTEX_SIZE_64, &x, 4);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<AnimationActor> actor = Figure(count);
        state.ResumeTiming();
        actor->ConnectMesh(instance.get(), instance->GetMesh(0), 0);
        benchmark::DoNotOptimize(actor->GetNumConnections());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ConnectMesh)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ConnectVerticesReference(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::unique_ptr<zelkInstance> instance = FigureInstance("FIGURE", count);
    for (auto _ : state)
    {
        std::vector<Vector3> positions;
        instance->GetMesh(0)->ForEachVertexPosition([&positions](const Vector3& at)
                                                    { positions.push_back(at); });
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ConnectVerticesReference)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
