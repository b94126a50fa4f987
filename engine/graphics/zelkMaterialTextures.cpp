// A material's textures: loading and unloading its stages' textures, swapping one, copying a
// material with its stages, and the frame each stage draws on a mesh section.
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFrameSequence.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"

#include <cstring>

namespace
{

// Light materials drawn over the scene by their texture's alpha.
bool BlendsByAlpha(const char* name)
{
    // The match is exact and case-sensitive, so LoadTextures leaves the blend modes of a name such
    // as "stlita" as they were.
    return std::strcmp(name, "STLITA") == 0 || std::strcmp(name, "PTLITA") == 0;
}

// One less than the buffer, which keeps room for the terminating zero of a name.
constexpr size_t kStageNameLongest = ZELK_STAGE_NAME_SIZE - 1;

} // namespace

// Replaces this material's state and stages with those of other. Its own stages are released
// first, then as many are allocated as other has, and each copies its counterpart through
// zelkTextureStage::CopyFrom.
void zelkMaterial::CopyFrom(const zelkMaterial& other)
{
    // Without this test a self-copy would release the very stages it is about to read.
    if (&other == this)
        return;
    ReleaseStages();
    mFlags = other.mFlags;
    std::memcpy(mName, other.mName, sizeof(mName));
    std::memcpy(mSuffix, other.mSuffix, sizeof(mSuffix));
    mDiffuse = other.mDiffuse;
    mAmbient = other.mAmbient;
    mSpecular = other.mSpecular;
    mEmissive = other.mEmissive;
    std::memcpy(mLitAmbient, other.mLitAmbient, sizeof(mLitAmbient));
    std::memcpy(mLitDiffuse, other.mLitDiffuse, sizeof(mLitDiffuse));
    std::memcpy(mLitSpecular, other.mLitSpecular, sizeof(mLitSpecular));
    mLitPower = other.mLitPower;
    mSrcBlend = other.mSrcBlend;
    mDstBlend = other.mDstBlend;
    mSpecularPower = other.mSpecularPower;
    mShaderLevel = other.mShaderLevel;
    std::memcpy(static_cast<void*>(mLevels), other.mLevels, sizeof(mLevels));
    std::memcpy(mBlock, other.mBlock, sizeof(mBlock));
    // The reflection source is not carried over; a copy starts with none.
    mReflectionSource = nullptr;
    for (int32_t i = 0; i < kUserValues; ++i)
        mUser[i] = other.mUser[i];
    // The stages must exist before the loop, which assigns into mStages by index.
    AllocateStages(other.mStageCount);
    for (int32_t i = 0; i < mStageCount; ++i)
        mStages[static_cast<size_t>(i)].CopyFrom(other.mStages[static_cast<size_t>(i)]);
}

// Loads the stages of the current level. It returns 0 on success or when there is nothing to do,
// and -1 at the first stage that fails; stages loaded before that one keep their textures.
int32_t zelkMaterial::LoadTextures(bool raiseErrors)
{
    constexpr uint32_t kLoadable = ZELK_MATERIAL_REGISTERED | ZELK_MATERIAL_TEXTURES_PENDING;
    // Both bits must be set: a material that is not registered, or whose textures are no longer
    // pending, returns 0 untouched.
    if ((mFlags & kLoadable) != kLoadable)
        return 0;
    const int32_t first = GetFirstStage(ZELK_CURRENT_LEVEL);
    const int32_t count = GetStageCount(ZELK_CURRENT_LEVEL);
    for (int32_t i = first; i < first + count; ++i)
    {
        zelkTextureStage* stage = GetTextureStage(i);
        if (stage == nullptr)
            continue;
        if (stage->LoadTexture(mName, mSuffix, mSpecularPower, raiseErrors) != 0)
            return -1;
        mFlags &= ~ZELK_MATERIAL_TEXTURES_PENDING;
    }
    // Reached when no stage failed. The two modes replace whatever blend the material had: the
    // drawn colour is texture x alpha + scene x (1 - alpha), so an alpha of 0.25 leaves three
    // quarters of the scene.
    if (BlendsByAlpha(mName))
    {
        mSrcBlend = ZELK_BLEND_SRCALPHA;
        mDstBlend = ZELK_BLEND_INVSRCALPHA;
    }
    return 0;
}

