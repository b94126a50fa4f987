// Fuzz target for the HVX mesh loader: any bytes, loaded into an instance of a scene on the
// null device (geometry, material list, binding), are refused whole or give a mesh whose
// triangles, indices and sections all hold.
//
// The graphics engine tests include this file and run it over files the HVX writer makes and
// fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer and starts
// from tests/fuzz/seeds/hvx, the same writer's files (with none, no input got past the header).
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

void CheckHVXMesh(const zelkMesh& mesh)
{
    for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
    {
        const zelkMeshSection& section = *mesh.GetSection(s);
        if (section.material == nullptr || section.shader == nullptr)
            __builtin_trap();
        if (section.vertices.size() != static_cast<size_t>(section.vertexCount) * section.Stride() ||
            section.indices.size() != static_cast<size_t>(section.indexCount))
            __builtin_trap();
        for (uint16_t index : section.indices)
        {
            if (index >= section.vertexCount)
                __builtin_trap();
        }
    }
    zelkVertexPosition a, b, c;
    zelkPlane plane;
    for (int32_t t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        if (!mesh.GetTriangleVertices(t, a, b, c) || !mesh.GetTrianglePlane(t, plane) ||
            mesh.GetTriangleMaterial(t) == nullptr || mesh.GetTriangle(t)->axis > 5)
            __builtin_trap();
    }
    if (mesh.GetVertex(mesh.GetVertexCount(), ZELK_VERTEX_OWN_STRIDE) != nullptr)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    zelkEngine* engine = nullptr;
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NULL_DEVICE;
    if (ZelkCreateEngine(&engine, &params) != 0)
        __builtin_trap();
    zelkScene* scene = nullptr;
    zelkInstance* instance = nullptr;
    if (ZelkCreateScene(&scene) != 0 || scene->CreateInstance(&instance, "FUZZ", 0) != 0)
        __builtin_trap();

    zelkFileBuffer file;
    auto* bytes = new uint8_t[size + 1]();
    if (size > 0)
        std::memcpy(bytes, data, size);
    file.Adopt(bytes, static_cast<int32_t>(size));
    if (instance->LoadMeshFromFile(&file, "FUZZ.HVX") == 0)
    {
        if (instance->GetMeshCount() != 1)
            __builtin_trap();
        CheckHVXMesh(*instance->GetMesh(0));
    }
    else if (instance->GetMeshCount() != 0)
    {
        __builtin_trap(); // a refused file adds no mesh
    }
    ZelkDestroyEngine(&engine);
    gMaterialLibrary.Clear(true);
    return 0;
}
