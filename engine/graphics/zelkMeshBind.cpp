// Binding a loaded mesh's sections: each takes its material of the file's list (shared by
// name through the library, or a per-mesh shadow-map copy, or in a ghost scene a private
// see-through copy), its shader from the device, its render state and its render class.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{

constexpr uint32_t kGhostMaterialFlags = 0x48000;
constexpr char kDefaultShadowMap[] = "def_shadmap.dds";

zelkGraphicsDevice* BindDevice()
{
    // Null until the engine exists. BindSection then finds no shader and fails, while
    // ReleaseBuffers just skips the device step.
    return gZELK != nullptr ? gZELK->mGDev : nullptr;
}

// The render class of a material: blended ones 1, 6, 3 or 4; opaque ones 0, 5 or 2.
int32_t MaterialRenderClass(uint32_t flags)
{
    // The tests run in order of precedence, so 0x100 hides 0x1000: a blended material with both
    // bits gets 1, an opaque one 0. Bit 0x20000 counts only for a blended material with neither
    // bit, where it selects 3 instead of 4.
    if ((flags & ZELK_MATERIAL_BLENDED) != 0)
    {
        if ((flags & 0x100) != 0)
            return 1;
        if ((flags & 0x1000) != 0)
            return 6;
        return (flags & 0x20000) != 0 ? 3 : 4;
    }
    if ((flags & 0x100) != 0)
        return 0;
    return (flags & 0x1000) != 0 ? 5 : 2;
}

// A private copy of material for one section of a ghost scene, named "%s_%d" and cut to fit.
zelkMaterial* GhostMaterial(const zelkMaterial& material)
{
    auto* copy = new zelkMaterial;
    copy->CopyFrom(material);
    char name[ZELK_MATERIAL_NAME_SIZE];
    FormatOut(name, sizeof name, "%s_%u", material.GetName(), gMaterialLibrary.NextMaterialNumber());
    copy->SetName(name);
    // This has to be tested before the blended bit is set below. An opaque source gets the one /
    // inverse-source-alpha factors here, while a material that already blends keeps its own.
    if ((copy->mFlags & ZELK_MATERIAL_BLENDED) == 0)
    {
        copy->mSrcBlend = ZELK_BLEND_ONE;
        copy->mDstBlend = ZELK_BLEND_INVSRCALPHA;
        copy->mFlags |= kGhostMaterialFlags;
    }
    copy->mFlags |= ZELK_MATERIAL_BLENDED;
    gMaterialLibrary.Add(copy, true);
    return copy;
}

// A stage the section's shader describes takes the shader's addressing (clamp 1 and
// mirror 2; anything else wraps, 0) and its two filter switches.
void TakeSamplerState(zelkTextureStage& stage, const zelkSamplerState& sampler)
{
    const int32_t modes[3] = {sampler.mAddressU, sampler.mAddressV, sampler.mAddressW};
    // For example, modes 1, 2, 3 are stored as 1, 2, 0.
    for (int32_t k = 0; k < 3; ++k)
        stage.mSamplerModes[k] = modes[k] == 1 || modes[k] == 2 ? modes[k] : 0;
    stage.mSamplerSwitch[0] = sampler.mLinear;
    stage.mSamplerSwitch[1] = sampler.mTrilinear;
}

} // namespace

// Looks for an earlier copy under the combined name first, so sections with the same material and
// mesh name share one. For material "road" on mesh "TRACK" the copy is "road_TRACK" and its map
// "TRACK_shadmap.dds". Without that map file, or without a stage that names the default map, the
// material passed in is returned unchanged.
const zelkMaterial* zelkMesh::ShadowMapMaterial(const zelkMaterial* material)
{
    char name[ZELK_MATERIAL_NAME_SIZE];
    FormatOut(name, sizeof name, "%s_%s", material->GetName(), mName.c_str());
    if (zelkMaterial* shared = gMaterialLibrary.FindExact(name, 0, 0))
        return shared;
    char mapName[zelkFileLocator::kMaxName];
    std::snprintf(mapName, sizeof mapName, "%s_shadmap.dds", mName.c_str());
    zelkLocation location;
    if (!zelkFileLocator::Locate(true, true, mapName, location))
        return material;
    // Held by the unique_ptr until a stage is known to have changed, so the early return below
    // frees an unneeded copy. Only a changed one is released to the library.
    auto copy = std::make_unique<zelkMaterial>();
    copy->CopyFrom(*material);
    bool changed = false;
    for (int32_t i = 0; i < copy->GetTotalStageCount(); ++i)
    {
        zelkTextureStage& stage = *copy->GetTextureStage(i);
        if (strcasecmp(stage.mName, kDefaultShadowMap) == 0)
        {
            stage.SetName(mapName);
            changed = true;
        }
    }
    if (!changed)
        return material;
    copy->SetName(name);
    zelkMaterial* kept = copy.release();
    gMaterialLibrary.Add(kept, true);
    return kept;
}

