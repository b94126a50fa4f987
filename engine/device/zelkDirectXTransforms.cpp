// The hardware device's transforms, viewport, culling, texture filtering, colour write mask
// and gamma ramp.
#include "engine/device/zelkDirectX.h"

#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

#include <chrono>
#include <cstring>

using namespace platform;

// While this is null, SetViewport returns without touching the device. The function fills a
// zelkViewRect from the view, and a false result also leaves the viewport and culling as they
// were.
zelkViewReader zelkDirectX::sViewReader = nullptr;

namespace
{

// The engine's transform types.
constexpr int32_t kTransformWorld = 1;
constexpr int32_t kTransformView = 2;
constexpr int32_t kTransformProjection = 4;
// A view flag: its geometry is mirrored, so culling turns round.
constexpr uint32_t kViewMirrored = 0x10;

} // namespace

void zelkDirectX::SetTransform(int32_t type, const float* matrix)
{
    const uint32_t state = type == kTransformWorld        ? uint32_t{GTS_WORLD}
                           : type == kTransformView       ? uint32_t{GTS_VIEW}
                           : type == kTransformProjection ? uint32_t{GTS_PROJECTION}
                                                          : 0u;
    // 0 doubles as the marker for an unmatched type, so the mapping relies on all three GTS_
    // values being nonzero.
    if (state == 0)
    {
        DIALOG_BREAK("zelkDirectX::SetTransform invalid zelkTransformType" << type);
        return;
    }
    SetCachedTransform(state, matrix);
}

// Sends a matrix only when it differs from the last one stored for that state. Entry 0 of the
// cache is the view, 1 the projection and 2 the world. A matrix set on the driver by another route
// would leave the cache stale, and a later call here could then be dropped as a repeat.
void zelkDirectX::SetCachedTransform(uint32_t state, const float* matrix)
{
    DIALOG_ASSERT_TEXT(matrix != nullptr, "SetCachedTransform:: Null ptr");
    if (matrix == nullptr)
        return;
    int32_t entry = 2;
    if (state == GTS_VIEW)
        entry = 0;
    else if (state == GTS_PROJECTION)
        entry = 1;
    else if (state != GTS_WORLD)
        DIALOG_BREAK("D3DTRANSFORMSTATETYPE not supported: " << state);
    // Bitwise: -0.0 differs from 0.0 and goes again.
    if (mTransformSent[entry] && std::memcmp(mTransformCache[entry], matrix, sizeof(mTransformCache[entry])) == 0)
        return;
    mLastResult = mDriver->SetTransform(state, matrix);
    DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "D3D::SetTransform failed: " << state);
    std::memcpy(mTransformCache[entry], matrix, sizeof(mTransformCache[entry]));
    // Until an entry is marked, its cached matrix is not compared, so the first matrix for a state
    // goes out even if it happens to equal the initial contents of the cache.
    mTransformSent[entry] = true;
}

void zelkDirectX::SetViewport(zelkView* view)
{
    zelkViewRect rect;
    if (view == nullptr || sViewReader == nullptr || !sViewReader(view, &rect))
        return;
    DIALOG_ASSERT_TEXT(rect.width != 0 && rect.height != 0, "(pView.Width() != 0) && (pView.Height() != 0)");
    GraphicsViewport viewport;
    viewport.x = static_cast<uint32_t>(rect.x);
    viewport.y = static_cast<uint32_t>(rect.y);
    viewport.width = static_cast<uint32_t>(rect.width);
    viewport.height = static_cast<uint32_t>(rect.height);
    mLastResult = mDriver->SetViewport(viewport);
    // Culling is chosen anew with each viewport, so a plain view drawn after a mirrored one gets
    // GCULL_CW back. SetCullMode may still turn the mode given here when mWindingReversed is set.
    SetCullMode((rect.flags & kViewMirrored) != 0 ? GCULL_CCW : GCULL_CW);
}