// Releases the textures of every stage, whatever its level, while LoadTextures fills the current
// level's stages. A material whose textures are still pending is refused with -2.
int32_t zelkMaterial::UnloadTextures()
{
    if ((mFlags & ZELK_MATERIAL_TEXTURES_PENDING) != 0)
        return -2;
    for (int32_t i = 0; i < mStageCount; ++i)
        mStages[static_cast<size_t>(i)].ReleaseTexture(true);
    // Both bits are set again because LoadTextures demands the pair; the material can then be
    // reloaded.
    mFlags |= ZELK_MATERIAL_REGISTERED | ZELK_MATERIAL_TEXTURES_PENDING;
    return 0;
}

// Swaps one stage's texture by name, with the index counted from the current level's first stage.
// The old name and texture are held aside until the new one has loaded, so a failed load puts both
// back and returns -1.
int32_t zelkMaterial::ReplaceStageTexture(int32_t index, const char* newName)
{
    zelkTextureStage* stage = GetTextureStage(GetFirstStage(ZELK_CURRENT_LEVEL) + index);
    // A negative index is refused even if a stage was found: with a first stage of 3, index -1
    // would reach stage 2, which lies before this level's range.
    if (stage == nullptr || index < 0 || newName == nullptr || std::strlen(newName) > kStageNameLongest)
    {
        ZelkSetLastError(this, -1, "Cannot replace texture stage %d of material %s", index, mName);
        return -1;
    }
    char oldName[ZELK_STAGE_NAME_SIZE];
    std::memcpy(oldName, stage->mName, sizeof(oldName));
    zelkTexture* oldTexture = stage->mTex;
    // Detached so that the load starts from an empty slot, while oldTexture still remembers what
    // to restore.
    stage->mTex = nullptr;
    stage->SetName(newName);
    if (stage->LoadTexture(mName, mSuffix, mSpecularPower, false) != 0)
    {
        std::memcpy(stage->mName, oldName, sizeof(oldName));
        stage->mTex = oldTexture;
        return -1;
    }
    // The old texture is given up after the new one is in place, and only if it is still
    // registered.
    if (ZelkIsTextureRegistered(oldTexture))
        ZelkReleaseTexture(this, oldTexture);
    return 0;
}

zelkTexture* zelkMaterial::GetStageTexture(const zelkMeshSection* section, int32_t index) const
{
    zelkTextureStage* stage = GetTextureStage(GetFirstStage(ZELK_CURRENT_LEVEL) + index);
    if (stage == nullptr || index < 0)
        return nullptr;
    // A stage with at most one frame needs no sequence: a video supplies its frame 0, otherwise
    // the plain texture is used.
    if (stage->mFrameCount <= 1)
    {
        if (stage->mVideo != nullptr)
            return stage->GetFrame(0);
        // The reflection mappers' render targets are not drawn yet: their stages show nothing.
        if ((stage->mFlags & (ZELK_STAGE_RENDER_TEXTURE | ZELK_STAGE_VIDEO)) != 0)
            return nullptr;
        return stage->mTex;
    }
    // Without a section there is no playback state, so the sequence is read at cursor 0 as if
    // frozen.
    const int32_t cursor = section != nullptr ? section->frameCursor : 0;
    const uint32_t flags = section != nullptr ? section->flags : ZELK_SECTION_FROZEN;
    return stage->GetFrame(ZelkSequenceFrame(stage->mSequence.data(),
                                             static_cast<int32_t>(stage->mSequence.size()), cursor, flags));
}
