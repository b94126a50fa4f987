/*
 * Caches the sampler state of one texture stage and passes a value to the driver only when it
 * differs from the cached one. The setters compare, store and then send, so the cache must match
 * what the device holds: a state changed on the driver directly would not be corrected by setting
 * the cached value again. Without a driver the values are still cached but nothing is sent.
 */
#include "engine/device/zelkShader.h"
#include "platform/GraphicsDriver.h"

#include <cstring>

void zelkSamplerState::Bind(platform::GraphicsDriver* driver, zelkDeviceStatistics* statistics)
{
    mDriver = driver;
    mStatistics = statistics;
}

void zelkSamplerState::Send(uint32_t state, uint32_t value)
{
    if (mDriver != nullptr)
        mDriver->SetSamplerState(static_cast<uint32_t>(mStage), state, value);
}

void zelkSamplerState::SetTexture(zelkSurfaceData* texture)
{
    // The comparison is by surface pointer, so a surface whose device texture was replaced is not
    // sent again until another texture, or null through Unbind, has been set in between.
    if (texture == mTexture)
        return;
    mTexture = texture;
    if (texture != nullptr)
        texture->mStage = mStage;
    if (mDriver != nullptr)
    {
        const int32_t videoTexture = ZelkSurfaceCopyIndex(ZELK_SURFACE_VIDEO_TEXTURE);
        mDriver->SetTexture(static_cast<uint32_t>(mStage),
                            texture != nullptr ? texture->mDeviceObjects[videoTexture] : nullptr);
    }
    // Counts changes of texture, including those to null; a repeated set has already returned
    // above.
    if (mStatistics != nullptr)
        ++mStatistics->textures;
}

void zelkSamplerState::Unbind()
{
    if (mTexture != nullptr)
        SetTexture(nullptr);
}

void zelkSamplerState::SetMipFilter(int32_t code)
{
    if (code == mMipFilter || (code != 0 && code != 1))
        return;
    mMipFilter = code;
    // Code 1 depends on mTrilinear: linear between mip levels when it is set, the nearest level
    // otherwise. Code 0 turns mipmapping off.
    Send(platform::GSAMP_MIPFILTER,
         code == 0 ? platform::GTEXF_NONE : mTrilinear != 0 ? platform::GTEXF_LINEAR : platform::GTEXF_POINT);
}

void zelkSamplerState::SetAddress(int32_t& cached, uint32_t state, int32_t code)
{
    // -1 means leave the addressing as it is, and is never cached.
    if (code == -1 || code == cached)
        return;
    cached = code;
    switch (code)
    {
    case 0:
        Send(state, platform::GTADDRESS_WRAP);
        break;
    case 1:
    case 3:
        Send(state, platform::GTADDRESS_CLAMP);
        break;
    case 2:
        Send(state, platform::GTADDRESS_MIRROR);
        break;
    default:
        break;
    }
}

void zelkSamplerState::SetAddressU(int32_t code)
{
    SetAddress(mAddressU, platform::GSAMP_ADDRESSU, code);
}

void zelkSamplerState::SetAddressV(int32_t code)
{
    SetAddress(mAddressV, platform::GSAMP_ADDRESSV, code);
}

void zelkSamplerState::SetAddressW(int32_t code)
{
    SetAddress(mAddressW, platform::GSAMP_ADDRESSW, code);
}

void zelkSamplerState::SetBorderColor(uint32_t colour)
{
    if (colour == mBorderColor)
        return;
    mBorderColor = colour;
    Send(platform::GSAMP_BORDERCOLOR, colour);
}

void zelkSamplerState::SetLodBias(float bias)
{
    if (bias == mLodBias)
        return;
    mLodBias = bias;
    uint32_t bits = 0;
    // The driver takes sampler values as 32-bit words, so the float's bits are passed unchanged: a
    // bias of 1.0 goes out as 0x3F800000, not as 1.
    std::memcpy(&bits, &bias, sizeof(bits));
    Send(platform::GSAMP_MIPMAPLODBIAS, bits);
}

void zelkSamplerState::SetFilter(uint8_t linear)
{
    // Reduced to 0 or 1 before the comparison, so 2 after 1 counts as no change.
    const uint8_t on = linear != 0 ? 1 : 0;
    if (on == mLinear)
        return;
    mLinear = on;
    const uint32_t filter = on != 0 ? platform::GTEXF_LINEAR : platform::GTEXF_POINT;
    Send(platform::GSAMP_MINFILTER, filter);
    Send(platform::GSAMP_MAGFILTER, filter);
}

void zelkSamplerState::Init(int32_t stage, float lodBias, uint8_t trilinear)
{
    // Only the fields are written here; nothing is sent to the driver.
    mStage = stage;
    mTrilinear = trilinear;
    mLodBias = lodBias;
    mTexture = nullptr;
    mMipFilter = 0;
    mAddressU = mAddressV = mAddressW = 0;
}
