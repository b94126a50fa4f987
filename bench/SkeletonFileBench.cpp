// The animation file reader: an actor of about 1 MB (a skeleton of 40 nodes and one skinned
// mesh of 13,600 vertices in two sub-meshes, two triangles and two influences a vertex) parsed
// from memory into its data, bind pose and bounds, against a plain read of the same file's
// bytes. The target: the parse under 10 ms.
#include "BenchFolder.h"
#include "RawRead.h"
#include "engine/animation/SkeletonFileReader.h"
#include "engine/animation/SkeletonFileWriter.h"
#include "support/FileBytes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Generates a synthetic skinned actor, writes it once to bytes and once to a file, and times
// reading it back. The actor is serialised on first use and kept, so the raw read and the parse
// handle identical content and neither timing includes building it. The parse goes straight from
// memory and touches no disk. Its result is checked in each iteration, so a reader that fails
// cannot report a good time.
constexpr int32_t kSkeletonBenchNodes = 40;
constexpr int32_t kSkeletonBenchVertices = 13600;

ActorData BenchActor()
{
    ActorData actor;
    actor.AddNode(kRootNodeName, "", {0.0f, 1.0f, 0.0f});
    // The nodes form a single chain, the deepest hierarchy this count allows: Bone1 hangs from the
    // root, Bone2 from Bone1, and so on to Bone39. Each parent is added before its child.
    for (int32_t n = 1; n < kSkeletonBenchNodes; ++n)
        actor.AddNode("Bone" + std::to_string(n), n == 1 ? kRootNodeName : "Bone" + std::to_string(n - 1),
                      {0.0f, 0.05f, 0.01f});
    MeshData& mesh = actor.meshes.emplace_back();
    actor.nodes[0].renderMesh = 0;
    mesh.originalVertexCount = kSkeletonBenchVertices;
    const int32_t half = kSkeletonBenchVertices / 2;
    // The vertices split into two adjoining ranges of 6,800; taking the second count as the
    // remainder covers every vertex even if the total were odd.
    mesh.subMeshes = {{0, 0, half, 0, 0}, {1, half, kSkeletonBenchVertices - half, 0, 0}};
    SkinningData skinning;
    for (int32_t v = 0; v < kSkeletonBenchVertices; ++v)
    {
        const auto f = static_cast<float>(v);
        mesh.positions.push_back({std::sin(f), 0.001f * f, std::cos(f)});
        mesh.normals.push_back({std::cos(f), 0.0f, -std::sin(f)});
        // Texture coordinates are stored flat, two floats a vertex, and fmod keeps them below 1:
        // vertex 150 gets 0.5 for the first.
        mesh.uvs.push_back(std::fmod(0.01f * f, 1.0f));
        mesh.uvs.push_back(std::fmod(0.013f * f, 1.0f));
        mesh.originalVertices.push_back(v);
        // The two weights add up to 1, and the modulo wraps the second node: vertex 39 is bound to
        // nodes 39 and 0.
        skinning.influences.push_back({v % kSkeletonBenchNodes, 0.75f});
        skinning.influences.push_back({(v + 1) % kSkeletonBenchNodes, 0.25f});
        // Records the running total after each vertex's pair, so the values appended are 2, 4, 6
        // and so on.
        skinning.first.push_back(static_cast<int32_t>(skinning.influences.size()));
    }
    // Two triangles a vertex, each within its sub-mesh.
    for (SubMeshData& sub : mesh.subMeshes)
    {
        sub.firstIndex = static_cast<int32_t>(mesh.indices.size());
        for (int32_t t = 0; t < 2 * sub.vertexCount; ++t)
        {
            // Indices count from the start of the mesh, not of the sub-mesh, and wrap inside the
            // sub-mesh. Halving t makes each triangle appear twice. In the second sub-mesh the
            // last t, 13,599, starts at local vertex 6,799 and gives 13599, 6800, 6801.
            for (int32_t corner = 0; corner < 3; ++corner)
                mesh.indices.push_back(sub.firstVertex + (t / 2 + corner) % sub.vertexCount);
        }
        sub.indexCount = static_cast<int32_t>(mesh.indices.size()) - sub.firstIndex;
    }
    mesh.skinning.push_back(std::move(skinning));
    return actor;
}

const std::vector<uint8_t>& BenchActorBytes()
{
    static const std::vector<uint8_t> bytes = []
    {
        SkeletonFileWriter writer(true);
        writer.WriteActor(BenchActor());
        return writer.Bytes();
    }();
    return bytes;
}

const std::string& BenchActorFile()
{
    static const std::string path = []
    {
        const std::string file = BenchFolder("skeleton") + "/BENCH.FXA";
        const std::vector<uint8_t>& bytes = BenchActorBytes();
        test::WriteAll(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }();
    return path;
}

void BM_SkeletonActorRawRead(benchmark::State& state)
{
    RawRead(state, BenchActorFile());
}
BENCHMARK(BM_SkeletonActorRawRead)->Unit(benchmark::kMicrosecond);

void BM_SkeletonActorParse(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = BenchActorBytes();
    // One reader serves all iterations, so its construction is not timed.
    SkeletonFileReader reader;
    for (auto _ : state)
    {
        const std::unique_ptr<ActorData> actor = reader.ReadActor(bytes.data(), bytes.size(), "BENCH");
        if (actor == nullptr || actor->meshes.size() != 1 || actor->meshes[0].skinning.size() != 1)
        {
            state.SkipWithError("the actor did not read whole");
            return;
        }
        benchmark::DoNotOptimize(actor.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SkeletonActorParse)->Unit(benchmark::kMicrosecond);

} // namespace