// Sets up one section in dependent steps: material, shader, stage samplers, textures, then the
// level's state word and the render class. A failure returns at once and leaves what was already
// set, including the bound material and its flag, which ReleaseBuffers clears.
int32_t zelkMesh::BindSection(zelkMeshSection& section, const std::vector<zelkMaterial*>& list)
{
    if (section.materialIndex < 0 || section.materialIndex >= static_cast<int32_t>(list.size()))
    {
        ZelkSetLastError(this, -1, "Mismatching materialID");
        ZelkReportLastError(this);
        return -1;
    }
    zelkMaterial* material = list[static_cast<size_t>(section.materialIndex)];
    const zelkScene* scene = mInstance != nullptr ? mInstance->GetScene() : nullptr;
    const bool ghost = scene != nullptr && (scene->GetFlags() & ZELK_SCENE_GHOST) != 0;
    // A ghost scene takes precedence: its sections get the see-through copy and never look for a
    // shadow-map copy.
    if (ghost)
        material = GhostMaterial(*material);
    else if ((material->mFlags & ZELK_MATERIAL_SHADOW_MAP) != 0)
        material = const_cast<zelkMaterial*>(ShadowMapMaterial(material));
    section.material = material;
    section.flags |= ZELK_SECTION_MATERIAL_BOUND;

    // The device chooses the shader set by its level and the material's names, and sets the
    // material's current level.
    section.shader = nullptr;
    if (zelkGraphicsDevice* device = BindDevice())
        device->SelectSectionShader(&section);
    if (section.shader == nullptr)
    {
        ZelkSetLastError(this, -1, "Could not find shader %s for mesh %s", material->GetShaderName(ZELK_CURRENT_LEVEL),
                         mName.c_str());
        ZelkReportLastError(this);
        return -1;
    }

    if (mInstance != nullptr)
    {
        // Draw counts are added to the topmost instance, so a whole hierarchy adds up in one
        // place.
        zelkInstance* top = mInstance;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        top->AddDrawCounts(section.vertexCount, section.indexCount);
    }
    section.SetPrimitives((mFlags & ZELK_MESH_TRIANGLE_LIST) != 0);

    // The state word for SetLevelShader, built up from the material and its stages. A blended
    // material with bit 0x40 starts at 0x900 + 0x400 = 0xD00, and a stage whose type has bit 0x4
    // takes it back to 0x900.
    uint32_t word = 0x100;
    if ((material->mFlags & ZELK_MATERIAL_BLENDED) != 0)
        word = 0x900;
    if ((material->mFlags & 0x800) != 0)
        word += 4;
    if ((material->mFlags & 0x40) != 0)
        word += 0x400;
    if (IsOnMoveableInstance())
        section.flags |= ZELK_SECTION_MOVEABLE;
    const int32_t first = material->GetFirstStage(ZELK_CURRENT_LEVEL);
    zelkPixelShader* pixelShader = section.shader->PixelShader(0);
    for (int32_t i = 0; i < material->GetStageCount(ZELK_CURRENT_LEVEL); ++i)
    {
        // Stages are numbered across the whole material but samplers from 0 within the level: with
        // first = 3, i = 1 pairs stage 4 with sampler 1.
        zelkTextureStage* stage = material->GetTextureStage(first + i);
        if (stage == nullptr)
            continue;
        if (stage->mFrameCount > 1 && stage->mAnimType != 6)
            mFlags |= ZELK_MESH_ANIMATED_TEXTURES;
        if ((stage->mFlags & ZELK_STAGE_ONE_BIT_ALPHA) != 0)
            word += 1;
        if ((stage->mStageType & 0x4) != 0)
            word &= ~uint32_t{0x400};
        if (const zelkSamplerState* sampler = pixelShader != nullptr ? pixelShader->GetSampler(i) : nullptr)
            TakeSamplerState(*stage, *sampler);
    }

    if (material->LoadTextures() != 0)
    {
        ZelkSetLastError(this, -1, "Error loading global material %s", material->GetName());
        ZelkReportLastError(this);
        return -1;
    }
    if (ghost)
    {
        word |= 0x801;
        if (zelkTextureStage* stage = material->GetTextureStage(first))
            stage->mAlphaRef = 1;
    }
    material->SetLevelShader(static_cast<int32_t>(word), ZELK_CURRENT_LEVEL);

    // Read after GhostMaterial has set the blended bit, so a ghost section always lands in a
    // blended class, even if its source was opaque.
    section.renderClass = MaterialRenderClass(material->mFlags);
    if ((material->mFlags & ZELK_MATERIAL_BLENDED) != 0)
        mFlags |= ZELK_MESH_TRANSPARENT;
    if ((mFlags & ZELK_MESH_TO_SECTION_A) != 0)
        section.flags |= ZELK_SECTION_FROM_MESH_A;
    if ((mFlags & ZELK_MESH_TO_SECTION_B) != 0)
        section.flags |= ZELK_SECTION_FROM_MESH_B;
    const zelkMaterialColor& fourth = material->mEmissive;
    if (fourth.r != 0.0f || fourth.g != 0.0f || fourth.b != 0.0f)
        section.flags |= ZELK_SECTION_FOURTH_COLOUR;
    return 0;
}

