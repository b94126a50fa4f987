// A material stage's texture: the generated maps, the video of a video stage, and the frames
// of a file stage (one, or a numbered sequence), shared by name through the texture registry.
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkVideo.h"
#include "framework/DialogAssert.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int32_t kStageTypeSpecularRamp = 9;
constexpr int32_t kStageTypeCubeNormalizer = 14;
constexpr int32_t kStageTypeBlendOnly = 15;
constexpr int32_t kStageTypeAlpha4 = 3;
constexpr int32_t kStageExtensionSize = 64;
constexpr int32_t kVideoFrameMipLevels = 4;

// The surface and load flags of a stage's frames.
struct StageLoadFlags
{
    uint32_t surface = 0;
    uint32_t load = 0;
};

StageLoadFlags StageFrameFlags(const zelkTextureStage& stage)
{
    StageLoadFlags f;
    // ZELK_STAGE_MIP_ALL wins when both flags are set. LoadTexture settles the flags before this
    // runs, so with mip filtering off neither surface mode is chosen.
    if ((stage.mFlags & ZELK_STAGE_MIP_ALL) != 0)
        f.surface |= ZELK_SURFACE_MIP_MODE_A;
    else if ((stage.mFlags & ZELK_STAGE_MIP_LEVELS) != 0)
        f.surface |= ZELK_SURFACE_MIP_MODE_B;
    if ((stage.mFlags & ZELK_STAGE_FULL_SIZE) != 0)
        f.load |= ZELK_TEXTURE_LOAD_FULL_SIZE;
    if ((stage.mFlags & ZELK_STAGE_NO_DEVICE_OBJECTS) != 0)
        f.load |= ZELK_TEXTURE_LOAD_KEEP_FORMAT;
    if (stage.mStageType == kStageTypeAlpha4)
        f.surface |= ZELK_SURFACE_PREFER_ALPHA4;
    // The render-target and one-bit-alpha flags count only in the default case; types 4, 10 and 11
    // ignore them.
    switch (stage.mStageType)
    {
    case 4:
    case 10:
        f.surface |= ZELK_SURFACE_SYSTEM_TEXTURE;
        break;
    case ZELK_STAGE_TYPE_REFLECT:
        f.surface |= ZELK_SURFACE_CUBE | ZELK_SURFACE_SYSTEM_TEXTURE;
        f.load |= ZELK_TEXTURE_LOAD_KEEP_FORMAT | ZELK_TEXTURE_LOAD_FULL_SIZE;
        break;
    default:
        f.surface |= ZELK_SURFACE_SYSTEM_TEXTURE;
        if ((stage.mFlags & ZELK_STAGE_RENDER_TARGET) != 0)
        {
            f.surface |= ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_VIDEO_TEXTURE;
            f.load |=
                ZELK_TEXTURE_LOAD_KEEP_FORMAT | ZELK_TEXTURE_LOAD_RENDER_TARGET | ZELK_TEXTURE_LOAD_FULL_SIZE;
        }
        if ((stage.mFlags & ZELK_STAGE_ONE_BIT_ALPHA) != 0)
            f.surface |= ZELK_SURFACE_COLOR_KEYED;
        break;
    }
    return f;
}

// Whether the locator finds the stage's file under that stem, as ".dds" or its own extension.
bool StageFileLocated(const std::string& stem, const char* extension)
{
    zelkLocation location;
    return zelkFileLocator::Locate(true, true, (stem + ".dds").c_str(), location) ||
           zelkFileLocator::Locate(true, true, (stem + extension).c_str(), location);
}