// A null surface, one without the render target flag, or a back buffer selects the screen: target
// stays 0 and the depth buffer is that of mScreenSurface. The view argument is not used.
void zelkDirectX::SetRenderTarget(zelkSurfaceData* surface, zelkView*)
{
    constexpr uint32_t kSurfaceNoDepthBuffer = 0x40000;
    GraphicsHandle target = 0;
    GraphicsHandle depth = DepthHandle(mScreenSurface);
    zelkSurfaceData* current = mScreenSurface;
    if (surface != nullptr && (surface->mFlags & ZELK_SURFACE_RENDER_TARGET) != 0 &&
        (surface->mFlags & ZELK_SURFACE_BACK_BUFFER) == 0)
    {
        // The video surface is preferred, and the video texture serves only when there is none.
        void* object = surface->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_SURFACE)];
        if (object == nullptr)
        {
            object = surface->mDeviceObjects[ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_TEXTURE)];
            // A texture drawn into is first taken off the stage it was last bound to.
            if (surface->mStage >= 0 && surface->mStage < ZELK_TEXTURE_STAGES &&
                mSamplers[surface->mStage].mTexture == surface)
                mSamplers[surface->mStage].Unbind();
        }
        // A handle of 0 would mean the screen to the driver call below, so a surface with no
        // device object leaves the current target in place.
        target = GraphicsObjectHandle(object);
        if (target == 0)
            return;
        // A surface flagged as having no depth buffer is drawn with none attached. Any other
        // surface without its own depth handle borrows the screen's.
        depth = (surface->mFlags & kSurfaceNoDepthBuffer) != 0 ? 0 : DepthHandle(surface);
        if (depth == 0 && (surface->mFlags & kSurfaceNoDepthBuffer) == 0)
            depth = DepthHandle(mScreenSurface);
        current = surface;
    }
    // The comparison is by surface, not by handle, so asking again for the current surface changes
    // neither target nor depth buffer.
    if (current == mCurrentRenderTarget)
        return;
    for (const zelkSamplerState& sampler : mSamplers)
        DIALOG_ASSERT_TEXT(target == 0 || sampler.mTexture != surface,
                           "!pViewTarget || mCurSS[iStage].Texture != pViewTarget");
    mLastResult = mDriver->SetRenderTarget(target);
    DIALOG_ASSERT_TEXT(mLastResult == GRAPHICS_OK, "hrRetVal == ((HRESULT)0x00000000L)");
    mDriver->SetDepthStencilSurface(depth);
    mAttachedDepth = depth;
    mCurrentRenderTarget = current;
    ++mStatistics.renderTargets;
}

// mCullMode holds the value as sent, after any turning. When mWindingReversed changes, asking for
// the same mode again therefore yields a different value and reaches the device.
void zelkDirectX::SetCullMode(int32_t mode)
{
    const uint32_t sent = mWindingReversed ? TurnedCull(static_cast<uint32_t>(mode)) : static_cast<uint32_t>(mode);
    if (sent == mCullMode)
        return;
    mCullMode = sent;
    SetRenderState(GRS_CULLMODE, mCullMode);
}

// Level 0 means plain linear filtering with mTrilinear cleared. With ZELK_DEVICE_MIP_LINEAR, level
// 1 stays linear and other levels go anisotropic, capped at mMaxAnisotropy: 8 with a limit of 4
// becomes 4. mTrilinear changes on all samplers even when a single stage is named.
int32_t zelkDirectX::SetTextureFilter(int32_t level, int32_t stage)
{
    uint32_t filter = GTEXF_LINEAR;
    if (level == 0)
    {
        for (zelkSamplerState& sampler : mSamplers)
            sampler.mTrilinear = 0;
        level = 1;
    }
    else if ((mFlags & ZELK_DEVICE_MIP_LINEAR) != 0)
    {
        if (level != 1)
        {
            level = std::min(level, mMaxAnisotropy);
            filter = GTEXF_ANISOTROPIC;
        }
        for (zelkSamplerState& sampler : mSamplers)
            sampler.mTrilinear = 1;
    }
    else
    {
        level = 0;
    }
    // A negative stage covers all usable stages; stage 2 gives the range 2 to 3, just itself. A
    // stage at or past ZELK_TEXTURE_STAGES gives an empty range.
    const int32_t first = stage < 0 ? 0 : stage;
    const int32_t last = stage < 0 ? std::min(mMaxTextureStages, ZELK_TEXTURE_STAGES) : std::min(stage + 1, ZELK_TEXTURE_STAGES);
    for (int32_t i = first; i < last; ++i)
    {
        const auto sampler = static_cast<uint32_t>(i);
        if ((mFlags & ZELK_DEVICE_ANISOTROPIC_MIN) != 0)
            mDriver->SetSamplerState(sampler, GSAMP_MINFILTER, filter);
        if ((mFlags & ZELK_DEVICE_ANISOTROPIC_MAG) != 0)
            mDriver->SetSamplerState(sampler, GSAMP_MAGFILTER, filter);
        mDriver->SetSamplerState(sampler, GSAMP_MAXANISOTROPY, static_cast<uint32_t>(level));
    }
    // This keeps the adjusted level, not the requested one, so a request for 0 is stored as 1.
    mFilterLevel = level;
    return 0;
}