// Stops at the first section that fails, before the mesh joins any scene list. The joins come
// after the loop because BindSection is what sets ZELK_MESH_ANIMATED_TEXTURES.
int32_t zelkMesh::BindMaterials(const std::vector<zelkMaterial*>& list)
{
    for (const auto& section : mSections)
    {
        if (BindSection(*section, list) != 0)
            return -1;
    }
    zelkInstance* instance = mInstance;
    zelkScene* scene = instance != nullptr ? instance->GetScene() : nullptr;
    if ((mFlags & ZELK_MESH_ANIMATED_TEXTURES) != 0 && scene != nullptr)
        scene->JoinAnimatedMeshes(this);
    if ((mFlags & ZELK_MESH_MATERIAL_CLASS) != 0 && scene != nullptr && instance->GetParent() == nullptr)
    {
        // Membership of either list is enough to skip the join, so several meshes of one instance
        // don't enter it repeatedly.
        const uint32_t member = ZELK_INSTANCE_IN_MATERIAL_LIST_B | ZELK_INSTANCE_IN_MATERIAL_LIST_C;
        if ((instance->GetFlags() & member) == 0)
            scene->JoinMaterialList(instance->IsMoveable() ? ZELK_MATERIAL_LIST_C : ZELK_MATERIAL_LIST_B, instance);
    }
    // The world corners start out equal to the local ones, so they hold usable values before a
    // world matrix is applied.
    std::copy(std::begin(mLocalCorners), std::end(mLocalCorners), std::begin(mWorldCorners));
    ZelkLoadProgress(0);
    return 0;
}

void zelkMesh::ReleaseBuffers()
{
    for (const auto& section : mSections)
    {
        // Only the section's pointer is dropped. The material itself is not deleted here, since
        // other sections may share it.
        if ((section->flags & ZELK_SECTION_MATERIAL_BOUND) != 0)
        {
            section->material = nullptr;
            section->flags &= ~uint32_t{ZELK_SECTION_MATERIAL_BOUND};
        }
    }
    if (zelkGraphicsDevice* device = BindDevice())
        device->ReleaseMeshBuffers(this);
    if (zelkScene* scene = mInstance != nullptr ? mInstance->GetScene() : nullptr)
        scene->LeaveAnimatedMeshes(this);
}
