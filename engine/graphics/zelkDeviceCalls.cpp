/*
 * Forwards gamma, scene and frame calls to the graphics device held by the global engine object,
 * reading the device pointer afresh on each call. Without a device the gamma calls do nothing, but
 * the engine object itself must already exist.
 */
#include "engine/graphics/zelkDeviceCalls.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"

void ZelkSetGammaRamp(const void*, const uint16_t* ramp)
{
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->SetGammaRamp(ramp);
}

void ZelkFadeGamma(const void*, const uint16_t* startRamp, const uint16_t* targetRamp, float seconds, int32_t wait)
{
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->FadeGamma(startRamp, targetRamp, seconds, wait);
}

int32_t ZelkBeginScene(const void*)
{
    return gZELK->mGDev != nullptr ? gZELK->mGDev->BeginScene() : 0;
}

int32_t ZelkEndScene(const void*)
{
    return gZELK->mGDev != nullptr ? gZELK->mGDev->EndScene() : 0;
}

int32_t ZelkBeginFrame(const void*, uint32_t)
{
    return gZELK->mGDev != nullptr ? gZELK->mGDev->BeginFrame() : 0;
}