void zelkDirectX::SetMipLodBias(float bias)
{
    mMipLodBias = bias;
    for (int32_t i = 0; i < std::min(mMaxTextureStages, ZELK_TEXTURE_STAGES); ++i)
        mSamplers[i].SetLodBias(bias);
}

void zelkDirectX::SetColorWriteMask(uint32_t mask)
{
    // The whole mask is remembered, but only its low four bits reach the device: 0x1F is sent as
    // 0xF.
    mColorWriteMask = mask;
    SetRenderState(GRS_COLORWRITEENABLE, mask & 0xF);
}

void zelkDirectX::SetGammaRamp(const uint16_t* ramp)
{
    if (mWindowed || ramp == nullptr)
        return;
    mLastResult = mDriver->SetGammaRamp(ramp);
}

// Each step is worked out from the start ramp, not from the previous step, so rounding does not
// build up. mGammaFadeTime must be nonzero, as it is the divisor.
void zelkDirectX::StepGammaFade(double elapsed)
{
    // Every entry moves by the truncated fraction of its signed distance.
    const double fraction = elapsed / static_cast<double>(mGammaFadeTime);
    uint16_t ramp[ZELK_GAMMA_RAMP_SIZE];
    for (int32_t i = 0; i < ZELK_GAMMA_RAMP_SIZE; ++i)
    {
        const int32_t difference = static_cast<int32_t>(mGammaTargetRamp[i]) - static_cast<int32_t>(mGammaStartRamp[i]);
        // With start 1000, target 400 and a fraction of 0.25, the difference is -600, the move
        // -150 and the entry 850.
        ramp[i] = static_cast<uint16_t>(mGammaStartRamp[i] + static_cast<int32_t>(fraction * difference));
    }
    mLastResult = mDriver->SetGammaRamp(ramp);
}

// Does nothing in windowed mode or with a null ramp. Without wait it returns once the start ramp
// is set, leaving the ramps, duration and start time stored for StepGammaFade to use.
void zelkDirectX::FadeGamma(const uint16_t* start, const uint16_t* target, float seconds, int32_t wait)
{
    if (mWindowed || start == nullptr || target == nullptr)
        return;
    std::memcpy(mGammaStartRamp, start, sizeof(mGammaStartRamp));
    std::memcpy(mGammaTargetRamp, target, sizeof(mGammaTargetRamp));
    mLastResult = mDriver->SetGammaRamp(mGammaStartRamp);
    mGammaFadeTime = seconds;
    mGammaFadeStart = mGammaClock();
    if (wait == 0)
        return;
    // This holds the caller for the whole fade, sending a ramp on each pass without sleeping. A
    // duration of zero skips the loop.
    for (double elapsed = mGammaClock() - mGammaFadeStart; elapsed < mGammaFadeTime;
         elapsed = mGammaClock() - mGammaFadeStart)
        StepGammaFade(elapsed);
    // The last step falls short of the full duration, so the exact target ramp is sent here.
    mLastResult = mDriver->SetGammaRamp(mGammaTargetRamp);
    mGammaFadeTime = 0.0f;
}
