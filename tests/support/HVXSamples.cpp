/*
 * Builds small HVX meshes and materials in memory and turns them into file bytes. MakeHVXFile
 * drives the rest: it makes one material per slot, has MakeHVXMesh lay out the shape, and hands
 * both to the writer. The same shape switches pick the mesh flags, the vertex layout and the way
 * triangles step over the indices, so these stay in agreement.
 */
#include "support/HVXSamples.h"

#include "engine/graphics/zelkHVXWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace test
{

std::unique_ptr<zelkMesh> MakeHVXMesh(const HVXShape& shape)
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetName(shape.name);
    mesh->SetFlags(shape.list ? static_cast<uint32_t>(ZELK_MESH_TRIANGLE_LIST) : 0u);
    for (int32_t s = 0; s < shape.sections; ++s)
    {
        zelkMeshSection* section = mesh->AddSection(nullptr);
        if (shape.bump)
            section->flags = ZELK_SECTION_STRIDE_88;
        // Sections take the materials in turn: 3 sections over 2 materials name 0, 1, 0. The
        // modulo needs shape.materials to be at least 1.
        section->materialIndex = s % shape.materials;
        const int32_t first = mesh->GetVertexCount();
        for (int32_t i = 0; i < shape.indices; ++i)
        {
            mesh->AddVertex(static_cast<float>(i / 2 + s), 0.0f, static_cast<float>(i % 2));
            uint8_t* v = section->vertices.Edit() + static_cast<size_t>(i) * section->Stride();
            const float uv[2] = {static_cast<float>(i), 0.5f};
            std::memcpy(v + (shape.bump ? ZELK_VERTEX_UV0_88 : ZELK_VERTEX_UV0_64), uv, sizeof uv);
            section->indices.push_back(static_cast<uint16_t>(i));
        }
        section->indexCount = shape.indices;
        // Six indices give a list the triangles starting at 0 and 3, and a strip those starting at
        // 0, 1, 2 and 3. The section's own indices restart at 0, while the triangles count from
        // first, across the mesh.
        const int32_t step = shape.list ? 3 : 1;
        for (int32_t i = 0; i + 2 < shape.indices; i += step)
            mesh->AddTriangle(first + i, first + i + 1, first + i + 2, nullptr);
    }
    mesh->mNodes.assign(static_cast<size_t>(shape.nodes) * ZELK_MESH_NODE_SIZE, 0);
    mesh->mPlacement.SetPosition(10.0f, 2.0f, -3.0f);
    mesh->mPlacement.SetOrientation(0.0f, 0.5f, 0.0f);
    mesh->ComputeOrientedBox(true);
    return mesh;
}

std::unique_ptr<zelkMaterial> MakeHVXMaterial(const char* name, const char* shaderName, uint32_t flags)
{
    auto material = std::make_unique<zelkMaterial>(name);
    material->mFlags = flags;
    material->AllocateStages(1);
    material->GetTextureStage(0)->mStageType = ZELK_STAGE_TYPE_NO_TEXTURE;
    for (zelkMaterialLevel& level : material->mLevels)
    {
        level.firstStage = 0;
        level.stageCount = 1;
        std::snprintf(level.shaderName, sizeof level.shaderName, "%s", shaderName);
    }
    return material;
}

std::vector<uint8_t> MakeHVXFile(const HVXShape& shape, bool oldFormat)
{
    // The writer reads through the borrowed pointers in materials, so owned must live until it
    // returns. They stay valid while owned grows, as each material has its own allocation.
    std::vector<std::unique_ptr<zelkMaterial>> owned;
    std::vector<const zelkMaterial*> materials;
    for (int32_t m = 0; m < shape.materials; ++m)
    {
        const std::string name = m == 0 ? "ROAD" : "ROAD" + std::to_string(m);
        owned.push_back(MakeHVXMaterial(name.c_str(), oldFormat ? "N000" : "L0NOLIGHTING"));
        materials.push_back(owned.back().get());
    }
    zelkHVXWriteOptions options;
    options.oldFormat = oldFormat;
    return ZelkWriteHVX(*MakeHVXMesh(shape), materials, options);
}

} // namespace test
