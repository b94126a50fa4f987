// One texture stage of a material: the texture file (or frame sequence, or video) it draws,
// how it is loaded and animated, and the combine presets the device sets for it.
#pragma once

#include "engine/device/zelkStageState.h"
#include "engine/graphics/zelkMath.h"

#include <cstdint>
#include <vector>

class zelkVideo;
struct zelkTexture;

constexpr int32_t ZELK_STAGE_NAME_SIZE = 64;

enum zelkStageFlag : uint32_t
{
    ZELK_STAGE_FULL_SIZE = 0x1,
    ZELK_STAGE_RENDER_TARGET = 0x2,
    ZELK_STAGE_MIP_LEVELS = 0x4, // mipLevels is the level count
    ZELK_STAGE_MIP_ALL = 0x8,    // mipLevels is the level count, -1 all
    ZELK_STAGE_MIP_FILTER_1 = 0x10,
    ZELK_STAGE_MIP_FILTER_2 = 0x20,
    ZELK_STAGE_ONE_BIT_ALPHA = 0x80,
    ZELK_STAGE_UNIQUE = 0x100,
    ZELK_STAGE_REFLECTION = 0x200, // the material takes a reflection source
    ZELK_STAGE_RENDER_TEXTURE = 0x4000,
    ZELK_STAGE_NO_DEVICE_OBJECTS = 0x8000,
    ZELK_STAGE_FRAME_DUE = 0x10000,
    ZELK_STAGE_VIDEO = 0x40000,
};

// Stage types the engine treats apart.
enum zelkStageType : int32_t
{
    ZELK_STAGE_TYPE_PLAIN = 1,
    ZELK_STAGE_TYPE_REFLECT = 11,
    ZELK_STAGE_TYPE_REFLECT_SOURCE = 13,
    ZELK_STAGE_TYPE_NO_TEXTURE = 99,
};

// The animation type of a stage that plays a video file.
constexpr int32_t ZELK_ANIM_VIDEO = 7;

class zelkTextureStage
{
public:
    zelkTextureStage() = default;
    // The texture and the video must have been released (ReleaseTexture).
    ~zelkTextureStage();
    zelkTextureStage(const zelkTextureStage&) = delete;
    zelkTextureStage& operator=(const zelkTextureStage&) = delete;

    // Copies at most 63 characters.
    void SetName(const char* name);
    void SetNameAndFlags(const char* name, uint32_t flags);
    // Mode 8 (levels, or -1 for levels <= 0), mode 4 (levels), anything else one level.
    void SetMipMode(uint32_t mode, int32_t levels);
    void SetSequence(const int32_t* frames, int32_t count);
    // Levels 0 .. 3 give the references 191, 127, 63 and 1; any other level changes nothing.
    void SetAlphaReference(int32_t level);
    // Chooses the colour and alpha presets from stageType and stageOp; combinations the table
    // does not name keep the presets they had.
    void BuildCombineState();
    // Gives the stage its texture by stage type: none (15, 99), the shared generated maps
    // (14 the normalisation cube, 9 the specular ramp of power), or the stage's file (its
    // sequence of numbered files, or its video) shared by name unless the stage is unique.
    // A unique stage's frames carry the material's suffix. Failures name the material and,
    // with raiseErrors, are reported. 0 or -1.
    int32_t LoadTexture(const char* materialName, const char* materialSuffix, float power, bool raiseErrors);
    // Closes and frees the video, drops the stage's reference to its texture and, unless
    // kept, frees the sequence.
    void ReleaseTexture(bool keepSequence);
    // Every field of other; the texture and the video are shared, each gaining a holder.
    void CopyFrom(const zelkTextureStage& other);
    // A video stage's texture after its due frame was decoded into it (while video textures
    // are on); else frame index of the texture, or null outside 0 .. frameCount - 1.
    zelkTexture* GetFrame(int32_t index);
    // The factor as a grey: every byte floor(factor x 255), held to 0 .. 255.
    void SetFactor(float factor);

    uint32_t mFlags = 0;
    int32_t mFrameCount = 1;
    int32_t mMipLevels = 1;
    char mName[ZELK_STAGE_NAME_SIZE] = {};
    std::vector<int32_t> mSequence;
    int32_t mAnimType = 0;
    float mFramePeriod = 0.0f;
    float mAnimTimer = 0.0f;
    int32_t mStageType = ZELK_STAGE_TYPE_PLAIN;
    int32_t mStageOp = 1;
    float mFactor = 100.0f;
    uint32_t mFactorColor = 0xFFFFFFFF;
    uint32_t mReserved[2] = {};
    uint32_t mColorKey = 0;
    int32_t mAlphaRef = 0;
    uint8_t mSamplerSwitch[2] = {1, 0};
    uint32_t mFileWord = 0;
    int32_t mMipFilter = 0;
    int32_t mSamplerModes[3] = {};
    // Added to the device's mip level-of-detail bias when the stage is sampled: below 0 the
    // stage samples sharper levels.
    float mLodBias = 0.0f;
    zelkMatrixRecord mTransform{1, zelkMatrix::Identity()};
    zelkTexture* mTex = nullptr;
    zelkVideo* mVideo = nullptr;
    zelkStageState mState;
};
