// Frame sequences on meshes and instances: each mesh section's cursor into the sequence of
// its material's animated stages, moved on by the stages' clocks and set, frozen, held or
// resumed through the instance that owns the meshes.
#include "engine/graphics/zelkFrameSequence.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"

namespace
{

bool StageIsAnimated(const zelkTextureStage* stage)
{
    return stage != nullptr && stage->mFrameCount > 1;
}

// The stage at index of the material's current level.
zelkTextureStage* LevelStage(const zelkMaterial& material, int32_t index)
{
    return index < 0 ? nullptr : material.GetTextureStage(material.GetFirstStage(ZELK_CURRENT_LEVEL) + index);
}

// Whether a stage among the current level's count of stages from index is animated.
bool HasAnimatedStageFrom(const zelkMaterial& material, int32_t index)
{
    const int32_t count = material.GetStageCount(ZELK_CURRENT_LEVEL);
    for (int32_t i = index; i < index + count; ++i)
    {
        if (StageIsAnimated(LevelStage(material, i)))
            return true;
    }
    return false;
}

// Calls visit(section, stage) for every section of the instance's meshes that the material
// (when given) draws and whose stage at index is animated.
template <typename Visit>
void ForAnimatedStageSections(const zelkInstance& instance, const zelkMaterial* material, int32_t index,
                              Visit visit)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance.GetMesh(m);
        for (int32_t s = 0; mesh != nullptr && s < mesh->GetSectionCount(); ++s)
        {
            zelkMeshSection* section = mesh->GetSection(s);
            if (section->material == nullptr || (material != nullptr && section->material != material))
                continue;
            zelkTextureStage* stage = LevelStage(*section->material, index);
            if (StageIsAnimated(stage) && visit(*section, *stage))
                return;
        }
    }
}

// Sets the cursor to 0 and the flags of the sequence sections to set, clearing clear: every
// section of the material, or without one, of a material with an animated stage from index.
void RestartSections(zelkInstance& instance, const zelkMaterial* material, int32_t index, uint32_t set,
                     uint32_t clear)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance.GetMesh(m);
        for (int32_t s = 0; mesh != nullptr && s < mesh->GetSectionCount(); ++s)
        {
            zelkMeshSection* section = mesh->GetSection(s);
            const bool matches = material != nullptr ? section->material == material
                                                     : section->material != nullptr &&
                                                           HasAnimatedStageFrom(*section->material, index);
            if (!matches)
                continue;
            section->frameCursor = 0;
            section->flags = (section->flags & ~clear) | set;
        }
    }
}

} // namespace

void zelkMesh::UpdateTextureAnimation(zelkInstance* owner)
{
    if (!HasFlag(ZELK_MESH_ANIMATED_TEXTURES))
        return;
    for (const auto& section : mSections)
    {
        if (section->material == nullptr || (section->flags & (ZELK_SECTION_FROZEN | ZELK_SECTION_HELD)) != 0)
            continue;
        const zelkMaterial& material = *section->material;
        for (int32_t i = 0; i < material.GetStageCount(ZELK_CURRENT_LEVEL); ++i)
        {
            const zelkTextureStage* stage = LevelStage(material, i);
            if (!StageIsAnimated(stage) || (stage->mFlags & ZELK_STAGE_FRAME_DUE) == 0)
                continue;
            bool hide = false;
            section->frameCursor = ZelkNextFrameCursor(stage->mAnimType, section->frameCursor,
                                                       static_cast<int32_t>(stage->mSequence.size()), hide);
            if (hide && owner != nullptr)
                owner->Hide();
        }
    }
}

void zelkInstance::SetTextureFrame(int32_t frame, const zelkMaterial* material, int32_t stageIndex)
{
    if (frame != 0 || mExtra != nullptr)
        Extra().textureFrame = frame;
    ForAnimatedStageSections(*this, material, stageIndex,
                             [frame](zelkMeshSection& section, const zelkTextureStage& stage)
                             {
                                 if (frame >= 0 && frame < static_cast<int32_t>(stage.mSequence.size()))
                                     section.frameCursor = frame;
                                 return false;
                             });
}

int32_t zelkInstance::GetTextureFrameCount(const zelkMaterial* material, int32_t stageIndex) const
{
    int32_t count = 0;
    ForAnimatedStageSections(*this, material, stageIndex,
                             [&count](zelkMeshSection&, const zelkTextureStage& stage)
                             {
                                 count = stage.mFrameCount;
                                 return true;
                             });
    return count;
}

void zelkInstance::FreezeTextureAnimation(const zelkMaterial* material, int32_t stageIndex)
{
    RestartSections(*this, material, stageIndex, ZELK_SECTION_FROZEN, 0);
}

void zelkInstance::ResumeTextureAnimation(const zelkMaterial* material, int32_t stageIndex)
{
    RestartSections(*this, material, stageIndex, 0, ZELK_SECTION_FROZEN | ZELK_SECTION_HELD);
}

void zelkInstance::HoldTextureAnimation(const zelkMaterial* material, int32_t stageIndex)
{
    RestartSections(*this, material, stageIndex, ZELK_SECTION_HELD, 0);
}
