// Frame presentation on the hardware device: present, notice a lost device, reset it once the
// driver allows, and re-create what lived in video memory; between frames the gamma fade steps.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkLastError.h"
#include "framework/DialogAssert.h"

using namespace platform;

zelkDeviceResetHooks zelkDirectX::sResetHooks;

namespace
{

// The multisample anti-aliasing render state.
constexpr uint32_t kFrameMultisampleState = 161;
// Back buffer, render target, video surface.
constexpr uint32_t kFrameBackBufferFlags = 0x2042;

} // namespace

void zelkDirectX::ReleaseForReset()
{
    if (mScreenSurface != nullptr && mScreenSurface->mDepthBuffer != nullptr)
        ReleaseZBuffer(mScreenSurface);
    // The back buffer is the driver's own surface: there is no reference of ours to drop.
    ReleaseScreenBuffers();
    if (sResetHooks.releaseTexturesPolygonsFonts != nullptr)
        sResetHooks.releaseTexturesPolygonsFonts(this);
    for (int32_t i = 0; i < mQueries.Count(); ++i)
        mQueries.PeekAt(i)->ReleaseHardware();
    if (sResetHooks.releaseScenes != nullptr)
        sResetHooks.releaseScenes(this);
    PurgeBuffers();
    ForgetDrawState();
    for (uint32_t& value : mRenderStateCache)
        value = 0xFFFFFFFF;
}

int32_t zelkDirectX::RecreateAfterReset()
{
    if (mScreenSurface != nullptr)
        mScreenSurface->mFlags |= kFrameBackBufferFlags;
    mCurrentRenderTarget = mScreenSurface;
    mLastResult = mDriver->SetRenderTarget(0);
    SetRenderState(kFrameMultisampleState, mPresentParams.multiSampleType != 0 ? 1 : 0);
    if (mScreenSurface != nullptr)
    {
        if (CreateZBuffer(mCurrentAdapter, mScreenSurface, static_cast<int32_t>(mPresentParams.multiSampleType),
                          static_cast<int32_t>(mPresentParams.multiSampleQuality)) != 0)
            return -1;
        mLastResult = mDriver->SetDepthStencilSurface(DepthHandle(mScreenSurface));
        mAttachedDepth = mLastResult == GRAPHICS_OK ? DepthHandle(mScreenSurface) : 0;
        if (mLastResult != GRAPHICS_OK)
        {
            ZelkSetLastError(this, -1, "Error attaching Z buffer to back buffer");
            return -1;
        }
    }
    ResetDeviceState();
    if (sResetHooks.restoreRenderTargets != nullptr && sResetHooks.restoreRenderTargets(this) != 0)
        return -1;
    if (sResetHooks.restoreScenes != nullptr)
        sResetHooks.restoreScenes(this);
    return 0;
}

int32_t zelkDirectX::BeginFrame()
{
    DIALOG_ASSERT(!mInScene);
    if (mRestorePending)
    {
        // The device was reset, but running on without depth buffer or render targets would
        // draw wrongly: the re-creation is tried again before anything is presented.
        if (RecreateAfterReset() != 0)
            return -1;
        mRestorePending = false;
        mDeviceLost = false;
        mDeviceWasReset = true;
        return -2;
    }
    mLastResult = mDriver->Present();
    if (mLastResult == GRAPHICS_DEVICE_LOST)
    {
        mDeviceLost = true;
        if (mDriver->TestCooperativeLevel() == GRAPHICS_DEVICE_NOT_RESET)
        {
            ReleaseForReset();
            mLastResult = mDriver->Reset(mPresentParams);
            if (mLastResult == GRAPHICS_DEVICE_LOST)
            {
                const int32_t level = mDriver->TestCooperativeLevel();
                if (level == GRAPHICS_DEVICE_NOT_RESET)
                    ZelkSetLastError(this, -2, "Cannot reset device ;( - error 0x%X", static_cast<uint32_t>(level));
                return -1;
            }
            if (mLastResult != GRAPHICS_OK)
            {
                ZelkSetLastError(this, -2, "Device lost ;o - error 0x%X", static_cast<uint32_t>(mLastResult));
                return -1;
            }
            if (RecreateAfterReset() != 0)
            {
                mRestorePending = true;
                return -1;
            }
            mDeviceLost = false;
            mDeviceWasReset = true;
            return -2;
        }
    }
    mDeviceWasReset = false;
    if (mGammaFadeTime == 0.0f)
        return 0;
    const double elapsed = mGammaClock() - mGammaFadeStart;
    if (!(elapsed < mGammaFadeTime))
    {
        mLastResult = mDriver->SetGammaRamp(mGammaTargetRamp);
        mGammaFadeTime = 0.0f;
    }
    else
        StepGammaFade(elapsed);
    return 0;
}
