// Reading a 10 MB HVX mesh file: the geometry parse (header, 21 sections of 6,000 vertices
// with their triangles and planes, stream interleaving, every check, the section box fits)
// against copying the same bytes once.
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkMesh.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int32_t kHVXBenchSections = 21;
constexpr int32_t kHVXBenchVertices = 6000;

// Made once, before either timed loop, and shared by both benchmarks, so that they handle the very
// same bytes.
const std::vector<uint8_t>& TenMegabyteHVX()
{
    static const std::vector<uint8_t> bytes = []
    {
        zelkMesh mesh;
        mesh.SetName("BENCH");
        mesh.SetFlags(ZELK_MESH_TRIANGLE_LIST);
        for (int32_t s = 0; s < kHVXBenchSections; ++s)
        {
            zelkMeshSection* section = mesh.AddSection(nullptr);
            const int32_t first = mesh.GetVertexCount();
            for (int32_t i = 0; i < kHVXBenchVertices; ++i)
            {
                // Vertices zigzag along x between z 0 and 1, so three in a row never lie on one
                // line: 0, 1 and 2 give (0, 0), (0, 1) and (1, 0) in x and z.
                mesh.AddVertex(static_cast<float>(i / 2), static_cast<float>(s), static_cast<float>(i % 2));
                // Section indices start again at 0 in each section and stay below 6,000, within 16
                // bits. AddTriangle below takes mesh-wide numbers, up to 125,999, hence the added
                // first.
                section->indices.push_back(static_cast<uint16_t>(i));
            }
            section->indexCount = kHVXBenchVertices;
            // 6,000 divides by 3, so the last triangle starts at 5,997 and no vertex is left over:
            // 2,000 triangles a section, 42,000 in all.
            for (int32_t i = 0; i + 2 < kHVXBenchVertices; i += 3)
                mesh.AddTriangle(first + i, first + i + 1, first + i + 2, nullptr);
        }
        zelkMaterial road("ROAD");
        return ZelkWriteHVX(mesh, {&road});
    }();
    return bytes;
}

void BM_HVXReadGeometry(benchmark::State& state)
{
    const std::vector<uint8_t>& file = TenMegabyteHVX();
    for (auto _ : state)
    {
        zelkMesh mesh;
        // Set anew on each pass, so that every parse starts at byte 4 and fills an empty mesh;
        // making and freeing that mesh is timed too.
        size_t position = 4;
        if (mesh.ReadGeometry(file.data(), file.size(), position, "BENCH.HVX") != 0)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_HVXReadGeometry)->Unit(benchmark::kMillisecond);

void BM_HVXCopyReference(benchmark::State& state)
{
    const std::vector<uint8_t>& file = TenMegabyteHVX();
    for (auto _ : state)
    {
        // The buffer is allocated and filled with zeros on each pass, so the figure holds those
        // costs besides the copy's.
        std::vector<uint8_t> copy(file.size());
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_HVXCopyReference)->Unit(benchmark::kMillisecond);

} // namespace
