// The texture cache: a texture keeps its pixels in its system-memory copy, and its video copy is
// made only when it is about to be drawn. When video memory runs out the least-used texture of
// the same shape goes (else every unpinned one) and the creation is tried once more. Render
// targets live in the same cache without a system copy.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkDrawAccess.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <algorithm>

using namespace platform;

namespace
{

constexpr int32_t kCacheVideoTexture = 3;
constexpr int32_t kCacheSystemTexture = 2;

bool HasVideoCopy(const zelkSurfaceData& surface)
{
    return surface.mDeviceObjects[kCacheVideoTexture] != nullptr;
}

bool IsRenderTarget(const zelkSurfaceData& surface)
{
    return (surface.mFlags & ZELK_SURFACE_RENDER_TARGET) != 0;
}

} // namespace

zelkSurfaceData* zelkDirectX::CacheSurface(zelkTexture* texture) const
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    return texture != nullptr && access != nullptr ? access->Surface(texture) : nullptr;
}

int32_t zelkDirectX::CreateCachedTexture(zelkTexture* texture)
{
    zelkSurfaceData* surface = CacheSurface(texture);
    if (surface == nullptr)
        return -1;
    if (HasVideoCopy(*surface))
        return -2;
    uint32_t format = GFMT_UNKNOWN;
    GetD3DFormat(&format, surface->mFormat == ZELK_FORMAT_R8G8B8 ? ZELK_FORMAT_X8R8G8B8 : surface->mFormat, 0);
    uint32_t usage = 0;
    if (IsRenderTarget(*surface))
    {
        usage = GUSAGE_RENDERTARGET;
        if ((surface->mFlags & ZELK_SURFACE_NO_DEPTH) == 0 && surface->mDepthBuffer == nullptr &&
            CreateZBuffer(nullptr, surface, 0, 0) != 0)
        {
            ZelkSetLastError(this, -1, "Error creating z buffer for texture cache surface");
            return -1;
        }
    }
    // A cube map is made as one texture of its edge on drivers without cube textures.
    const int32_t levels = std::max(1, surface->mMipLevels);
    if (CreateVideoTexture(surface, levels, usage, format, GPOOL_DEFAULT, 0) != 0)
        return -1;
    // The system copy is copied up whole at the next update: nothing of it is on the device yet.
    surface->mFlags |= ZELK_SURFACE_VIDEO_TEXTURE;
    return 0;
}

zelkTexture* zelkDirectX::FindEvictionCandidate(const zelkSurfaceData& shape)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (access == nullptr)
        return nullptr;
    struct Search
    {
        const zelkSurfaceData* shape;
        zelkDrawAccess* access;
        zelkTexture* best;
        uint32_t bestUses;
    } search{&shape, access, nullptr, 0};
    access->ForEachTextureFrame(
        [](zelkTexture* frame, void* context)
        {
            auto& s = *static_cast<Search*>(context);
            const zelkSurfaceData* surface = s.access->Surface(frame);
            if (surface == nullptr || surface == s.shape || (surface->mFlags & ZELK_SURFACE_PINNED) != 0 ||
                (surface->mFlags & ZELK_SURFACE_UP_TO_DATE) == 0 || surface->mMipLevels != s.shape->mMipLevels ||
                surface->mFormat != s.shape->mFormat || surface->mWidth != s.shape->mWidth ||
                surface->mHeight != s.shape->mHeight)
                return;
            if (s.best == nullptr || surface->mUseCount < s.bestUses)
            {
                s.best = frame;
                s.bestUses = surface->mUseCount;
            }
        },
        &search);
    return search.best;
}

int32_t zelkDirectX::UpdateTexture(zelkTexture* texture)
{
    zelkSurfaceData* surface = CacheSurface(texture);
    if (surface == nullptr)
        return 0;
    if ((surface->mFlags & ZELK_SURFACE_UP_TO_DATE) == 0)
    {
        if (CreateCachedTexture(texture) == -1)
        {
            if (zelkTexture* victim = FindEvictionCandidate(*surface))
                ReleaseCachedTexture(victim, 0);
            else
                flushTextureCache(0);
            if (CreateCachedTexture(texture) != 0)
                return 0;
        }
        if (surface->mDeviceObjects[kCacheSystemTexture] != nullptr)
        {
            if (RefreshTexture(surface, ZELK_SURFACE_SYSTEM_TEXTURE, ZELK_SURFACE_VIDEO_TEXTURE) != 0)
            {
                // The picture's surface (from its file) cannot be put on the device: said once,
                // and the texture is not drawn; this is no fault of the program's.
                qorv::SayDataErrorOnce("A texture's picture could not be put on the graphics device; it is not drawn "
                                       "(\"UpdateTexture failed.\")");
                return 0;
            }
        }
        surface->mFlags |= ZELK_SURFACE_UP_TO_DATE;
    }
    ++surface->mUseCount;
    return 1;
}

void zelkDirectX::ReleaseCachedTexture(zelkTexture* texture, int32_t releaseRenderTargets)
{
    zelkSurfaceData* surface = CacheSurface(texture);
    if (surface == nullptr)
        return;
    const bool renderTarget = IsRenderTarget(*surface);
    if (HasVideoCopy(*surface))
    {
        for (int32_t stage = 0; stage < mMaxTextureStages && stage < ZELK_TEXTURE_STAGES; ++stage)
        {
            if (mSamplers[stage].mTexture == surface)
                mSamplers[stage].Unbind();
        }
        const bool keep = renderTarget && releaseRenderTargets == 0;
        if (renderTarget && !keep)
        {
            ReleaseZBuffer(surface);
            if (surface == mCurrentRenderTarget)
                SetRenderTarget(nullptr, nullptr);
        }
        if (!keep)
        {
            const GraphicsHandle handle = GraphicsObjectHandle(surface->mDeviceObjects[kCacheVideoTexture]);
            if (mDriver->ReleaseResource(handle) != 0)
                qorv::ReportFailure("Assert", "hrRetVal == 0");
            surface->mDeviceObjects[kCacheVideoTexture] = nullptr;
        }
    }
    surface->mUseCount = 0;
    surface->mFlags &= ~uint32_t{ZELK_SURFACE_UP_TO_DATE};
    if (!renderTarget)
        surface->mFlags &= ~uint32_t{ZELK_SURFACE_VIDEO_TEXTURE};
}

void zelkDirectX::flushTextureCache(int32_t force)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (access == nullptr)
        return;
    struct Flush
    {
        zelkDirectX* device;
        zelkDrawAccess* access;
        int32_t force;
    } flush{this, access, force};
    access->ForEachTextureFrame(
        [](zelkTexture* frame, void* context)
        {
            auto& f = *static_cast<Flush*>(context);
            const zelkSurfaceData* surface = f.access->Surface(frame);
            if (surface != nullptr && ((surface->mFlags & ZELK_SURFACE_PINNED) == 0 || f.force != 0))
                f.device->ReleaseCachedTexture(frame, f.force);
        },
        &flush);
}
