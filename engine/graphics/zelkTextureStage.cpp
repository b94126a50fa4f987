/*
 * Keeps a material stage's settings, derives device values from some of them (combine presets, a
 * grey factor) and manages the stage's hold on a texture and a video. Both are plain pointers
 * whose counts live in the shared objects, so a copy adds a holder to each and every stage must
 * release its own. GetFrame hands out one record of the texture's array or, for a video, the one
 * texture the movie is decoded into.
 */
#include "engine/graphics/zelkTextureStage.h"

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr int32_t kStageAnyOp = 0;

// One row of the combine table: a stage type (0 any type not named before it) and an op
// (kStageAnyOp any op) give the colour and alpha presets.
struct StagePresetRow
{
    int32_t type;
    int32_t op;
    int32_t colorPreset;
    int32_t alphaPreset;
};

// Types with rows of their own; their ops missing from the table keep the presets.
constexpr int32_t kStageTypesOwnRows[] = {2, 3, 4, 11, 12, 15};

// The first matching row wins. A type with rows here must also stand in kStageTypesOwnRows, or it
// is looked up as type 0 and its rows are never reached. Type 4 with op 5 gives 17 and 7; type 4
// with op 1 has no row.
constexpr StagePresetRow kStagePresets[] = {
    {2, kStageAnyOp, 13, 2},
    {3, kStageAnyOp, 2, 2},
    {4, 2, 8, 7},
    {4, 5, 17, 7},
    {11, 2, 8, 7},
    {11, 5, 17, 7},
    {12, kStageAnyOp, 8, 1},
    {15, 5, 17, 2},
    {15, 6, 14, 6},
    {0, 1, 1, 3},
    {0, 2, 2, 7},
    {0, 5, 17, 2},
    {0, 8, 1, 2},
    {0, 3, 4, 2},
    {0, 6, 4, 2},
};

bool StageTypeHasOwnRows(int32_t type)
{
    for (int32_t own : kStageTypesOwnRows)
    {
        if (own == type)
            return true;
    }
    return false;
}

} // namespace

zelkTextureStage::~zelkTextureStage()
{
    DIALOG_ASSERT(mTex == 0);
    DIALOG_ASSERT(mVideo == 0);
}

void zelkTextureStage::SetName(const char* name)
{
    ZelkCopyName(mName, name, ZELK_STAGE_NAME_SIZE - 1);
}

void zelkTextureStage::SetNameAndFlags(const char* name, uint32_t flags)
{
    SetName(name);
    mFlags |= flags;
}

void zelkTextureStage::SetMipMode(uint32_t mode, int32_t levels)
{
    // Both flags go first so that at most one mode remains. A level count of -1 makes LoadFromFile
    // build the full chain: 9 levels for a 256 x 256 image, before any detail reduction.
    mFlags &= ~(ZELK_STAGE_MIP_LEVELS | ZELK_STAGE_MIP_ALL);
    if (mode == ZELK_STAGE_MIP_ALL)
    {
        mFlags |= ZELK_STAGE_MIP_ALL;
        mMipLevels = levels > 0 ? levels : -1;
    }
    else if (mode == ZELK_STAGE_MIP_LEVELS)
    {
        mFlags |= ZELK_STAGE_MIP_LEVELS;
        mMipLevels = levels;
    }
    else
    {
        mMipLevels = 1;
    }
}

void zelkTextureStage::SetSequence(const int32_t* frames, int32_t count)
{
    mSequence.clear();
    if (frames != nullptr && count > 0)
        mSequence.assign(frames, frames + count);
}

void zelkTextureStage::SetAlphaReference(int32_t level)
{
    static constexpr int32_t kAlphaReferences[] = {191, 127, 63, 1};
    if (level >= 0 && level < 4)
        mAlphaRef = kAlphaReferences[level];
}