// A registered texture the stage may share: under the locator's name prefix first; the bare
// name only when no prefixed file exists, so a prefixed file is loaded afresh. While the
// locator is restricted to one archive, only a texture of a file that archive holds is shared.
zelkTexture* FindSharedStageTexture(const std::string& base, const char* extension, int32_t frameCount)
{
    // A registered texture may come from outside the archive, so the file must be located before
    // the registry is asked.
    if (zelkFileLocator::IsRestricted() && !StageFileLocated(base, extension))
        return nullptr;
    const std::string prefix = zelkFileLocator::GetNamePrefix();
    if (!prefix.empty())
    {
        if (zelkTexture* found = ZelkFindTexture((prefix + base).c_str(), frameCount))
            return found;
        if (StageFileLocated(prefix + base, extension))
            return nullptr;
    }
    // A base without a dot matches whatever extension was loaded: WALL finds a registered WALL.DDS
    // even for a stage that names WALL.TGA.
    return ZelkFindTexture(base.c_str(), frameCount);
}

} // namespace

// Works through the cases in turn: no texture, generated map, video or files; the last two then
// share a registered texture or fill new frames and register them. mTex is overwritten without a
// release, so a stage that already holds a texture must go through ReleaseTexture first.
int32_t zelkTextureStage::LoadTexture(const char* materialName, const char* materialSuffix, float power,
                                      bool raiseErrors)
{
    if (mStageType == kStageTypeBlendOnly || mStageType == ZELK_STAGE_TYPE_NO_TEXTURE)
        return 0;
    if (mStageType == kStageTypeCubeNormalizer || mStageType == kStageTypeSpecularRamp)
    {
        // Both getters return the map with a holder already added, which becomes this stage's.
        mTex =
            mStageType == kStageTypeCubeNormalizer ? ZelkGetCubeNormalizer() : ZelkGetSpecularPowerMap(power);
        return mTex != nullptr ? 0 : -1;
    }
    if (mAnimType == ZELK_ANIM_VIDEO)
    {
        // A video already open is kept. A new one is stored, with this stage as its one holder,
        // only after Open has succeeded.
        if (mVideo == nullptr)
        {
            auto* video = new zelkVideo;
            if (video->Open(mName, 0, nullptr) != 0)
            {
                delete video;
                ZelkSetLastError(this, -1, "Error initializing video file %s", mName);
                return -1;
            }
            video->mRefCount = 1;
            mVideo = video;
        }
        mFlags |= ZELK_STAGE_VIDEO;
    }
    else if (mFrameCount > 1)
    {
        gMaterialLibrary.AddAnimatedStage(this);
    }

    // The stage's own name stays whole until the load has succeeded, so a failed load can be
    // tried again with the same file.
    char stem[ZELK_STAGE_NAME_SIZE];
    std::memcpy(stem, mName, sizeof(stem));
    char extension[kStageExtensionSize];
    zelkSurface::SplitExtension(stem, extension, true);

    // Without mip filtering, or without a mip flag, both flags are cleared in the stage itself and
    // file frames load with one level. ZELK_STAGE_MIP_FILTER_1 wins over ZELK_STAGE_MIP_FILTER_2.
    if (gZELK->mMipFiltering != 0 && (mFlags & (ZELK_STAGE_MIP_LEVELS | ZELK_STAGE_MIP_ALL)) != 0)
        mMipFilter = (mFlags & ZELK_STAGE_MIP_FILTER_1) != 0   ? 1
                     : (mFlags & ZELK_STAGE_MIP_FILTER_2) != 0 ? 2
                                                               : 0;
    else
    {
        mFlags &= ~(ZELK_STAGE_MIP_LEVELS | ZELK_STAGE_MIP_ALL);
        mMipFilter = 0;
    }

    const int32_t frameCount = mFrameCount > 1 ? mFrameCount : 1;
    // For FIRE.TGA with 3 frames the base is FIRE00, the name of the first frame, and the files
    // are FIRE00 to FIRE02. A single frame takes no number.
    const std::string base = std::string(stem) + (frameCount > 1 ? "00" : "");
    if ((mFlags & ZELK_STAGE_UNIQUE) == 0)
    {
        if (zelkTexture* shared = FindSharedStageTexture(base, extension, frameCount))
        {
            DIALOG_ASSERT(shared->NumFrames() >= mFrameCount);
            // The match may be any frame of a sequence, but holders keep and count the first
            // record.
            mTex = shared->FirstFrame();
            ZelkAddTextureRef(mTex);
            SetName(base.c_str());
            return 0;
        }
    }

    const StageLoadFlags flags = StageFrameFlags(*this);
    const int32_t mipLevels = (mFlags & (ZELK_STAGE_MIP_LEVELS | ZELK_STAGE_MIP_ALL)) != 0 ? mMipLevels : 1;
    // Until ZelkRegisterTexture below, the array has no registry entry, so both failure paths free
    // it with ZelkFreeTextureFrames; ZelkReleaseTexture would refuse it.
    zelkTexture* frames = ZelkAllocateTextureFrames(frameCount);
    for (int32_t i = 0; i < frameCount; ++i)
    {
        if (mVideo != nullptr)
        {
            // Options of 0 hold the movie's sides to 0, 1 or powers of two up to 4096; other sizes
            // end here as an error.
            if (frames[i].Init(mName, mVideo->GetWidth(), mVideo->GetHeight(), 0, kVideoFrameMipLevels,
                               ZELK_SURFACE_SYSTEM_TEXTURE, 0) != 0)
            {
                ZelkFreeTextureFrames(frames);
                // The stage gives up its video as well, so a later call opens it afresh; the frame
                // sequence is kept.
                ReleaseTexture(true);
                ZelkSetLastError(this, -1, "Error initializing video file texture %s", mName);
                return -1;
            }
            // The texture shows the movie's first picture until it plays.
            if (gZELK->mVideoTextures != 0)
                mVideo->DecodeToTexture(&frames[i], 0, 0, ZELK_VIDEO_WHOLE);
            continue;
        }
        // Numbers have at least two digits: frame 7 gives 07 and frame 100 gives 100. Twelve bytes
        // hold any int32_t with its terminator.
        char number[12] = {};
        if (frameCount > 1)
            std::snprintf(number, sizeof(number), "%.2d", i);
        const std::string dds = std::string(stem) + number + ".DDS";
        const std::string own = std::string(stem) + number + extension;
        // The .DDS file is tried first, and the stage's own extension only if that fails. A failed
        // LoadFromFile clears the record's name and releases what it had made, so the same record
        // can be tried again. The zeros leave size and format to the file and the engine's
        // settings.
        if (frames[i].LoadFromFile(dds.c_str(), 0, 0, 0, mipLevels, mColorKey, flags.surface, flags.load) !=
                0 &&
            frames[i].LoadFromFile(own.c_str(), 0, 0, 0, mipLevels, mColorKey, flags.surface, flags.load) !=
                0)
        {
            ZelkFreeTextureFrames(frames);
            if (materialName != nullptr)
                ZelkSetLastError(this, -1, "Error loading texture %s for material %s", mName, materialName);
            else
                ZelkSetLastError(this, -1, "Error loading texture %s", mName);
            if (raiseErrors)
                ZelkReportLastError(this);
            return -1;
        }
        // For WALL.DDS, suffix _A and extension .TGA the name becomes WALL_A.TGA, so a search for
        // plain WALL does not return this stage's own texture. Video frames never get here.
        if ((mFlags & ZELK_STAGE_UNIQUE) != 0 && materialSuffix != nullptr && materialSuffix[0] != '\0')
        {
            char* dot = std::strrchr(frames[i].mName, '.');
            if (dot != nullptr)
                *dot = '\0';
            const std::string renamed = std::string(frames[i].mName) +
                                        std::string(materialSuffix).substr(0, ZELK_MATERIAL_SUFFIX_SIZE) +
                                        extension;
            ZelkCopyName(frames[i].mName, renamed.c_str(), ZELK_TEXTURE_NAME_SIZE - 1);
        }
    }
    // Only now does the stage's name become the base, without extension. Registration sets the
    // count to 1, which is this stage's hold.
    SetName(base.c_str());
    ZelkRegisterTexture(frames);
    mTex = frames;
    return 0;
}