void zelkTextureStage::BuildCombineState()
{
    mState.built = 0;
    const int32_t type = StageTypeHasOwnRows(mStageType) ? mStageType : 0;
    // Ops outside 1 .. 8 of the other types take op 3's presets.
    const int32_t op = (type == 0 && (mStageOp < 1 || mStageOp > 8)) ? 3 : mStageOp;
    // Type 7 with op 9 is looked up as type 0, op 3 and gets 4 and 2; type 7 with op 4 matches
    // nothing, keeps its presets and is still marked built.
    for (const StagePresetRow& row : kStagePresets)
    {
        if (row.type == type && (row.op == kStageAnyOp || row.op == op))
        {
            mState.colorPreset = row.colorPreset;
            mState.alphaPreset = row.alphaPreset;
            break;
        }
    }
    mState.built = 1;
}

void zelkTextureStage::SetFactor(float factor)
{
    mFactor = factor;
    // A factor of 0.5 gives floor(127.5) = 127, so every byte is 0x7F; the default of 100 is held
    // to 255. The negated test also turns a NaN into 0 before the cast.
    float scaled = std::floor(factor * 255.0f);
    if (!(scaled >= 0.0f))
        scaled = 0.0f;
    if (scaled > 255.0f)
        scaled = 255.0f;
    const uint32_t grey = static_cast<uint32_t>(scaled);
    mFactorColor = grey * 0x01010101u;
}

void zelkTextureStage::ReleaseTexture(bool keepSequence)
{
    if (mVideo != nullptr && --mVideo->mRefCount <= 0)
    {
        mVideo->Close();
        delete mVideo;
    }
    mVideo = nullptr;
    // ZelkReleaseTexture treats a null or unregistered pointer as an error, so the registry is
    // asked first.
    if (ZelkIsTextureRegistered(mTex))
        ZelkReleaseTexture(this, mTex);
    mTex = nullptr;
    if (!keepSequence)
        mSequence.clear();
}

void zelkTextureStage::CopyFrom(const zelkTextureStage& other)
{
    // Copying a stage onto itself would release the very texture and video about to be copied.
    if (&other == this)
        return;
    ReleaseTexture(false);
    mFlags = other.mFlags;
    mFrameCount = other.mFrameCount;
    mMipLevels = other.mMipLevels;
    std::memcpy(mName, other.mName, sizeof(mName));
    mSequence = other.mSequence;
    mAnimType = other.mAnimType;
    mFramePeriod = other.mFramePeriod;
    mAnimTimer = other.mAnimTimer;
    mStageType = other.mStageType;
    mStageOp = other.mStageOp;
    mFactor = other.mFactor;
    mFactorColor = other.mFactorColor;
    std::memcpy(mReserved, other.mReserved, sizeof(mReserved));
    mColorKey = other.mColorKey;
    mAlphaRef = other.mAlphaRef;
    std::memcpy(mSamplerSwitch, other.mSamplerSwitch, sizeof(mSamplerSwitch));
    mFileWord = other.mFileWord;
    mMipFilter = other.mMipFilter;
    std::memcpy(mSamplerModes, other.mSamplerModes, sizeof(mSamplerModes));
    mLodBias = other.mLodBias;
    mTransform = other.mTransform;
    mState = other.mState;
    mTex = other.mTex;
    ZelkAddTextureRef(mTex);
    mVideo = other.mVideo;
    if (mVideo != nullptr)
        ++mVideo->mRefCount;
}

zelkTexture* zelkTextureStage::GetFrame(int32_t index)
{
    if ((mFlags & ZELK_STAGE_VIDEO) != 0 && mVideo != nullptr)
    {
        if (mTex != nullptr && gZELK->mVideoTextures != 0)
            mVideo->DecodeToTexture(mTex, 0, 0, 0);
        if (mTex != nullptr)
            mTex->mFlags &= ~ZELK_SURFACE_UP_TO_DATE;
        return mTex;
    }
    // mTex is the array's first record, so it can be indexed directly. Both counts are checked
    // because a shared texture may hold more frames than this stage uses.
    if (mTex == nullptr || index < 0 || index >= mFrameCount || index >= mTex->NumFrames())
        return nullptr;
    return &mTex[index];
}
